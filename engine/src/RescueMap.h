// What a rescue knows of its source: the source as contiguous blocks, each
// with a status, and where the rescue stands. The text form is GNU
// ddrescue's mapfile, so that a stopped rescue can go on with either tool
// and the tools that read that format can show it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorlik {

namespace block {
inline constexpr char kNonTried = '?';
inline constexpr char kNonTrimmed = '*';
inline constexpr char kNonScraped = '/';
inline constexpr char kBad = '-';
inline constexpr char kFinished = '+';
} // namespace block

struct MapBlock {
    uint64_t pos = 0;
    uint64_t size = 0;
    char status = block::kNonTried;
    uint64_t End() const { return pos + size; }
};

class RescueMap {
  public:
    // The whole source, not tried.
    explicit RescueMap(uint64_t size = 0);

    uint64_t Size() const { return m_size; }
    // Gives [pos, pos + size) the status; neighbours of the same status merge.
    void Mark(uint64_t pos, uint64_t size, char status);
    // The first block of `status` that ends after `from`, cut to begin no
    // earlier than `from`; false when there is none.
    bool Next(char status, uint64_t from, MapBlock& found) const;
    std::vector<MapBlock> Blocks() const;
    uint64_t BytesWith(char status) const;
    uint64_t BlocksWith(char status) const;

    // Where the rescue stands, as the map file records it: the position it
    // reads, the phase as a status character ('?' copying, '*' trimming,
    // '/' scraping, '-' retrying, '+' finished) and the pass in that phase.
    uint64_t currentPos = 0;
    char currentStatus = block::kNonTried;
    int currentPass = 1;

    // The map file's text: `comments` (each line starting with '#') first.
    std::string Format(const std::string& comments) const;
    // Reads a map file's text; false with `why` when it is not one, or does
    // not describe the source from its first byte on without gaps.
    static bool Parse(const std::string& text, RescueMap& map, std::string& why);

  private:
    // Blocks by position; together they cover [0, m_size) without gaps.
    std::map<uint64_t, MapBlock> m_blocks;
    uint64_t m_size = 0;

    void SplitAt(uint64_t pos);
    void MergeAround(uint64_t pos);
};

} // namespace vorlik
