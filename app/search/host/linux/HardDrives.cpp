// The mount table read against sysfs: a mount whose source is a block
// device of the fixed type is a hard drive.
#include "host/HardDrives.h"

#include "blockdev/BlockDeviceList.h"
#include "blockdev/DeviceNumber.h"
#include "blockdev/MountTable.h"
#include "host/WalkPath.h"

#include <QCollator>
#include <QLocale>

#include <sys/stat.h>

#include <algorithm>
#include <map>

namespace host {
namespace {

using vorlik::blockdev::BlockDevice;
using vorlik::blockdev::Mount;

// Fixed as the drive list types it: not removable, not a CD, not a RAM disk.
bool IsFixed(const BlockDevice& device) {
    return !device.removable && !device.diskName.starts_with("sr") &&
           !device.diskName.starts_with("ram") && !device.diskName.starts_with("zram");
}

// A FUSE file system answers through a program that may stall at any
// call, even when it serves a fixed disk ("fuseblk").
bool IsFuse(const Mount& mount) {
    return mount.type.starts_with("fuse");
}

bool IsFixedSource(const std::string& source, const std::map<dev_t, BlockDevice>& devices) {
    if (!source.starts_with('/'))
        return false;
    const auto number = vorlik::blockdev::DeviceNumber(source);
    const auto device = number ? devices.find(*number) : devices.end();
    return device != devices.end() && IsFixed(device->second);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

HardDrives LocalHardDrives() {
    std::map<dev_t, BlockDevice> devices;
    for (const BlockDevice& device : vorlik::blockdev::BlockDevicesWithNodes())
        devices.emplace(device.device, device);
    HardDrives drives;
    for (const Mount& mount : vorlik::blockdev::ReadMountTable()) {
        const QString mountPoint = FromWalkPath(mount.mountPoint);
        if (IsFuse(mount) || !IsFixedSource(mount.source, devices)) {
            drives.otherFileSystems.push_back(mount.device);
            drives.otherMountPoints << mountPoint;
        } else if (!drives.roots.contains(mountPoint) && IsFolder(mount.mountPoint)) {
            // Files bind-mounted over files (as containers do) are no roots.
            drives.roots << mountPoint;
        }
    }
    QCollator natural(QLocale(QLocale::English));
    natural.setNumericMode(true);
    std::sort(drives.roots.begin(), drives.roots.end(), natural);
    return drives;
}

} // namespace host
