#include "GoodReadWatch.h"

#include <algorithm>
#include <cmath>

GoodReadWatch::GoodReadWatch(const testsupport::FaultyFile& backing,
                             const std::vector<bool>& readable, double share)
    : m_backing(backing), m_readable(readable), m_countsAtStart(backing.ReadCounts()),
      m_sectorsNeeded(static_cast<uint64_t>(std::ceil(
          share * static_cast<double>(std::count(readable.begin(), readable.end(), true))))),
      m_start(Clock::now()), m_thread([this] { Poll(); }) {}

GoodReadWatch::~GoodReadWatch() {
    Stop();
}

void GoodReadWatch::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
        Look(); // a tool that ended between two looks is timed at its end
    }
}

void GoodReadWatch::Poll() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping && m_secondsToShare.load() < 0) {
        lock.unlock();
        Look();
        lock.lock();
        m_wake.wait_for(lock, kPollInterval, [this] { return m_stopping; });
    }
}

void GoodReadWatch::Look() {
    if (m_secondsToShare.load() >= 0 || GoodSectorsSinceStart() < m_sectorsNeeded)
        return;
    m_secondsToShare = std::chrono::duration<double>(Clock::now() - m_start).count();
}

// A sector counts once its count has grown since the start: the disk
// served it whole at least once to this tool.
uint64_t GoodReadWatch::GoodSectorsSinceStart() const {
    const std::vector<uint8_t> counts = m_backing.ReadCounts();
    uint64_t good = 0;
    const size_t sectors = std::min({counts.size(), m_countsAtStart.size(), m_readable.size()});
    for (size_t i = 0; i < sectors; ++i)
        good += m_readable[i] && counts[i] > m_countsAtStart[i];
    return good;
}
