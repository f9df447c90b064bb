/*
 * Runs the codecs over whole buffers the way a copy loop does, and supplies the data and file
 * helpers the codec tests share. EncodeAll feeds input through Encode until all of it is taken,
 * then calls Finish until the stream ends. DecodeAll feeds the compressed bytes in pieces, flags
 * the last piece, and stops at damage or at the stream's end. Both report a library failure
 * through a gtest expectation and return whatever output was gathered before it. MixedData builds
 * on RandomData, so the same seed always gives the same bytes.
 */
#include "CodecStreams.h"

#include "codec/Decoder.h"
#include "codec/Encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

using vorlik::codec::ImageFormat;

namespace codectest {

// Each byte is the low 8 bits of one mt19937 output, so a seed always gives the same data.
Bytes RandomData(size_t size, uint32_t seed) {
    Bytes data(size);
    std::mt19937 random(seed);
    for (auto& byte : data)
        byte = static_cast<unsigned char>(random());
    return data;
}

Bytes MixedData(size_t size, uint32_t seed) {
    // For size 100,000, third is 33,333: random bytes fill [0, 33333), text fills [33333, 66666),
    // and zeros fill the last 33,334 bytes, including the remainder left by the division.
    const size_t third = size / 3;
    Bytes data = RandomData(third, seed);
    data.resize(size, 0);
    static const std::string kWords = "the quick brown fox jumps over the lazy dog 0123456789\n";
    for (size_t i = third; i < 2 * third; ++i)
        data[i] = static_cast<unsigned char>(kWords[(i * 7 + i / 61) % kWords.size()]);
    return data;
}

Bytes EncodeAll(ImageFormat format, const Bytes& data, size_t inPiece, size_t outPiece,
                uint64_t pledgedSize) {
    // A pledgedSize of 0 passes no size to the encoder.
    auto encoder = vorlik::codec::Encoder::For(format, pledgedSize);
    EXPECT_NE(encoder, nullptr);
    Bytes out;
    if (!encoder)
        return out;
    // One output buffer is reused for every call; only the first step.produced bytes are copied
    // out each time.
    Bytes piece(outPiece);
    size_t at = 0;
    while (at < data.size()) {
        const size_t count = std::min(inPiece, data.size() - at);
        const auto step = encoder->Encode(data.data() + at, count, piece.data(), piece.size());
        EXPECT_EQ(step.damage, "");
        if (!step.damage.empty())
            return out;
        // The encoder may take fewer than count bytes when the output piece fills up; the rest is
        // offered again on the next call.
        at += step.consumed;
        out.insert(out.end(), piece.begin(), piece.begin() + step.produced);
    }
    // Finish is called repeatedly because a small output piece, such as 13 bytes, cannot hold the
    // rest of the stream in one call.
    for (bool ended = false; !ended;) {
        const auto step = encoder->Finish(piece.data(), piece.size());
        EXPECT_EQ(step.damage, "");
        if (!step.damage.empty())
            return out;
        out.insert(out.end(), piece.begin(), piece.begin() + step.produced);
        ended = step.streamEnd;
    }
    return out;
}

Decoded DecodeAll(ImageFormat format, const Bytes& compressed, size_t inPiece, size_t outPiece) {
    Decoded result;
    auto decoder = vorlik::codec::Decoder::For(format);
    EXPECT_NE(decoder, nullptr);
    if (!decoder)
        return result;
    Bytes piece(outPiece);
    size_t at = 0;
    // Bounded: a decoder that neither takes nor gives would otherwise spin.
    for (size_t calls = 0; calls < 10'000'000; ++calls) {
        // Once all the input has been fed, count is 0 and last stays true, so the decoder can keep
        // flushing with no new input.
        const size_t count = std::min(inPiece, compressed.size() - at);
        // For empty compressed input, the very first call already has count 0 and last set to
        // true.
        const bool last = at + count == compressed.size();
        const auto step =
            decoder->Decode(compressed.data() + at, count, piece.data(), piece.size(), last);
        at += step.consumed;
        result.bytes.insert(result.bytes.end(), piece.begin(), piece.begin() + step.produced);
        // damage and streamEnd are copied only here; if the call cap runs out first, both keep
        // their defaults.
        if (!step.damage.empty() || step.streamEnd) {
            result.damage = step.damage;
            result.streamEnd = step.streamEnd;
            break;
        }
    }
    // The decoder's own count, which the tests compare with the bytes actually gathered.
    result.produced = decoder->Produced();
    return result;
}

void WriteFile(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ToolOf(ImageFormat format) {
    // The tool's name is the format's label: "gzip", "xz" or "zstd".
    return vorlik::codec::FormatLabel(format);
}

std::string ExtensionOf(ImageFormat format) {
    switch (format) {
    case ImageFormat::Gzip:
        return ".gz";
    case ImageFormat::Xz:
        return ".xz";
    case ImageFormat::Zstd:
        return ".zst";
    // Raw falls through to the empty extension.
    case ImageFormat::Raw:
        break;
    }
    return "";
}

} // namespace codectest
