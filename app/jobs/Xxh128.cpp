/*
 * Wraps an XXH3 streaming state. The constructor allocates and resets the state and throws
 * std::bad_alloc if either step fails. Update feeds bytes over any number of calls, and HexDigest
 * reads the digest without ending the stream.
 */
#include "Xxh128.h"

#include <xxhash.h>

#include <QByteArray>

#include <new>

Xxh128::Xxh128() : m_state(XXH3_createState()) {
    if (!m_state || XXH3_128bits_reset(m_state) != XXH_OK)
        throw std::bad_alloc();
}

Xxh128::~Xxh128() {
    XXH3_freeState(m_state);
}

void Xxh128::Update(const void* data, size_t size) {
    XXH3_128bits_update(m_state, data, size);
}

QString Xxh128::HexDigest() const {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_state));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(canonical.digest),
                                          static_cast<qsizetype>(sizeof canonical.digest))
                                   .toHex());
}
