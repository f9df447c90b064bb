// A compressed image is a sequence of streams (gzip members, xz streams,
// zstd frames). This base walks the sequence: it checks each stream's magic
// before the format's decoder sees it, allows between streams only what the
// format allows there, and turns an early end into damage, so each format
// decodes one stream at a time.
#pragma once

#include "Decoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorlik::codec {

class FramedDecoder : public Decoder {
  public:
    CodecStep Decode(const void* in, size_t inSize, void* out, size_t outSize,
                     bool inputEnded) final;
    uint64_t Produced() const final { return m_produced; }

  protected:
    struct FrameStep {
        size_t consumed = 0;
        size_t produced = 0;
        bool ended = false;
        std::string damage;
    };

    // `formatName` names the format in damage texts; `zeroPadding`: zero
    // bytes in multiples of four may stand between and after streams.
    FramedDecoder(size_t magicSize, const char* formatName, bool zeroPadding);

    // True when `bytes` (magicSize of them) begin a stream.
    virtual bool IsStreamStart(const unsigned char* bytes) const = 0;
    // Readies the decoder for a new stream; a non-empty result is a failure.
    virtual std::string StartStream() = 0;
    virtual FrameStep DecodeStream(const unsigned char* in, size_t inSize, unsigned char* out,
                                   size_t outSize, bool inputEnded) = 0;

  private:
    enum class State { First, InStream, Between };

    // Takes the next stream's first bytes; false when the call must return.
    bool TakeStreamStart(const unsigned char*& in, size_t& left, bool inputEnded, CodecStep& step);
    bool FeedHeldBytes(unsigned char* out, size_t outSize, CodecStep& step);
    void SkipPadding(const unsigned char*& in, size_t& left, CodecStep& step);
    // Ends the step with `damage`, which every later call repeats.
    void Fail(CodecStep& step, std::string damage);

    size_t m_magicSize;
    std::string m_formatName;
    bool m_zeroPadding;
    State m_state = State::First;
    std::vector<unsigned char> m_held; // a stream's first bytes, split across calls
    uint64_t m_padding = 0;
    uint64_t m_produced = 0;
    std::string m_damage;
};

} // namespace vorlik::codec
