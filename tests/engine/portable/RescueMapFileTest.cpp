// A rescue's map file through the exported interface, on plain files: a map
// that cannot be used refuses the job before the image is touched, a usable
// one is continued without reading its finished areas again, and a rescue
// that ends complete leaves no map behind.
#include "JobRecorder.h"
#include "MapFile.h"
#include "TempDir.h"

#include "vorlik/Vorlik.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t kSourceSize = 8192;

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kWholeSourceFinished = "0x0 +\n0x0 0x2000 +\n";

struct RefusalCase {
    const char* name;
    std::optional<std::string> map; // none: no map file
    std::optional<std::string> image;
    const char* says;
    friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

class RescueMapRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RescueMapRefused, BeforeTheImageIsTouched) {
    const RefusalCase& c = GetParam();
    TempDir dir;
    WritePatternFile(dir / "source.bin", kSourceSize);
    if (c.map)
        WriteText(dir / "image.img.map", *c.map);
    if (c.image)
        WriteText(dir / "image.img", *c.image);
    JobRecorder job;
    job.AskForRescue(dir / "image.img.map");

    EXPECT_EQ(job.Run(dir / "source.bin", dir / "image.img"), 0);

    ASSERT_EQ(job.Count(JOBMSG_MESSAGE_BOX), 1u);
    const std::string text = job.Text(JOBMSG_MESSAGE_BOX);
    EXPECT_EQ(text.rfind("Error 4: Cannot create the destination file. ", 0), 0u) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 0u);
    if (c.image) {
        EXPECT_EQ(ReadText(dir / "image.img"), *c.image);
    } else {
        EXPECT_FALSE(fs::exists(dir / "image.img"));
    }
    if (c.map) {
        EXPECT_EQ(ReadText(dir / "image.img.map"), *c.map);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RescueMapRefused,
    ::testing::Values(RefusalCase{"OfAnotherSource", "0x0 +\n0x0 0x1000 +\n", "old image",
                                  "is of a source of 4096 bytes, not of"},
                      RefusalCase{"NotAMap", "just some text\n", "old image",
                                  "cannot be read: line 1 is not a current position and status"},
                      RefusalCase{"BlocksWithAGap", "0x0 ?\n0x0 0x1000 +\n0x1100 0xF00 ?\n",
                                  "old image",
                                  "cannot be read: line 3 does not follow the block before it"},
                      RefusalCase{"ImageMissing", kWholeSourceFinished, std::nullopt,
                                  "cannot be continued from its rescue map"},
                      RefusalCase{"ImageShorterThanItsMap", kWholeSourceFinished, "old image",
                                  "it is shorter than its map says it holds"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct MapPathCase {
    const char* name;
    std::function<fs::path(const TempDir&)> mapPath;
    const char* says;
    friend void PrintTo(const MapPathCase& c, std::ostream* out) { *out << c.name; }
};

class RescueMapPathRefused : public ::testing::TestWithParam<MapPathCase> {};

TEST_P(RescueMapPathRefused, BeforeAnythingIsWritten) {
    TempDir dir;
    WritePatternFile(dir / "source.bin", kSourceSize);
    WriteText(dir / "image.img", "old image");
    fs::create_directory(dir / "folder");
    JobRecorder job;
    job.AskForRescue(GetParam().mapPath(dir), 0, false);

    EXPECT_EQ(job.Run(dir / "source.bin", dir / "image.img"), 0);

    ASSERT_EQ(job.Count(JOBMSG_MESSAGE_BOX), 1u);
    EXPECT_NE(job.Text(JOBMSG_MESSAGE_BOX).find(GetParam().says), std::string::npos)
        << job.Text(JOBMSG_MESSAGE_BOX);
    EXPECT_EQ(ReadText(dir / "image.img"), "old image");
    EXPECT_EQ(fs::file_size(dir / "source.bin"), kSourceSize);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RescueMapPathRefused,
    ::testing::Values(MapPathCase{"TheImage", [](const TempDir& d) { return d / "image.img"; },
                                  "would take the place of"},
                      MapPathCase{"TheSource", [](const TempDir& d) { return d / "source.bin"; },
                                  "would take the place of"},
                      MapPathCase{"AFolder", [](const TempDir& d) { return d / "folder"; },
                                  "names something that is not a file"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// An earlier run's image and map: marker bytes stand in the area the map
// says is finished, so that reading it again would show.
class RescueMapContinued : public ::testing::Test {
  protected:
    void SetUp() override {
        WritePatternFile(dir / "source.bin", kSourceSize);
        WriteText(dir / "image.img", std::string(4096, '\xEE'));
        WriteText(dir / "image.img.map", "0x1000 ?\n0x0 0x1000 +\n0x1000 0x1000 ?\n");
    }
    TempDir dir;
    JobRecorder job;
};

TEST_F(RescueMapContinued, ReadsOnlyWhatIsNotFinishedAndLeavesNoMap) {
    job.AskForRescue(dir / "image.img.map");

    EXPECT_EQ(job.Run(dir / "source.bin", dir / "image.img"), 1);

    EXPECT_EQ(job.Count(JOBMSG_MESSAGE_BOX), 0u) << job.Text(JOBMSG_MESSAGE_BOX);
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), kSourceSize);
    const auto image = ReadFileBytes(dir / "image.img");
    ASSERT_EQ(image.size(), kSourceSize);
    for (uint64_t i = 0; i < kSourceSize; ++i)
        ASSERT_EQ(image[i], i < 4096 ? 0xEE : PatternByte(i)) << "at " << i;
    EXPECT_FALSE(fs::exists(dir / "image.img.map"));
}

TEST_F(RescueMapContinued, NotWhenAskedToStartOver) {
    job.AskForRescue(dir / "image.img.map", 0, false);

    EXPECT_EQ(job.Run(dir / "source.bin", dir / "image.img"), 1);

    EXPECT_TRUE(SameContent(dir / "source.bin", dir / "image.img"));
    EXPECT_FALSE(fs::exists(dir / "image.img.map"));
}

} // namespace
