/*
 * Reads from the source and reports the range actually read to the cache window.
 */
#include "RawSource.h"

namespace vorlik {

size_t RawSource::Read(unsigned char* buffer, size_t count) {
    const uint64_t at = m_source.GetPosition();
    const size_t got = m_source.Read(buffer, count);
    m_window.Read(at, got);
    return got;
}

} // namespace vorlik
