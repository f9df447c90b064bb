/*
 * Clips each added byte range to the partition and shrinks it inward to whole 512-byte sectors.
 * Ranges are kept unsorted until Take sorts them by offset and joins those that touch or overlap.
 */
#include "AreaList.h"

#include <algorithm>

namespace fsmap {

namespace {

constexpr uint64_t kSector = 512;

uint64_t RoundUp(uint64_t value) {
    // With 512-byte sectors, RoundUp(1000) is 1024 and RoundDown(1000) is 512.
    return (value + kSector - 1) / kSector * kSector;
}
uint64_t RoundDown(uint64_t value) {
    return value / kSector * kSector;
}

} // namespace

void AreaList::Add(uint64_t begin, uint64_t end) {
    // A copy reads whole sectors: a partial one at either end stays copied.
    begin = RoundUp(std::max(begin, m_begin));
    end = RoundDown(std::min(end, m_end));
    // A range holding no whole sector is dropped: [1000, 1500) becomes [1024, 1024).
    if (begin < end)
        m_areas.push_back({begin, end - begin});
}

std::vector<Area> AreaList::Take() {
    return SortedAndMerged(std::move(m_areas));
}

std::vector<Area> SortedAndMerged(std::vector<Area> areas) {
    // Sorting by offset means each area meets the merged list after every area that starts
    // earlier.
    std::sort(areas.begin(), areas.end(),
              [](const Area& a, const Area& b) { return a.offset < b.offset; });
    std::vector<Area> merged;
    for (const Area& area : areas) {
        if (area.length == 0)
            continue;
        // An area starting at or before the current end, touching included, extends it. {0,512}
        // and {512,512} become {0,1024}, and an area lying inside another adds nothing.
        if (!merged.empty() && area.offset <= merged.back().End())
            merged.back().length = std::max(merged.back().End(), area.End()) - merged.back().offset;
        else
            merged.push_back(area);
    }
    return merged;
}

} // namespace fsmap
