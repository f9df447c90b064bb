/*
 * Lists the system's block devices by reading each entry under the sysfs block class folder,
 * sorted in natural order, and describing each one from its sysfs files: node path, device number,
 * partition flag, parent disk, removable and read-only flags, and size. BlockDevicesWithNodes
 * keeps only the devices whose node's number, as DeviceNumber reads it, matches the one sysfs
 * gives.
 */
#include "BlockDeviceList.h"

#include "DeviceNumber.h"
#include "NaturalOrder.h"
#include "Sysfs.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vorlik::blockdev {
namespace {

// The node name from the device's uevent ("DEVNAME=..."), else the kernel name.
std::string NodeOf(const std::string& dir, const std::string& name) {
    std::ifstream uevent(dir + "uevent");
    for (std::string line; std::getline(uevent, line);) {
        if (line.starts_with("DEVNAME="))
            return "/dev/" + line.substr(8);
    }
    std::string node = name;
    // Without a DEVNAME line the kernel name stands for the path, with '!' for '/': "a!b" gives
    // /dev/a/b.
    std::replace(node.begin(), node.end(), '!', '/');
    return "/dev/" + node;
}

// A partition's folder lies inside its disk's folder.
std::string DiskNameOf(const std::string& dir) {
    std::error_code ec;
    // When the path cannot be resolved, ec is set and the disk name comes out empty.
    return fs::canonical(dir + "..", ec).filename().string();
}

BlockDevice Describe(const SystemRoots& roots, const std::string& name) {
    const std::string dir = SysfsDir(roots, name);
    BlockDevice device;
    device.name = name;
    device.node = NodeOf(dir, name);
    // A missing or unparsable dev file leaves the device number 0.
    device.device = ParseMajorMinor(ReadSysfsLine(dir + "dev")).value_or(0);
    device.isPartition = SysfsExists(dir + "partition");
    device.diskName = device.isPartition ? DiskNameOf(dir) : name;
    // Read from the disk's folder, so a partition takes its disk's removable flag.
    device.removable = ReadSysfsLine(SysfsDir(roots, device.diskName) + "removable") == "1";
    device.readOnly = ReadSysfsLine(dir + "ro") == "1";
    // sysfs counts size in 512-byte sectors: 2048 sectors give 1 MiB.
    device.sizeBytes = ReadSysfsNumber(dir + "size") * 512;
    return device;
}

} // namespace

std::vector<BlockDevice> ListBlockDevices(const SystemRoots& roots) {
    std::vector<std::string> names = SysfsEntries(roots.sysfs + "/class/block");
    std::sort(names.begin(), names.end(), NaturalLess);
    std::vector<BlockDevice> devices;
    for (const std::string& name : names)
        devices.push_back(Describe(roots, name));
    return devices;
}

std::vector<BlockDevice> BlockDevicesWithNodes() {
    std::vector<BlockDevice> devices = ListBlockDevices(SystemRoots());
    std::erase_if(devices, [](const BlockDevice& d) { return DeviceNumber(d.node) != d.device; });
    return devices;
}

bool HoldsNothing(const BlockDevice& device) {
    // A removable drive with no medium also reports zero size, so it is still counted as holding
    // something.
    return device.sizeBytes == 0 && !device.removable;
}

std::optional<uint64_t> DeviceSizeBytes(dev_t device, const SystemRoots& roots) {
    std::istringstream in(ReadSysfsLine(SysfsDir(roots, device) + "size"));
    uint64_t sectors = 0;
    // A missing or non-numeric size file gives no value rather than zero.
    if (!(in >> sectors))
        return std::nullopt;
    return sectors * 512;
}

} // namespace vorlik::blockdev
