// The rescue map is GNU ddrescue's mapfile: ddrescuelog reads Tolvane's
// map as Tolvane wrote it, ddrescue goes on from a map Tolvane stopped at,
// and Tolvane goes on from a map ddrescue stopped at; neither reads again
// what the other finished.
#include "Command.h"
#include "JobRecorder.h"
#include "MapFile.h"
#include "RescueDisk.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kTransfer = 512 * 1024;
constexpr uint64_t kDiskSize = RescueDisk::kSize;
// Three unreadable stretches: 24 sectors starting 4096 bytes into the second transfer, one sector
// at the start of the fourth transfer, and 16 sectors starting 64 sectors into the seventh
// transfer.
const Ranges kUnreadable = {{kTransfer + 4096, kTransfer + 4096 + 24 * 512},
                            {3 * kTransfer, 3 * kTransfer + 512},
                            {6 * kTransfer + 64 * 512, 6 * kTransfer + 80 * 512}};

class RescueInterop : public ::testing::Test {
  protected:
    // Each skip leaves the test without a disk, so no test body runs unless the device, both GNU
    // ddrescue tools and the disk all came up.
    void SetUp() override {
        if (const std::string why = RescueDiskUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        if (RunCommand("command -v ddrescue && command -v ddrescuelog").exitCode != 0)
            GTEST_SKIP() << "GNU ddrescue missing (package gddrescue)";
        m_disk = std::make_unique<RescueDisk>(m_dir, kUnreadable);
        if (!m_disk->Failure().empty())
            GTEST_SKIP() << m_disk->Failure();
    }

    // Runs one rescue with its map at m_map and the fill byte kRescueFill. If `stopWhen` is given,
    // it is asked with the live recorder, so it can read counts reported so far. The result is 1
    // for a finished job and 0 for a stopped one.
    int32_t RunTolvane(const std::function<bool(const JobRecorder&)>& stopWhen = {}) {
        JobRecorder job;
        job.AskForRescue(m_map);
        if (stopWhen)
            job.StopWhen([&] { return stopWhen(job); });
        const TOptionsStruct options{kRescueFill};
        return job.Run(fs::path(m_disk->Device()), m_image, &options);
    }

    // The flags -d (direct disc access), -f (overwrite the output) and -q (quiet) come first, then
    // the caller's options. Device, image and map follow in the order GNU ddrescue takes them.
    std::string Ddrescue(const std::string& options) {
        return MustRun("ddrescue -d -f -q " + options + " " + Quote(m_disk->Device()) + " " +
                       Quote(m_image.string()) + " " + Quote(m_map.string()));
    }

    TempDir m_dir;
    std::unique_ptr<RescueDisk> m_disk;
    fs::path m_image = m_dir / "image.img";
    fs::path m_map = m_dir / "image.img.map";
};

// The number ddrescuelog -t gives for a kind of block: "KIND: ... in N area(s)".
uint64_t AreasShown(const std::string& status, const std::string& kind) {
    std::istringstream lines(status);
    std::string line;
    // Lines without `kind:` are skipped. A line without " in " after it is skipped too, since find
    // from npos gives npos. For a line such as "bad-sector: ... in 3 area(s)", the text after " in
    // " parses to 3.
    while (std::getline(lines, line)) {
        const auto at = line.find(kind + ":");
        const auto in = line.find(" in ", at);
        if (at == std::string::npos || in == std::string::npos)
            continue;
        std::istringstream rest(line.substr(in + 4));
        uint64_t areas = 0;
        if (rest >> areas)
            return areas;
    }
    // UINT64_MAX stands for "not shown", so the comparison fails and prints the whole status.
    return UINT64_MAX;
}

// The sectors ddrescuelog lists with the given status.
uint64_t SectorsListed(const fs::path& map, char status) {
    // With -b 512, ddrescuelog lists one block number per 512-byte sector in the given status, so
    // counting whitespace-separated tokens counts sectors.
    std::istringstream list(
        MustRun("ddrescuelog -b 512 -l" + std::string(1, status) + " " + Quote(map.string())));
    uint64_t count = 0;
    std::string number;
    while (list >> number)
        ++count;
    return count;
}

TEST_F(RescueInterop, DdrescuelogReadsTolvanesMap) {
    ASSERT_EQ(RunTolvane(), 1);
    const auto blocks = ReadMapBlocks(m_map);
    const Ranges bad = BadSectorRanges(kUnreadable, 512, kDiskSize);

    const std::string status = MustRun("ddrescuelog -t " + Quote(m_map.string()));

    EXPECT_EQ(AreasShown(status, "bad-sector"), bad.size()) << status;
    EXPECT_EQ(AreasShown(status, "rescued"), RangesWith(blocks, '+').size()) << status;
    // Every sector of the bad ranges is listed as bad-sector ('-') in Tolvane's map, and no other
    // sector is.
    EXPECT_EQ(SectorsListed(m_map, '-'), SectorsIn(bad, 512));
    // Rescued sectors times 512 must cover every byte outside the bad sectors, so no stretch is
    // left non-tried or non-scraped.
    EXPECT_EQ(SectorsListed(m_map, '+') * 512, kDiskSize - SectorsIn(bad, 512) * 512);
}

TEST_F(RescueInterop, DdrescueGoesOnFromTolvanesStoppedMap) {
    // Stops once at least two transfers are done. UINT64_MAX is excluded so that it never counts
    // as past the threshold.
    EXPECT_EQ(RunTolvane([](const JobRecorder& job) {
                  const uint64_t done = job.Value(JOBMSG_BYTES_DONE);
                  return done != UINT64_MAX && done >= 2 * kTransfer;
              }),
              0);
    const Ranges finished = RangesWith(ReadMapBlocks(m_map), '+');
    ASSERT_FALSE(finished.empty());
    // Read counts are taken before ddrescue runs, so the comparison sees only ddrescue's reads.
    const auto before = m_disk->Backing().ReadCounts();

    Ddrescue("");

    ExpectNotReadAgain(finished, before, m_disk->Backing().ReadCounts());
    const Ranges bad = BadSectorRanges(kUnreadable, 512, kDiskSize);
    EXPECT_EQ(RangesWith(ReadMapBlocks(m_map), '-'), bad);
    const auto image = ReadFileBytes(m_image);
    ASSERT_EQ(image.size(), kDiskSize);
    // Checks the whole image byte by byte outside the bad ranges. The ASSERT stops at the first
    // mismatch instead of reporting millions.
    for (uint64_t i = 0; i < kDiskSize; ++i) {
        if (!Inside(i, bad)) {
            ASSERT_EQ(image[i], PatternByte(i)) << "at " << i;
        }
    }
}

TEST_F(RescueInterop, TolvaneGoesOnFromDdrescuesStoppedMap) {
    // With -s, ddrescue rescues only the first two transfers' worth of bytes, leaving a map with
    // the rest untried.
    Ddrescue("-s " + std::to_string(2 * kTransfer));
    const Ranges finished = RangesWith(ReadMapBlocks(m_map), '+');
    ASSERT_FALSE(finished.empty());
    const auto before = m_disk->Backing().ReadCounts();

    EXPECT_EQ(RunTolvane(), 1);

    ExpectNotReadAgain(finished, before, m_disk->Backing().ReadCounts());
    const Ranges bad = BadSectorRanges(kUnreadable, 512, kDiskSize);
    ExpectImage(m_image, bad, kDiskSize);
    ExpectFinishedMap(m_map, bad);
}

} // namespace
