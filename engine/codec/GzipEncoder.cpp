// gzip through zlib at the gzip tool's default level: one member, CRC32.
#include "Backends.h"
#include "StreamEncoder.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace vorlik::codec {

namespace {

class GzipEncoder final : public StreamEncoder {
  public:
    // Level 6; when init fails, m_ready stays false and every Code call reports the failure in
    // damage instead of compressing.
    GzipEncoder() {
        // 31: deflate in a gzip wrapper; 8: zlib's default memory level.
        m_ready = deflateInit2(&m_zlib, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~GzipEncoder() override {
        if (m_ready)
            deflateEnd(&m_zlib);
    }

  private:
    CodecStep Code(const void* in, size_t inSize, void* out, size_t outSize, bool finish) override {
        CodecStep step;
        if (!m_ready) {
            step.damage = "zlib could not start compressing";
            return step;
        }
        m_zlib.next_in = static_cast<Bytef*>(const_cast<void*>(in));
        // Clamped to uInt; step.consumed tells the caller how much of a larger input remains.
        m_zlib.avail_in = static_cast<uInt>(std::min<size_t>(inSize, UINT_MAX));
        m_zlib.next_out = static_cast<Bytef*>(out);
        m_zlib.avail_out = static_cast<uInt>(std::min<size_t>(outSize, UINT_MAX));
        const uInt inBefore = m_zlib.avail_in;
        const uInt outBefore = m_zlib.avail_out;
        // With finish, zlib writes the gzip trailer; if out has too little room it returns without
        // Z_STREAM_END, and the call must be repeated with more room.
        const int result = deflate(&m_zlib, finish ? Z_FINISH : Z_NO_FLUSH);
        step.consumed = inBefore - m_zlib.avail_in;
        step.produced = outBefore - m_zlib.avail_out;
        step.streamEnd = result == Z_STREAM_END;
        // Z_BUF_ERROR is no failure here: it only means that no progress was possible on this
        // call.
        if (result == Z_STREAM_ERROR)
            step.damage = "zlib failed while compressing";
        return step;
    }

    z_stream m_zlib{};
    bool m_ready = false;
};

} // namespace

std::unique_ptr<Encoder> NewGzipEncoder() {
    return std::make_unique<GzipEncoder>();
}

} // namespace vorlik::codec
