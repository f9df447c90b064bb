// The devices the running system lives on.
#pragma once

#include "BlockDeviceList.h"
#include "SystemRoots.h"

#include <set>
#include <string>
#include <vector>

namespace vorlik::blockdev {

// Kernel names of the devices mounted at /, /boot, /boot/efi, /usr, /var or
// /home or used as swap, and of everything beneath them: a partition's
// disk, the devices a mapped or RAID device is built from (its slaves/),
// and the device holding a loop device's backing file.
std::set<std::string> SystemDeviceNames(const SystemRoots& roots,
                                        const std::vector<BlockDevice>& devices);

} // namespace vorlik::blockdev
