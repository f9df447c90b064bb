/*
 * Walks bitmap pieces bit by bit, opening a run at a clear bit and closing it at a set bit or at
 * the unit count. The open run carries across Feed calls.
 */
#include "ClearBitRuns.h"

#include <algorithm>

namespace fsmap {

void ClearBitRuns::Feed(const uint8_t* bytes, uint64_t first, uint64_t byteCount) {
    // Bits past m_units are padding and are never examined.
    const uint64_t last = std::min(m_units, first + byteCount * 8);
    for (uint64_t unit = first; unit < last;) {
        const uint64_t bit = unit - first;
        const uint8_t byte = bytes[bit / 8];
        // A whole byte that neither ends nor starts a run is passed at once.
        if (bit % 8 == 0 && unit + 8 <= last && byte == (m_open ? 0x00 : 0xff)) {
            unit += 8;
            continue;
        }
        if (byte & (1u << (bit % 8)))
            End(unit);
        else if (!m_open) {
            m_open = true;
            m_start = unit;
        }
        ++unit;
    }
}

std::vector<BitRun> ClearBitRuns::Finish() {
    // A run still open when the bitmap ends closes at m_units.
    End(m_units);
    return std::move(m_runs);
}

void ClearBitRuns::End(uint64_t unit) {
    if (m_open)
        m_runs.push_back({m_start, unit});
    m_open = false;
}

} // namespace fsmap
