// This engine has zlib alone: a gzip image is a format it handles, an xz or
// zstd image fails the restore with its text before the target is opened,
// never as a copy of the compressed bytes.
#include "JobRecorder.h"
#include "TempDir.h"

#include "codec/ImageFormat.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace testsupport;
using vorlik::codec::FormatAvailable;
using vorlik::codec::ImageFormat;
namespace fs = std::filesystem;

namespace {

TEST(MissingFormat, OnlyGzipIsBuiltIn) {
    EXPECT_TRUE(FormatAvailable(ImageFormat::Gzip));
    EXPECT_FALSE(FormatAvailable(ImageFormat::Xz));
    EXPECT_FALSE(FormatAvailable(ImageFormat::Zstd));
}

struct MissingCase {
    const char* name;
    const char* label;
};

class MissingFormatRestore : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingFormatRestore, FailsWithItsTextBeforeTheTargetIsOpened) {
    TempDir dir;
    const fs::path image = dir / GetParam().name;
    std::ofstream(image, std::ios::binary) << "compressed bytes";
    JobRecorder job;

    // No such disk: had the job gone on to the target, it would fail to open it.
    EXPECT_EQ(job.Run(Wide(image), u"\\\\.\\PHYSICALDRIVE77", nullptr), 0);

    EXPECT_EQ(job.Texts(JOBMSG_LOG_TEXT),
              (std::vector<std::string>{"Error 1: Cannot open the file to be repaired. The "
                                        "image file " +
                                        Narrow(Wide(image)) + " is " + GetParam().label +
                                        "-compressed, and this build of the engine cannot read "
                                        "or write that format."}));
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, MissingFormatRestore,
                         ::testing::Values(MissingCase{"disk.img.xz", "xz"},
                                           MissingCase{"disk.img.ZST", "zstd"}),
                         [](const auto& param) { return std::string(param.param.label); });

} // namespace
