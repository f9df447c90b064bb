// zstd through libzstd: level 3 on worker threads, content checksum on.
#include "Backends.h"
#include "StreamEncoder.h"

#include <algorithm>
#include <thread>
#include <zstd.h>

namespace vorlik::codec {

namespace {

class ZstdEncoder final : public StreamEncoder {
  public:
    // A null context or m_failed is not reported here; the first Code call reports it.
    ZstdEncoder(uint64_t pledgedSize, unsigned threads) : m_context(ZSTD_createCCtx()) {
        if (!m_context)
            return;
        // hardware_concurrency may return 0, hence the max with 1.
        const unsigned workers =
            threads == 0 ? std::max(1u, std::thread::hardware_concurrency()) : threads;
        // A libzstd without threads refuses workers and compresses in the caller's thread.
        ZSTD_CCtx_setParameter(m_context, ZSTD_c_nbWorkers, static_cast<int>(workers));
        // Level, checksum and pledged size must all be accepted. A pledged size of 0 means unknown
        // and is left unset. A set size that differs from the input actually given makes libzstd
        // fail the frame.
        m_failed =
            ZSTD_isError(ZSTD_CCtx_setParameter(m_context, ZSTD_c_compressionLevel, 3)) ||
            ZSTD_isError(ZSTD_CCtx_setParameter(m_context, ZSTD_c_checksumFlag, 1)) ||
            (pledgedSize != 0 && ZSTD_isError(ZSTD_CCtx_setPledgedSrcSize(m_context, pledgedSize)));
    }
    ~ZstdEncoder() override { ZSTD_freeCCtx(m_context); }

  private:
    CodecStep Code(const void* in, size_t inSize, void* out, size_t outSize, bool finish) override {
        // ZSTD_e_continue may buffer input without producing output. ZSTD_e_end closes the frame
        // and must be repeated, with fresh output room, until it returns 0.
        const ZSTD_EndDirective directive = finish ? ZSTD_e_end : ZSTD_e_continue;
        CodecStep step;
        if (!m_context || m_failed) {
            step.damage = "libzstd could not start compressing";
            return step;
        }
        ZSTD_inBuffer input{in, inSize, 0};
        ZSTD_outBuffer output{out, outSize, 0};
        const size_t result = ZSTD_compressStream2(m_context, &output, &input, directive);
        step.consumed = input.pos;
        step.produced = output.pos;
        if (ZSTD_isError(result))
            step.damage =
                std::string("libzstd failed while compressing (") + ZSTD_getErrorName(result) + ")";
        else
            step.streamEnd = directive == ZSTD_e_end && result == 0;
        return step;
    }

    ZSTD_CCtx* m_context;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<Encoder> NewZstdEncoder(uint64_t pledgedSize, unsigned threads) {
    return std::make_unique<ZstdEncoder>(pledgedSize, threads);
}

} // namespace vorlik::codec
