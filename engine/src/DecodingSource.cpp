/*
 * Delivers an image file's bytes decompressed, feeding the compressed file to a DecodeAhead one
 * chunk at a time on the caller's thread. Reads return the decoded bytes first, and any damage the
 * decoder found is raised only once nothing is left to return.
 */
#include "DecodingSource.h"

#include "ImageFailure.h"

namespace vorlik {

DecodingSource::DecodingSource(CFileEx& image, CacheWindow& window,
                               std::unique_ptr<codec::Decoder> decoder)
    : m_image(image), m_compressed(image, window), m_ahead(std::move(decoder)) {}

// A call made after the end was already reached with damage raises at once.
size_t DecodingSource::Read(unsigned char* buffer, size_t count) {
    ConfirmEnd();
    size_t filled = 0;
    while (filled < count && !m_ended) {
        const DecodeAhead::Taken taken = m_ahead.Take(buffer + filled, count - filled);
        filled += taken.bytes;
        m_ended = taken.ended;
        // The decoder has run out of input: read the next compressed chunk here, then ask again.
        if (taken.waiting)
            Feed();
    }
    // Bytes decoded before the damage are returned first; only the call that gets nothing raises.
    if (filled == 0)
        ConfirmEnd();
    return filled;
}

void DecodingSource::ConfirmEnd() {
    if (!m_ended || m_ahead.Damage().empty())
        return;
    if (m_image.GetBadSectors() > 0)
        throw CImageFailure::UnreadableThenDamaged(m_image.GetFilePath(), m_image.GetBadSectors(),
                                                   m_image.GetFirstBadOffset(), m_ahead.Damage(),
                                                   m_ahead.DamageAt());
    throw CImageFailure::Damaged(m_image.GetFilePath(), m_ahead.Damage(), m_ahead.DamageAt());
}

void DecodingSource::Feed() {
    std::vector<unsigned char>& slot = m_ahead.InputSlot();
    const size_t got = m_compressed.Read(slot.data(), slot.size());
    // A read shorter than the slot is taken as the end of the image file and handed over as the
    // last chunk.
    m_ahead.PutInput(got, got < slot.size());
}

} // namespace vorlik
