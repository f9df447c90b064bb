/*
 * Keeps the source as a std::map of blocks keyed by their start, which together cover [0, size)
 * without gaps. Mark cuts the blocks at both ends of a range with SplitAt, replaces everything
 * between them with one block, and merges that block with same-status neighbours. Next and the
 * counters walk the blocks in position order. Format and Parse turn the map into and out of
 * mapfile text: one current-position line, then one line per block, in hex.
 */
#include "RescueMap.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>

namespace vorlik {
namespace {

// The five statuses a block may carry; the current-status line also allows the phase letters.
bool IsBlockStatus(char c) {
    return c == block::kNonTried || c == block::kNonTrimmed || c == block::kNonScraped ||
           c == block::kBad || c == block::kFinished;
}

// ddrescue also records filling ('F') and generating ('G') phases.
bool IsPhaseStatus(char c) {
    return IsBlockStatus(c) || c == 'F' || c == 'G';
}

std::string Hex(uint64_t value, int width) {
    char text[32];
    // Zero-padded to at least `width` digits, e.g. 4096 with width 8 gives 0x00001000; larger
    // values take more digits.
    std::snprintf(text, sizeof text, "0x%0*" PRIX64, width, value);
    return text;
}

// A number as ddrescue writes it (hex with 0x) or as a person might (decimal).
bool ParseNumber(const std::string& word, uint64_t& value) {
    // strtoull would take a leading minus and wrap it to a huge value, so such words are refused
    // first.
    if (word.empty() || word[0] == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 reads 0x as hex, a leading 0 as octal and anything else as decimal. errno catches
    // overflow, and `end` must reach the word's end so that trailing characters fail.
    value = std::strtoull(word.c_str(), &end, 0);
    return errno == 0 && end && *end == '\0';
}

bool ParseStatus(const std::string& word, char& status) {
    if (word.size() != 1)
        return false;
    status = word[0];
    return true;
}

} // namespace

RescueMap::RescueMap(uint64_t size) : m_size(size) {
    if (size > 0)
        m_blocks[0] = {0, size, block::kNonTried};
}

void RescueMap::SplitAt(uint64_t pos) {
    // Nothing is split at position 0 or at or past the map's end.
    if (pos == 0 || pos >= m_size)
        return;
    // upper_bound followed by one step back finds the block holding pos. Because the first block
    // starts at 0 and pos > 0, the step back never leaves the map.
    auto it = m_blocks.upper_bound(pos);
    --it;
    MapBlock& holder = it->second;
    if (holder.pos == pos)
        return;
    // Example: splitting [0,100) at 40 shortens the holder to [0,40) and adds [40,100) with the
    // same status.
    const MapBlock tail{pos, holder.End() - pos, holder.status};
    holder.size = pos - holder.pos;
    m_blocks.emplace(pos, tail);
}

void RescueMap::MergeAround(uint64_t pos) {
    // Acts only when a block starts exactly at pos. It folds that block into a same-status block
    // before it, then folds a same-status block after it into the survivor, so one call removes up
    // to two boundaries.
    auto it = m_blocks.find(pos);
    if (it == m_blocks.end())
        return;
    if (it != m_blocks.begin()) {
        auto before = std::prev(it);
        if (before->second.status == it->second.status) {
            before->second.size += it->second.size;
            m_blocks.erase(it);
            it = before;
        }
    }
    auto after = std::next(it);
    if (after != m_blocks.end() && after->second.status == it->second.status) {
        it->second.size += after->second.size;
        m_blocks.erase(after);
    }
}

void RescueMap::Mark(uint64_t pos, uint64_t size, char status) {
    if (pos >= m_size || size == 0)
        return;
    // Clamps the end to the map's size without computing pos + size, which could overflow: pos 90
    // with the largest size in a map of 100 gives end 100.
    const uint64_t end = size > m_size - pos ? m_size : pos + size;
    SplitAt(pos);
    SplitAt(end);
    auto first = m_blocks.find(pos);
    // After the two splits, a block starts at pos and another at end (unless end is the map's
    // end), so [first, last) is exactly the marked range.
    auto last = m_blocks.lower_bound(end);
    m_blocks.erase(first, last);
    m_blocks.emplace(pos, MapBlock{pos, end - pos, status});
    MergeAround(pos);
    // The block after may now start where this one ends with the same status.
    auto it = m_blocks.upper_bound(pos);
    --it;
    MergeAround(it->first);
}

bool RescueMap::Next(char status, uint64_t from, MapBlock& found) const {
    if (from >= m_size)
        return false;
    // Starting from the block that holds `from` lets a block that began earlier still count. For
    // example, from 50 and block [40,80) gives [50,80).
    auto it = m_blocks.upper_bound(from);
    --it;
    for (; it != m_blocks.end(); ++it) {
        if (it->second.status != status)
            continue;
        found = it->second;
        if (found.pos < from) {
            found.size -= from - found.pos;
            found.pos = from;
        }
        return true;
    }
    return false;
}

std::vector<MapBlock> RescueMap::Blocks() const {
    std::vector<MapBlock> blocks;
    blocks.reserve(m_blocks.size());
    for (const auto& [pos, b] : m_blocks)
        blocks.push_back(b);
    return blocks;
}

uint64_t RescueMap::BytesWith(char status) const {
    uint64_t bytes = 0;
    for (const auto& [pos, b] : m_blocks) {
        if (b.status == status)
            bytes += b.size;
    }
    return bytes;
}

uint64_t RescueMap::BlocksWith(char status) const {
    uint64_t count = 0;
    for (const auto& [pos, b] : m_blocks)
        count += b.status == status ? 1 : 0;
    return count;
}

// Positions and sizes are written at least eight hex digits wide, followed by the status, one
// block per line.
std::string RescueMap::Format(const std::string& comments) const {
    std::string text = comments;
    text += "# current_pos  current_status  current_pass\n";
    text += Hex(currentPos, 8) + "     " + currentStatus + "               " +
            std::to_string(currentPass) + "\n";
    text += "#      pos        size  status\n";
    for (const auto& [pos, b] : m_blocks)
        text += Hex(b.pos, 8) + "  " + Hex(b.size, 8) + "  " + b.status + "\n";
    return text;
}

// Builds into a local map and moves it into `map` only on success, so a failed parse leaves `map`
// as it was.
bool RescueMap::Parse(const std::string& text, RescueMap& map, std::string& why) {
    std::istringstream lines(text);
    std::string line;
    bool haveCurrent = false;
    RescueMap parsed;
    uint64_t next = 0;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so `why` names the file's own line
        // number.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream words(line);
        std::string a, b, c, extra;
        // A fourth word is read only so that lines with more than three words can be refused.
        words >> a >> b >> c >> extra;
        const std::string where = "line " + std::to_string(number);
        // The first line that is not a comment is the current position and status; a missing pass
        // counts as 1.
        if (!haveCurrent) {
            char status = 0;
            uint64_t pass = 1;
            if (!ParseNumber(a, parsed.currentPos) || !ParseStatus(b, status) ||
                !IsPhaseStatus(status) || (!c.empty() && !ParseNumber(c, pass)) || !extra.empty()) {
                why = where + " is not a current position and status";
                return false;
            }
            parsed.currentStatus = status;
            parsed.currentPass = static_cast<int>(pass);
            haveCurrent = true;
            continue;
        }
        MapBlock block;
        if (!ParseNumber(a, block.pos) || !ParseNumber(b, block.size) ||
            !ParseStatus(c, block.status) || !IsBlockStatus(block.status) || !extra.empty()) {
            why = where + " is not a block of the map";
            return false;
        }
        // Each block must start where the one before ended (the first at 0), must not be empty,
        // and must not wrap past the largest 64-bit value.
        if (block.pos != next || block.size == 0 || block.End() < block.pos) {
            why = where + " does not follow the block before it";
            return false;
        }
        next = block.End();
        parsed.m_blocks[block.pos] = block;
    }
    if (!haveCurrent) {
        why = "it holds no current position and status";
        return false;
    }
    // The map's size is where the last block ends; a file with no block lines gives size 0.
    parsed.m_size = next;
    // Joins equal-status neighbours that the file lists separately. After each merge the loop
    // looks up the block after pos afresh, since the merge may have erased blocks.
    for (auto it = parsed.m_blocks.begin(); it != parsed.m_blocks.end();) {
        const uint64_t pos = it->first;
        ++it;
        parsed.MergeAround(pos);
        it = parsed.m_blocks.upper_bound(pos);
    }
    map = std::move(parsed);
    return true;
}

} // namespace vorlik
