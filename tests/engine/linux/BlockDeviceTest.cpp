// Jobs and size queries on real block devices: loop disks the tests attach
// themselves, with partition tables and a mounted file system.
#include "Command.h"
#include "JobRecorder.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Every size in this file is in bytes; the disks are built as whole multiples of a mebibyte so
// that partition sizes compare exactly.
constexpr uint64_t kMiB = 1024 * 1024;
// An sfdisk script: a DOS label and two Linux partitions of 8 MiB each, placed where sfdisk puts
// them by default.
const std::string kTwoPartitions = "label: dos\n,8M,L\n,8M,L\n";
const std::string kThreePartitions = "label: dos\n,4M,L\n,6M,L\n,10M,L\n";

class BlockDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty reason means loop devices can be attached; any other text is why not, and the
        // test is skipped.
        if (const std::string why = LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }

    // An image of a 24 MiB disk with three partitions and patterned data.
    fs::path MakeThreePartitionImage() {
        const fs::path image = m_dir / "three.img";
        WritePatternFile(image, 24 * kMiB);
        // The table is written into the image file, not onto a device, so the image carries a
        // partition table that a whole-disk restore has to bring along.
        MustRun("printf '%s' " + Quote(kThreePartitions) + " | sfdisk -q " + Quote(image.string()));
        return image;
    }

    TempDir m_dir;
};

TEST_F(BlockDevice, DiskSizeOfALoopDiskAndOfInvalidHandles) {
    LoopDisk disk(m_dir / "disk.img", 24 * kMiB, kTwoPartitions);
    const int fd = ::open(disk.Device().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    uint64_t size = 0;
    // On success the call returns 1 and stores the device's size in bytes; a null output pointer
    // makes it return 0.
    EXPECT_EQ(EngineGetDiskSize(fd, &size), 1);
    EXPECT_EQ(size, 24 * kMiB);
    EXPECT_EQ(EngineGetDiskSize(fd, nullptr), 0);
    ::close(fd);

    // 42 is a sentinel: each failing call must leave the output untouched.
    uint64_t untouched = 42;
    EXPECT_EQ(EngineGetDiskSize(-1, &untouched), 0);
    EXPECT_EQ(EngineGetDiskSize(0, &untouched), 0);
    // The descriptor was closed just above, so it is no longer a valid handle.
    EXPECT_EQ(EngineGetDiskSize(fd, &untouched), 0); // closed by now
    EXPECT_EQ(untouched, 42u);
}

TEST_F(BlockDevice, VolumeSizeOfMountedAndUnmountedPartitions) {
    LoopDisk disk(m_dir / "disk.img", 24 * kMiB, kTwoPartitions);
    const fs::path mountPoint = disk.MountExt4(1, m_dir / "mnt");
    struct statvfs st {};
    ASSERT_EQ(::statvfs(mountPoint.c_str(), &st), 0);
    // The file system's total, from statvfs: 24 MiB disk, mounted ext4 on partition 1, f_blocks ×
    // f_frsize.
    const uint64_t fileSystemTotal = static_cast<uint64_t>(st.f_blocks) * st.f_frsize;

    uint64_t size = 0;
    EXPECT_EQ(EngineGetVolumeSize(Wide(disk.Partition(1)).c_str(), &size), 1);
    // A mounted partition reports its file system's total, not the partition's 8 MiB.
    EXPECT_EQ(size, fileSystemTotal);
    EXPECT_EQ(EngineGetVolumeSize(Wide(mountPoint).c_str(), &size), 1);
    EXPECT_EQ(size, fileSystemTotal);
    EXPECT_EQ(EngineGetVolumeSize(Wide(disk.Partition(2)).c_str(), &size), 1);
    // Unmounted, partition 2 has no file system to ask, so its raw 8 MiB is reported.
    EXPECT_EQ(size, 8 * kMiB);

    uint64_t untouched = 42;
    EXPECT_EQ(EngineGetVolumeSize(u"/no/such/volume", &untouched), 0);
    EXPECT_EQ(EngineGetVolumeSize(nullptr, &untouched), 0);
    EXPECT_EQ(untouched, 42u);
}

TEST_F(BlockDevice, ClonesAPartitionAndAWholeDisk) {
    const fs::path image = MakeThreePartitionImage();
    LoopDisk disk(m_dir / "disk.img", 24 * kMiB, "");
    MustRun("dd if=" + Quote(image.string()) + " of=" + Quote(disk.Device()) +
            " bs=1M conv=fsync status=none");
    // dd wrote a table onto a disk that had none; partx -a adds the partition nodes for it so that
    // Partition(2) exists below.
    MustRun("partx -a " + Quote(disk.Device()));

    JobRecorder wholeJob;
    EXPECT_EQ(wholeJob.Run(fs::path(disk.Device()), m_dir / "whole.img"), 1);
    EXPECT_TRUE(SameContent(image, m_dir / "whole.img"));
    EXPECT_EQ(wholeJob.Value(JOBMSG_TOTAL_BYTES), 24 * kMiB);

    JobRecorder partJob;
    EXPECT_EQ(partJob.Run(fs::path(disk.Partition(2)), m_dir / "part2.img"), 1);
    // The expected partition 2: 6 MiB starting 5 MiB into the image.
    MustRun("dd if=" + Quote(image.string()) + " of=" + Quote((m_dir / "expected2").string()) +
            " bs=1M skip=5 count=6 status=none");
    EXPECT_TRUE(SameContent(m_dir / "expected2", m_dir / "part2.img"));
}

TEST_F(BlockDevice, RestoreToAWholeDiskRewritesItsPartitionTable) {
    const fs::path image = MakeThreePartitionImage();
    LoopDisk disk(m_dir / "disk.img", 24 * kMiB, kTwoPartitions);
    // The disk starts with two partitions, so a third after the restore shows the kernel re-read
    // the new table.
    ASSERT_EQ(disk.PartitionNumbers(), (std::vector<int>{1, 2}));
    JobRecorder job;

    EXPECT_EQ(job.Run(image, fs::path(disk.Device())), 1);

    // No log text means the job reported no error.
    EXPECT_EQ(job.Count(JOBMSG_LOG_TEXT), 0u);
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 24 * kMiB);
    EXPECT_TRUE(SameContent(image, disk.BackingFile()));
    EXPECT_EQ(disk.PartitionNumbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(disk.PartitionSize(1), 4 * kMiB);
    EXPECT_EQ(disk.PartitionSize(2), 6 * kMiB);
    EXPECT_EQ(disk.PartitionSize(3), 10 * kMiB);
    // An exclusive open succeeds only if nothing, the job included, still holds the disk.
    EXPECT_TRUE(CanOpenExclusively(disk.Device()));
}

TEST_F(BlockDevice, RestoreToADiskWithAMountedPartitionIsRefused) {
    const fs::path image = MakeThreePartitionImage();
    LoopDisk disk(m_dir / "disk.img", 24 * kMiB, kTwoPartitions);
    disk.MountExt4(2, m_dir / "mnt");
    // A copy of the backing file, to show below that the refused job wrote nothing.
    MustRun("cp " + Quote(disk.BackingFile().string()) + " " +
            Quote((m_dir / "before.img").string()));
    JobRecorder job;

    // Partition 2 is mounted, so the whole-disk restore is refused and returns 0.
    EXPECT_EQ(job.Run(image, fs::path(disk.Device())), 0);

    const std::vector<uintptr_t> codes = {JOBMSG_PROGRESS, JOBMSG_SOURCE, JOBMSG_TOTAL_BYTES,
                                          JOBMSG_BAD_SECTORS, JOBMSG_PROGRESS};
    // The exact messages: no transfer was attempted, and no abort was asked.
    EXPECT_EQ(job.Codes(), codes);
    EXPECT_EQ(job.Count(JOBMSG_QUERY_ABORT), 0u);
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 0u);
    EXPECT_TRUE(SameContent(m_dir / "before.img", disk.BackingFile()));
    // Every lock the job took was given back.
    disk.UnmountAll();
    // The unmount comes first because the mount itself holds partition 2; after it, only the job's
    // locks could block these opens.
    EXPECT_TRUE(CanOpenExclusively(disk.Device()));
    EXPECT_TRUE(CanOpenExclusively(disk.Partition(1)));
    EXPECT_TRUE(CanOpenExclusively(disk.Partition(2)));
}

TEST_F(BlockDevice, RestoreToAPartition) {
    LoopDisk disk(m_dir / "disk.img", 24 * kMiB, kTwoPartitions);
    WritePatternFile(m_dir / "part.img", 8 * kMiB);
    disk.MountExt4(1, m_dir / "mnt");

    JobRecorder refused;
    // Partition 1 is mounted: refused silently, with nothing counted.
    EXPECT_EQ(refused.Run(m_dir / "part.img", fs::path(disk.Partition(1))), 0);
    EXPECT_EQ(refused.Count(JOBMSG_LOG_TEXT), 0u);
    EXPECT_EQ(refused.Value(JOBMSG_TOTAL_BYTES), 0u);

    JobRecorder written;
    // Partition 2 is not mounted, and the 8 MiB image fills it exactly.
    EXPECT_EQ(written.Run(m_dir / "part.img", fs::path(disk.Partition(2))), 1);
    MustRun("dd if=" + Quote(disk.Partition(2)) + " of=" + Quote((m_dir / "back.img").string()) +
            " bs=1M status=none");
    EXPECT_TRUE(SameContent(m_dir / "part.img", m_dir / "back.img"));
    EXPECT_TRUE(CanOpenExclusively(disk.Partition(2)));
}

TEST_F(BlockDevice, StopDuringARestoreReleasesTheDisk) {
    const fs::path image = MakeThreePartitionImage();
    LoopDisk disk(m_dir / "disk.img", 24 * kMiB, kTwoPartitions);
    JobRecorder job;
    // The recorder stops the job at its third abort query, partway through the restore.
    job.StopAtQuery(3);

    EXPECT_EQ(job.Run(image, fs::path(disk.Device())), 0);

    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 0u);
    EXPECT_EQ(job.Count(JOBMSG_LOG_TEXT), 0u);
    EXPECT_TRUE(CanOpenExclusively(disk.Device()));
    // The first transfer carried the new table: the nodes follow it.
    EXPECT_EQ(disk.PartitionNumbers(), (std::vector<int>{1, 2, 3}));
}

TEST_F(BlockDevice, ImageLargerThanTheDiskReportsDiskFull) {
    // A 4 MiB disk with no table, and an image half a mebibyte larger.
    LoopDisk disk(m_dir / "disk.img", 4 * kMiB, "");
    WritePatternFile(m_dir / "big.img", 4 * kMiB + 512 * 1024);
    JobRecorder job;

    // A full disk still returns 1; the failure is reported in the log instead.
    EXPECT_EQ(job.Run(m_dir / "big.img", fs::path(disk.Device())), 1);

    const std::string text =
        "Error 2: General error. Disk full while accessing " + disk.Device() + ".";
    // The count stops where the disk ended, and the log says where that was.
    EXPECT_EQ(job.Texts(JOBMSG_LOG_TEXT),
              (std::vector<std::string>{text, "The write to " + disk.Device() +
                                                  " failed at byte offset 4194304."}));
    // 4194304 is 4 × 1024 × 1024: the count and the log's offset both stop at the disk's end.
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 4 * kMiB);
}

} // namespace
