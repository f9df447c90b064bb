// zstd through libzstd, one frame at a time; skippable frames are allowed.
#include "Backends.h"
#include "DamageTexts.h"
#include "FramedDecoder.h"

#include <zstd.h>

namespace vorlik::codec {

namespace {

class ZstdDecoder final : public FramedDecoder {
  public:
    ZstdDecoder() : FramedDecoder(4, "zstd", false) {}
    ~ZstdDecoder() override { ZSTD_freeDCtx(m_context); }

  private:
    bool IsStreamStart(const unsigned char* bytes) const override {
        // Either the standard frame magic or any of the sixteen skippable-frame magics, which
        // differ only in the low nibble of the first byte.
        const bool frame =
            bytes[0] == 0x28 && bytes[1] == 0xb5 && bytes[2] == 0x2f && bytes[3] == 0xfd;
        const bool skippable =
            (bytes[0] & 0xf0) == 0x50 && bytes[1] == 0x2a && bytes[2] == 0x4d && bytes[3] == 0x18;
        return frame || skippable;
    }

    std::string StartStream() override {
        // The context is made once and kept. Only its session is reset per frame, so its buffers
        // are reused.
        if (!m_context)
            m_context = ZSTD_createDCtx();
        if (!m_context)
            return "out of memory while decompressing";
        ZSTD_DCtx_reset(m_context, ZSTD_reset_session_only);
        return {};
    }

    FrameStep DecodeStream(const unsigned char* in, size_t inSize, unsigned char* out,
                           size_t outSize, bool) override {
        ZSTD_inBuffer input{in, inSize, 0};
        ZSTD_outBuffer output{out, outSize, 0};
        const size_t result = ZSTD_decompressStream(m_context, &output, &input);
        FrameStep step;
        step.consumed = input.pos;
        step.produced = output.pos;
        // A return of 0 means the frame is complete and flushed. Any other non-error value is a
        // hint that more input is wanted.
        if (ZSTD_isError(result))
            step.damage = Corrupt(ZSTD_getErrorName(result));
        else
            step.ended = result == 0;
        return step;
    }

    ZSTD_DCtx* m_context = nullptr;
};

} // namespace

bool ZstdBuilt() {
    return true;
}

std::unique_ptr<Decoder> NewZstdDecoder() {
    return std::make_unique<ZstdDecoder>();
}

} // namespace vorlik::codec
