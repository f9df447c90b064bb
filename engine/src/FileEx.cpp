/*
 * Reads the source at its own position and fills sectors that cannot be read instead of failing
 * the read. Read plans each attempt with Plan, runs it through ReadOnce and ReadAt, and on failure
 * narrows to single sectors, zero-fills skipped areas and fills bad sectors with the replace byte.
 * ReadSpan makes one unnarrowed read for a rescue. After each failure AskStop and CheckPresence
 * may raise, and a long unreadable stretch triggers a probe of a known good sector. Open must be
 * called first: it resets every counter and measures the data end, sector size and device kind.
 */
#include "FileEx.h"

#include "KestrumException.h"
#include "SourceFailure.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vorlik {

bool CFileEx::Open(const std::u16string& path, os::OpenMode mode, CFileException* error) {
    // Every piece of state from an earlier source is cleared, so a reopened reader starts
    // unnarrowed with no bad sectors counted.
    m_uncached.Close();
    m_position = 0;
    m_sectorWise = false;
    m_failedOnce = false;
    m_badSectors = 0;
    m_badSectorsWhilePresent = 0;
    m_lastBadSector = UINT64_MAX;
    m_firstBadOffset = UINT64_MAX;
    m_readEnd = 0;
    m_goodSector = UINT64_MAX;
    m_unreadable.Reset();
    m_failureAt = UINT64_MAX;
    m_skipped = {};
    if (!CFile::Open(path, mode, error))
        return false;
    int ignored = 0;
    // A source whose length cannot be read keeps a data end of 0, meaning unknown; failing reads
    // then fill nothing.
    if (!os::Length(GetHandle(), m_dataEnd, ignored))
        m_dataEnd = 0;
    m_sectorSize = os::SectorSize(GetHandle());
    m_isDevice = os::IsBlockDevice(GetHandle());
    m_uncached.Prepare(path, m_sectorSize);
    return true;
}

void CFileEx::Close() {
    m_uncached.Close();
    CFile::Close();
}

void CFileEx::Abort() noexcept {
    m_uncached.Close();
    CFile::Abort();
}

uint64_t CFileEx::Seek(int64_t offset, int origin) {
    // Only the reader's own position moves, since every read passes its offset explicitly. Origins
    // 0, 1 and 2 count from the start, the position and the end; any other origin leaves the
    // position unchanged.
    switch (origin) {
    case 0:
        m_position = static_cast<uint64_t>(offset);
        break;
    case 1:
        m_position += static_cast<uint64_t>(offset);
        break;
    case 2:
        m_position = GetBaseLength() + static_cast<uint64_t>(offset);
        break;
    default:
        break;
    }
    return m_position;
}

uint64_t CFileEx::GetLength() const {
    uint64_t size = 0;
    if (IsPhysicalDrive())
        return os::DiskLength(GetHandle(), size) ? size : 0;
    if (os::IsDevicePath(GetFilePath()))
        return os::VolumeTotalSize(os::VolumeSizeRoot(GetFilePath()), size) ? size : 0;
    return GetBaseLength();
}

bool CFileEx::IsPhysicalDrive() const {
    return os::IsPhysicalDrivePath(GetFilePath());
}

uint64_t CFileEx::RestOfSector(uint64_t pos) const {
    // With 512-byte sectors, pos 1000 gives 512 - 488 = 24 bytes to the sector's end.
    return m_sectorSize - pos % m_sectorSize;
}

// Single sectors while narrowing; after a disk's first failure, pieces past
// the cache; otherwise the whole request through the cache.
CFileEx::Attempt CFileEx::Plan(uint64_t pos, uint64_t end, uint64_t sectorWiseUntil) const {
    // For example, with 512-byte sectors, pos 1000 and end 5000, a single-sector plan reads
    // min(24, 4000) = 24 bytes past the cache.
    if (m_sectorWise || pos < sectorWiseUntil)
        return {static_cast<size_t>(std::min(RestOfSector(pos), end - pos)), true};
    if (m_failedOnce && m_isDevice) {
        const uint64_t piece = UncachedReader::kPiece - pos % UncachedReader::kPiece;
        return {static_cast<size_t>(std::min(piece, end - pos)), true};
    }
    return {static_cast<size_t>(end - pos), false};
}

size_t CFileEx::Read(void* buffer, size_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    const uint64_t start = m_position;
    const uint64_t end = start + count;
    uint64_t pos = start;
    uint64_t sectorWiseUntil = pos; // a failed read's span, narrowed sector by sector
    bool found = false;             // the narrowing met an unreadable sector
    while (pos < end) {
        // Skipped areas are zero-filled without any read.
        if (const uint64_t skipped = m_skipped.SkippedFrom(pos, end)) {
            std::memset(out + (pos - start), 0, static_cast<size_t>(skipped));
            pos += skipped;
            continue;
        }
        // The plan stops where the next skipped area begins.
        const Attempt attempt = Plan(pos, m_skipped.ReadableUntil(pos, end), sectorWiseUntil);
        size_t got = 0;
        const bool ok = ReadOnce(out + (pos - start), attempt, pos, got);
        if (ok) {
            // A successful read of nothing is the source's end; CheckEarlyEnd raises when it comes
            // before the measured data end because the source went away or shrank.
            if (got == 0) {
                CheckEarlyEnd(pos);
                break; // the end of the source
            }
            Readable(pos, got);
            pos += got;
            // Once the narrowing has found the failure and data comes again,
            // the rest of the failed span is read whole: a further bad sector
            // in it costs one more failing read, where single sectors would
            // cost a read each for all the good ones.
            if (found && got == attempt.count) {
                sectorWiseUntil = pos;
                found = false;
            }
            // A short read stops before the end of the source or before
            // unreadable data; a single sector tells which. A disk reads
            // short only where it failed: its cache would fail again there.
            m_sectorWise = got < attempt.count;
            m_failedOnce = m_failedOnce || (m_sectorWise && m_isDevice);
            continue;
        }
        // Each failing read first gives the stop question and the presence check their chance to
        // raise.
        AskStop();
        CheckPresence();
        // In this mode nothing is filled: Read returns what it got before the failure and records
        // where it stopped.
        if (m_stopAtFailure) {
            m_failedOnce = true;
            m_failureAt = pos;
            m_failedSectorOnly = attempt.count <= RestOfSector(pos);
            break;
        }
        if (attempt.count > RestOfSector(pos)) {
            // A disk's first failure was a cached read: go on in pieces past
            // the cache, and narrow only the piece that fails.
            if (!(m_isDevice && !m_failedOnce && !attempt.uncached))
                sectorWiseUntil = pos + attempt.count;
            // Either way the next pass reads the failed span again with a smaller plan.
            m_failedOnce = true;
            continue;
        }
        // A single-sector read failed: that sector is unreadable.
        m_failedOnce = true;
        const size_t filled = FillUnreadable(out + (pos - start), pos, attempt.count);
        if (filled == 0)
            break; // failing past the end of the data, or its end is unknown
        pos += filled;
        m_sectorWise = true;
        found = true;
        // The unreadable stretch grows by the filled bytes, and once it is long enough a known
        // good sector is read again.
        m_unreadable.Grow(filled);
        ProbeIfLongUnreadable();
    }
    // The position advances by every byte placed, whether read, zero-filled or replace-filled.
    const auto total = static_cast<size_t>(pos - start);
    m_position += total;
    return total;
}

bool CFileEx::ReadSpan(void* buffer, size_t count, uint64_t offset, bool uncached, size_t& got) {
    got = 0;
    // A span starting in a skipped area returns its zeros as a successful read.
    if (const uint64_t skipped = m_skipped.SkippedFrom(offset, offset + count)) {
        std::memset(buffer, 0, static_cast<size_t>(skipped));
        got = static_cast<size_t>(skipped);
        return true;
    }
    count = static_cast<size_t>(m_skipped.ReadableUntil(offset, offset + count) - offset);
    // A successful read either marks its bytes readable or, when empty, checks for an early end.
    if (ReadOnce(buffer, {count, uncached}, offset, got)) {
        if (got > 0)
            Readable(offset, got);
        else
            CheckEarlyEnd(offset);
        return true;
    }
    m_failedOnce = true;
    AskStop();
    CheckPresence();
    return false;
}

bool CFileEx::ReadOnce(void* buffer, Attempt attempt, uint64_t offset, size_t& got) {
    // The uncached flag is set only for this one read, so ReadAt called by other code reads
    // through the cache.
    m_readUncached = attempt.uncached;
    m_lastReadError = 0;
    const bool ok = ReadAt(buffer, attempt.count, offset, got);
    m_readUncached = false;
    return ok;
}

bool CFileEx::ReadAt(void* buffer, size_t count, uint64_t offset, size_t& got) {
    int error = 0;
    if (m_readUncached) {
        switch (m_uncached.Read(buffer, count, offset, got, error)) {
        case UncachedReader::Result::Read:
            return true;
        case UncachedReader::Result::Failed:
            m_lastReadError = error;
            return false;
        // Where an uncached read is not offered, the read goes through the cache instead.
        case UncachedReader::Result::Unavailable:
            break;
        }
    }
    if (os::ReadAt(GetHandle(), buffer, count, offset, got, error))
        return true;
    m_lastReadError = error;
    return false;
}

void CFileEx::Readable(uint64_t pos, size_t got) {
    // A read that reaches the end of the sector holding pos records that sector's start as a good
    // one for later probes.
    if (got >= RestOfSector(pos))
        m_goodSector = pos - pos % m_sectorSize;
    m_readEnd = pos + got;
    // Readable data shows the source present, so the bad sectors counted so far stand if it goes
    // later.
    m_badSectorsWhilePresent = m_badSectors;
    m_unreadable.Reset();
}

void CFileEx::CheckPresence() {
    // Gone never returns, so no case below runs after it.
    if (os::IsGoneError(m_lastReadError))
        Gone();
    uint64_t now = 0;
    switch (os::SourcePresence(GetHandle(), m_dataEnd, now)) {
    case os::Presence::Gone:
        Gone();
    case os::Presence::Shrunk:
        throw CSourceFailure::Shrunk(GetFilePath(), m_dataEnd, now);
    case os::Presence::Present:
        break;
    }
}

void CFileEx::Gone() {
    // Failures after the last sign of presence are not counted as bad sectors.
    m_badSectors = m_badSectorsWhilePresent;
    throw CSourceFailure::Gone(GetFilePath(), m_readEnd);
}

void CFileEx::CheckEarlyEnd(uint64_t pos) {
    // Only a known data end, with the read stopping before it, makes an empty read suspicious.
    if (m_dataEnd > 0 && pos < m_dataEnd)
        CheckPresence();
}

void CFileEx::ProbeIfLongUnreadable() {
    if (m_goodSector == UINT64_MAX || !m_unreadable.Due())
        return;
    m_unreadable.Checked();
    ProbePresence();
}

void CFileEx::ProbePresence() {
    if (m_goodSector == UINT64_MAX)
        return;
    std::vector<unsigned char> sector(m_sectorSize);
    size_t got = 0;
    const bool ok = ReadOnce(sector.data(), {sector.size(), true}, m_goodSector, got);
    if (!ok || got == 0)
        Gone();
    m_badSectorsWhilePresent = m_badSectors;
}

void CFileEx::AskStop() const {
    if (m_stopQuestion && m_stopQuestion())
        throw CKestrumException();
}

size_t CFileEx::FillUnreadable(unsigned char* out, uint64_t pos, size_t room) {
    // A data end of 0 (unknown) also fills nothing.
    if (pos >= m_dataEnd)
        return 0;
    const auto fill =
        static_cast<size_t>(std::min<uint64_t>({RestOfSector(pos), room, m_dataEnd - pos}));
    std::memset(out, m_replaceData, fill);
    const uint64_t sector = pos / m_sectorSize;
    // A sector filled in several pieces is counted once.
    if (sector != m_lastBadSector) {
        ++m_badSectors;
        m_lastBadSector = sector;
        m_firstBadOffset = std::min(m_firstBadOffset, pos);
    }
    return fill;
}

void CFileEx::Duplicate() const {
    throw CNotSupportedException();
}

void CFileEx::LockRange(uint64_t, uint64_t) const {
    throw CNotSupportedException();
}

void CFileEx::UnlockRange(uint64_t, uint64_t) const {
    throw CNotSupportedException();
}

} // namespace vorlik
