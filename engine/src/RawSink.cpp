/*
 * Writes each transfer to the destination, turning zero runs into skipped holes or zeroing
 * requests unless ZeroMode::Write, and then reports the written span to the cache window.
 */
#include "RawSink.h"

#include "ZeroRuns.h"

namespace vorlik {

RawSink::RawSink(CFile& destination, CacheWindow& window, ZeroMode zeroMode)
    : m_destination(destination), m_window(window), m_zeroMode(zeroMode) {}

void RawSink::Write(const unsigned char* data, size_t count) {
    // Taken before writing, so that Written measures the span from how far the write position
    // advanced, skipped holes included.
    m_writtenAt = m_destination.GetWritePosition();
    if (m_zeroMode == ZeroMode::Write) {
        m_destination.Write(data, count);
        return;
    }
    ForEachZeroRun(data, count, m_writtenAt, [&](size_t begin, size_t length, bool zero) {
        if (!zero)
            m_destination.Write(data + begin, length);
        else if (m_zeroMode == ZeroMode::LeaveHoles)
            m_destination.Skip(length);
        else
            m_destination.WriteZeroes(length);
    });
}

void RawSink::Written() {
    m_window.Wrote(m_writtenAt, m_destination.GetWritePosition() - m_writtenAt);
}

} // namespace vorlik
