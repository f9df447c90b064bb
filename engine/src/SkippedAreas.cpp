/*
 * Answers where a read from a position meets the skipped areas, which are sorted and disjoint.
 * Both queries binary-search for the first area that ends after the position.
 */
#include "SkippedAreas.h"

#include <algorithm>

namespace vorlik {

std::vector<os::SourceArea>::const_iterator SkippedAreas::After(uint64_t pos) const {
    return std::upper_bound(
        m_areas.begin(), m_areas.end(), pos,
        [](uint64_t p, const os::SourceArea& area) { return p < area.offset + area.length; });
}

uint64_t SkippedAreas::SkippedFrom(uint64_t pos, uint64_t end) const {
    const auto area = After(pos);
    if (area == m_areas.end() || area->offset > pos || pos >= end)
        return 0;
    // Example: area [100,200), pos 150 and end 180 give 30 skipped bytes.
    return std::min(end, area->offset + area->length) - pos;
}

uint64_t SkippedAreas::ReadableUntil(uint64_t pos, uint64_t end) const {
    const auto area = After(pos);
    if (area == m_areas.end())
        return end;
    return std::clamp(area->offset, pos, end);
}

} // namespace vorlik
