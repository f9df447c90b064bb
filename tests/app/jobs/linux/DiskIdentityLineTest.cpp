// The identity line of a real loop disk of the test's own: its backing file,
// exact size and, once a partition is mounted, the mount; and the machine's
// own system disk marked as such.
#include "DiskIdentityText.h"

#include "Command.h"
#include "LoopDisk.h"
#include "RootDisk.h"
#include "TempDir.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using testsupport::LoopDisk;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

TEST(DiskIdentityLine, NamesALoopDisksFileSizeAndMounts) {
    if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::TempDir dir;
    LoopDisk disk(dir / "disk one.img", 64 << 20, "label: dos\n,24M,L\n,24M,L\n");
    const QString prefix = "Unknown model, no serial number, loop on " +
                           Q(disk.BackingFile().string()) + ", fixed, 67,108,864 bytes; ";

    EXPECT_EQ(DiskIdentityTextOf(Q(disk.Device())), prefix + "nothing mounted");

    const auto mountPoint = disk.MountExt4(2, dir / "mount point");
    EXPECT_EQ(DiskIdentityTextOf(Q(disk.Device())),
              prefix + "mounted: " + Q(disk.Partition(2)) + " on " + Q(mountPoint.string()));
    // A partition shows its own length and mount, and its disk's file.
    EXPECT_EQ(DiskIdentityTextOf(Q(disk.Partition(2))),
              "Unknown model, no serial number, loop on " + Q(disk.BackingFile().string()) +
                  ", fixed, 25,165,824 bytes; mounted: " + Q(disk.Partition(2)) + " on " +
                  Q(mountPoint.string()));
}

TEST(DiskIdentityLine, MarksTheDiskTheRunningSystemLivesOn) {
    const std::string root = testsupport::RootDisk();
    if (root.empty())
        GTEST_SKIP() << "/ lies on no block device here";
    EXPECT_TRUE(DiskIdentityTextOf(Q(root)).endsWith("; holds the running system"))
        << DiskIdentityTextOf(Q(root)).toStdString();
}

} // namespace
