// Rescuing a failing disk for real: a loop device reading its FUSE backing
// file directly. Good areas come first, every bad sector is filled, counted
// once and is exactly a bad area of the map kept beside the image; a
// rescue that stopped, or whose disk died, goes on from its map without
// reading again what it finished.
#include "JobRecorder.h"
#include "MapFile.h"
#include "RescueDisk.h"
#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kTransfer = 512 * 1024;
constexpr uint64_t kDiskSize = RescueDisk::kSize;
constexpr uint8_t kFill = kRescueFill;

// One disk layout: its sector size and the byte ranges the backing file refuses to read. PrintTo
// gives googletest the case's name instead of a byte dump.
struct LayoutCase {
    const char* name;
    uint64_t sectorSize;
    Ranges unreadable;
    friend void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }
};

// 48 single-sector ranges, one per 48th of the disk. Each start is the span start rounded down to
// 512, plus 0 to 6 sectors from i % 7, plus 1024. For example, i = 0 gives [1024, 1536), and i = 8
// adds 512 bytes for 8 % 7 = 1.
Ranges Scattered() {
    Ranges sectors;
    for (uint64_t i = 0; i < 48; ++i) {
        const uint64_t at = i * (kDiskSize / 48) / 512 * 512 + (i % 7) * 512 + 1024;
        sectors.emplace_back(at, at + 512);
    }
    return sectors;
}

class RescueLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RescueLayout, GivesEveryReadableSectorAndABadAreaForEachBadSector) {
    if (const std::string why = RescueDiskUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    const LayoutCase& c = GetParam();
    TempDir dir;
    RescueDisk disk(dir, c.unreadable, c.sectorSize);
    if (!disk.Failure().empty())
        GTEST_SKIP() << disk.Failure();
    // The sectors the map and counts are expected to show as bad, computed in this case's sector
    // size from the unreadable byte ranges.
    const Ranges bad = BadSectorRanges(c.unreadable, c.sectorSize, kDiskSize);
    const TOptionsStruct options{kFill};
    JobRecorder job;
    job.AskForRescue(dir / "image.img.map");

    // The map is asked for before Run, so the job keeps it beside the image as it rescues.
    EXPECT_EQ(job.Run(fs::path(disk.Device()), dir / "image.img", &options), 1);

    EXPECT_EQ(job.Count(JOBMSG_MESSAGE_BOX), 0u) << job.Text(JOBMSG_MESSAGE_BOX);
    ExpectImage(dir / "image.img", bad, kDiskSize);
    // The job counts bad sectors in the disk's own sector size, once each.
    EXPECT_EQ(job.Value(JOBMSG_BAD_SECTORS), SectorsIn(bad, c.sectorSize));
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), kDiskSize);
    ExpectFinishedMap(dir / "image.img.map", bad);
    ASSERT_FALSE(job.rescueStatuses.empty());
    const VorlikRescueStatus& last = job.rescueStatuses.back().status;
    EXPECT_EQ(last.phase, static_cast<uint32_t>(VORLIK_RESCUE_FINISHED));
    EXPECT_EQ(last.badAreas, bad.size());
    // Rescued and bad bytes together cover the disk with nothing left over.
    EXPECT_EQ(last.rescued + last.badBytes, kDiskSize);
    // Every area was tried before any failed stretch was narrowed.
    for (const auto& record : job.rescueStatuses) {
        // Relies on the phases being ordered, so every phase from trimming on has no non-tried
        // bytes left.
        if (record.status.phase >= VORLIK_RESCUE_TRIMMING) {
            EXPECT_EQ(record.status.nonTried, 0u) << "phase " << record.status.phase;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RescueLayout,
    ::testing::Values(
        LayoutCase{"OneBadSector", 512, {{3 * kTransfer + 5 * 512, 3 * kTransfer + 6 * 512}}},
        LayoutCase{"StretchesAtTheStartTheMiddleAndTheEnd",
                   512,
                   {{0, 8 * 512},
                    {4 * kTransfer + 1024, 4 * kTransfer + 1024 + 40 * 512},
                    {kDiskSize - 16 * 512, kDiskSize}}},
        LayoutCase{"ManyScatteredSectors", 512, Scattered()},
        LayoutCase{"FourKibibyteSectors",
                   4096,
                   {{4096, 4096 + 512}, {2 * kTransfer + 3 * 4096, 2 * kTransfer + 5 * 4096}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Bad sectors retried later, after the disk has cooled down: the finished
// map is continued with retries, and only the bad sectors are read again.
TEST(Rescue, RetriesReadEachBadSectorAgainAsOftenAsAsked) {
    if (const std::string why = RescueDiskUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    TempDir dir;
    // One sector at 2 transfers plus 512, and three sectors at 6 transfers, giving four 512-byte
    // sectors in all.
    const Ranges unreadable = {{2 * kTransfer + 512, 2 * kTransfer + 1024},
                               {6 * kTransfer, 6 * kTransfer + 3 * 512}};
    RescueDisk disk(dir, unreadable);
    if (!disk.Failure().empty())
        GTEST_SKIP() << disk.Failure();
    const TOptionsStruct options{kFill};
    JobRecorder first;
    first.AskForRescue(dir / "image.img.map");
    // The first run's result is not checked: it only leaves a finished map with four bad sectors
    // for the retry to continue.
    first.Run(fs::path(disk.Device()), dir / "image.img", &options);
    const uint64_t failedBefore = disk.Backing().FailedReads();
    const auto readsBefore = disk.Backing().ReadCounts();
    JobRecorder retry;
    // Asks for three retries of the bad areas in the existing map.
    retry.AskForRescue(dir / "image.img.map", 3);

    EXPECT_EQ(retry.Run(fs::path(disk.Device()), dir / "image.img", &options), 1);

    // Four bad sectors retried three times each gives 12 new failed reads.
    EXPECT_EQ(disk.Backing().FailedReads() - failedBefore, 3u * 4u);
    // Whatever ReadCounts tracks must come out of the retry unchanged; the failed re-reads are
    // counted separately just above.
    EXPECT_EQ(disk.Backing().ReadCounts(), readsBefore);
    // The bad sectors still fail, so all four stay counted.
    EXPECT_EQ(retry.Value(JOBMSG_BAD_SECTORS), 4u);
    ExpectFinishedMap(dir / "image.img.map", unreadable);
    ExpectImage(dir / "image.img", unreadable, kDiskSize);
}

// Stops the first run where `stopWhen` holds, then continues it.
struct StopCase {
    const char* name;
    std::function<bool(const JobRecorder&)> stopWhen;
    friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
};

class RescueContinued : public ::testing::TestWithParam<StopCase> {};

TEST_P(RescueContinued, EndsAsOneRunWithoutReadingFinishedAreasAgain) {
    if (const std::string why = RescueDiskUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    TempDir dir;
    // The second range straddles the boundary at 5 transfers, one sector on each side.
    const Ranges unreadable = {{kTransfer + 4096, kTransfer + 4096 + 20 * 512},
                               {5 * kTransfer - 512, 5 * kTransfer + 512},
                               {7 * kTransfer + 100 * 512, 7 * kTransfer + 130 * 512}};
    RescueDisk disk(dir, unreadable);
    if (!disk.Failure().empty())
        GTEST_SKIP() << disk.Failure();
    const TOptionsStruct options{kFill};
    const fs::path image = dir / "image.img";
    const fs::path map = dir / "image.img.map";
    JobRecorder first;
    first.AskForRescue(map);
    // The callback reads the recorder it stops; `first` is captured by reference and outlives the
    // run.
    first.StopWhen([&] { return GetParam().stopWhen(first); });

    // A stopped run returns 0 but must still leave its map with some finished area.
    EXPECT_EQ(first.Run(fs::path(disk.Device()), image, &options), 0);
    const auto stoppedMap = ReadMapBlocks(map);
    ASSERT_FALSE(stoppedMap.empty()) << "a stopped rescue keeps its map";
    EXPECT_FALSE(RangesWith(stoppedMap, '+').empty());
    // Snapshot taken after the first run, so only the second run's reads are compared.
    const auto readsBefore = disk.Backing().ReadCounts();

    JobRecorder second;
    second.AskForRescue(map);
    EXPECT_EQ(second.Run(fs::path(disk.Device()), image, &options), 1);

    EXPECT_EQ(second.Count(JOBMSG_MESSAGE_BOX), 0u) << second.Text(JOBMSG_MESSAGE_BOX);
    ExpectNotReadAgain(RangesWith(stoppedMap, '+'), readsBefore, disk.Backing().ReadCounts());
    const Ranges bad = BadSectorRanges(unreadable, 512, kDiskSize);
    ExpectImage(image, bad, kDiskSize);
    ExpectFinishedMap(map, bad);
    // The second run's counts cover the whole disk as if it had been one run.
    EXPECT_EQ(second.Value(JOBMSG_BAD_SECTORS), SectorsIn(bad, 512));
    EXPECT_EQ(second.Value(JOBMSG_TOTAL_BYTES), kDiskSize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RescueContinued,
    ::testing::Values(StopCase{"InThePlainPass",
                               [](const JobRecorder& job) {
                                   const uint64_t done = job.Value(JOBMSG_BYTES_DONE);
                                   // Stops after half a transfer, inside the first plain pass.
                                   return done != UINT64_MAX && done >= kTransfer / 2;
                               }},
                      StopCase{"WhileNarrowingTheFailedStretches",
                               [](const JobRecorder& job) {
                                   // Stops at the first status whose phase is trimming or later.
                                   return !job.rescueStatuses.empty() &&
                                          job.rescueStatuses.back().status.phase >=
                                              VORLIK_RESCUE_TRIMMING;
                               }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Rescue, OfADiskThatDiesKeepsWhatItReadAndGoesOnLater) {
    if (const std::string why = RescueDiskUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    TempDir dir;
    const Ranges unreadable = {{6 * kTransfer, 6 * kTransfer + 8 * 512}};
    const TOptionsStruct options{kFill};
    const fs::path image = dir / "image.img";
    const fs::path map = dir / "image.img.map";
    // Zero doubles as "not triggered yet", so the disk is failed only once, at the first count of
    // two transfers or more.
    uint64_t doneAtDeath = 0;
    {
        RescueDisk disk(dir, unreadable);
        if (!disk.Failure().empty())
            GTEST_SKIP() << disk.Failure();
        JobRecorder job;
        job.AskForRescue(map);
        // Always returns false: the job is never stopped from here, and ends only because every
        // read of the disk now fails.
        job.StopWhen([&] {
            const uint64_t done = job.Value(JOBMSG_BYTES_DONE);
            if (doneAtDeath == 0 && done != UINT64_MAX && done >= 2 * kTransfer) {
                doneAtDeath = done;
                disk.Backing().FailEveryRead();
            }
            return false;
        });

        job.Run(fs::path(disk.Device()), image, &options);

        // The death is reported as a single message box; its text must mention "disappeared".
        ASSERT_EQ(job.Count(JOBMSG_MESSAGE_BOX), 1u);
        EXPECT_NE(job.Text(JOBMSG_MESSAGE_BOX).find("disappeared"), std::string::npos)
            << job.Text(JOBMSG_MESSAGE_BOX);
    }
    // Everything read before the death is finished; nothing after it was
    // taken for bad; the rest waits for a later run.
    const auto blocks = ReadMapBlocks(map);
    ASSERT_FALSE(blocks.empty());
    uint64_t finished = 0, notTried = 0;
    for (const MapBlock& b : blocks) {
        // Reads that failed after the death must not be marked bad-sector.
        EXPECT_NE(b.status, '-') << "at " << b.pos;
        finished += b.status == '+' ? b.size : 0;
        notTried += b.status == '?' ? b.size : 0;
    }
    // At least everything counted as done before the death is marked finished in the map.
    EXPECT_GE(finished, doneAtDeath);
    EXPECT_GT(notTried, 0u);
    const auto bytes = ReadFileBytes(image);
    // Finished areas of the image already hold the source's bytes.
    for (const auto& [begin, end] : RangesWith(blocks, '+')) {
        for (uint64_t i = begin; i < end; ++i)
            ASSERT_EQ(bytes.at(i), PatternByte(i)) << "at " << i;
    }

    // The disk answers again: the rescue goes on from its map.
    RescueDisk revived(dir, unreadable, 512, "mnt2");
    ASSERT_TRUE(revived.Failure().empty()) << revived.Failure();
    JobRecorder again;
    again.AskForRescue(map);
    EXPECT_EQ(again.Run(fs::path(revived.Device()), image, &options), 1);
    const Ranges bad = BadSectorRanges(unreadable, 512, kDiskSize);
    ExpectImage(image, bad, kDiskSize);
    ExpectFinishedMap(map, bad);
}

// A rescue that meets no bad sector and needs no retry leaves no map behind. Run is given no
// options, so no fill byte is set.
TEST(Rescue, OfAHealthyDiskLeavesNoMap) {
    if (const std::string why = RescueDiskUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    TempDir dir;
    RescueDisk disk(dir, {});
    if (!disk.Failure().empty())
        GTEST_SKIP() << disk.Failure();
    JobRecorder job;
    job.AskForRescue(dir / "image.img.map");

    EXPECT_EQ(job.Run(fs::path(disk.Device()), dir / "image.img"), 1);

    ExpectImage(dir / "image.img", {}, kDiskSize);
    EXPECT_FALSE(fs::exists(dir / "image.img.map"));
    // Not one read of the healthy disk failed.
    EXPECT_EQ(disk.Backing().FailedReads(), 0u);
}

} // namespace
