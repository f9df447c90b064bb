/*
 * Compresses every byte written into the destination through an encoder, using a fixed output
 * buffer of kOutputSize bytes. Write and Complete pass each encoder step to Take, which writes its
 * output and raises on encoder damage. Written tells the cache window which destination bytes were
 * written since the last call.
 */
#include "EncodingSink.h"

#include "ImageFailure.h"

namespace vorlik {

namespace {

constexpr size_t kOutputSize = 512 * 1024;

} // namespace

EncodingSink::EncodingSink(CFile& destination, CacheWindow& window,
                           std::unique_ptr<codec::Encoder> encoder)
    : m_destination(destination), m_window(window), m_encoder(std::move(encoder)),
      m_output(kOutputSize) {}

void EncodingSink::Write(const unsigned char* data, size_t count) {
    // Each encoder call takes some of the input; its output is written before the rest is offered.
    while (count > 0) {
        const codec::CodecStep step =
            m_encoder->Encode(data, count, m_output.data(), m_output.size());
        Take(step);
        data += step.consumed;
        count -= step.consumed;
    }
}

void EncodingSink::Written() {
    // The destination's write position marks how far the compressed bytes go. For example, with
    // 1000 bytes handed back and the position at 4096, bytes 1000 to 4095 go to the cache window.
    const uint64_t end = m_destination.GetWritePosition();
    m_window.Wrote(m_handedBack, end - m_handedBack);
    m_handedBack = end;
}

void EncodingSink::Complete() {
    // The encoder may need several calls to empty itself; each one's output is written until it
    // reports the stream's end.
    for (;;) {
        const codec::CodecStep step = m_encoder->Finish(m_output.data(), m_output.size());
        Take(step);
        if (step.streamEnd)
            break;
    }
    Written();
}

void EncodingSink::Take(const codec::CodecStep& step) {
    if (!step.damage.empty())
        throw CImageFailure::CodecFailed(m_destination.GetFilePath(), step.damage);
    if (step.produced > 0)
        m_destination.Write(m_output.data(), step.produced);
}

} // namespace vorlik
