/*
 * Builds a failing disk as a loop device over a FaultyFile and gives the checks that a rescue's
 * results must pass. The loop device is attached only when the FUSE mount came up; otherwise
 * m_disk stays empty, so Device needs an empty Failure first. The checks compare an image byte by
 * byte with the pattern or the fill byte, compare a map's bad ranges with expected ones, and use
 * read counts taken before and after to show finished ranges were not read again.
 */
#include "RescueDisk.h"

#include "MapFile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

RescueDisk::RescueDisk(const TempDir& dir, const Ranges& unreadable, uint64_t sectorSize,
                       const std::string& mountName, std::chrono::microseconds failingReadDelay)
    : m_backing(dir / mountName, kSize, unreadable, failingReadDelay) {
    if (m_backing.Failure().empty()) {
        // Direct I/O sends each read of the loop device through to the FUSE file instead of the
        // page cache, and the sector size sets the device's logical block size.
        m_disk = std::make_unique<LoopDisk>(m_backing.File(), "--direct-io=on --sector-size " +
                                                                  std::to_string(sectorSize));
    }
}

std::string RescueDiskUnavailable() {
    // Root is checked first, then the FUSE requirements.
    if (::geteuid() != 0)
        return "loop devices need root";
    return FuseUnavailable();
}

bool Inside(uint64_t offset, const Ranges& ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const auto& r) { return offset >= r.first && offset < r.second; });
}

void ExpectImage(const std::filesystem::path& image, const Ranges& badSectors, uint64_t size) {
    const auto bytes = ReadFileBytes(image);
    ASSERT_EQ(bytes.size(), size);
    // Stops at the first wrong byte and reports its offset.
    for (uint64_t i = 0; i < size; ++i)
        ASSERT_EQ(bytes[i], Inside(i, badSectors) ? kRescueFill : PatternByte(i)) << "at " << i;
}

void ExpectFinishedMap(const std::filesystem::path& map, const Ranges& badSectors) {
    const auto blocks = ReadMapBlocks(map);
    ASSERT_FALSE(blocks.empty()) << map << " missing or empty";
    // Exact equality: the map's bad areas must match the expected ranges in order and extent, not
    // merely cover them.
    EXPECT_EQ(RangesWith(blocks, '-'), badSectors);
    for (const MapBlock& b : blocks)
        EXPECT_TRUE(b.status == '+' || b.status == '-') << b.status << " at " << b.pos;
}

uint64_t SectorsIn(const Ranges& ranges, uint64_t sectorSize) {
    uint64_t sectors = 0;
    // Partial sectors are dropped: [0, 700) with 512 counts 1.
    for (const auto& [begin, end] : ranges)
        sectors += (end - begin) / sectorSize;
    return sectors;
}

void ExpectNotReadAgain(const Ranges& finished, const std::vector<uint8_t>& before,
                        const std::vector<uint8_t>& after) {
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [begin, end] : finished) {
        // Counts are kept per 512-byte sector whatever the disk's sector size, so each range is
        // checked from sector begin/512 up to end/512.
        for (uint64_t sector = begin / 512; sector < end / 512; ++sector)
            ASSERT_EQ(after[sector], before[sector]) << "sector " << sector << " read again";
    }
}

} // namespace testsupport
