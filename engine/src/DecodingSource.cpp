#include "DecodingSource.h"

#include "ImageFailure.h"

namespace vorlik {

namespace {

constexpr size_t kInputSize = 512 * 1024;
// Calls in a row that neither take nor give: the decoder is stuck, which
// only a damaged image can make it.
constexpr int kIdleCallsAllowed = 1000;

} // namespace

DecodingSource::DecodingSource(CFileEx& image, CacheWindow& window,
                               std::unique_ptr<codec::Decoder> decoder)
    : m_image(image), m_compressed(image, window), m_decoder(std::move(decoder)),
      m_input(kInputSize) {}

size_t DecodingSource::Read(unsigned char* buffer, size_t count) {
    ConfirmEnd();
    size_t filled = 0;
    while (filled < count && !m_streamEnded) {
        if (m_inputAt == m_inputEnd && !m_inputEnded)
            Refill();
        const codec::CodecStep step =
            m_decoder->Decode(m_input.data() + m_inputAt, m_inputEnd - m_inputAt, buffer + filled,
                              count - filled, m_inputEnded);
        m_inputAt += step.consumed;
        filled += step.produced;
        m_streamEnded = step.streamEnd;
        const bool idle = step.consumed == 0 && step.produced == 0 && !step.streamEnd;
        m_idleCalls = idle ? m_idleCalls + 1 : 0;
        if (!step.damage.empty() || m_idleCalls > kIdleCallsAllowed) {
            m_damage = step.damage.empty() ? "the decoder makes no progress" : step.damage;
            m_damageAt = m_decoder->Produced();
            break;
        }
    }
    if (filled == 0)
        ConfirmEnd();
    return filled;
}

void DecodingSource::ConfirmEnd() {
    if (!m_damage.empty())
        throw CImageFailure::Damaged(m_image.GetFilePath(), m_damage, m_damageAt);
}

void DecodingSource::Refill() {
    m_inputAt = 0;
    m_inputEnd = m_compressed.Read(m_input.data(), m_input.size());
    m_inputEnded = m_inputEnd < m_input.size();
}

} // namespace vorlik
