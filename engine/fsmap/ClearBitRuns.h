// The runs of clear bits in an allocation bitmap whose bit i, least
// significant first in each byte, stands for unit i (an NTFS cluster).
#pragma once

#include <cstdint>
#include <vector>

namespace fsmap {

struct BitRun {
    uint64_t first = 0;
    uint64_t end = 0; // one past the last
    bool operator==(const BitRun&) const = default;
};

class ClearBitRuns {
  public:
    // The bitmap's bits count up to `units`; any after it are padding.
    explicit ClearBitRuns(uint64_t units) : m_units(units) {}

    // The next piece of the bitmap, in order; its bits start at unit
    // `first`, a multiple of 8.
    void Feed(const uint8_t* bytes, uint64_t first, uint64_t byteCount);
    std::vector<BitRun> Finish();

  private:
    void End(uint64_t unit);

    uint64_t m_units;
    bool m_open = false;
    uint64_t m_start = 0;
    std::vector<BitRun> m_runs;
};

} // namespace fsmap
