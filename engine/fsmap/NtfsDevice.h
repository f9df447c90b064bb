// A libntfs-3g device that reads one partition of the source through its
// descriptor, at the partition's offset, and refuses every write.
#pragma once

#include "MapResult.h"
#include "NtfsHeaders.h"

namespace fsmap {

// The operations' private data: the partition and the position that the
// library's seek and read move.
struct NtfsPartition {
    Extent extent;
    int64_t position = 0;
};

ntfs_device_operations* ReadOnlyPartitionOperations();

} // namespace fsmap
