// The codecs of each compressed format. Xz and Zstd are built only where
// their library is; elsewhere a stand-in says they are missing.
#pragma once

#include "Decoder.h"
#include "Encoder.h"

#include <cstdint>
#include <memory>

namespace vorlik::codec {

std::unique_ptr<Decoder> NewGzipDecoder();
std::unique_ptr<Encoder> NewGzipEncoder();

bool XzBuilt();
std::unique_ptr<Decoder> NewXzDecoder();
std::unique_ptr<Encoder> NewXzEncoder(unsigned threads);

bool ZstdBuilt();
std::unique_ptr<Decoder> NewZstdDecoder();
std::unique_ptr<Encoder> NewZstdEncoder(uint64_t pledgedSize, unsigned threads);

} // namespace vorlik::codec
