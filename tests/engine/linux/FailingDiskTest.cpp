// A failing disk for real: a loop device reading its FUSE backing file
// directly, so that the backing's failing reads reach the reader as a
// failing disk's do. Every readable sector is copied, each unreadable one
// filled and counted once at about one failing read; a disk that goes away
// or shrinks ends the job as a failure, never as an image with filler.
#include "Command.h"
#include "FaultyFile.h"
#include "JobRecorder.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kTransfer = 512 * 1024;
constexpr uint64_t kDiskSize = 8 * kTransfer;

std::string Unavailable() {
    if (::geteuid() != 0)
        return "loop devices need root";
    return FuseUnavailable();
}

bool InStretch(uint64_t offset, const std::vector<FaultyFile::Stretch>& stretches,
               uint64_t sector) {
    for (const auto& [begin, end] : stretches) {
        if (offset >= begin / sector * sector && offset < (end + sector - 1) / sector * sector)
            return true;
    }
    return false;
}

struct DiskCase {
    const char* name;
    uint64_t sectorSize;
    std::vector<FaultyFile::Stretch> unreadable;
    uint64_t badSectors;
    friend void PrintTo(const DiskCase& c, std::ostream* out) { *out << c.name; }
};

class FailingDisk : public ::testing::TestWithParam<DiskCase> {};

TEST_P(FailingDisk, EveryReadableSectorIsCopiedAtAboutOneFailingReadPerBadSector) {
    if (const std::string why = Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    const DiskCase& c = GetParam();
    TempDir dir;
    FaultyFile backing(dir / "mnt", kDiskSize, c.unreadable);
    if (!backing.Failure().empty())
        GTEST_SKIP() << backing.Failure();
    LoopDisk disk(backing.File(), "--direct-io=on --sector-size " + std::to_string(c.sectorSize));
    const TOptionsStruct options{0xA5};
    JobRecorder job;

    job.Run(fs::path(disk.Device()), dir / "image.img", &options);

    EXPECT_EQ(job.Count(JOBMSG_MESSAGE_BOX), 0u) << job.Text(JOBMSG_MESSAGE_BOX);
    const auto image = ReadFileBytes(dir / "image.img");
    ASSERT_EQ(image.size(), kDiskSize);
    for (uint64_t i = 0; i < kDiskSize; ++i) {
        const bool bad = InStretch(i, c.unreadable, c.sectorSize);
        ASSERT_EQ(image[i], bad ? 0xA5 : PatternByte(i)) << "at " << i;
    }
    EXPECT_EQ(job.Value(JOBMSG_BAD_SECTORS), c.badSectors);
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), kDiskSize);
    // One failing read per bad sector; beyond that, one to find where each
    // stretch begins, and the few the system's read-ahead makes before the
    // reader first learns of a failure.
    const uint64_t failedReads = backing.FailedReads();
    EXPECT_GE(failedReads, c.badSectors);
    EXPECT_LE(failedReads, c.badSectors + 2 * c.unreadable.size() + 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingDisk,
    ::testing::Values(DiskCase{"FirstSector", 512, {{0, 512}}, 1},
                      DiskCase{"InsideTheFirstTransfer", 512, {{5 * 512, 6 * 512}}, 1},
                      DiskCase{"LastSector", 512, {{kDiskSize - 512, kDiskSize}}, 1},
                      DiskCase{"Range", 512, {{kTransfer + 64 * 512, kTransfer + 264 * 512}}, 200},
                      DiskCase{"RangesAtUnalignedEdges",
                               512,
                               {{3 * kTransfer + 3 * 512, 3 * kTransfer + 11 * 512},
                                {5 * kTransfer - 5 * 512, 5 * kTransfer + 7 * 512},
                                {6 * kTransfer + 4096 + 512, 6 * kTransfer + 3 * 4096 + 1536}},
                               8 + 12 + 18},
                      DiskCase{"ScatteredSectors",
                               512,
                               {{kTransfer + 512, kTransfer + 1024},
                                {kTransfer + 137 * 512, kTransfer + 138 * 512},
                                {4 * kTransfer + 9 * 512, 4 * kTransfer + 10 * 512},
                                {7 * kTransfer + 99 * 512, 7 * kTransfer + 100 * 512}},
                               4},
                      DiskCase{"FourKibibyteSectors",
                               4096,
                               {{4096, 4096 + 512},
                                {2 * kTransfer + 3 * 4096, 2 * kTransfer + 5 * 4096}},
                               3}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Clones `disk` while `whileCopying` runs once, after the first megabyte.
class VanishingDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = Unavailable(); !why.empty())
            GTEST_SKIP() << why;
    }

    template <typename Action> void CloneWhile(const std::string& device, Action whileCopying) {
        bool done = false;
        m_job.StopWhen([&] {
            const uint64_t copied = m_job.Value(JOBMSG_BYTES_DONE);
            if (!done && copied != UINT64_MAX && copied >= (1u << 20)) {
                done = true;
                whileCopying();
            }
            return false;
        });
        m_job.Run(fs::path(device), m_dir / "image.img");
    }

    // The job failed with exactly one failure text, and that one says why.
    void ExpectFailure(const std::string& says) {
        ASSERT_EQ(m_job.Count(JOBMSG_MESSAGE_BOX), 1u);
        EXPECT_NE(m_job.Text(JOBMSG_MESSAGE_BOX).find(says), std::string::npos)
            << m_job.Text(JOBMSG_MESSAGE_BOX);
        EXPECT_EQ(m_job.Text(JOBMSG_LOG_TEXT), m_job.Text(JOBMSG_MESSAGE_BOX));
    }

    TempDir m_dir;
    JobRecorder m_job;
};

TEST_F(VanishingDisk, WhoseBackingProcessEndsFailsAsGone) {
    FaultyFile backing(m_dir / "mnt", 32 * kTransfer, {});
    if (!backing.Failure().empty())
        GTEST_SKIP() << backing.Failure();
    LoopDisk disk(backing.File(), "--direct-io=on");

    CloneWhile(disk.Device(), [&] { backing.Kill(); });

    ExpectFailure("disappeared after");
    // Its reads failed because it was gone, not because its sectors were bad.
    EXPECT_EQ(m_job.Value(JOBMSG_BAD_SECTORS), 0u);
}

TEST_F(VanishingDisk, WhoseEveryReadFailsFailsAsGone) {
    FaultyFile backing(m_dir / "mnt", 32 * kTransfer, {});
    if (!backing.Failure().empty())
        GTEST_SKIP() << backing.Failure();
    LoopDisk disk(backing.File(), "--direct-io=on");

    CloneWhile(disk.Device(), [&] { backing.FailEveryRead(); });

    ExpectFailure("disappeared after");
    // It read no further than it could: a few megabytes of failures at most.
    EXPECT_LT(backing.FailedReads(), 3u * 4096);
    // None of them counts: they failed after its last good read.
    EXPECT_EQ(m_job.Value(JOBMSG_BAD_SECTORS), 0u);
}

TEST_F(VanishingDisk, FileWhoseFileSystemEndsFailsAsGone) {
    FaultyFile backing(m_dir / "mnt", 32 * kTransfer, {});
    if (!backing.Failure().empty())
        GTEST_SKIP() << backing.Failure();

    CloneWhile(backing.File().string(), [&] { backing.Kill(); });

    ExpectFailure("disappeared after");
    EXPECT_EQ(m_job.Value(JOBMSG_BAD_SECTORS), 0u);
}

TEST_F(VanishingDisk, ThatShrinksFailsSayingSo) {
    const fs::path file = m_dir / "disk.raw";
    LoopDisk disk(file, 32 * kTransfer, "");

    CloneWhile(disk.Device(), [&] {
        fs::resize_file(file, 4 * kTransfer);
        MustRun("losetup -c " + Quote(disk.Device()));
    });

    ExpectFailure("shrank from " + std::to_string(32 * kTransfer) + " to " +
                  std::to_string(4 * kTransfer) + " bytes");
}

TEST(FailingDiskStop, InsideASlowUnreadableRangeEndsBeforeTheNextFailingRead) {
    if (const std::string why = Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    TempDir dir;
    FaultyFile backing(dir / "mnt", kDiskSize, {{kTransfer, 7 * kTransfer}},
                       std::chrono::milliseconds(20));
    if (!backing.Failure().empty())
        GTEST_SKIP() << backing.Failure();
    LoopDisk disk(backing.File(), "--direct-io=on");
    uint64_t failedAtStop = 0;
    JobRecorder job;
    job.StopWhen([&] {
        failedAtStop = backing.FailedReads();
        return failedAtStop >= 20;
    });

    EXPECT_EQ(job.Run(fs::path(disk.Device()), dir / "image.img"), 0);

    EXPECT_GE(failedAtStop, 20u);
    EXPECT_EQ(backing.FailedReads(), failedAtStop);
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 0u);
    EXPECT_EQ(job.Count(JOBMSG_MESSAGE_BOX), 0u);
    // The last count is what the image received: the good first transfer.
    EXPECT_EQ(job.Value(JOBMSG_BYTES_DONE), kTransfer);
}

} // namespace
