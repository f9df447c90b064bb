/*
 * Reads sysfs to tell partitions from whole disks. A device folder with a partition attribute is a
 * partition, and its disk is the folder it lies in. PartitionsOf scans a disk's folder for such
 * children and reads their number, start and size.
 */
#include "Partitions.h"

#include "Sysfs.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace vorlik::blockdev {

bool IsPartition(dev_t device, const SystemRoots& roots) {
    return SysfsExists(SysfsDir(roots, device) + "partition");
}

dev_t WholeDiskOf(dev_t device, const SystemRoots& roots) {
    if (!IsPartition(device, roots))
        return device;
    // A partition's sysfs folder lies inside its disk's folder.
    std::error_code ec;
    const fs::path folder = fs::canonical(SysfsDir(roots, device), ec);
    // If the folder cannot be resolved, or the parent's dev does not parse, the device itself is
    // returned.
    if (ec)
        return device;
    return ParseMajorMinor(ReadSysfsLine(folder.parent_path() / "dev")).value_or(device);
}

std::vector<Partition> PartitionsOf(dev_t disk, const SystemRoots& roots) {
    std::vector<Partition> partitions;
    const std::string dir = SysfsDir(roots, disk);
    for (const std::string& name : SysfsEntries(dir)) {
        const std::string sub = dir + name + '/';
        // A disk's folder holds other subfolders and attributes too; only those with a partition
        // file count.
        if (!SysfsExists(sub + "partition"))
            continue;
        const auto device = ParseMajorMinor(ReadSysfsLine(sub + "dev"));
        // A partition whose dev does not parse is left out, not reported with number 0.
        if (!device)
            continue;
        partitions.push_back({name, *device, static_cast<int>(ReadSysfsNumber(sub + "partition")),
                              ReadSysfsNumber(sub + "start"), ReadSysfsNumber(sub + "size")});
    }
    return partitions;
}

} // namespace vorlik::blockdev
