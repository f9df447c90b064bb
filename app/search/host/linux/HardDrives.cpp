// The mount table read against sysfs: a mount whose source is a block
// device of the fixed type is a hard drive.
#include "host/HardDrives.h"

#include "host/linux/SysfsBlockDevices.h"

#include <QCollator>
#include <QFile>
#include <QHash>
#include <QLocale>

#include <sys/stat.h>

#include <algorithm>

namespace host {
namespace {

using linux_host::BlockDevice;

using linux_host::Mount;

// Fixed as the drive list types it: not removable, not a CD, not a RAM disk.
bool IsFixed(const BlockDevice& device) {
    return !device.removable && !device.diskName.startsWith(QStringLiteral("sr")) &&
           !device.diskName.startsWith(QStringLiteral("ram")) &&
           !device.diskName.startsWith(QStringLiteral("zram"));
}

// A FUSE file system answers through a program that may stall at any
// call, even when it serves a fixed disk ("fuseblk").
bool IsFuse(const Mount& mount) {
    return mount.type.startsWith(QStringLiteral("fuse"));
}

bool IsFixedSource(const QString& source, const QHash<dev_t, BlockDevice>& devices) {
    struct stat st {};
    if (!source.startsWith(u'/') || ::stat(QFile::encodeName(source).constData(), &st) != 0 ||
        !S_ISBLK(st.st_mode))
        return false;
    const auto device = devices.constFind(st.st_rdev);
    return device != devices.constEnd() && IsFixed(*device);
}

bool IsFolder(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

HardDrives LocalHardDrives() {
    QHash<dev_t, BlockDevice> devices;
    for (const BlockDevice& device : linux_host::BlockDevices())
        devices.insert(device.device, device);
    HardDrives drives;
    for (const Mount& mount : linux_host::MountTable()) {
        if (IsFuse(mount) || !IsFixedSource(mount.source, devices)) {
            drives.otherFileSystems.push_back(mount.device);
            drives.otherMountPoints << mount.mountPoint;
        } else if (!drives.roots.contains(mount.mountPoint) && IsFolder(mount.mountPoint)) {
            // Files bind-mounted over files (as containers do) are no roots.
            drives.roots << mount.mountPoint;
        }
    }
    QCollator natural(QLocale(QLocale::English));
    natural.setNumericMode(true);
    std::sort(drives.roots.begin(), drives.roots.end(), natural);
    return drives;
}

} // namespace host
