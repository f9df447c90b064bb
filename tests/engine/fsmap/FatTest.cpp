// The allocation tables of FAT volumes: decoding their entries, where a
// wrong shift or mask frees a cluster in use, and copies that disagree.
#include "Command.h"
#include "FileSystemImages.h"
#include "TempDir.h"

#include "fsmap/FatEntries.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace fsmap;

namespace {

TEST(FatEntry, DecodesEachWidth) {
    // FAT12 packs entries 0..3 as 0xABC, 0x123, 0x000, 0xFF7 into six bytes.
    const uint8_t fat12[] = {0xBC, 0x3A, 0x12, 0x00, 0x70, 0xFF};
    // FAT32 keeps the high four bits for other uses: 0xF0000000 is free.
    const uint8_t fat32[] = {0x00, 0x00, 0x00, 0xF0, 0x05, 0x00,
                             0x00, 0x10, 0x78, 0x56, 0x34, 0x12};
    const uint8_t fat16[] = {0x00, 0x00, 0x34, 0x12, 0xFF, 0xFF};
    struct Case {
        FatType type;
        const uint8_t* table;
        uint64_t index;
        uint32_t entry;
    };
    const Case cases[] = {
        {FatType::Fat12, fat12, 0, 0xABC},  {FatType::Fat12, fat12, 1, 0x123},
        {FatType::Fat12, fat12, 2, 0x000},  {FatType::Fat12, fat12, 3, 0xFF7},
        {FatType::Fat16, fat16, 0, 0x0000}, {FatType::Fat16, fat16, 1, 0x1234},
        {FatType::Fat16, fat16, 2, 0xFFFF}, {FatType::Fat32, fat32, 0, 0},
        {FatType::Fat32, fat32, 1, 5},      {FatType::Fat32, fat32, 2, 0x02345678},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FatEntry(c.type, c.table, c.index), c.entry)
            << "type " << static_cast<int>(c.type) << " entry " << c.index;
}

TEST(FatEntry, TypeFollowsTheClusterCount) {
    EXPECT_EQ(FatTypeOfClusterCount(4084), FatType::Fat12);
    EXPECT_EQ(FatTypeOfClusterCount(4085), FatType::Fat16);
    EXPECT_EQ(FatTypeOfClusterCount(65524), FatType::Fat16);
    EXPECT_EQ(FatTypeOfClusterCount(65525), FatType::Fat32);
}

TEST(FatEntry, TableBytesCoverTheLastEntry) {
    // An odd count of FAT12 entries ends in half a byte, which is still read.
    EXPECT_EQ(FatTableBytes(FatType::Fat12, 3), 5u);
    EXPECT_EQ(FatTableBytes(FatType::Fat12, 4), 6u);
    EXPECT_EQ(FatTableBytes(FatType::Fat16, 4), 8u);
    EXPECT_EQ(FatTableBytes(FatType::Fat32, 4), 16u);
}

uint32_t Little16(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | uint32_t{bytes[at + 1]} << 8;
}

bool Covers(const std::vector<Area>& areas, uint64_t begin, uint64_t end) {
    for (const Area& area : areas)
        if (area.offset <= begin && end <= area.End())
            return true;
    return false;
}

TEST(FatCopies, AClusterOnlyTheSecondCopyUsesIsKept) {
    testsupport::TempDir dir;
    const auto image = dir / "fat16.img";
    fsmaptest::WriteRandomFile(image, 32 << 20);
    testsupport::MustRun("mkfs.fat -F 16 " + testsupport::Quote(image.string()) + " >/dev/null");
    std::vector<uint8_t> boot(512);
    std::ifstream(image, std::ios::binary).read(reinterpret_cast<char*>(boot.data()), 512);
    ASSERT_EQ(Little16(boot, 11), 512u);
    const uint64_t fatOffset = Little16(boot, 14) * 512;
    const uint64_t fatBytes = Little16(boot, 22) * 512;
    const uint64_t dataOffset = fatOffset + 2 * fatBytes + Little16(boot, 17) * 32;
    const uint64_t clusterBytes = boot[13] * 512;
    constexpr uint64_t kCluster = 100;
    const uint64_t clusterOffset = dataOffset + (kCluster - 2) * clusterBytes;

    const auto before = fsmaptest::MapFile(image);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_TRUE(Covers(before[0].unused, clusterOffset, clusterOffset + 2 * clusterBytes));

    // The first copy still says free: only the second marks the cluster as the end of a chain.
    std::fstream out(image, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(fatOffset + fatBytes + kCluster * 2));
    out.write("\xff\xff", 2);
    out.close();

    const auto after = fsmaptest::MapFile(image);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(Covers(after[0].unused, clusterOffset, clusterOffset + 512));
    EXPECT_TRUE(
        Covers(after[0].unused, clusterOffset + clusterBytes, clusterOffset + 2 * clusterBytes));
    EXPECT_EQ(after[0].UnusedBytes() + clusterBytes, before[0].UnusedBytes());
}

} // namespace
