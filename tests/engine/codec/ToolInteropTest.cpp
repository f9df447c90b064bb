// Images the codecs write are read by the standard tools, and images the
// tools write are read by the codecs, concatenated streams included.
#include "CodecStreams.h"
#include "Command.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace codectest;
using testsupport::MustRun;
using testsupport::Quote;
using vorlik::codec::ImageFormat;

namespace {

// Each test gets a fresh temporary folder and 2 MiB of data (2 << 20 bytes), and runs once per
// format.
class ToolInterop : public ::testing::TestWithParam<ImageFormat> {
  protected:
    testsupport::TempDir m_dir;
    const Bytes m_data = MixedData(2 << 20, 7);
    std::string Tool() const { return ToolOf(GetParam()); }
    // Quoted because each path is pasted into a shell command line with redirections.
    std::string Path(const std::string& name) const { return Quote((m_dir / name).string()); }
};

TEST_P(ToolInterop, TheToolReadsWhatTheEncoderWrites) {
    WriteFile(m_dir / "image", EncodeAll(GetParam(), m_data));

    // The tool's own integrity check runs first, before the content is compared.
    MustRun(Tool() + " -t < " + Path("image"));
    MustRun(Tool() + " -dc < " + Path("image") + " > " + Path("out"));

    EXPECT_TRUE(ReadFile(m_dir / "out") == m_data);
}

TEST_P(ToolInterop, TheDecoderReadsWhatTheToolWrites) {
    WriteFile(m_dir / "data", m_data);
    MustRun(Tool() + " -c < " + Path("data") + " > " + Path("image"));

    const Decoded decoded = DecodeAll(GetParam(), ReadFile(m_dir / "image"), 65536, 65536);

    EXPECT_EQ(decoded.damage, "");
    EXPECT_TRUE(decoded.streamEnd);
    EXPECT_TRUE(decoded.bytes == m_data);
}

TEST_P(ToolInterop, TheDecoderReadsConcatenatedStreams) {
    const Bytes second = MixedData(300'000, 8);
    WriteFile(m_dir / "one", m_data);
    WriteFile(m_dir / "two", second);
    // Two complete streams written back to back into one image. The && means the second is only
    // appended after the first compression has succeeded.
    MustRun(Tool() + " -c < " + Path("one") + " > " + Path("image") + " && " + Tool() + " -c < " +
            Path("two") + " >> " + Path("image"));

    const Decoded decoded = DecodeAll(GetParam(), ReadFile(m_dir / "image"), 10'000, 4096);

    Bytes both = m_data;
    // The expected output is both inputs in order, so the decoder must continue past the first
    // stream's end.
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(decoded.damage, "");
    EXPECT_TRUE(decoded.streamEnd);
    EXPECT_TRUE(decoded.bytes == both);
}

// The tool's name becomes each test's name.
INSTANTIATE_TEST_SUITE_P(Formats, ToolInterop,
                         ::testing::Values(ImageFormat::Gzip, ImageFormat::Xz, ImageFormat::Zstd),
                         [](const auto& param) { return ToolOf(param.param); });

} // namespace
