/*
 * Chooses an encoder by format: `threads` goes to xz and zstd, and `pledgedSize` goes only to
 * zstd. Gzip takes neither, and Raw gives nullptr.
 */
#include "Encoder.h"

#include "Backends.h"

namespace vorlik::codec {

std::unique_ptr<Encoder> Encoder::For(ImageFormat format, uint64_t pledgedSize, unsigned threads) {
    switch (format) {
    case ImageFormat::Gzip:
        return NewGzipEncoder();
    case ImageFormat::Xz:
        return NewXzEncoder(threads);
    case ImageFormat::Zstd:
        return NewZstdEncoder(pledgedSize, threads);
    case ImageFormat::Raw:
        break;
    }
    return nullptr;
}

} // namespace vorlik::codec
