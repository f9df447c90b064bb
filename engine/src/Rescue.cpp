#include "Rescue.h"

#include <algorithm>

namespace vorlik {
namespace {

char StatusOf(Rescue::Phase phase) {
    switch (phase) {
    case Rescue::Phase::Copying:
        return block::kNonTried;
    case Rescue::Phase::Trimming:
        return block::kNonTrimmed;
    case Rescue::Phase::Scraping:
        return block::kNonScraped;
    case Rescue::Phase::Retrying:
        return block::kBad;
    case Rescue::Phase::Finished:
        break;
    }
    return block::kFinished;
}

} // namespace

Rescue::Rescue(RescueMap& map, RescueIo& io, unsigned char* buffer, size_t transferSize,
               uint32_t sectorSize, uint32_t retries)
    : m_map(map), m_io(io), m_buffer(buffer), m_transferSize(transferSize),
      m_sectorSize(sectorSize == 0 ? 512 : sectorSize), m_retries(retries),
      // The skip grows to a small fraction of the source, so that one bad
      // area costs a few failing reads however large the source is.
      m_maxSkip(std::clamp<uint64_t>(map.Size() / 100 / kMinSkip * kMinSkip, kMinSkip, kMaxSkip)),
      m_lastGoodRead(Clock::now()) {}

void Rescue::Run() {
    MapBlock found;
    Begin(Phase::Copying, 1);
    CopyPass(true);
    // What the first pass skipped, read without skipping.
    if (m_map.Next(block::kNonTried, 0, found)) {
        Begin(Phase::Copying, 2);
        CopyPass(false);
    }
    if (m_map.Next(block::kNonTrimmed, 0, found)) {
        Begin(Phase::Trimming, 1);
        TrimPass();
    }
    if (m_map.Next(block::kNonScraped, 0, found)) {
        Begin(Phase::Scraping, 1);
        ScrapePass();
    }
    for (uint32_t pass = 1; pass <= m_retries && m_map.Next(block::kBad, 0, found); ++pass) {
        Begin(Phase::Retrying, static_cast<int>(pass));
        RetryPass();
    }
    m_map.currentPos = m_map.Size();
    Begin(Phase::Finished, 1);
}

void Rescue::PlainPassDone() {
    m_map.currentPos = m_map.Size();
    m_phase = Phase::Finished;
    m_map.currentStatus = StatusOf(m_phase);
    m_map.currentPass = 1;
}

void Rescue::Begin(Phase phase, int pass) {
    m_phase = phase;
    m_pass = pass;
    m_map.currentStatus = StatusOf(phase);
    m_map.currentPass = pass;
    m_refill = phase == Phase::Retrying;
    m_io.Tick(true);
}

// Whole transfers while the source reads well; once it has failed, pieces
// past the cache, so that a failure costs one piece and the system's
// read-ahead never spends time on a failing area.
size_t Rescue::CopyRequest(uint64_t pos, uint64_t end) const {
    const uint64_t unit = m_failedOnce ? m_piece : m_transferSize;
    return static_cast<size_t>(std::min(unit - pos % unit, end - pos));
}

void Rescue::CopyPass(bool skipping) {
    uint64_t skip = kMinSkip;
    uint64_t pos = 0;
    MapBlock area;
    while (m_map.Next(block::kNonTried, pos, area)) {
        pos = area.pos;
        const size_t count = CopyRequest(pos, area.End());
        bool failed = false;
        const size_t got = ReadAndRecord(pos, count, m_failedOnce, failed);
        if (!failed) {
            if (got == 0) { // the source ends early: nothing there can be read
                m_map.Mark(pos, area.size, block::kNonScraped);
                pos = area.End();
                continue;
            }
            pos += got;
            skip = kMinSkip;
            m_piece = std::min<uint64_t>(m_piece * 2, m_transferSize);
            continue;
        }
        if (!m_failedOnce) {
            // A whole transfer failed through the cache: read it again in
            // pieces, past the cache, to find which one fails.
            m_failedOnce = true;
            continue;
        }
        if (count > kPiece) {
            // A grown piece failed: read it again in small pieces, so that
            // what trimming has to read sector by sector stays small.
            m_piece = kPiece;
            continue;
        }
        m_map.Mark(pos, count, block::kNonTrimmed);
        pos += count;
        m_piece = kPiece;
        uint64_t skipped = 0;
        if (skipping) {
            skipped = std::min(skip, m_map.Size() - std::min(pos, m_map.Size()));
            pos += skipped;
            skip = std::min(skip * 2, m_maxSkip);
        }
        Failed(count + skipped);
    }
}

void Rescue::TrimPass() {
    uint64_t pos = 0;
    MapBlock failed;
    while (m_map.Next(block::kNonTrimmed, pos, failed)) {
        TrimBlock(failed);
        pos = failed.End();
    }
}

// Reads a failed stretch sector by sector from its leading edge until a
// sector fails, then from its trailing edge back until one fails; what
// lies between is left to scraping.
void Rescue::TrimBlock(const MapBlock& failed) {
    uint64_t low = failed.pos;
    uint64_t high = failed.End();
    while (low < high) {
        const uint64_t end = std::min(SectorStart(low) + m_sectorSize, high);
        const bool good = ReadSector(low, end, block::kBad);
        low = end;
        if (!good)
            break;
    }
    while (high > low) {
        const uint64_t begin = std::max(low, SectorStart(high - 1));
        const bool good = ReadSector(begin, high, block::kBad);
        high = begin;
        if (!good)
            break;
    }
    if (high > low)
        m_map.Mark(low, high - low, block::kNonScraped);
}

void Rescue::ScrapePass() {
    uint64_t pos = 0;
    MapBlock rest;
    while (m_map.Next(block::kNonScraped, pos, rest)) {
        const uint64_t end = std::min(SectorStart(rest.pos) + m_sectorSize, rest.End());
        ReadSector(rest.pos, end, block::kBad);
        pos = end;
    }
}

void Rescue::RetryPass() {
    uint64_t pos = 0;
    MapBlock bad;
    while (m_map.Next(block::kBad, pos, bad)) {
        const uint64_t end = std::min(SectorStart(bad.pos) + m_sectorSize, bad.End());
        ReadSector(bad.pos, end, block::kBad);
        pos = end;
    }
}

bool Rescue::ReadSector(uint64_t pos, uint64_t end, char failStatus) {
    const auto count = static_cast<size_t>(end - pos);
    bool failed = false;
    const size_t got = ReadAndRecord(pos, count, true, failed);
    if (got == count)
        return true;
    // A short read stops before a sector that fails; the rest of this one
    // is as unreadable as a failed read.
    const uint64_t from = pos + got;
    m_map.Mark(from, end - from, failStatus);
    if (!m_refill)
        m_io.Fill(from, end - from);
    Failed(end - from);
    return false;
}

size_t Rescue::ReadAndRecord(uint64_t pos, size_t count, bool uncached, bool& failed) {
    m_io.StopIfAsked();
    m_map.currentPos = pos;
    const Clock::time_point start = Clock::now();
    failed = false;
    const size_t got = m_io.Read(m_buffer, count, pos, uncached, failed);
    const Clock::time_point end = Clock::now();
    if (failed) {
        m_failedReadTime += end - start;
        ++m_failedReads;
    } else if (got > 0) {
        m_io.Write(m_buffer, got, pos, m_refill);
        m_map.Mark(pos, got, block::kFinished);
        m_goodReadTime += end - start;
        m_goodReadBytes += got;
        m_lastGoodRead = end;
        m_unreadable.Reset();
        m_failuresInRow.Reset();
    }
    m_io.Tick(false);
    return failed ? 0 : got;
}

void Rescue::Failed(uint64_t size) {
    m_unreadable.Grow(size);
    m_failuresInRow.Grow(1);
    if (!m_unreadable.Due() && !m_failuresInRow.Due())
        return;
    m_unreadable.Checked();
    m_failuresInRow.Checked();
    m_io.ProbePresence();
}

std::chrono::milliseconds Rescue::SinceGoodRead() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_lastGoodRead);
}

std::chrono::milliseconds Rescue::EstimateLeft() const {
    using std::chrono::duration;
    if (m_phase == Phase::Finished)
        return std::chrono::milliseconds(0);
    if (m_goodReadBytes == 0 || m_goodReadTime.count() <= 0)
        return std::chrono::milliseconds(-1);
    const double secondsPerByte =
        duration<double>(m_goodReadTime).count() / static_cast<double>(m_goodReadBytes);
    // Until a read has failed, a failing read is guessed to take as long as
    // reading a whole piece well.
    const double secondsPerFailure =
        m_failedReads > 0 ? duration<double>(m_failedReadTime).count() / m_failedReads
                          : secondsPerByte * kPiece;
    const double failedSectors = static_cast<double>(m_map.BytesWith(block::kNonTrimmed) +
                                                     m_map.BytesWith(block::kNonScraped)) /
                                 m_sectorSize;
    uint32_t retriesLeft = m_retries;
    if (m_phase == Phase::Retrying)
        retriesLeft -= std::min<uint32_t>(m_retries, static_cast<uint32_t>(m_pass) - 1);
    const double retried = static_cast<double>(BadSectors()) * retriesLeft;
    const double seconds = static_cast<double>(m_map.BytesWith(block::kNonTried)) * secondsPerByte +
                           (failedSectors + retried) * secondsPerFailure;
    return std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
}

uint64_t Rescue::BadSectors() const {
    uint64_t sectors = 0;
    for (const MapBlock& b : m_map.Blocks()) {
        if (b.status == block::kBad)
            sectors += (SectorStart(b.End() - 1) - SectorStart(b.pos)) / m_sectorSize + 1;
    }
    return sectors;
}

} // namespace vorlik
