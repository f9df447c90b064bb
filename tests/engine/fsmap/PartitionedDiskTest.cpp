// A disk with a partition table: each partition is listed with its file
// system and mapped, and nothing outside the partitions is called unused.
#include "Command.h"
#include "FileSystemImages.h"
#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace fsmaptest;
using fsmap::WholeBecause;
using testsupport::MustRun;
using testsupport::Quote;

namespace {

// The sector size used in the partition table's start and size fields and as dd's block size.
constexpr uint64_t kSector = 512;

TEST(PartitionedDisk, EachPartitionIsMappedByItsFileSystem) {
    // The test needs a loop device with partition devices, so it is skipped when loop devices are
    // not available.
    if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::TempDir dir;
    constexpr uint64_t kDiskSize = 128 << 20;
    // Random first, so any space outside the file systems holds nothing a probe could recognise.
    WriteRandomFile(dir / "disk.img", kDiskSize);
    // Logical partitions 5 to 7 in the extended one, with a gap before the
    // swap; partition 7 keeps its random bytes.
    testsupport::LoopDisk disk(dir / "disk.img", kDiskSize,
                               "label: dos\n"
                               "start=2048,size=71680,type=c\n"
                               "start=73728,size=32768,type=83\n"
                               "start=106496,size=153600,type=5\n"
                               "start=108544,size=32768,type=7\n"
                               "start=151552,size=8192,type=82\n"
                               "start=161792,size=8192,type=83\n");
    // -s 1 sets one sector per cluster.
    MustRun("mkfs.fat -F 32 -s 1 " + Quote(disk.Partition(1)));
    MustRun("mkfs.ext4 -q -F -E nodiscard " + Quote(disk.Partition(2)));
    MustRun("mkntfs -q -F -f " + Quote(disk.Partition(5)));
    MustRun("mkswap " + Quote(disk.Partition(6)));
    // Flushes the whole disk's buffer cache, so reading through it sees what mkfs wrote through
    // the partition devices.
    MustRun("blockdev --flushbufs " + Quote(disk.Device()));

    const std::vector<fsmap::VolumeMap> maps = MapFile(disk.Device(), kDiskSize);
    struct Expected {
        int number;
        uint64_t startSector;
        uint64_t sectors;
        const char* fileSystem;
        WholeBecause whole;
    };
    // The extended partition 3 holds only the logical ones and is not listed. Partition 7 kept its
    // random bytes, so it has no file system name.
    const Expected expected[] = {
        {1, 2048, 71680, "vfat", WholeBecause::Nothing},
        {2, 73728, 32768, "ext4", WholeBecause::Nothing},
        {5, 108544, 32768, "ntfs", WholeBecause::Nothing},
        {6, 151552, 8192, "swap", WholeBecause::Nothing},
        {7, 161792, 8192, "", WholeBecause::NoFileSystem},
    };
    ASSERT_EQ(maps.size(), std::size(expected));
    for (size_t i = 0; i < maps.size(); ++i) {
        SCOPED_TRACE("partition at sector " + std::to_string(expected[i].startSector));
        EXPECT_EQ(maps[i].number, expected[i].number);
        EXPECT_EQ(maps[i].offset, expected[i].startSector * kSector);
        EXPECT_EQ(maps[i].size, expected[i].sectors * kSector);
        EXPECT_EQ(maps[i].fileSystem, expected[i].fileSystem);
        EXPECT_EQ(maps[i].whole, expected[i].whole) << maps[i].detail;
        // A volume lists unused areas exactly when it is not copied whole.
        EXPECT_EQ(maps[i].unused.empty(), expected[i].whole != WholeBecause::Nothing);
    }
    EXPECT_EQ(MalformedAreas(maps, kDiskSize), "");
    // Swap keeps its header page only.
    EXPECT_EQ(maps[3].unused,
              (std::vector<fsmap::Area>{{maps[3].offset + 4096, maps[3].size - 4096}}));
    // Each file system maps the same at its partition's offset as on its own,
    // where the zeroed-copy tests prove its map.
    for (const auto& map : maps) {
        if (map.whole != WholeBecause::Nothing)
            continue;
        SCOPED_TRACE(map.fileSystem);
        const fs::path alone = dir / "alone.img";
        // Copies the partition out on its own. For partition 2 that is skip=73728 and count=32768
        // sectors.
        MustRun("dd status=none bs=512 if=" + Quote(disk.Device()) +
                " of=" + Quote(alone.string()) + " skip=" + std::to_string(map.offset / kSector) +
                " count=" + std::to_string(map.size / kSector));
        const std::vector<fsmap::VolumeMap> own = MapFile(alone);
        ASSERT_EQ(own.size(), 1u);
        // The copy's areas start at 0, so they are moved by the partition's offset before being
        // compared.
        std::vector<fsmap::Area> shifted = own[0].unused;
        for (fsmap::Area& area : shifted)
            area.offset += map.offset;
        EXPECT_EQ(map.unused, shifted);
    }
    uint64_t total = 0;
    for (const auto& map : maps)
        total += map.UnusedBytes();
    uint64_t merged = 0;
    for (const auto& area : fsmap::UnusedAreas(maps))
        merged += area.length;
    // Merging across volumes may join adjacent areas but must neither drop nor repeat a byte, so
    // the two totals agree.
    EXPECT_EQ(merged, total);
}

// A hand-made table: two primary partitions that overlap, and one that
// reaches past the end of the source.
void WriteMasterBootRecord(const fs::path& file) {
    // Each 16-byte entry, at 446 + 16 × i, holds its type at byte 4 and its little-endian start
    // and sector count at bytes 8 and 12. Entry 1 spans sectors 2048 to 6144 and entry 2 spans
    // 4096 to 8192, so they overlap. The empty fourth entry gets type 0.
    struct Entry {
        uint32_t start;
        uint32_t sectors;
    };
    const Entry entries[] = {{2048, 4096}, {4096, 4096}, {28672, 8192}, {0, 0}};
    // Opened with in|out, so the random bytes around the table are kept.
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    for (size_t i = 0; i < std::size(entries); ++i) {
        uint8_t entry[16] = {};
        entry[4] = entries[i].sectors ? 0x83 : 0;
        for (int b = 0; b < 4; ++b) {
            entry[8 + b] = static_cast<uint8_t>(entries[i].start >> (8 * b));
            entry[12 + b] = static_cast<uint8_t>(entries[i].sectors >> (8 * b));
        }
        out.seekp(static_cast<std::streamoff>(446 + 16 * i));
        out.write(reinterpret_cast<const char*>(entry), sizeof entry);
    }
    // The 55 AA signature at byte 510 marks the sector as a partition table.
    out.seekp(510);
    out.write("\x55\xAA", 2);
}

TEST(PartitionedDisk, OverlappingAndClippedPartitions) {
    testsupport::TempDir dir;
    const fs::path image = dir / "disk.img";
    constexpr uint64_t kSize = 16 << 20; // the third partition would end at 18 MiB
    WriteRandomFile(image, kSize);
    WriteMasterBootRecord(image);

    const std::vector<fsmap::VolumeMap> maps = MapFile(image);
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[0].whole, WholeBecause::Overlapping);
    EXPECT_EQ(maps[1].whole, WholeBecause::Overlapping);
    EXPECT_EQ(maps[1].number, 2);
    EXPECT_EQ(maps[1].offset, 4096 * kSector);
    EXPECT_EQ(maps[2].offset, 28672 * kSector);
    // Clipped to the source's end: 16 MiB minus the 14 MiB start leaves 2 MiB.
    EXPECT_EQ(maps[2].size, kSize - 28672 * kSector);
    EXPECT_EQ(maps[2].whole, WholeBecause::NoFileSystem);
    // Neither overlapping nor file-system-less volumes contribute unused areas, so none remain.
    EXPECT_TRUE(fsmap::UnusedAreas(maps).empty());
}

TEST(PartitionedDisk, WithoutTableOrFileSystemTheSourceIsOneWholeVolume) {
    testsupport::TempDir dir;
    const fs::path image = dir / "random.img";
    // With the fixed seed these random bytes carry neither a table nor a file system, so the whole
    // source becomes the single volume, numbered 0.
    WriteRandomFile(image, 1 << 20);
    const std::vector<fsmap::VolumeMap> maps = MapFile(image);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].number, 0);
    EXPECT_EQ(maps[0].offset, 0u);
    EXPECT_EQ(maps[0].size, 1u << 20);
    EXPECT_EQ(maps[0].whole, WholeBecause::NoFileSystem);
    EXPECT_EQ(maps[0].fileSystem, "");
}

} // namespace
