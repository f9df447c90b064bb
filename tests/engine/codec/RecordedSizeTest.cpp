// The decompressed size read from an image file's own records, without
// decompressing it, as the standard tools write them.
#include "CodecStreams.h"
#include "Command.h"
#include "TempDir.h"

#include "codec/RecordedSize.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace codectest;
using testsupport::MustRun;
using testsupport::Quote;
using vorlik::codec::ImageFormat;
using vorlik::codec::ReadRecordedSize;
using vorlik::codec::RecordedSize;

namespace {

struct SizeCase {
    const char* name;
    ImageFormat format;
    const char* tool; // how the image is made from "data" into "image"
    uint64_t dataSize;
    bool random; // incompressible data, for a gzip file too big for an exact ISIZE
    bool known, exact;
    uint64_t recorded;
    friend void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }
};

class RecordedSizeOf : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RecordedSizeOf, IsReadWithoutMovingTheFilePosition) {
    const SizeCase& c = GetParam();
    testsupport::TempDir dir;
    WriteFile(dir / "data", c.random ? RandomData(c.dataSize, 9) : MixedData(c.dataSize, 9));
    MustRun(std::string(c.tool) + " " + Quote((dir / "data").string()) + " > " +
            Quote((dir / "image").string()));
    const int fd = open((dir / "image").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, 5, SEEK_SET), 5);

    const RecordedSize recorded = ReadRecordedSize(fd, c.format);

    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 5);
    close(fd);
    EXPECT_EQ(recorded.known, c.known);
    EXPECT_EQ(recorded.exact, c.exact);
    EXPECT_EQ(recorded.bytes, c.recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Images, RecordedSizeOf,
    ::testing::Values(
        SizeCase{"GzipSmall", ImageFormat::Gzip, "gzip -c", 1 << 20, false, true, true, 1 << 20},
        // ISIZE is the size modulo 2^32: only a lower bound for a file this big.
        SizeCase{"GzipTooBigForExact", ImageFormat::Gzip, "gzip -c", 5 << 20, true, true, false,
                 5 << 20},
        // A file cut short, or with junk after it, ends in bytes that are no
        // trailer: four that claim more than deflate can make of the file.
        SizeCase{"GzipEndingInAnImpossibleSize", ImageFormat::Gzip,
                 "f() { gzip -c \"$1\"; printf '\\377\\377\\377\\177'; }; f", 1 << 20, false, false,
                 false, 0},
        SizeCase{"XzOneStream", ImageFormat::Xz, "xz -c", 1 << 20, false, true, true, 1 << 20},
        SizeCase{"XzBlocksOnThreads", ImageFormat::Xz, "xz -T2 --block-size=65536 -c", 1 << 20,
                 false, true, true, 1 << 20},
        SizeCase{"XzTwoStreams", ImageFormat::Xz, "f() { xz -c \"$1\"; xz -c \"$1\"; }; f", 1 << 20,
                 false, true, true, 2 << 20},
        SizeCase{"ZstdFromAFile", ImageFormat::Zstd, "zstd -c", 1 << 20, false, true, true,
                 1 << 20},
        SizeCase{"ZstdTwoFrames", ImageFormat::Zstd, "f() { zstd -c \"$1\"; zstd -c \"$1\"; }; f",
                 1 << 20, false, true, true, 2 << 20},
        SizeCase{"ZstdWithoutContentSize", ImageFormat::Zstd, "zstd -c <", 1 << 20, false, false,
                 false, 0},
        SizeCase{"RawHasNone", ImageFormat::Raw, "cat", 1000, false, false, false, 0},
        SizeCase{"NotOfTheFormat", ImageFormat::Xz, "cat", 1000, false, false, false, 0}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
