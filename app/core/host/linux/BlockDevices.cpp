// Drives are volumes: partitions, and whole disks that carry a mounted file
// system directly. Disks are the whole-disk block devices.
#include "host/HostQueries.h"

#include "NativeText.h"
#include "blockdev/BlockDeviceList.h"
#include "blockdev/DeviceNumber.h"
#include "blockdev/MountTable.h"
#include "blockdev/Partitions.h"

namespace host {
namespace {

using linux_host::FromNative;
using vorlik::blockdev::BlockDevice;

// Judged by the kernel's disk name: "sr0" is a CD-ROM, while "ram0" and "zram0" are RAM disks;
// every other device is Removable or Fixed according to its flag.
DriveType TypeOf(const BlockDevice& device) {
    if (device.diskName.starts_with("sr"))
        return DriveType::CdRom;
    if (device.diskName.starts_with("ram") || device.diskName.starts_with("zram"))
        return DriveType::RamDisk;
    return device.removable ? DriveType::Removable : DriveType::Fixed;
}

} // namespace

QList<Drive> LogicalDrives() {
    // The mount table is read once, before the walk, and each device is looked up in it by its
    // device key.
    const auto mounts = vorlik::blockdev::MountPoints();
    QList<Drive> drives;
    for (const BlockDevice& device : vorlik::blockdev::BlockDevicesWithNodes()) {
        const auto mount = mounts.find(device.device);
        const bool mounted = mount != mounts.end();
        // Skips devices that HoldsNothing accepts, and whole disks with no mounted file system. A
        // partition is listed even when it is unmounted.
        if (vorlik::blockdev::HoldsNothing(device) || (!device.isPartition && !mounted))
            continue;
        const QString node = FromNative(device.node);
        // The root is the mount point when the device is mounted and otherwise its node; the
        // device path is always the node.
        drives << Drive{mounted ? FromNative(mount->second) : node, node, TypeOf(device)};
    }
    return drives;
}

QList<DiskCandidate> WholeDisks() {
    QList<DiskCandidate> disks;
    for (const BlockDevice& device : vorlik::blockdev::BlockDevicesWithNodes()) {
        if (device.isPartition || vorlik::blockdev::HoldsNothing(device))
            continue;
        // Linux gives no disk number here, so disks are numbered by their position. A size of 0
        // marks the disk as holding no medium.
        disks << DiskCandidate{FromNative(device.node), std::nullopt, device.sizeBytes == 0};
    }
    return disks;
}

PathKind DevicePathKind(const QString& path) {
    const auto device = vorlik::blockdev::DeviceNumber(linux_host::ToNative(path));
    if (!device)
        return PathKind::File;
    // A path for which DeviceNumber yields nothing is treated as an ordinary file.
    return vorlik::blockdev::IsPartition(*device) ? PathKind::Volume : PathKind::WholeDisk;
}

QString VolumeSizeRoot(const QString& volumePath) {
    // The volume path itself is the root that the volume size takes.
    return volumePath;
}

} // namespace host
