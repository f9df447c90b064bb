// gzip through zlib, one member at a time.
#include "Backends.h"
#include "DamageTexts.h"
#include "FramedDecoder.h"

#include <algorithm>
#include <climits>
#include <zlib.h>

namespace vorlik::codec {

namespace {

// One zlib inflate state serves every member of the file: the first member initializes it and each
// later member resets it.
class GzipDecoder final : public FramedDecoder {
  public:
    // Two magic bytes and no zero padding, so anything after a member other than another member is
    // trailing data.
    GzipDecoder() : FramedDecoder(2, "gzip", false) {}
    ~GzipDecoder() override {
        if (m_ready)
            inflateEnd(&m_zlib);
    }

  private:
    bool IsStreamStart(const unsigned char* bytes) const override {
        return bytes[0] == 0x1f && bytes[1] == 0x8b;
    }

    std::string StartStream() override {
        // 31: a gzip wrapper only, so that raw deflate or zlib data is not taken as gzip.
        const int result = m_ready ? inflateReset(&m_zlib) : inflateInit2(&m_zlib, 31);
        if (result != Z_OK)
            return "zlib could not start decompressing";
        m_ready = true;
        return {};
    }

    FrameStep DecodeStream(const unsigned char* in, size_t inSize, unsigned char* out,
                           size_t outSize, bool) override {
        m_zlib.next_in = const_cast<Bytef*>(in);
        // avail_in and avail_out are uInt, so larger buffers are clamped; consumed reports only
        // what zlib took, and the rest comes back on a later call.
        m_zlib.avail_in = static_cast<uInt>(std::min<size_t>(inSize, UINT_MAX));
        m_zlib.next_out = out;
        m_zlib.avail_out = static_cast<uInt>(std::min<size_t>(outSize, UINT_MAX));
        const uInt inBefore = m_zlib.avail_in;
        const uInt outBefore = m_zlib.avail_out;
        const int result = inflate(&m_zlib, Z_NO_FLUSH);
        FrameStep step;
        step.consumed = inBefore - m_zlib.avail_in;
        step.produced = outBefore - m_zlib.avail_out;
        step.ended = result == Z_STREAM_END;
        // Z_BUF_ERROR, meaning zlib could make no progress, is not damage; a cut-off member is
        // judged by FramedDecoder once input has ended.
        if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_STREAM_ERROR)
            step.damage = Corrupt(m_zlib.msg ? m_zlib.msg : "invalid deflate data");
        else if (result == Z_MEM_ERROR)
            step.damage = "out of memory while decompressing";
        return step;
    }

    z_stream m_zlib{};
    // Set once inflateInit2 succeeds; it guards the reset path and inflateEnd.
    bool m_ready = false;
};

} // namespace

std::unique_ptr<Decoder> NewGzipDecoder() {
    return std::make_unique<GzipDecoder>();
}

} // namespace vorlik::codec
