// Block-device facts read from a small sysfs tree and mount table of the
// test's own: names in natural order, partitions and their disk, sizes, the
// mount table's fields and escapes, and what holds a device.
#include "FakeSysfs.h"

#include "blockdev/BlockDeviceList.h"
#include "blockdev/DeviceStack.h"
#include "blockdev/MountTable.h"
#include "blockdev/NaturalOrder.h"
#include "blockdev/Partitions.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

using namespace vorlik::blockdev;

namespace {

// A pair of names that the natural order must put strictly in this order.
struct OrderCase {
    const char* before;
    const char* after;
};

TEST(NaturalOrder, DigitRunsCompareByValue) {
    // Digit runs compare by value, so "loop2" comes before "loop10" and "loop1" before "loop02" (1
    // < 2). A name sorts before any longer name that starts with it, as "sda" does before "sda1".
    // Otherwise letters decide: "sdaa" comes before "sdz" at the third character, whatever the
    // lengths. The empty name comes first.
    const OrderCase cases[] = {
        {"loop2", "loop10"}, {"nvme0n1p2", "nvme0n1p10"}, {"sda", "sda1"},  {"sda9", "sdb"},
        {"sdaa", "sdz"},     {"loop1", "loop02"},         {"md9", "md127"}, {"dm-0", "dm-1"},
        {"", "a"},           {"mmcblk0", "mmcblk0boot0"}, {"sr0", "zram0"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(NaturalLess(c.before, c.after)) << c.before << " < " << c.after;
        // Checking the reverse as well proves that the order is strict, not true both ways.
        EXPECT_FALSE(NaturalLess(c.after, c.before)) << c.after << " < " << c.before;
    }
    // Equal names are not less than each other.
    EXPECT_FALSE(NaturalLess("sda1", "sda1"));
}

TEST(MountTable, EscapesAreUndoneWhereTheyAreWhole) {
    // Only whole three-digit octal escapes are undone: "\040" becomes a space, "\134" a backslash,
    // "\011" a tab and "\012" a newline. "\04" is cut short and "\089" holds digits that are not
    // octal, so both are kept as written.
    const std::pair<const char*, const char*> cases[] = {
        {"/mnt/my\\040disk", "/mnt/my disk"},  {"/mnt/a\\134b", "/mnt/a\\b"},
        {"/mnt/tab\\011end", "/mnt/tab\tend"}, {"/mnt/new\\012line", "/mnt/new\nline"},
        {"/mnt/cut\\04", "/mnt/cut\\04"},      {"/mnt/not\\089", "/mnt/not\\089"},
        {"/mnt/plain", "/mnt/plain"},
    };
    for (const auto& [field, text] : cases)
        EXPECT_EQ(UnescapeMountField(field), text) << field;
}

TEST(MountTable, FieldsAroundOptionalOnesAndTheFirstMountPointOfADevice) {
    testsupport::FakeSysfs sys;
    // With no type given, the entry reads back as ext4, as the checks below expect.
    sys.Mount("8:1", "/mnt/my\\040disk", "/dev/sda1");
    sys.Mount("0:52", "/run/user", "tmpfs", "tmpfs");
    // The same device mounted a second time; MountPoints and MountPointOf must still give the
    // first mount point.
    sys.Mount("8:1", "/srv/again", "/dev/sda1");
    const std::string mountInfo = sys.Roots().mountInfo;

    const std::vector<Mount> mounts = ReadMountTable(mountInfo);

    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].device, makedev(8, 1));
    EXPECT_EQ(mounts[0].mountPoint, "/mnt/my disk");
    EXPECT_EQ(mounts[0].type, "ext4");
    EXPECT_EQ(mounts[0].source, "/dev/sda1");
    EXPECT_EQ(mounts[1].type, "tmpfs");
    EXPECT_EQ(MountPoints(mountInfo).at(makedev(8, 1)), "/mnt/my disk");
    EXPECT_EQ(MountPointOf(makedev(8, 1), mountInfo), "/mnt/my disk");
    // A device that is not mounted gives an empty string rather than a failure.
    EXPECT_EQ(MountPointOf(makedev(8, 2), mountInfo), "");
    // A mount table path that does not exist reads as no mounts at all.
    EXPECT_TRUE(ReadMountTable(mountInfo + ".missing").empty());
}

// The disk's sysfs path under its host; its partitions are made beneath it.
const char* const kSda = "pci0000:00/host0/block/sda";

TEST(SysfsTree, DevicesPartitionsAndSizes) {
    testsupport::FakeSysfs sys;
    // loop10 is made with size 0, and loop2 with 4096 sectors, for the HoldsNothing checks.
    sys.Disk("virtual/block/loop10", "7:10", 0);
    sys.Disk("virtual/block/loop2", "7:2", 4096);
    sys.Disk(kSda, "8:0", 8192);
    // The partitions are added out of order, so the listing must sort them itself. The fifth
    // argument is the start sector.
    sys.Partition(kSda, "sda2", "8:2", 2, 4096);
    sys.Partition(kSda, "sda1", "8:1", 1, 2048);
    sys.Attribute("sda", "removable", "1");
    sys.Attribute("sda2", "ro", "1");
    const SystemRoots roots = sys.Roots();

    const std::vector<BlockDevice> devices = ListBlockDevices(roots);

    ASSERT_EQ(devices.size(), 5u);
    // Natural order puts loop2 before loop10, and a disk before its partitions.
    const char* const order[] = {"loop2", "loop10", "sda", "sda1", "sda2"};
    for (size_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(devices[i].name, order[i]);
    // loop10 has size 0 and counts as holding nothing; loop2 has 4096 sectors and does not.
    EXPECT_TRUE(HoldsNothing(devices[1]));
    EXPECT_FALSE(HoldsNothing(devices[0]));
    const BlockDevice& sda2 = devices[4];
    EXPECT_EQ(sda2.node, "/dev/sda2");
    EXPECT_EQ(sda2.diskName, "sda");
    EXPECT_EQ(sda2.device, makedev(8, 2));
    EXPECT_TRUE(sda2.isPartition);
    EXPECT_TRUE(sda2.removable); // the disk's
    EXPECT_TRUE(sda2.readOnly);  // its own
    EXPECT_FALSE(devices[3].readOnly);
    // Sysfs counts sizes in 512-byte sectors; sda2 reads back as 1024 sectors, which is 1024 × 512
    // = 524,288 bytes.
    EXPECT_EQ(sda2.sizeBytes, 1024u * 512);

    EXPECT_TRUE(IsPartition(makedev(8, 1), roots));
    EXPECT_FALSE(IsPartition(makedev(8, 0), roots));
    EXPECT_EQ(WholeDiskOf(makedev(8, 2), roots), makedev(8, 0));
    // A device that is not a partition is its own whole disk.
    EXPECT_EQ(WholeDiskOf(makedev(7, 2), roots), makedev(7, 2));
    EXPECT_EQ(DeviceSizeBytes(makedev(8, 0), roots), 8192u * 512);
    // An unknown device number gives no size at all, not zero.
    EXPECT_EQ(DeviceSizeBytes(makedev(8, 9), roots), std::nullopt);

    std::vector<Partition> partitions = PartitionsOf(makedev(8, 0), roots);
    std::sort(partitions.begin(), partitions.end(),
              [](const Partition& a, const Partition& b) { return a.number < b.number; });
    ASSERT_EQ(partitions.size(), 2u);
    EXPECT_EQ(partitions[0].name, "sda1");
    EXPECT_EQ(partitions[0].device, makedev(8, 1));
    EXPECT_EQ(partitions[0].startSector, 2048u);
    EXPECT_EQ(partitions[1].number, 2);
    EXPECT_EQ(partitions[1].startSector, 4096u);
    EXPECT_EQ(partitions[1].sizeSectors, 1024u);
    EXPECT_TRUE(PartitionsOf(makedev(7, 2), roots).empty());
}

// sda2 is never mounted but counts as in use because dm-0 is built on it. sda3 has neither a mount
// nor a holder.
TEST(SysfsTree, DeviceInUseWhenMountedOrHeldByAStackedDevice) {
    testsupport::FakeSysfs sys;
    sys.Disk(kSda, "8:0");
    sys.Partition(kSda, "sda1", "8:1", 1);
    sys.Partition(kSda, "sda2", "8:2", 2);
    sys.Partition(kSda, "sda3", "8:3", 3);
    sys.Disk("virtual/block/dm-0", "254:0");
    // This links dm-0 to sda2 in both directions: dm-0 holds sda2, and sda2 is a slave of dm-0.
    sys.Stack("dm-0", "sda2");
    sys.Mount("8:1", "/boot", "/dev/sda1");
    const SystemRoots roots = sys.Roots();

    EXPECT_TRUE(IsInUse(makedev(8, 1), roots));
    EXPECT_TRUE(IsInUse(makedev(8, 2), roots));
    EXPECT_FALSE(IsInUse(makedev(8, 3), roots));
    EXPECT_EQ(HoldersOf(roots, "sda2"), std::vector<std::string>{"dm-0"});
    EXPECT_EQ(SlavesOf(roots, "dm-0"), std::vector<std::string>{"sda2"});
}

} // namespace
