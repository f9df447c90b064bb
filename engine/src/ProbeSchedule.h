// When a stretch without data has grown long enough to check that the
// source is still there: first after `first` (bytes, or failing reads),
// then at steps that double up to `last`, so that a dead source is found
// soon and a long bad area costs few checks.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vorlik {

class ProbeSchedule {
  public:
    constexpr ProbeSchedule(uint64_t first, uint64_t last)
        : m_first(first), m_last(last), m_next(first), m_step(first) {}

    // Data came: the stretch ends.
    void Reset() {
        m_run = 0;
        m_next = m_step = m_first;
    }
    void Grow(uint64_t amount) { m_run += amount; }
    bool Due() const { return m_run >= m_next; }
    // A check is made now: the next one is a doubled step further on.
    void Checked() {
        m_step = std::min(m_step * 2, m_last);
        m_next = m_run + m_step;
    }

  private:
    uint64_t m_first;
    uint64_t m_last;
    uint64_t m_next;
    uint64_t m_step;
    uint64_t m_run = 0;
};

} // namespace vorlik
