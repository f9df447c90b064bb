/*
 * Follows devices stacked on others by reading the sysfs holders/ and slaves/ folders. HoldersOf
 * and SlavesOf look a device up by kernel name, while IsInUse looks it up by device number and
 * also asks the mount table. DeviceAndAbove starts from a device and its partitions, grows that
 * list through holders, then maps the names back to the caller's device list.
 */
#include "DeviceStack.h"

#include "MountTable.h"
#include "Sysfs.h"

#include <algorithm>
#include <map>

namespace vorlik::blockdev {

std::vector<std::string> HoldersOf(const SystemRoots& roots, const std::string& name) {
    return SysfsEntries(SysfsDir(roots, name) + "holders");
}

std::vector<std::string> SlavesOf(const SystemRoots& roots, const std::string& name) {
    return SysfsEntries(SysfsDir(roots, name) + "slaves");
}

bool IsInUse(dev_t device, const SystemRoots& roots) {
    // Any entry in holders/ counts, whatever holds the device; a missing folder gives no entries.
    const bool held = !SysfsEntries(SysfsDir(roots, device) + "holders").empty();
    return held || !MountPointOf(device, roots.mountInfo).empty();
}

std::vector<BlockDevice> DeviceAndAbove(const SystemRoots& roots,
                                        const std::vector<BlockDevice>& devices,
                                        const BlockDevice& self) {
    std::map<std::string, const BlockDevice*> byName;
    std::vector<std::string> names{self.name};
    for (const BlockDevice& device : devices) {
        byName.emplace(device.name, &device);
        if (!self.isPartition && device.isPartition && device.diskName == self.name)
            names.push_back(device.name);
    }
    // names grows while it is walked, so holders of holders are reached too. The find keeps each
    // name once, which also ends any cycle. For disk sda whose partition sda1 is held by dm-0, the
    // order is sda, sda1, dm-0.
    for (size_t i = 0; i < names.size(); ++i) {
        for (const std::string& holder : HoldersOf(roots, names[i])) {
            if (std::find(names.begin(), names.end(), holder) == names.end())
                names.push_back(holder);
        }
    }
    std::vector<BlockDevice> found;
    // Names that sysfs lists but `devices` lacks are dropped.
    for (const std::string& name : names) {
        if (const auto device = byName.find(name); device != byName.end())
            found.push_back(*device->second);
    }
    return found;
}

} // namespace vorlik::blockdev
