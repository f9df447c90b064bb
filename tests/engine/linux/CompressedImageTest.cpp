// Compressed images through the engine on real loop disks: a disk cloned
// into IMAGE.img.gz/.xz/.zst is read back by the standard tool, an image the
// tool packed restores byte for byte, damage fails the restore with its
// text, and a stop leaves no image that decompresses as if complete.
#include "Command.h"
#include "JobRecorder.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Sizes are in bytes; kMiB keeps the disk sizes readable.
constexpr uint64_t kMiB = 1024 * 1024;

// One compression tool: its name runs packing (-c), decompression (-dc) and testing (-t), and the
// extension lets the engine tell the format from the image's name.
struct Format {
    const char* tool;
    const char* extension;
    friend void PrintTo(const Format& f, std::ostream* out) { *out << f.tool; }
};
const Format kGzip{"gzip", ".gz"};
const Format kXz{"xz", ".xz"};
const Format kZstd{"zstd", ".zst"};

// Names each instance by its tool, so that test names end in gzip, xz or zstd.
std::string FormatName(const ::testing::TestParamInfo<Format>& param) {
    return param.param.tool;
}

class CompressedImage : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }

    // Patterned data, then zeros: both kinds of stretch a disk holds.
    fs::path MakeData(const std::string& name, uint64_t size) {
        const fs::path data = m_dir / name;
        // With 8 MiB this writes 5 MiB of pattern; resize_file then extends the file with 3 MiB of
        // zeros.
        WritePatternFile(data, size * 5 / 8);
        fs::resize_file(data, size);
        return data;
    }

    fs::path Pack(const Format& format, const fs::path& data) {
        const fs::path image = m_dir / ("packed.img" + std::string(format.extension));
        MustRun(std::string(format.tool) + " -c " + Quote(data.string()) + " > " +
                Quote(image.string()));
        return image;
    }

    // The standard tool's verdict on an image, and its content against `expected`.
    bool ToolReadsAs(const Format& format, const fs::path& image, const fs::path& expected) {
        // Without pipefail the pipeline's status is cmp's, which is zero only when the
        // decompressed stream matches `expected` byte for byte and ends where it ends.
        return RunCommand(std::string(format.tool) + " -dc " + Quote(image.string()) + " | cmp - " +
                          Quote(expected.string()))
                   .exitCode == 0;
    }

    TempDir m_dir;
};

// Adds the Format parameter to the shared fixture, keeping its setup and helpers.
class CompressedFormat : public CompressedImage, public ::testing::WithParamInterface<Format> {};

TEST_P(CompressedFormat, CloneIsReadByTheStandardTool) {
    LoopDisk disk(MakeData("disk.img", 8 * kMiB), "");
    const fs::path image = m_dir / ("clone.img" + std::string(GetParam().extension));
    JobRecorder job;
    // These make the recorder keep every byte the job hands over, and the source size it reports.
    job.AskForWrittenData();
    job.AskForSourceSize();

    EXPECT_EQ(job.Run(fs::path(disk.Device()), image), 1);

    EXPECT_EQ(job.Count(JOBMSG_LOG_TEXT), 0u);
    // The sizes, the counts and the bytes handed to the caller are the
    // disk's, not the file's.
    EXPECT_EQ(job.Value(JOBMSG_SOURCE_SIZE), 8 * kMiB);
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 8 * kMiB);
    // All 8 MiB of uncompressed disk data was handed over, in order.
    EXPECT_EQ(job.written.size(), 8 * kMiB);
    EXPECT_TRUE(job.writtenInOrder);
    // Smaller than the disk shows it was really compressed: 3 MiB of zeros pack to almost nothing.
    EXPECT_LT(fs::file_size(image), 8 * kMiB);
    EXPECT_TRUE(ToolReadsAs(GetParam(), image, disk.BackingFile()));
    // MustRun fails the test if the tool's integrity check fails.
    MustRun(std::string(GetParam().tool) + " -t " + Quote(image.string()));
}

TEST_P(CompressedFormat, ImageOfTheStandardToolRestoresByteForByte) {
    const fs::path data = MakeData("data", 8 * kMiB);
    LoopDisk disk(m_dir / "disk.img", 8 * kMiB, "");
    JobRecorder job;
    job.AskForSourceSize();

    // The tool packed the image; the engine has to decompress it onto the disk.
    EXPECT_EQ(job.Run(Pack(GetParam(), data), fs::path(disk.Device())), 1);

    EXPECT_EQ(job.Count(JOBMSG_LOG_TEXT), 0u);
    // The decompressed size the image records, before anything is written.
    EXPECT_EQ(job.Value(JOBMSG_SOURCE_SIZE), 8 * kMiB);
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 8 * kMiB);
    EXPECT_TRUE(SameContent(data, disk.BackingFile()));
    EXPECT_TRUE(CanOpenExclusively(disk.Device()));
}

TEST_P(CompressedFormat, StoppedCloneLeavesNoCompleteImage) {
    LoopDisk disk(MakeData("disk.img", 32 * kMiB), "");
    const fs::path image = m_dir / ("stopped.img" + std::string(GetParam().extension));
    JobRecorder job;
    // With 32 MiB to copy, the 50th abort query comes before the end.
    job.StopAtQuery(50);

    EXPECT_EQ(job.Run(fs::path(disk.Device()), image), 0);

    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 0u);
    EXPECT_EQ(job.Count(JOBMSG_LOG_TEXT), 0u);
    // Whether the image is missing or cut short, the tool's check must fail.
    EXPECT_NE(RunCommand(std::string(GetParam().tool) + " -t " + Quote(image.string())).exitCode,
              0);
    EXPECT_TRUE(CanOpenExclusively(disk.Device()));
}

INSTANTIATE_TEST_SUITE_P(Formats, CompressedFormat, ::testing::Values(kGzip, kXz, kZstd),
                         FormatName);

TEST_F(CompressedImage, StopDuringARestoreReleasesTheDisk) {
    const fs::path data = MakeData("data", 16 * kMiB);
    LoopDisk disk(m_dir / "disk.img", 16 * kMiB, "");
    JobRecorder job;
    job.StopAtQuery(5);

    // xz is used here; the stop comes at the fifth abort query.
    EXPECT_EQ(job.Run(Pack(kXz, data), fs::path(disk.Device())), 0);

    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 0u);
    EXPECT_EQ(job.Count(JOBMSG_LOG_TEXT), 0u);
    EXPECT_TRUE(CanOpenExclusively(disk.Device()));
}

TEST_F(CompressedImage, LargerThanTheDiskFailsAtTheDisksEnd) {
    const fs::path data = MakeData("data", 6 * kMiB);
    LoopDisk disk(m_dir / "disk.img", 4 * kMiB, "");
    JobRecorder job;

    // 6 MiB decompressed onto a 4 MiB disk.
    EXPECT_EQ(job.Run(Pack(kZstd, data), fs::path(disk.Device())), 1);

    EXPECT_EQ(job.Texts(JOBMSG_LOG_TEXT),
              (std::vector<std::string>{
                  "Error 2: General error. Disk full while accessing " + disk.Device() + ".",
                  "The write to " + disk.Device() + " failed at byte offset 4194304."}));
    // The count is in decompressed bytes, and stops at the disk's end, 4 MiB.
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 4 * kMiB);
}

// Packed from a pipe, a zstd image records no decompressed size: the engine
// says it does not know rather than give the file's length.
TEST_F(CompressedImage, AnImageWithoutARecordedSizeReportsNone) {
    const fs::path data = MakeData("data", 2 * kMiB);
    LoopDisk disk(m_dir / "disk.img", 4 * kMiB, "");
    const fs::path image = m_dir / "piped.img.zst";
    // Through cat the tool never learns the input's length.
    MustRun("cat " + Quote(data.string()) + " | zstd -c > " + Quote(image.string()));
    JobRecorder job;
    job.AskForSourceSize();

    EXPECT_EQ(job.Run(image, fs::path(disk.Device())), 1);

    // 0 stands for "unknown"; the bytes actually restored are still counted.
    EXPECT_EQ(job.Value(JOBMSG_SOURCE_SIZE), 0u);
    EXPECT_EQ(job.Value(JOBMSG_TOTAL_BYTES), 2 * kMiB);
}

// A copy between two files copies bytes as they are, whatever the names.
TEST_F(CompressedImage, FileToFileCopiesBytesAsTheyAre) {
    const fs::path data = MakeData("data.img", 1 * kMiB);
    JobRecorder job;

    // The destination ends in .zst, yet the source is a plain file.
    EXPECT_EQ(job.Run(data, m_dir / "copy.img.zst"), 1);

    EXPECT_TRUE(SameContent(data, m_dir / "copy.img.zst"));
}

// The four kinds of damage, each applied to one image in Harmed.
enum class Harm { CutShort, ByteFlipped, GarbageAfter, RawBytes };

struct DamageCase {
    Format format;
    Harm harm;
    const char* why; // the decoder's reason, in the text
    friend void PrintTo(const DamageCase& c, std::ostream* out) {
        *out << c.format.tool << " " << c.why;
    }
};

class DamagedImage : public CompressedImage, public ::testing::WithParamInterface<DamageCase> {
  protected:
    fs::path Harmed(const fs::path& data) {
        const DamageCase& c = GetParam();
        // RawBytes copies the uncompressed data under an .xz name; every other harm starts from a
        // properly packed image.
        const fs::path image =
            c.harm == Harm::RawBytes ? m_dir / "raw.img.xz" : Pack(c.format, data);
        if (c.harm == Harm::RawBytes)
            fs::copy_file(data, image);
        if (c.harm == Harm::CutShort)
            fs::resize_file(image, fs::file_size(image) / 2);
        if (c.harm == Harm::ByteFlipped)
            MustRun("printf '\\377' | dd of=" + Quote(image.string()) + " bs=1 seek=" +
                    std::to_string(fs::file_size(image) / 2) + " conv=notrunc status=none");
        if (c.harm == Harm::GarbageAfter)
            MustRun("printf 'garbage' >> " + Quote(image.string()));
        return image;
    }
};

TEST_P(DamagedImage, FailsTheRestoreSayingWhyAndWhere) {
    const fs::path data = MakeData("data", 4 * kMiB);
    LoopDisk disk(m_dir / "disk.img", 4 * kMiB, "");
    const fs::path image = Harmed(data);
    JobRecorder job;

    // The return value is not checked; only the texts are.
    job.Run(image, fs::path(disk.Device()));

    const std::vector<std::string> texts = job.Texts(JOBMSG_LOG_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    const std::string start = "Error 2: General error. The image file " + image.string() +
                              " is damaged: " + GetParam().why;
    // rfind with position 0 matches only at the start, so the text must begin with the expected
    // prefix.
    EXPECT_EQ(texts[0].rfind(start, 0), 0u) << texts[0];
    // The text must also say where the damage was found, as a decompressed offset.
    EXPECT_NE(texts[0].find(", at decompressed byte offset "), std::string::npos) << texts[0];
    // The failure shown to the user is the same text that was logged.
    EXPECT_EQ(job.Text(JOBMSG_MESSAGE_BOX), texts[0]);
    EXPECT_TRUE(CanOpenExclusively(disk.Device()));
}

INSTANTIATE_TEST_SUITE_P(
    Images, DamagedImage,
    ::testing::Values(DamageCase{kGzip, Harm::CutShort, "the image ends before"},
                      DamageCase{kXz, Harm::ByteFlipped, "the compressed data is corrupt"},
                      DamageCase{kZstd, Harm::GarbageAfter, "trailing data after"},
                      DamageCase{kXz, Harm::RawBytes, "the image is not xz data"}));

} // namespace
