// xz through liblzma's multithreaded decoder, one stream at a time.
#include "Backends.h"
#include "DamageTexts.h"
#include "FramedDecoder.h"

#include <algorithm>
#include <cstring>
#include <lzma.h>

namespace vorlik::codec {

namespace {

// Above this the decoder works single-threaded, keeping a job well under
// 256 MiB; a stream is decoded whatever its dictionary needs.
constexpr uint64_t kThreadedMemoryLimit = 160ull << 20;

// Turns a liblzma failure into the text reported. Bad data, headers and options go through
// Corrupt, while a shortage of memory or a memory limit is reported plainly as a resource problem
// rather than as damage.
std::string LzmaDamage(lzma_ret result) {
    switch (result) {
    case LZMA_DATA_ERROR:
        return Corrupt("xz data or checksum invalid");
    case LZMA_FORMAT_ERROR:
        return Corrupt("xz stream header invalid");
    case LZMA_OPTIONS_ERROR:
        return Corrupt("unsupported xz options");
    case LZMA_MEM_ERROR:
        return "out of memory while decompressing";
    case LZMA_MEMLIMIT_ERROR:
        return "the image needs more memory to decompress than allowed";
    default:
        return Corrupt("liblzma error " + std::to_string(static_cast<int>(result)));
    }
}

class XzDecoder final : public FramedDecoder {
  public:
    // The 6 equals the number of bytes IsStreamStart compares against the xz magic.
    XzDecoder() : FramedDecoder(6, "xz", true) {}
    ~XzDecoder() override { lzma_end(&m_lzma); }

  private:
    bool IsStreamStart(const unsigned char* bytes) const override {
        static constexpr unsigned char kMagic[6] = {0xfd, '7', 'z', 'X', 'Z', 0x00};
        return std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
    }

    std::string StartStream() override {
        // Each stream gets a fresh decoder: the previous one is freed and the struct reset before
        // lzma_stream_decoder_mt, so concatenated streams share no state. On the first call this
        // frees a still-initial stream.
        lzma_end(&m_lzma);
        m_lzma = LZMA_STREAM_INIT;
        lzma_mt options{};
        // lzma_cputhreads gives 0 when it cannot tell, so max keeps at least one thread.
        options.threads = std::max(1u, lzma_cputhreads());
        options.memlimit_threading = kThreadedMemoryLimit;
        // With no hard stop, a stream whose needs pass the threading limit is decoded in one
        // thread instead of failing.
        options.memlimit_stop = UINT64_MAX;
        // Concatenated streams and their padding are walked by the base.
        options.flags = 0;
        const lzma_ret result = lzma_stream_decoder_mt(&m_lzma, &options);
        return result == LZMA_OK ? std::string() : LzmaDamage(result);
    }

    FrameStep DecodeStream(const unsigned char* in, size_t inSize, unsigned char* out,
                           size_t outSize, bool inputEnded) override {
        m_lzma.next_in = in;
        m_lzma.avail_in = inSize;
        m_lzma.next_out = out;
        m_lzma.avail_out = outSize;
        // LZMA_FINISH once the input has ended, so a stream cut short shows up as LZMA_BUF_ERROR
        // instead of waiting for more input.
        const lzma_ret result = lzma_code(&m_lzma, inputEnded ? LZMA_FINISH : LZMA_RUN);
        FrameStep step;
        step.consumed = inSize - m_lzma.avail_in;
        step.produced = outSize - m_lzma.avail_out;
        step.ended = result == LZMA_STREAM_END;
        // LZMA_BUF_ERROR means no progress was possible. Before the input ends, that only asks for
        // more input or output room. After the end, it means the stream is truncated.
        if (result == LZMA_BUF_ERROR)
            step.damage = inputEnded ? kTextTruncated : std::string();
        else if (result != LZMA_OK && result != LZMA_STREAM_END)
            step.damage = LzmaDamage(result);
        return step;
    }

    lzma_stream m_lzma = LZMA_STREAM_INIT;
};

} // namespace

bool XzBuilt() {
    return true;
}

std::unique_ptr<Decoder> NewXzDecoder() {
    return std::make_unique<XzDecoder>();
}

} // namespace vorlik::codec
