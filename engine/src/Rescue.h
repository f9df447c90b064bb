// Reads a failing source the way rescue tools do, so that the good data is
// safe before the bad areas cost their time: every good area first,
// skipping ahead over failures; then the edges of each failed stretch
// (trimming); then what is left inside (scraping); then, when asked, the
// bad sectors again (retrying). Each pass walks the blocks of one status in
// the map and changes them; the map is the whole state, so a rescue that
// stops can go on from it. A healthy source is read in one forward pass of
// whole transfers, as a plain copy reads it.
#pragma once

#include "ProbeSchedule.h"
#include "RescueMap.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace vorlik {

// What a rescue reads from and writes to. Its functions raise to end the
// rescue: a stop, a source that is gone, a destination that fails.
class RescueIo {
  public:
    virtual ~RescueIo() = default;
    // One read of up to `count` bytes at `pos`, without narrowing. Returns
    // the bytes read (fewer at the end of the source or before a failing
    // sector), or sets `failed` when the read failed. `uncached` asks for a
    // read past the system's cache (sector-aligned pieces).
    virtual size_t Read(unsigned char* buffer, size_t count, uint64_t pos, bool uncached,
                        bool& failed) = 0;
    // Puts the bytes read at their place in the destination; `refill`: the
    // place held filler before, so zeros must be written, not left out.
    virtual void Write(const unsigned char* data, size_t count, uint64_t pos, bool refill) = 0;
    // Fills bad sectors in the destination with the replace byte.
    virtual void Fill(uint64_t pos, uint64_t size) = 0;
    // Raises when the caller asked to stop.
    virtual void StopIfAsked() = 0;
    // After a long stretch without data: raises when the source is gone.
    virtual void ProbePresence() = 0;
    // Called after every read; `phaseChanged` when a phase has just begun
    // or the rescue has just ended.
    virtual void Tick(bool phaseChanged) = 0;
};

class Rescue {
  public:
    static constexpr uint64_t kMinSkip = 64 * 1024;
    static constexpr uint64_t kMaxSkip = 1ull << 30;
    // After the first failure the source is read in pieces of this size.
    static constexpr size_t kPiece = 64 * 1024;

    enum class Phase { Copying = 1, Trimming, Scraping, Retrying, Finished };

    // `buffer` holds at least `transferSize` bytes.
    Rescue(RescueMap& map, RescueIo& io, unsigned char* buffer, size_t transferSize,
           uint32_t sectorSize, uint32_t retries);

    // A rescue that goes on from a map read past the cache from the start,
    // so that no read-ahead touches what an earlier run finished.
    void SetContinuing(bool continuing) { m_failedOnce = m_failedOnce || continuing; }
    // Runs every pass that is left; raises what the rescue io raises.
    void Run();
    // The plain pass read the whole source: nothing is left to do.
    void PlainPassDone();

    Phase CurrentPhase() const { return m_phase; }
    int CurrentPass() const { return m_pass; }
    uint64_t Position() const { return m_map.currentPos; }
    std::chrono::milliseconds SinceGoodRead() const;
    // Time the rest is expected to take; negative when nothing is known yet.
    std::chrono::milliseconds EstimateLeft() const;
    // Bad sectors in the map, each counted once.
    uint64_t BadSectors() const;

  private:
    using Clock = std::chrono::steady_clock;

    void Begin(Phase phase, int pass);
    void CopyPass(bool skipping);
    void TrimPass();
    void TrimBlock(const MapBlock& failed);
    void ScrapePass();
    void RetryPass();
    // Reads [pos, pos + count) as one read and records what it gave; the
    // return is the bytes that read well, `failed` whether the read failed.
    size_t ReadAndRecord(uint64_t pos, size_t count, bool uncached, bool& failed);
    // One sector at `pos` (cut to `end`): true when it read whole.
    bool ReadSector(uint64_t pos, uint64_t end, char failStatus);
    void Failed(uint64_t size);
    size_t CopyRequest(uint64_t pos, uint64_t end) const;
    uint64_t SectorStart(uint64_t pos) const { return pos - pos % m_sectorSize; }

    RescueMap& m_map;
    RescueIo& m_io;
    unsigned char* m_buffer;
    size_t m_transferSize;
    uint32_t m_sectorSize;
    uint32_t m_retries;
    uint64_t m_maxSkip;
    Phase m_phase = Phase::Copying;
    int m_pass = 1;
    bool m_failedOnce = false;
    uint64_t m_piece = kPiece; // grows while pieces read well
    bool m_refill = false;     // the current pass overwrites filler

    // What the estimate and the status are made of.
    Clock::time_point m_lastGoodRead;
    Clock::duration m_goodReadTime{};
    uint64_t m_goodReadBytes = 0;
    Clock::duration m_failedReadTime{};
    uint64_t m_failedReads = 0;
    // Bytes without data since the last good read, and failing reads in a
    // row: either, long enough, makes the rescue check that the source is
    // still there; sector by sector, a dead source would otherwise be read
    // as bad sectors for long.
    ProbeSchedule m_unreadable{1ull << 20, 64ull << 20};
    ProbeSchedule m_failuresInRow{64, 4096};
};

} // namespace vorlik
