// A failing disk whose ext4 has a bad sector in a file and bad sectors in
// its free space. The file's makes the rescue take over from the plain
// pass; copied whole, the rescue then meets the others too; with only the
// used areas read, not one of its reads reaches them.
#include "Command.h"
#include "FaultyFile.h"
#include "JobRecorder.h"
#include "LoopDisk.h"
#include "RescueDisk.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kSize = 16ull << 20;
constexpr uint64_t kBlock = 4096;

// The last run of free blocks in the file system's first group, as dumpe2fs
// lists it ("Free blocks: 1234-2047"), in bytes.
FaultyFile::Stretch LastFreeRun(const fs::path& image) {
    const std::string listing = MustRun("dumpe2fs " + Quote(image.string()) + " 2>/dev/null");
    const std::string label = "  Free blocks: ";
    const size_t line = listing.find(label);
    if (line == std::string::npos)
        return {0, 0};
    const size_t end = listing.find('\n', line);
    const std::string runs = listing.substr(line + label.size(), end - line - label.size());
    const std::string last =
        runs.substr(runs.rfind(' ') == std::string::npos ? 0 : runs.rfind(' ') + 1);
    const size_t dash = last.find('-');
    if (dash == std::string::npos)
        return {0, 0};
    return {std::stoull(last.substr(0, dash)) * kBlock,
            (std::stoull(last.substr(dash + 1)) + 1) * kBlock};
}

// The last block of a file, as debugfs lists its blocks after its banner.
uint64_t FileBlock(const fs::path& image, const std::string& file) {
    const std::string listing =
        MustRun("debugfs -R 'blocks /" + file + "' " + Quote(image.string()));
    std::istringstream in(listing.substr(listing.find('\n') + 1));
    uint64_t last = 0;
    for (uint64_t block = 0; in >> block;)
        last = block;
    return last;
}

// A file system on random bytes, formatted without discard, with one file.
fs::path MakeExt4(const TempDir& dir) {
    const fs::path content = dir / "ext4.img";
    MustRun("head -c " + std::to_string(kSize) + " /dev/urandom >" + Quote(content.string()));
    fs::create_directories(dir / "files");
    MustRun("head -c 2M /dev/urandom >" + Quote((dir / "files" / "data.bin").string()));
    MustRun("mkfs.ext4 -q -F -b 4096 -E nodiscard -d " + Quote((dir / "files").string()) + " " +
            Quote(content.string()));
    return content;
}

class UsedOnlyRescue : public ::testing::TestWithParam<bool> {};

TEST_P(UsedOnlyRescue, BadSectorsInFreeSpaceAreNeverRead) {
    if (const std::string why = RescueDiskUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    const bool usedOnly = GetParam();
    TempDir dir;
    const fs::path content = MakeExt4(dir);
    const FaultyFile::Stretch freeRun = LastFreeRun(content);
    ASSERT_GE(freeRun.second - freeRun.first, 16 * kBlock) << "no free run to break";
    const FaultyFile::Stretch bad{freeRun.first + 4 * kBlock, freeRun.first + 6 * kBlock};
    const uint64_t inFile = FileBlock(content, "data.bin");
    ASSERT_GT(inFile, 0u);
    const FaultyFile::Stretch inData{inFile * kBlock + 512, inFile * kBlock + 1024};
    FaultyFile backing(dir / "mnt", content, {inData, bad});
    if (!backing.Failure().empty())
        GTEST_SKIP() << backing.Failure();
    LoopDisk disk(backing.File(), "--direct-io=on");
    const TOptionsStruct options{kRescueFill};
    JobRecorder job;
    job.AskForRescue(dir / "image.img.map");
    if (usedOnly)
        job.AskForUsedOnly();

    EXPECT_EQ(job.Run(fs::path(disk.Device()), dir / "image.img", &options), 1);

    EXPECT_EQ(job.Count(JOBMSG_MESSAGE_BOX), 0u) << job.Text(JOBMSG_MESSAGE_BOX);
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), kSize);
    if (!usedOnly) {
        EXPECT_EQ(job.Value(JOBMSG_BAD_SECTORS), 1 + (bad.second - bad.first) / 512);
        return;
    }
    EXPECT_EQ(job.Value(JOBMSG_BAD_SECTORS), 1u);
    ASSERT_FALSE(job.rescueStatuses.empty());
    EXPECT_EQ(job.rescueStatuses.back().status.badBytes, 512u);
    // Identifying the file system reads a few sectors here and there (the
    // probes for other kinds look near the disk's end); the copy reads none.
    const std::vector<uint8_t> reads = backing.ReadCounts();
    uint64_t freeSectorsRead = 0;
    for (uint64_t sector = freeRun.first / 512; sector < freeRun.second / 512; ++sector)
        freeSectorsRead += reads[sector] > 0 ? 1 : 0;
    EXPECT_LE(freeSectorsRead * 512, 256u << 10);
    ASSERT_EQ(job.volumes.size(), 1u);
    EXPECT_EQ(job.volumes[0].fileSystem, "ext4");
    EXPECT_EQ(job.volumes[0].map.whole, static_cast<uint32_t>(VORLIK_VOLUME_MAPPED));
    EXPECT_GE(job.volumes[0].map.skippedBytes, freeRun.second - freeRun.first);
}

INSTANTIATE_TEST_SUITE_P(Reading, UsedOnlyRescue, ::testing::Values(false, true),
                         [](const auto& testCase) {
                             return testCase.param ? "UsedOnly" : "Whole";
                         });

} // namespace
