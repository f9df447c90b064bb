// What every encoder shares: encoding and finishing are one library call,
// told apart by whether the stream is to end.
#pragma once

#include "Encoder.h"

namespace vorlik::codec {

class StreamEncoder : public Encoder {
  public:
    CodecStep Encode(const void* in, size_t inSize, void* out, size_t outSize) final {
        return Code(in, inSize, out, outSize, false);
    }
    CodecStep Finish(void* out, size_t outSize) final {
        return Code(nullptr, 0, out, outSize, true);
    }

  protected:
    virtual CodecStep Code(const void* in, size_t inSize, void* out, size_t outSize,
                           bool finish) = 0;
};

} // namespace vorlik::codec
