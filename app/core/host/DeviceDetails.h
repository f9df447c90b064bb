// What tells one drive or disk from another before one is overwritten:
// its maker's model and serial number, whether it can be removed, and
// where it is in use.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace host {

struct MountedVolume {
    QString device;     // the volume, e.g. "/dev/sda1" or "\\.\C:"
    QString mountPoint; // where its file system is reachable
};

// How a disk is attached to the machine.
enum class Attachment { Unknown, Usb, SataScsi, Nvme, MmcSd, Virtio, Loop };

struct DeviceDetails {
    QString model;  // empty when the system does not tell
    QString serial; // empty when the system does not tell
    Attachment attachment = Attachment::Unknown;
    QString backingFile; // the file behind a loop disk
    bool removable = false;
    // The device refuses writes: a write-protected card, a read-only loop.
    bool readOnly = false;
    uint64_t sizeBytes = 0; // exact length; 0 when the system does not tell
    // The running system lives on it: a volume mounted at /, /boot,
    // /boot/efi, /usr, /var or /home, or active swap, lies on it, directly or
    // through a stack of devices.
    bool holdsSystem = false;
    // What tells this medium from one attached later under the same node:
    // its device number, and the system's count of attached disks when its
    // disk was attached (0 when the system does not tell).
    uint64_t number = 0;
    uint64_t sequence = 0;
    // The device itself and, for a whole disk, every volume on it, where
    // mounted, and what is stacked on them (a mapped or RAID device).
    QList<MountedVolume> mounts;
    // A partition: its number on its disk and the disk's node; 0 and empty
    // for a whole disk (or when the system does not tell).
    int partitionNumber = 0;
    QString diskNode;
};

// Details of a drive or disk by the path the engine opens; empty details
// when the path names no device.
DeviceDetails DescribeDevice(const QString& device);

// Whether another program holds the device for itself (an exclusive open, a
// mounted or stacked volume on it); false when the system cannot tell.
bool IsHeldByAnother(const QString& device);

} // namespace host
