/*
 * Builds the host's DeviceDetails for one block device, named by its kernel name, from the
 * blockdev facts read under the given roots. DetailsOf lists the block devices, finds the named
 * one, and copies its own flags and size. Model, serial, attachment, backing file and sequence
 * come from its disk's identity. It then adds the mounts of the device and of those DeviceAndAbove
 * yields for it, and, for a partition, the disk's node and the partition number. The helpers above
 * it only translate or fill parts of the details that DetailsOf then returns.
 */
#include "DiskIdentity.h"

#include "NativeText.h"
#include "blockdev/BlockDeviceList.h"
#include "blockdev/DeviceStack.h"
#include "blockdev/DiskIdentity.h"
#include "blockdev/MountTable.h"
#include "blockdev/Partitions.h"
#include "blockdev/SystemDevices.h"

#include <algorithm>

namespace host::linux_host {
namespace {

namespace blockdev = vorlik::blockdev;

// Maps each blockdev attachment onto the host's enum. Unknown, or any value the switch does not
// name, falls through to Attachment::Unknown.
Attachment AttachmentOf(blockdev::Attachment attachment) {
    switch (attachment) {
    case blockdev::Attachment::Usb:
        return Attachment::Usb;
    case blockdev::Attachment::SataScsi:
        return Attachment::SataScsi;
    case blockdev::Attachment::Nvme:
        return Attachment::Nvme;
    case blockdev::Attachment::MmcSd:
        return Attachment::MmcSd;
    case blockdev::Attachment::Virtio:
        return Attachment::Virtio;
    case blockdev::Attachment::Loop:
        return Attachment::Loop;
    case blockdev::Attachment::Unknown:
        break;
    }
    return Attachment::Unknown;
}

QList<MountedVolume> MountsOf(const blockdev::SystemRoots& roots,
                              const std::vector<blockdev::BlockDevice>& devices,
                              const blockdev::BlockDevice& self) {
    // Mount points are keyed by device number. Each device DeviceAndAbove yields that has an entry
    // adds its own node with that mount point, so one call can report several mounts.
    const auto mountPoints = blockdev::MountPoints(roots.mountInfo);
    QList<MountedVolume> mounts;
    for (const auto& device : blockdev::DeviceAndAbove(roots, devices, self)) {
        if (const auto point = mountPoints.find(device.device); point != mountPoints.end())
            mounts << MountedVolume{FromNative(device.node), FromNative(point->second)};
    }
    return mounts;
}

// A partition's number and its disk's node, which its own facts (those of
// its disk) do not tell apart from its siblings'.
void NamePartition(const blockdev::SystemRoots& roots,
                   const std::vector<blockdev::BlockDevice>& devices,
                   const blockdev::BlockDevice& self, DeviceDetails& details) {
    const auto disk = std::find_if(devices.begin(), devices.end(),
                                   [&](const auto& d) { return d.name == self.diskName; });
    // A whole disk, or a partition whose disk is not in the list, leaves diskNode and
    // partitionNumber as they were.
    if (!self.isPartition || disk == devices.end())
        return;
    details.diskNode = FromNative(disk->node);
    // The disk's partition table is matched by device number. When nothing matches,
    // partitionNumber keeps its default.
    for (const blockdev::Partition& partition : blockdev::PartitionsOf(disk->device, roots)) {
        if (partition.device == self.device)
            details.partitionNumber = partition.number;
    }
}

} // namespace

DeviceDetails DetailsOf(const blockdev::SystemRoots& roots, const QString& name) {
    const std::string kernelName = ToNative(name);
    const auto devices = blockdev::ListBlockDevices(roots);
    const auto self = std::find_if(devices.begin(), devices.end(),
                                   [&](const auto& d) { return d.name == kernelName; });
    // A name missing from the sysfs listing gives default details, not an error.
    if (self == devices.end())
        return {};
    // Identity is read for diskName, so a partition reports its disk's model, serial and
    // attachment.
    const blockdev::DiskIdentity identity = blockdev::IdentityOf(roots, self->diskName);
    DeviceDetails details;
    details.model = FromNative(identity.model);
    details.serial = FromNative(identity.serial);
    details.attachment = AttachmentOf(identity.attachment);
    details.backingFile = FromNative(identity.backingFile);
    details.removable = self->removable;
    details.readOnly = self->readOnly;
    details.sizeBytes = self->sizeBytes;
    // True only when the device's own kernel name is among those SystemDeviceNames returns.
    details.holdsSystem = blockdev::SystemDeviceNames(roots, devices).contains(kernelName);
    details.number = self->device;
    // A partition has no sequence of its own: it comes and goes with its disk.
    details.sequence = identity.sequence;
    details.mounts = MountsOf(roots, devices, *self);
    NamePartition(roots, devices, *self, details);
    return details;
}

} // namespace host::linux_host
