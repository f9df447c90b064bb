// The disk identity query on small sysfs trees: how each kind of disk is
// attached and where its model and serial number are read, and which
// devices the running system lives on, through partitions, loop devices on
// files and stacked devices.
#include "host/linux/DiskIdentity.h"
#include "FakeSysfs.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using host::Attachment;
using host::DeviceDetails;
using host::linux_host::DetailsOf;
using testsupport::FakeSysfs;

// A folder under devices/ and the subsystem the fake tree gives it.
struct Bus {
    const char* folder;
    const char* subsystem;
};

struct AttachmentCase {
    const char* name;
    const char* diskFolder; // under devices/
    // These are the disk's ancestors with their subsystems, nearest first, from which the
    // attachment is decided.
    std::vector<Bus> buses;
    const char* deviceFolder; // where device/ leads, with model and serial
    std::vector<std::pair<const char*, const char*>> files; // under devices/
    Attachment attachment;
    const char* model;
    const char* serial;
    friend void PrintTo(const AttachmentCase& c, std::ostream* out) { *out << c.name; }
};

const char* const kSata = "pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0";
const char* const kUsbScsi = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
const char* const kNvme = "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0";
const char* const kMmc = "platform/soc/mmc_host/mmc0/mmc0:aaaa";

// The USB case shows that a serial can sit on an ancestor above the SCSI device. The MMC case
// reads the product from name, and the Virtio case reads its serial from the block folder itself.
const AttachmentCase kAttachmentCases[] = {
    {"Sata",
     "pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda",
     {{kSata, "scsi"}, {"pci0000:00/0000:00:1f.2", "pci"}},
     kSata,
     {{"pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/model", "Samsung SSD 870"}},
     Attachment::SataScsi,
     "Samsung SSD 870",
     ""},
    // The stick's SCSI face sits below its USB device, which has the serial.
    {"Usb",
     "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb",
     {{kUsbScsi, "scsi"},
      {"pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0", "usb"},
      {"pci0000:00/0000:00:14.0/usb2/2-1", "usb"},
      {"pci0000:00/0000:00:14.0", "pci"}},
     kUsbScsi,
     {{"pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/model", "Cruzer Blade"},
      {"pci0000:00/0000:00:14.0/usb2/2-1/serial", "4C530001230915117093"}},
     Attachment::Usb,
     "Cruzer Blade",
     "4C530001230915117093"},
    {"Nvme",
     "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1",
     {{kNvme, "nvme"}, {"pci0000:00/0000:00:1d.0/0000:3d:00.0", "pci"}},
     kNvme,
     {{"pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/model", "WDC PC SN730"},
      {"pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/serial", "20412E800123"}},
     Attachment::Nvme,
     "WDC PC SN730",
     "20412E800123"},
    // A card names its product in name, not model.
    {"MmcSd",
     "platform/soc/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0",
     {{kMmc, "mmc"}, {"platform/soc/mmc_host/mmc0", "mmc_host"}, {"platform/soc", "platform"}},
     kMmc,
     {{"platform/soc/mmc_host/mmc0/mmc0:aaaa/name", "SC32G"},
      {"platform/soc/mmc_host/mmc0/mmc0:aaaa/serial", "0x1a2b3c4d"}},
     Attachment::MmcSd,
     "SC32G",
     "0x1a2b3c4d"},
    {"Virtio",
     "pci0000:00/0000:00:02.0/virtio1/block/vda",
     {{"pci0000:00/0000:00:02.0/virtio1", "virtio"}, {"pci0000:00/0000:00:02.0", "pci"}},
     "pci0000:00/0000:00:02.0/virtio1",
     {{"pci0000:00/0000:00:02.0/virtio1/block/vda/serial", "vm-disk-7"}},
     Attachment::Virtio,
     "",
     "vm-disk-7"},
    {"Unknown", "virtual/block/ram0", {}, "", {}, Attachment::Unknown, "", ""},
};

class AttachmentKinds : public ::testing::TestWithParam<AttachmentCase> {};

TEST_P(AttachmentKinds, TellHowTheDiskIsAttachedAndWhoMadeIt) {
    const AttachmentCase& c = GetParam();
    FakeSysfs sys;
    // Every case uses 4096 sectors. DetailsOf reports size in 512-byte units, so 4096 × 512 =
    // 2,097,152 bytes.
    sys.Disk(c.diskFolder, "8:0", 4096);
    for (const Bus& bus : c.buses)
        sys.Bus(bus.folder, bus.subsystem);
    // The device name is the last folder of the disk path, for example "sda".
    const std::string name = QString(c.diskFolder).section('/', -1).toStdString();
    // The Unknown case has no device folder, so no device link is made.
    if (*c.deviceFolder)
        sys.DeviceLink(name, c.deviceFolder);
    for (const auto& [path, text] : c.files)
        sys.File(path, text);

    const DeviceDetails details = DetailsOf(sys.Roots(), QString::fromStdString(name));

    EXPECT_EQ(details.attachment, c.attachment);
    EXPECT_EQ(details.model, QString(c.model));
    EXPECT_EQ(details.serial, QString(c.serial));
    // None of these trees mounts anything, so no disk can hold the system.
    EXPECT_EQ(details.sizeBytes, 4096u * 512);
    EXPECT_FALSE(details.holdsSystem);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AttachmentKinds, ::testing::ValuesIn(kAttachmentCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(DiskIdentity, LoopDiskNamesItsBackingFileAndRemovableAndReadOnlyAreRead) {
    FakeSysfs sys;
    sys.Disk("virtual/block/loop3", "7:3");
    // The backing file path contains a space and must be reported unchanged.
    sys.Attribute("loop3", "loop/backing_file", "/srv/images/disk one.img");
    sys.Attribute("loop3", "removable", "1");
    sys.Attribute("loop3", "ro", "1");

    const DeviceDetails details = DetailsOf(sys.Roots(), "loop3");

    EXPECT_EQ(details.attachment, Attachment::Loop);
    EXPECT_EQ(details.backingFile, "/srv/images/disk one.img");
    EXPECT_TRUE(details.removable);
    EXPECT_TRUE(details.readOnly);
    // A device that is not in the tree gives empty details.
    EXPECT_TRUE(DetailsOf(sys.Roots(), "loop9").model.isEmpty()); // no such device
}

// Which devices hold the running system, by the system's own mounts and
// swap; one tree per way of getting there.
struct SystemCase {
    const char* name;
    std::function<void(FakeSysfs&)> build;
    QStringList system;
    QStringList notSystem;
    friend void PrintTo(const SystemCase& c, std::ostream* out) { *out << c.name; }
};

const char* const kSda = "pci0000:00/host0/block/sda";
const char* const kSdb = "pci0000:00/host1/block/sdb";
const char* const kSdc = "pci0000:00/host2/block/sdc";

// Each case builds a tree, then lists the devices that must and must not be found to hold the
// system.
const SystemCase kSystemCases[] = {
    {"RootOnAPartition",
     [](FakeSysfs& sys) {
         sys.Disk(kSda, "8:0");
         sys.Partition(kSda, "sda1", "8:1");
         sys.Partition(kSda, "sda2", "8:2");
         sys.Disk(kSdb, "8:16");
         sys.Partition(kSdb, "sdb1", "8:17");
         // Mounts are keyed by the device's major:minor number. sdb1 is mounted too, but not at a
         // path the system lives on.
         sys.Mount("8:1", "/", "/dev/sda1");
         sys.Mount("8:17", "/mnt/data", "/dev/sdb1"); // not the system's
     },
     {"sda", "sda1"},
     {"sda2", "sdb", "sdb1"}},
    // A live system: / is a loop device on an image file on another disk.
    {"RootOnALoopDiskOnAFile",
     [](FakeSysfs& sys) {
         sys.Disk(kSda, "8:0");
         sys.Partition(kSda, "sda1", "8:1");
         sys.Disk(kSdb, "8:16");
         sys.Disk("virtual/block/loop0", "7:0");
         sys.Attribute("loop0", "loop/backing_file", "/run/medium/live/root.img");
         sys.Mount("8:1", "/run/medium", "/dev/sda1");
         // The root is on loop0, whose backing file lies under /run/medium on sda1, so sda1 and
         // its disk sda hold the system too.
         sys.Mount("7:0", "/", "/dev/loop0");
     },
     {"loop0", "sda1", "sda"},
     {"sdb"}},
    // / on a mapped device over a partition, /home on a RAID over two disks,
    // swap on a third disk's partition.
    {"StackedDevicesAndSwap",
     [](FakeSysfs& sys) {
         sys.Disk(kSda, "8:0");
         sys.Partition(kSda, "sda2", "8:2");
         sys.Disk(kSdb, "8:16");
         sys.Partition(kSdb, "sdb1", "8:17");
         sys.Disk(kSdc, "8:32");
         sys.Partition(kSdc, "sdc1", "8:33");
         sys.Partition(kSdc, "sdc2", "8:34");
         sys.Disk("virtual/block/dm-0", "254:0");
         sys.Disk("virtual/block/md0", "9:0");
         // Stack records that dm-0 is built on sda2, so the root on dm-0 reaches sda2 and then
         // sda.
         sys.Stack("dm-0", "sda2");
         sys.Stack("md0", "sdb1");
         sys.Stack("md0", "sdc1");
         sys.Mount("254:0", "/", "/dev/mapper/root");
         sys.Mount("9:0", "/home", "/dev/md0");
         sys.Disk("pci0000:00/host3/block/sdd", "8:48");
         sys.Partition("pci0000:00/host3/block/sdd", "sdd1", "8:49");
         // The swap partition sdd1 makes both itself and its disk sdd hold the system.
         sys.Swap("/dev/sdd1", "partition");
     },
     {"dm-0", "sda2", "sda", "md0", "sdb", "sdc", "sdd", "sdd1"},
     {"sdc2"}},
    {"SwapFileOnAnotherDisk",
     [](FakeSysfs& sys) {
         sys.Disk(kSda, "8:0");
         sys.Partition(kSda, "sda1", "8:1");
         sys.Disk(kSdb, "8:16");
         sys.Mount("8:16", "/srv", "/dev/sdb");
         // \040 is the octal escape for a space. It must be read as "/srv/swap file" to be found
         // under /srv, which is on sdb.
         sys.Swap("/srv/swap\\040file", "file");
     },
     {"sdb"},
     {"sda", "sda1"}},
};

class SystemDisks : public ::testing::TestWithParam<SystemCase> {};

// Every listed name is checked, and the failing name is printed.
TEST_P(SystemDisks, AreFoundThroughTheWholeStack) {
    FakeSysfs sys;
    GetParam().build(sys);
    for (const QString& name : GetParam().system)
        EXPECT_TRUE(DetailsOf(sys.Roots(), name).holdsSystem) << name.toStdString();
    for (const QString& name : GetParam().notSystem)
        EXPECT_FALSE(DetailsOf(sys.Roots(), name).holdsSystem) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, SystemDisks, ::testing::ValuesIn(kSystemCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The mounts of a disk include those of its partitions and of devices stacked on them, listed
// partition first: sda1 at /boot, then dm-0. A partition lists only what sits on it.
TEST(DiskIdentity, MountsOfADiskIncludeItsPartitionsAndWhatIsStackedOnThem) {
    FakeSysfs sys;
    sys.Disk(kSda, "8:0");
    sys.Partition(kSda, "sda1", "8:1");
    sys.Partition(kSda, "sda2", "8:2");
    sys.Disk("virtual/block/dm-0", "254:0");
    sys.Stack("dm-0", "sda2");
    sys.Mount("8:1", "/boot", "/dev/sda1");
    sys.Mount("254:0", "/srv/data", "/dev/dm-0");

    const DeviceDetails disk = DetailsOf(sys.Roots(), "sda");
    const DeviceDetails partition = DetailsOf(sys.Roots(), "sda2");

    // ASSERT stops the test before the indexed reads if the count differs.
    ASSERT_EQ(disk.mounts.size(), 2);
    EXPECT_EQ(disk.mounts[0].device, "/dev/sda1");
    EXPECT_EQ(disk.mounts[0].mountPoint, "/boot");
    EXPECT_EQ(disk.mounts[1].device, "/dev/dm-0");
    EXPECT_EQ(disk.mounts[1].mountPoint, "/srv/data");
    ASSERT_EQ(partition.mounts.size(), 1);
    EXPECT_EQ(partition.mounts[0].device, "/dev/dm-0");
}

} // namespace
