// Block-device facts of a real loop disk agree with what the kernel and
// the tools that made it say.
#include "Command.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include "blockdev/BlockDeviceList.h"
#include "blockdev/DeviceNumber.h"
#include "blockdev/DeviceStack.h"
#include "blockdev/LoopBacking.h"
#include "blockdev/MountTable.h"
#include "blockdev/Partitions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vorlik::blockdev;

namespace {

// The test needs real loop devices; when the helper gives a reason they are unavailable, the test
// is skipped with that reason instead of failing.
TEST(LoopDiskFacts, DiskPartitionsMountsAndBackingFile) {
    if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::TempDir dir;
    // 16 << 20 is 16,777,216 bytes. The script makes two partitions: the first starts at sector
    // 2048 and is 4096 sectors long, and the second starts at sector 8192 and takes the rest of
    // the disk.
    testsupport::LoopDisk disk(dir / "disk.img", 16 << 20,
                               "label: dos\nstart=2048,size=4096,type=83\nstart=8192,type=83\n");
    const auto whole = DeviceNumber(disk.Device());
    const auto first = DeviceNumber(disk.Partition(1));
    const auto second = DeviceNumber(disk.Partition(2));
    ASSERT_TRUE(whole && first && second);
    // The image is a regular file, not a block device, so it has no device number.
    EXPECT_FALSE(DeviceNumber((dir / "disk.img").string()));

    EXPECT_FALSE(IsPartition(*whole));
    EXPECT_TRUE(IsPartition(*second));
    EXPECT_EQ(WholeDiskOf(*second), *whole);
    // 16u << 20 matches the size the image was made with.
    EXPECT_EQ(DeviceSizeBytes(*whole), 16u << 20);
    EXPECT_EQ(DeviceSizeBytes(*first), disk.PartitionSize(1));

    std::vector<Partition> partitions = PartitionsOf(*whole);
    // PartitionsOf promises no order, so the partitions are sorted by number before they are
    // checked.
    std::sort(partitions.begin(), partitions.end(),
              [](const Partition& a, const Partition& b) { return a.number < b.number; });
    ASSERT_EQ(partitions.size(), 2u);
    EXPECT_EQ(partitions[0].device, *first);
    EXPECT_EQ(partitions[0].startSector, 2048u);
    EXPECT_EQ(partitions[0].sizeSectors, 4096u);
    EXPECT_EQ(partitions[1].startSector, 8192u);

    struct stat backing {};
    ASSERT_EQ(::stat(disk.BackingFile().c_str(), &backing), 0);
    // The backing file is matched by the device and inode that stat reports, not by its path.
    EXPECT_EQ(LoopBackingFile(*whole), (FileId{backing.st_dev, backing.st_ino}));

    const auto listed = BlockDevicesWithNodes();
    const auto self = std::find_if(listed.begin(), listed.end(),
                                   [&](const BlockDevice& d) { return d.device == *second; });
    ASSERT_NE(self, listed.end());
    EXPECT_EQ(self->node, disk.Partition(2));
    // substr(5) drops the five characters of "/dev/"; for example, "/dev/loop3" becomes the disk
    // name "loop3".
    EXPECT_EQ(self->diskName, disk.Device().substr(5));

    EXPECT_FALSE(IsInUse(*first));
    // The mount point has a space in it, which the mount table stores escaped, so this check also
    // covers the unescaping.
    const std::filesystem::path mountPoint = disk.MountExt4(1, dir / "mnt point");
    EXPECT_EQ(MountPointOf(*first), mountPoint.string());
    EXPECT_TRUE(IsInUse(*first));
    // Mounting one partition does not mark its sibling as in use.
    EXPECT_FALSE(IsInUse(*second));
}

} // namespace
