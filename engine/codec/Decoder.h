// Streaming decompression of an image file, memory bounded whatever its size.
#pragma once

#include "CodecStep.h"
#include "ImageFormat.h"

#include <cstdint>
#include <memory>

namespace vorlik::codec {

class Decoder {
  public:
    // nullptr for Raw or a format this build lacks.
    static std::unique_ptr<Decoder> For(ImageFormat format);
    virtual ~Decoder() = default;

    // Feeds compressed bytes and takes decompressed ones. `inputEnded` says
    // that `in` holds the last bytes of the file: a stream that has not ended
    // by then is damage, as are bytes after the last stream that the format
    // does not allow there, and a checksum mismatch.
    virtual CodecStep Decode(const void* in, size_t inSize, void* out, size_t outSize,
                             bool inputEnded) = 0;

    // Decompressed bytes produced so far.
    virtual uint64_t Produced() const = 0;
};

} // namespace vorlik::codec
