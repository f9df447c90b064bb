// Collects the unused runs of one partition: each is cut inward to whole
// 512-byte sectors and to the partition, and the list comes out sorted and
// merged.
#pragma once

#include "FileSystemMap.h"

#include <cstdint>
#include <vector>

namespace fsmap {

class AreaList {
  public:
    // The partition's bounds, in bytes from the start of the source.
    AreaList(uint64_t begin, uint64_t end) : m_begin(begin), m_end(end) {}

    // Bytes [begin, end) from the start of the source.
    void Add(uint64_t begin, uint64_t end);
    std::vector<Area> Take();

  private:
    uint64_t m_begin;
    uint64_t m_end;
    std::vector<Area> m_areas;
};

// Sorted by offset, touching and overlapping areas joined.
std::vector<Area> SortedAndMerged(std::vector<Area> areas);

} // namespace fsmap
