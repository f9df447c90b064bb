// xz through liblzma's multithreaded encoder: preset 6, CRC64.
#include "Backends.h"
#include "StreamEncoder.h"

#include <algorithm>
#include <lzma.h>

namespace vorlik::codec {

namespace {

// The encoder's threads are cut until it needs no more than this.
constexpr uint64_t kEncoderMemoryLimit = 200ull << 20;

// threads 0 means one per CPU as liblzma counts them, and at least one.
lzma_mt EncoderOptions(unsigned threads) {
    lzma_mt options{};
    options.preset = 6;
    options.check = LZMA_CHECK_CRC64;
    options.threads = threads == 0 ? std::max(1u, lzma_cputhreads()) : threads;
    // Threads are dropped one at a time until the estimate fits 200 MiB or one thread remains. A
    // single thread is kept even above the limit. For example, if 8 threads needed 300 MiB and 5
    // needed 190 MiB, 5 are used.
    while (options.threads > 1 && lzma_stream_encoder_mt_memusage(&options) > kEncoderMemoryLimit)
        --options.threads;
    return options;
}

class XzEncoder final : public StreamEncoder {
  public:
    explicit XzEncoder(unsigned threads) {
        const lzma_mt options = EncoderOptions(threads);
        // A failed start is remembered, not thrown; every later Code call reports it.
        m_ready = lzma_stream_encoder_mt(&m_lzma, &options) == LZMA_OK;
    }
    ~XzEncoder() override { lzma_end(&m_lzma); }

  private:
    CodecStep Code(const void* in, size_t inSize, void* out, size_t outSize, bool finish) override {
        CodecStep step;
        if (!m_ready) {
            step.damage = "liblzma could not start compressing";
            return step;
        }
        m_lzma.next_in = static_cast<const uint8_t*>(in);
        m_lzma.avail_in = inSize;
        m_lzma.next_out = static_cast<uint8_t*>(out);
        m_lzma.avail_out = outSize;
        const lzma_ret result = lzma_code(&m_lzma, finish ? LZMA_FINISH : LZMA_RUN);
        step.consumed = inSize - m_lzma.avail_in;
        step.produced = outSize - m_lzma.avail_out;
        step.streamEnd = result == LZMA_STREAM_END;
        // LZMA_BUF_ERROR only means no progress in this call, such as a full output buffer, so it
        // is not a failure.
        if (result != LZMA_OK && result != LZMA_STREAM_END && result != LZMA_BUF_ERROR)
            step.damage = "liblzma failed while compressing (error " +
                          std::to_string(static_cast<int>(result)) + ")";
        return step;
    }

    lzma_stream m_lzma = LZMA_STREAM_INIT;
    bool m_ready = false;
};

} // namespace

std::unique_ptr<Encoder> NewXzEncoder(unsigned threads) {
    return std::make_unique<XzEncoder>(threads);
}

} // namespace vorlik::codec
