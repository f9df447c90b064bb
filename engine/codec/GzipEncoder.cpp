// gzip through zlib at the gzip tool's default level: one member, CRC32.
#include "Backends.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace vorlik::codec {

namespace {

class GzipEncoder final : public Encoder {
  public:
    GzipEncoder() {
        // 31: deflate in a gzip wrapper; 8: zlib's default memory level.
        m_ready = deflateInit2(&m_zlib, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~GzipEncoder() override {
        if (m_ready)
            deflateEnd(&m_zlib);
    }

    CodecStep Encode(const void* in, size_t inSize, void* out, size_t outSize) override {
        return Deflate(in, inSize, out, outSize, Z_NO_FLUSH);
    }

    CodecStep Finish(void* out, size_t outSize) override {
        return Deflate(nullptr, 0, out, outSize, Z_FINISH);
    }

  private:
    CodecStep Deflate(const void* in, size_t inSize, void* out, size_t outSize, int flush) {
        CodecStep step;
        if (!m_ready) {
            step.damage = "zlib could not start compressing";
            return step;
        }
        m_zlib.next_in = static_cast<Bytef*>(const_cast<void*>(in));
        m_zlib.avail_in = static_cast<uInt>(std::min<size_t>(inSize, UINT_MAX));
        m_zlib.next_out = static_cast<Bytef*>(out);
        m_zlib.avail_out = static_cast<uInt>(std::min<size_t>(outSize, UINT_MAX));
        const uInt inBefore = m_zlib.avail_in;
        const uInt outBefore = m_zlib.avail_out;
        const int result = deflate(&m_zlib, flush);
        step.consumed = inBefore - m_zlib.avail_in;
        step.produced = outBefore - m_zlib.avail_out;
        step.streamEnd = result == Z_STREAM_END;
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
