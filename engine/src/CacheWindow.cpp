/*
 * Attach must run first. Read drops source pages up to each read's end, Wrote drops destination
 * pages once writes run a window past m_dropped, and Drain drops the rest after the flush.
 */
#include "CacheWindow.h"

namespace vorlik {
namespace {

// The result is clamped at 0: for example, 10 MiB gives 6 MiB and 3 MiB gives 0.
uint64_t ReachBack(uint64_t offset) {
    return offset > CacheWindow::kReachBack ? offset - CacheWindow::kReachBack : 0;
}

} // namespace

void CacheWindow::Attach(const CFile& source, const CFile& destination) {
    m_source = source.GetHandle();
    m_destination = &destination;
    m_sourceCached = source.IsOpen() && os::HasPageCache(m_source);
    m_destinationCached = destination.IsOpen() && os::HasPageCache(destination.GetHandle());
}

void CacheWindow::Read(uint64_t offset, uint64_t count) {
    if (!m_sourceCached)
        return;
    const uint64_t from = ReachBack(offset);
    os::DropReadPages(m_source, from, offset + count - from);
}

// For example, with m_dropped at 0, a write ending at 17 MiB drops the pages up to 1 MiB.
void CacheWindow::Wrote(uint64_t offset, uint64_t count) {
    m_written = offset + count;
    if (m_destinationCached && m_written - m_dropped > kWindow)
        DropWritten(m_written - kWindow);
}

void CacheWindow::Drain() {
    if (m_destinationCached && m_destination->IsOpen())
        DropWritten(m_written);
}

void CacheWindow::DropWritten(uint64_t end) {
    const uint64_t from = ReachBack(m_dropped);
    int osError = 0;
    if (!os::DropWrittenPages(m_destination->GetHandle(), from, end - from, osError))
        throw CFileException::FromOsError(osError, m_destination->GetFilePath());
    // This is reached only when DropWrittenPages succeeded.
    m_dropped = end;
}

} // namespace vorlik
