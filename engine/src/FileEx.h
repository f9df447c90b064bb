// The source reader. It keeps its own position and narrows failing reads
// down to the sectors that really fail: a read that fails is repeated one
// sector at a time, and after a short read or an unreadable sector the
// reader feels its way on one sector at a time until data comes again.
// Narrowing reads bypass the system's cache, which would fail a whole page
// or read-ahead group for one bad sector; a disk that has failed once is
// read past the cache in pieces from then on. Each unreadable sector thus
// costs about one failing read; it is filled with the replace byte and
// counted once. A source that goes away or shrinks is a failure, not a
// stretch of unreadable sectors.
#pragma once

#include "ProbeSchedule.h"
#include "SkippedAreas.h"
#include "UncachedReader.h"
#include "classlib/File.h"

#include <cstdint>
#include <functional>

namespace vorlik {

class CFileEx : public CFile {
  public:
    bool Open(const std::u16string& path, os::OpenMode mode, CFileException* error) override;
    void Close();
    void Abort() noexcept;
    uint64_t Seek(int64_t offset, int origin);
    uint64_t GetPosition() const { return m_position; }
    // Disks and volumes are measured through the engine's size queries;
    // 0 when they cannot be measured.
    uint64_t GetLength() const;
    // Places up to `count` source bytes from the position on at the start of
    // the buffer; fewer only at the end of the source. Raises the abort
    // signal when the stop question says stop, and CSourceFailure when the
    // source went away or shrank.
    size_t Read(void* buffer, size_t count);
    // One read for a rescue, which narrows failures itself: up to `count`
    // bytes at `offset`, past the cache when `uncached` (where the system
    // offers it). False when the read failed; raises the abort signal when
    // the stop question says stop, and CSourceFailure when the source went
    // away or shrank.
    bool ReadSpan(void* buffer, size_t count, uint64_t offset, bool uncached, size_t& got);
    // Reads a sector that read well before; raises CSourceFailure when it
    // fails now, as a source that is gone does. Nothing to do before any
    // sector has read well.
    void ProbePresence();
    // One read, past the cache while a narrowing read asks for it.
    bool ReadAt(void* buffer, size_t count, uint64_t offset, size_t& got) override;
    bool IsPhysicalDrive() const;
    // A reader that hands its failures over (to a rescue): Read stops at
    // the first read that fails instead of narrowing it and filling.
    void SetStopAtFailure(bool stop) { m_stopAtFailure = stop; }
    // Where Read stopped at a failing read; UINT64_MAX when it did not.
    uint64_t GetFailureAt() const { return m_failureAt; }
    // The read that failed there was of that one sector alone.
    bool FailedSectorOnly() const { return m_failedSectorOnly; }
    // Where the source's bytes end, as measured when it was opened; 0 when
    // unknown.
    uint64_t GetDataEnd() const { return m_dataEnd; }
    // The unit in which unreadable data is filled and counted.
    uint32_t GetSectorSize() const { return m_sectorSize; }

    // Areas that read as zeros without being read: what the source's file
    // systems leave unused, when only the used areas are copied.
    void SetSkippedAreas(SkippedAreas areas) { m_skipped = std::move(areas); }

    void SetReplaceData(uint8_t value) { m_replaceData = value; }
    uint64_t GetBadSectors() const { return m_badSectors; }
    // The file offset of the first unreadable sector; UINT64_MAX when none.
    uint64_t GetFirstBadOffset() const { return m_firstBadOffset; }
    // Asked after every failing read, since one can take seconds on a
    // failing disk; true raises the abort signal.
    void SetStopQuestion(std::function<bool()> question) { m_stopQuestion = std::move(question); }

    // Operations a source reader does not offer.
    [[noreturn]] void Duplicate() const;
    [[noreturn]] void LockRange(uint64_t position, uint64_t count) const;
    [[noreturn]] void UnlockRange(uint64_t position, uint64_t count) const;

  private:
    struct Attempt {
        size_t count;
        bool uncached;
    };
    Attempt Plan(uint64_t pos, uint64_t end, uint64_t sectorWiseUntil) const;
    // One read as planned; the failure's system error is kept for CheckPresence.
    bool ReadOnce(void* buffer, Attempt attempt, uint64_t offset, size_t& got);
    uint64_t RestOfSector(uint64_t pos) const;
    void Readable(uint64_t pos, size_t got);
    // Fills the unreadable rest of the sector at `pos`, at most `room` bytes.
    size_t FillUnreadable(unsigned char* out, uint64_t pos, size_t room);
    // After a failing read: raises when the source went away or shrank.
    void CheckPresence();
    // A source that ends before its length went away or shrank.
    void CheckEarlyEnd(uint64_t pos);
    // Raises the source's going, with the count of sectors that failed
    // while it was there.
    [[noreturn]] void Gone();
    // A long unreadable stretch may be a medium that is gone: a sector that
    // read well before tells.
    void ProbeIfLongUnreadable();
    void AskStop() const;

    uint64_t m_position = 0;
    uint64_t m_dataEnd = 0; // where the source's bytes end; 0 when unknown
    uint32_t m_sectorSize = 512;
    bool m_isDevice = false;
    bool m_stopAtFailure = false;
    uint64_t m_failureAt = UINT64_MAX;
    bool m_failedSectorOnly = false;
    uint8_t m_replaceData = 0;
    uint64_t m_badSectors = 0;
    // Counted up to the last read that showed the source still there: a
    // source found gone keeps only these, its later failures were its
    // going, not its sectors.
    uint64_t m_badSectorsWhilePresent = 0;
    uint64_t m_lastBadSector = UINT64_MAX;
    uint64_t m_firstBadOffset = UINT64_MAX;
    // The last read came short or failed: the next one reads a single sector.
    bool m_sectorWise = false;
    // A disk that failed a read once is read past the cache from then on.
    bool m_failedOnce = false;
    UncachedReader m_uncached;
    bool m_readUncached = false;
    int m_lastReadError = 0;
    uint64_t m_readEnd = 0;             // end of the last readable data
    uint64_t m_goodSector = UINT64_MAX; // a sector that read well
    // Unreadable bytes since the last readable ones: a stretch this long
    // with nothing readable makes the reader check that the medium is there.
    ProbeSchedule m_unreadable{1ull << 20, 64ull << 20};
    std::function<bool()> m_stopQuestion;
    SkippedAreas m_skipped;
};

} // namespace vorlik
