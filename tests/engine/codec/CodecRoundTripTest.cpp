// Each format's encoder and decoder give back the bytes they were given,
// whatever the pieces the caller feeds them in.
#include "CodecStreams.h"

#include "codec/Decoder.h"
#include "codec/Encoder.h"

#include <gtest/gtest.h>

using namespace codectest;
using vorlik::codec::ImageFormat;

namespace {

// One round trip: the format, the size of the data, the caller's input and output piece sizes, and
// the size pledged to the encoder up front, where 0 means none.
struct RoundTripCase {
    ImageFormat format;
    size_t size;
    size_t inPiece, outPiece; // the caller's pieces, as small as one byte
    uint64_t pledged;
    // Gives each case a readable name in gtest's failure output.
    friend void PrintTo(const RoundTripCase& c, std::ostream* out) {
        *out << vorlik::codec::FormatLabel(c.format) << " " << c.size << " bytes in " << c.inPiece
             << "/" << c.outPiece << (c.pledged ? " pledged" : "");
    }
};

class CodecRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CodecRoundTrip, GivesBackTheSameBytes) {
    const RoundTripCase& c = GetParam();
    const Bytes data = MixedData(c.size);

    const Bytes compressed = EncodeAll(c.format, data, c.inPiece, c.outPiece, c.pledged);
    const Decoded decoded = DecodeAll(c.format, compressed, c.inPiece, c.outPiece);

    EXPECT_EQ(decoded.damage, "");
    EXPECT_TRUE(decoded.streamEnd);
    EXPECT_EQ(decoded.produced, data.size());
    EXPECT_TRUE(decoded.bytes == data);
    if (c.size > 0) {
        // Empty data may still compress to a few bytes, so only non-empty data must shrink.
        EXPECT_LT(compressed.size(), data.size()); // a third zeros, a third text
    }
}

std::vector<RoundTripCase> Cases() {
    std::vector<RoundTripCase> cases;
    for (const ImageFormat format : {ImageFormat::Gzip, ImageFormat::Xz, ImageFormat::Zstd}) {
        // No data: the encoder must still give a complete stream that decodes to nothing.
        cases.push_back({format, 0, 4096, 4096, 0});
        // 3 MiB, with exactly its size pledged.
        cases.push_back({format, 3 << 20, 65536, 65536, 3 << 20});
        // 100,000 bytes, fed and drained one byte at a time.
        cases.push_back({format, 100'000, 1, 1, 0});
        // Odd piece sizes, 7001 bytes in and 13 out, so input and output boundaries rarely line
        // up.
        cases.push_back({format, 1 << 20, 7001, 13, 0});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Formats, CodecRoundTrip, ::testing::ValuesIn(Cases()));

TEST(CodecFactories, GiveNothingForRaw) {
    // Raw images pass through untouched, so neither factory has a codec for them.
    EXPECT_EQ(vorlik::codec::Decoder::For(ImageFormat::Raw), nullptr);
    EXPECT_EQ(vorlik::codec::Encoder::For(ImageFormat::Raw), nullptr);
}

} // namespace
