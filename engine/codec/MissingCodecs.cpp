// Builds without liblzma and libzstd (the Windows engine): xz and zstd are
// reported missing, so a job names them unavailable rather than copying raw.
#include "Backends.h"

namespace vorlik::codec {

bool XzBuilt() {
    return false;
}
std::unique_ptr<Decoder> NewXzDecoder() {
    return nullptr;
}
std::unique_ptr<Encoder> NewXzEncoder(unsigned) {
    return nullptr;
}

bool ZstdBuilt() {
    return false;
}
std::unique_ptr<Decoder> NewZstdDecoder() {
    return nullptr;
}
std::unique_ptr<Encoder> NewZstdEncoder(uint64_t, unsigned) {
    return nullptr;
}

} // namespace vorlik::codec
