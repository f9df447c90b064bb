/*
 * Hashes pieces only while each one starts where the last ended; one gap or overlap empties the
 * digest for good.
 */
#include "CopyHasher.h"

void CopyHasher::Add(const void* data, size_t size, uint64_t offset) {
    if (offset != m_bytes)
        m_inOrder = false;
    m_bytes += size;
    if (m_inOrder)
        m_digest.Update(data, size);
}

QString CopyHasher::Finish() const {
    return m_inOrder ? m_digest.HexDigest() : QString();
}
