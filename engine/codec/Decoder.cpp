/*
 * Maps an image format to its decoder factory; Raw gives nullptr, and Xz or Zstd give whatever
 * their factories return, which is null in builds without those libraries.
 */
#include "Decoder.h"

#include "Backends.h"

namespace vorlik::codec {

std::unique_ptr<Decoder> Decoder::For(ImageFormat format) {
    switch (format) {
    case ImageFormat::Gzip:
        return NewGzipDecoder();
    case ImageFormat::Xz:
        return NewXzDecoder();
    case ImageFormat::Zstd:
        return NewZstdDecoder();
    case ImageFormat::Raw:
        break;
    }
    return nullptr;
}

} // namespace vorlik::codec
