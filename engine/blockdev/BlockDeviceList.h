// The block devices that sysfs lists.
#pragma once

#include "SystemRoots.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vorlik::blockdev {

struct BlockDevice {
    std::string name;     // kernel name, e.g. "sda1"
    std::string node;     // e.g. "/dev/sda1"
    std::string diskName; // the whole disk it belongs to (itself for a whole disk)
    dev_t device = 0;
    bool isPartition = false;
    bool removable = false; // of the whole disk
    bool readOnly = false;  // of the device itself: a partition may be read-only alone
    uint64_t sizeBytes = 0;
};

// Every block device that sysfs under `roots` lists, node or not, in
// natural name order.
std::vector<BlockDevice> ListBlockDevices(const SystemRoots& roots);
// Every block device of the running system with a node under /dev.
std::vector<BlockDevice> BlockDevicesWithNodes();
// Nothing to offer: an unattached loop device, an empty zram.
bool HoldsNothing(const BlockDevice& device);

// A device's length from sysfs, so that no device is opened to measure it;
// nullopt when sysfs does not tell.
std::optional<uint64_t> DeviceSizeBytes(dev_t device, const SystemRoots& roots = {});

} // namespace vorlik::blockdev
