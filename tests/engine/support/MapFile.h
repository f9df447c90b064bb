// A rescue map file as the tests read it: the blocks after the current
// position line, each with its status character.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct MapBlock {
    uint64_t pos = 0;
    uint64_t size = 0;
    char status = '?';
    uint64_t End() const { return pos + size; }
    bool operator==(const MapBlock&) const = default;
};

// Empty when the file is missing or holds no blocks.
std::vector<MapBlock> ReadMapBlocks(const std::filesystem::path& map);

// [begin, end) byte ranges of the blocks with this status.
std::vector<std::pair<uint64_t, uint64_t>> RangesWith(const std::vector<MapBlock>& blocks,
                                                      char status);

// Unreadable stretches as whole sectors of `sectorSize`, merged where they
// touch: what a map's bad areas must be.
std::vector<std::pair<uint64_t, uint64_t>>
BadSectorRanges(std::vector<std::pair<uint64_t, uint64_t>> stretches, uint64_t sectorSize,
                uint64_t size);

} // namespace testsupport
