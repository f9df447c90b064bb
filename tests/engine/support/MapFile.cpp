/*
 * Parses a rescue map file into blocks and turns them, or raw unreadable stretches, into [begin,
 * end) byte ranges that tests compare. ReadMapBlocks feeds RangesWith to get what a map claims.
 * BadSectorRanges builds the expected side on its own, from the stretches a faulty file was given.
 */
#include "MapFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace testsupport {

std::vector<MapBlock> ReadMapBlocks(const std::filesystem::path& map) {
    std::ifstream in(map);
    std::vector<MapBlock> blocks;
    std::string line;
    // The first line that is neither empty nor a comment is the current position line, not a
    // block, so it is skipped once.
    bool statusLineSeen = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (!statusLineSeen) {
            statusLineSeen = true;
            continue;
        }
        std::istringstream words(line);
        std::string pos, size, status;
        words >> pos >> size >> status;
        // Base 0 lets stoull take 0x-prefixed hex as well as decimal. Only the first character of
        // the status word is kept.
        blocks.push_back({std::stoull(pos, nullptr, 0), std::stoull(size, nullptr, 0), status[0]});
    }
    return blocks;
}

std::vector<std::pair<uint64_t, uint64_t>> RangesWith(const std::vector<MapBlock>& blocks,
                                                      char status) {
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const MapBlock& b : blocks) {
        if (b.status == status)
            ranges.emplace_back(b.pos, b.End());
    }
    return ranges;
}

std::vector<std::pair<uint64_t, uint64_t>>
BadSectorRanges(std::vector<std::pair<uint64_t, uint64_t>> stretches, uint64_t sectorSize,
                uint64_t size) {
    // Sorting by begin lets each stretch merge with nothing but the last range built.
    std::sort(stretches.begin(), stretches.end());
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (const auto& [begin, end] : stretches) {
        // With sectorSize 512, the stretch [700, 1500) gives from 512 and to 1536. The clamp to
        // size keeps the last sector from running past the end of the file.
        const uint64_t from = begin / sectorSize * sectorSize;
        const uint64_t to = std::min(size, (end + sectorSize - 1) / sectorSize * sectorSize);
        // Ranges that merely touch are merged too: [0, 512) and [512, 1024) become [0, 1024).
        if (!ranges.empty() && ranges.back().second >= from)
            ranges.back().second = std::max(ranges.back().second, to);
        else
            ranges.emplace_back(from, to);
    }
    return ranges;
}

} // namespace testsupport
