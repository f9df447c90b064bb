// Watches the FUSE fixture's per-sector read counts while a tool reads a
// failing disk and notes when the sectors read well since the watch began
// reach a given share of the readable ones. The counts are what the disk
// itself served, so the same watch is fair to every tool, whatever order
// it reads in and however it reports progress.
#pragma once

#include "FaultyFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class GoodReadWatch {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPollInterval{15};

    // `readable`: one flag per sector of the disk. Starts polling at once.
    GoodReadWatch(const testsupport::FaultyFile& backing, const std::vector<bool>& readable,
                  double share);
    ~GoodReadWatch();
    GoodReadWatch(const GoodReadWatch&) = delete;
    GoodReadWatch& operator=(const GoodReadWatch&) = delete;

    // Ends the polling after one last look; call when the tool has ended.
    void Stop();
    // Seconds from the start of the watch to the first look that found the
    // share read; negative when it was never reached.
    double SecondsToShare() const { return m_secondsToShare.load(); }

  private:
    void Poll();
    void Look();
    // One pread of the whole file instead of a stream's small reads: each
    // read is a round trip through the file system the tools are reading.
    std::vector<uint8_t> ReadCounts() const;
    uint64_t GoodSectorsSinceStart() const;

    const std::vector<bool>& m_readable;
    int m_counts = -1; // the fixture's read_counts file
    std::vector<uint8_t> m_countsAtStart;
    uint64_t m_sectorsNeeded = 0;
    Clock::time_point m_start;
    std::atomic<double> m_secondsToShare{-1.0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread; // last: started once everything above is set
};
