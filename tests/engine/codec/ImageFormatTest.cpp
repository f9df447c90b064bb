// The format of an image is told by its name's last extension alone.
#include "codec/ImageFormat.h"

#include <gtest/gtest.h>

using vorlik::codec::FormatAvailable;
using vorlik::codec::FormatLabel;
using vorlik::codec::FormatOfName;
using vorlik::codec::ImageFormat;

namespace {

// A file name and the format it must map to.
struct NameCase {
    const char* name;
    ImageFormat format;
};

class FormatOfNameCase : public ::testing::TestWithParam<NameCase> {};

TEST_P(FormatOfNameCase, FollowsTheLastExtension) {
    const NameCase& c = GetParam();
    const std::string utf8 = c.name;
    // Every name here is ASCII, so widening each byte gives the same text, and both overloads must
    // agree on it.
    const std::u16string utf16(utf8.begin(), utf8.end());

    EXPECT_EQ(FormatOfName(utf8), c.format);
    EXPECT_EQ(FormatOfName(utf16), c.format);
}

// The extension's case does not matter (".XZ", ".Zst"). Only the last extension counts, so
// ".gz.img" is raw. An extension on a folder does not count, whether the separator is "/" or "\\".
// ".zstd" is not a known extension, a bare name "xz" has no dot, and the empty name is raw.
INSTANTIATE_TEST_SUITE_P(Names, FormatOfNameCase,
                         ::testing::Values(NameCase{"/images/card.img.gz", ImageFormat::Gzip},
                                           NameCase{"/images/card.img.XZ", ImageFormat::Xz},
                                           NameCase{"card.Zst", ImageFormat::Zstd},
                                           NameCase{"backup.gz", ImageFormat::Gzip},
                                           NameCase{"/images/card.img", ImageFormat::Raw},
                                           NameCase{"/images/card.gz.img", ImageFormat::Raw},
                                           NameCase{"/images.xz/card", ImageFormat::Raw},
                                           NameCase{"C:\\images.zst\\card", ImageFormat::Raw},
                                           NameCase{"/images/card.zstd", ImageFormat::Raw},
                                           NameCase{"/images/xz", ImageFormat::Raw},
                                           NameCase{"", ImageFormat::Raw}));

TEST(FormatOfName, IgnoresNonAsciiLookalikes) {
    // U+FF58 FULLWIDTH LATIN SMALL LETTER X, then 'z'.
    EXPECT_EQ(FormatOfName(std::u16string(u"card.\uff58z")), ImageFormat::Raw);
    // Its low byte would read as 'X' (0x58) if units were cut to bytes.
    EXPECT_EQ(FormatOfName(std::u16string(u"card.\uff58Z")), ImageFormat::Raw);
}

// CodecStreams uses these labels as the names of the standard tools.
TEST(FormatLabels, NameEachFormat) {
    EXPECT_STREQ(FormatLabel(ImageFormat::Raw), "raw");
    EXPECT_STREQ(FormatLabel(ImageFormat::Gzip), "gzip");
    EXPECT_STREQ(FormatLabel(ImageFormat::Xz), "xz");
    EXPECT_STREQ(FormatLabel(ImageFormat::Zstd), "zstd");
}

// Raw included, each format must be available; a build without one of the codecs fails here.
TEST(FormatAvailability, HasEveryFormatInThisBuild) {
    for (const ImageFormat format :
         {ImageFormat::Raw, ImageFormat::Gzip, ImageFormat::Xz, ImageFormat::Zstd})
        EXPECT_TRUE(FormatAvailable(format)) << FormatLabel(format);
}

} // namespace
