// The mount table, /proc/self/mountinfo.
#pragma once

#include "SystemRoots.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vorlik::blockdev {

// A field of the mount table with its octal escapes (\040 for a blank) undone.
std::string UnescapeMountField(const std::string& field);

struct Mount {
    dev_t device = 0; // the device number its files report
    std::string mountPoint;
    std::string type;
    std::string source;
    bool writable = false; // mounted read-write
};
// The mount table in its order.
std::vector<Mount> ReadMountTable(const std::string& mountInfo = SystemRoots().mountInfo);

// The first mount point of every mounted device.
std::map<dev_t, std::string> MountPoints(const std::string& mountInfo = SystemRoots().mountInfo);
// The first mount point of a device, empty when it is not mounted.
std::string MountPointOf(dev_t device, const std::string& mountInfo = SystemRoots().mountInfo);

// Whether a block device is mounted read-write: by the kernel, or by a FUSE
// driver (its mount names the device as its source).
bool MountedWritable(dev_t device, const std::string& mountInfo = SystemRoots().mountInfo);

} // namespace vorlik::blockdev
