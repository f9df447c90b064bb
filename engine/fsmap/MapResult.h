// What one file system's map says about its partition.
#pragma once

#include "FileSystemMap.h"

#include <string>
#include <vector>

namespace fsmap {

// Where one partition lies on the source, in bytes.
struct Extent {
    int fd = -1;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t End() const { return offset + size; }
};

struct MapResult {
    WholeBecause whole = WholeBecause::Nothing;
    std::string detail;
    std::vector<Area> unused;
};

inline MapResult CopyWhole(WholeBecause why, std::string detail = {}) {
    return {why, std::move(detail), {}};
}

} // namespace fsmap
