// Whole disks and their partitions.
#pragma once

#include "SystemRoots.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vorlik::blockdev {

bool IsPartition(dev_t device, const SystemRoots& roots = {});
// The whole disk a partition lies on; any other device itself.
dev_t WholeDiskOf(dev_t device, const SystemRoots& roots = {});

struct Partition {
    std::string name; // kernel name, the node under /dev
    dev_t device = 0;
    int number = 0;
    uint64_t startSector = 0; // 512-byte units
    uint64_t sizeSectors = 0;
};
// The partitions of a whole disk in no particular order.
std::vector<Partition> PartitionsOf(dev_t disk, const SystemRoots& roots = {});

} // namespace vorlik::blockdev
