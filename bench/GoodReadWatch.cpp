/*
 * Counts the sectors the disk served well since the watch began, on a thread that polls every
 * kPollInterval. The time of the first look that reaches the share is stored once and never
 * changed. Stop wakes the thread, joins it and then takes one last look.
 */
#include "GoodReadWatch.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

// Members start in declaration order: the file opens before the first counts are read, and the
// thread starts last. For example, a share of 0.95 over 100 readable sectors needs 95.
GoodReadWatch::GoodReadWatch(const testsupport::FaultyFile& backing,
                             const std::vector<bool>& readable, double share)
    : m_readable(readable),
      m_counts(::open((backing.MountPoint() / "read_counts").c_str(), O_RDONLY | O_CLOEXEC)),
      m_countsAtStart(ReadCounts()),
      m_sectorsNeeded(static_cast<uint64_t>(std::ceil(
          share * static_cast<double>(std::count(readable.begin(), readable.end(), true))))),
      m_start(Clock::now()), m_thread([this] { Poll(); }) {}

GoodReadWatch::~GoodReadWatch() {
    Stop();
    if (m_counts >= 0)
        ::close(m_counts);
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
    // The thread also ends by itself once the share has been found.
    while (!m_stopping && m_secondsToShare.load() < 0) {
        lock.unlock();
        Look();
        lock.lock();
        m_wake.wait_for(lock, kPollInterval, [this] { return m_stopping; });
    }
}

void GoodReadWatch::Look() {
    // After a time has been stored, later looks keep it unchanged.
    if (m_secondsToShare.load() >= 0 || GoodSectorsSinceStart() < m_sectorsNeeded)
        return;
    m_secondsToShare = std::chrono::duration<double>(Clock::now() - m_start).count();
}

std::vector<uint8_t> GoodReadWatch::ReadCounts() const {
    std::vector<uint8_t> counts(m_readable.size());
    size_t got = 0;
    // pread may return less than asked, so the loop resumes at the offset reached so far.
    while (m_counts >= 0 && got < counts.size()) {
        const ssize_t n =
            ::pread(m_counts, counts.data() + got, counts.size() - got, static_cast<off_t>(got));
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    // A file that never opened also ends up here.
    if (got < counts.size())
        throw std::runtime_error("cannot read the fixture's read counts");
    return counts;
}

// A sector counts once its count has grown since the start: the disk
// served it whole at least once to this tool.
uint64_t GoodReadWatch::GoodSectorsSinceStart() const {
    const std::vector<uint8_t> counts = ReadCounts();
    uint64_t good = 0;
    for (size_t i = 0; i < counts.size(); ++i)
        good += m_readable[i] && counts[i] > m_countsAtStart[i];
    return good;
}
