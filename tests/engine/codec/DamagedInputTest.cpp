// A damaged compressed image is reported as damaged, never as complete: cut
// short, a byte changed, garbage after its end, or not of its format at all.
#include "CodecStreams.h"
#include "Command.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace codectest;
using testsupport::MustRun;
using testsupport::Quote;
using vorlik::codec::ImageFormat;

namespace {

enum class Harm { CutShort, ByteFlipped, GarbageAfter, ZerosAfter, RawBytes, Empty };

struct DamageCase {
    ImageFormat format;
    Harm harm;
    const char* says; // part of the damage text
    friend void PrintTo(const DamageCase& c, std::ostream* out) {
        *out << vorlik::codec::FormatLabel(c.format) << " harm " << static_cast<int>(c.harm);
    }
};

Bytes Harmed(Bytes image, const Bytes& data, Harm harm) {
    switch (harm) {
    case Harm::CutShort:
        image.resize(image.size() / 2);
        break;
    case Harm::ByteFlipped:
        image[image.size() / 2] ^= 0x10;
        break;
    case Harm::GarbageAfter:
        for (const char c : std::string("not an image"))
            image.push_back(static_cast<unsigned char>(c));
        break;
    case Harm::ZerosAfter:
        image.insert(image.end(), 3, 0);
        break;
    case Harm::RawBytes:
        return data;
    case Harm::Empty:
        return {};
    }
    return image;
}

class DamagedInput : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedInput, IsReportedAsDamageNeverAsComplete) {
    const DamageCase& c = GetParam();
    testsupport::TempDir dir;
    const Bytes data = MixedData(1 << 20, 3);
    WriteFile(dir / "data", data);
    MustRun(ToolOf(c.format) + " -c < " + Quote((dir / "data").string()) + " > " +
            Quote((dir / "image").string()));

    const Decoded decoded = DecodeAll(c.format, Harmed(ReadFile(dir / "image"), data, c.harm));

    EXPECT_FALSE(decoded.streamEnd);
    EXPECT_NE(decoded.damage.find(c.says), std::string::npos) << decoded.damage;
    EXPECT_EQ(decoded.produced, decoded.bytes.size());
    // What came before the damage is the image's start; a changed byte may
    // spoil output before its checksum tells.
    if (c.harm != Harm::ByteFlipped) {
        EXPECT_TRUE(std::equal(decoded.bytes.begin(), decoded.bytes.end(), data.begin()));
    }
}

std::vector<DamageCase> Cases() {
    std::vector<DamageCase> cases;
    for (const ImageFormat format : {ImageFormat::Gzip, ImageFormat::Xz, ImageFormat::Zstd}) {
        cases.push_back({format, Harm::CutShort, "ends before"});
        cases.push_back({format, Harm::ByteFlipped, "corrupt"});
        cases.push_back({format, Harm::GarbageAfter, "trailing data"});
        // Three zero bytes are no valid xz padding, and no padding at all elsewhere.
        cases.push_back({format, Harm::ZerosAfter, "trailing data"});
        cases.push_back({format, Harm::Empty, "ends before"});
    }
    cases.push_back({ImageFormat::Gzip, Harm::RawBytes, "is not gzip"});
    cases.push_back({ImageFormat::Xz, Harm::RawBytes, "is not xz"});
    cases.push_back({ImageFormat::Zstd, Harm::RawBytes, "is not zstd"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Images, DamagedInput, ::testing::ValuesIn(Cases()));

TEST(XzPadding, OfWholeFourByteGroupsIsNoDamage) {
    const Bytes data = MixedData(200'000, 5);
    Bytes image = EncodeAll(ImageFormat::Xz, data);
    image.insert(image.end(), 8, 0);

    const Decoded decoded = DecodeAll(ImageFormat::Xz, image);

    EXPECT_EQ(decoded.damage, "");
    EXPECT_TRUE(decoded.streamEnd);
    EXPECT_TRUE(decoded.bytes == data);
}

} // namespace
