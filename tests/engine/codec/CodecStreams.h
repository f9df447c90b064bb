// Driving the codecs over whole buffers and files in small pieces, as a copy
// loop does, and the data the codec tests compress.
#pragma once

#include "codec/ImageFormat.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace codectest {

using Bytes = std::vector<unsigned char>;

Bytes RandomData(size_t size, uint32_t seed);
// A third random, a third text-like, a third zeros: each codec path is taken.
Bytes MixedData(size_t size, uint32_t seed = 1);

// Compresses `data` fed `inPiece` bytes at a time into `outPiece`-byte
// outputs; fails the test on a library failure.
Bytes EncodeAll(vorlik::codec::ImageFormat format, const Bytes& data, size_t inPiece = 7000,
                size_t outPiece = 3000, uint64_t pledgedSize = 0);

struct Decoded {
    Bytes bytes;
    bool streamEnd = false;
    std::string damage;
    uint64_t produced = 0; // the decoder's own count
};
// Decompresses `compressed` in pieces, the last one flagged as the input's end.
Decoded DecodeAll(vorlik::codec::ImageFormat format, const Bytes& compressed, size_t inPiece = 5000,
                  size_t outPiece = 4096);

void WriteFile(const std::filesystem::path& file, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& file);

// The standard tool of a format: "gzip", "xz", "zstd".
std::string ToolOf(vorlik::codec::ImageFormat format);
// The file-name extension of a format, with its dot.
std::string ExtensionOf(vorlik::codec::ImageFormat format);

} // namespace codectest
