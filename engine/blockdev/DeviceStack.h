// Devices stacked on others: a mapped or RAID device holds the devices it
// is built from (holders/ and slaves/ in sysfs).
#pragma once

#include "BlockDeviceList.h"
#include "SystemRoots.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace vorlik::blockdev {

// Kernel names of the devices stacked directly on a device.
std::vector<std::string> HoldersOf(const SystemRoots& roots, const std::string& name);
// Kernel names of the devices a stacked device is built from.
std::vector<std::string> SlavesOf(const SystemRoots& roots, const std::string& name);

// Mounted, or claimed by a stacked device (device mapper, RAID).
bool IsInUse(dev_t device, const SystemRoots& roots = {});

// The device, the partitions of a whole disk, and what is stacked on any of
// them, in that order.
std::vector<BlockDevice> DeviceAndAbove(const SystemRoots& roots,
                                        const std::vector<BlockDevice>& devices,
                                        const BlockDevice& self);

} // namespace vorlik::blockdev
