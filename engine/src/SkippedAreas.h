// The areas of a source that a copy leaves unread: what its file systems
// do not use. They read as zeros, without touching the medium.
#pragma once

#include "platform/Storage.h"

#include <cstdint>
#include <vector>

namespace vorlik {

class SkippedAreas {
  public:
    SkippedAreas() = default;
    // `areas` sorted and disjoint.
    explicit SkippedAreas(std::vector<os::SourceArea> areas) : m_areas(std::move(areas)) {}

    bool Empty() const { return m_areas.empty(); }
    // Bytes from `pos` on that are skipped, up to `end`; 0 when `pos` is read.
    uint64_t SkippedFrom(uint64_t pos, uint64_t end) const;
    // Where the read from `pos` on must stop so as not to reach a skipped
    // area: the next one's start, or `end`.
    uint64_t ReadableUntil(uint64_t pos, uint64_t end) const;

  private:
    // The first area that ends after `pos`.
    std::vector<os::SourceArea>::const_iterator After(uint64_t pos) const;

    std::vector<os::SourceArea> m_areas;
};

} // namespace vorlik
