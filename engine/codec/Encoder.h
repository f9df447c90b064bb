// Streaming compression into an image file; the output carries the format's
// own checksum (gzip CRC32, xz CRC64, zstd content checksum).
#pragma once

#include "CodecStep.h"
#include "ImageFormat.h"

#include <cstdint>
#include <memory>

namespace vorlik::codec {

class Encoder {
  public:
    // nullptr for Raw or a format this build lacks. `threads` 0 = all cores
    // (gzip is single-threaded). `pledgedSize` 0 = unknown; a known size is
    // recorded where the format can (the zstd frame header).
    static std::unique_ptr<Encoder> For(ImageFormat format, uint64_t pledgedSize = 0,
                                        unsigned threads = 0);
    virtual ~Encoder() = default;

    virtual CodecStep Encode(const void* in, size_t inSize, void* out, size_t outSize) = 0;

    // Called after the last input until streamEnd; writes the stream's end.
    // A stopped job never calls it, so its image does not decompress as if
    // complete.
    virtual CodecStep Finish(void* out, size_t outSize) = 0;
};

} // namespace vorlik::codec
