// Compressed images (.img.gz, .img.xz, .img.zst) through tolvane-cli on loop
// disks the test attaches, with images the standard tools make and read:
// clone into them and restore from them byte for byte, verify their
// decompressed bytes, refuse one too large for its target, and fail on
// damage, never reporting it as a success.
#include "CliRunner.h"
#include "Command.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace clitest;
using testsupport::LoopDisk;
using testsupport::Quote;
using testsupport::RunCommand;
namespace fs = std::filesystem;

// Several of the check's 4 MiB chunks, the last one partial.
constexpr uint64_t kDiskSize = (12 << 20) + (64 << 10);

struct Format {
    const char* ending; // of the image's name, after ".img."
    const char* label;  // as the texts name it
    const char* tool;   // the standard tool: "-c" compresses, "-dc" decompresses
};

const Format kGzip{"gz", "gzip", "gzip"};
const Format kXz{"xz", "xz", "xz -T0"};
const Format kZstd{"zst", "zstd", "zstd -q"};

void PrintTo(const Format& format, std::ostream* out) {
    *out << format.label;
}

class CliCompressed : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        for (const char* tool : {"gzip", "xz", "zstd"}) {
            if (RunCommand(std::string("command -v ") + tool).exitCode != 0)
                GTEST_SKIP() << tool << " missing";
        }
    }
    // Compressed by the standard tool, from a file: the tools record the
    // decompressed size where their format can.
    fs::path Compressed(const fs::path& raw, const Format& format, const std::string& name) {
        const fs::path image = m_dir / (name + ".img." + format.ending);
        testsupport::MustRun(std::string(format.tool) + " -c " + Quote(raw.string()) + " > " +
                             Quote(image.string()));
        return image;
    }

    testsupport::TempDir m_dir;
};

class CliCompressedFormat : public CliCompressed, public ::testing::WithParamInterface<Format> {};

TEST_P(CliCompressedFormat, ClonesAndRestoresByteForByteAndVerifiesTheDecompressedBytes) {
    const Format& format = GetParam();
    testsupport::WritePatternFile(m_dir / "source.raw", kDiskSize);
    LoopDisk source(m_dir / "source.raw", "");
    LoopDisk target(m_dir / "target.raw", kDiskSize, "");
    const std::string raw = source.BackingFile().string();
    const QString rawSha = Sha256Of(raw);

    const QString image = Q(m_dir / (std::string("copy.img.") + format.ending));
    const CliRun clone =
        RunCli({"clone", Q(source.Device()), image, "--yes", "--verify", "--json"});
    ASSERT_EQ(clone.status, 0) << clone.err;
    // The standard tool reads it back to the disk's bytes.
    const auto read = RunCommand(std::string(format.tool) + " -dc " + Quote(image.toStdString()) +
                                 " | cmp - " + Quote(raw));
    EXPECT_EQ(read.exitCode, 0) << read.output;
    const QJsonObject cloned = clone.Result();
    EXPECT_EQ(cloned["bytesWritten"].toInteger(), static_cast<qint64>(kDiskSize));
    EXPECT_EQ(cloned["verify"]["sha256"].toString(), rawSha);
    // Its checksum file gives the bytes as stored, which sha256sum -c checks.
    const QString storedSha = Sha256Of(image.toStdString());
    EXPECT_EQ(cloned["verify"]["storedSha256"].toString(), storedSha);
    const auto check =
        RunCommand("cd " + Quote(m_dir.Path().string()) + " && sha256sum -c " +
                   Quote(fs::path(image.toStdString()).filename().string()) + ".sha256");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const fs::path made = Compressed(raw, format, "made");
    const CliRun restore = RunCli({"restore", Q(made), Q(target.Device()), "--yes", "--verify"});
    ASSERT_EQ(restore.status, 0) << restore.err;
    EXPECT_TRUE(SameBytes(raw, target.BackingFile().string(), kDiskSize));
    EXPECT_TRUE(restore.out.contains("12.06 MB in image file '" + Q(made) +
                                     "' have been restored to the disk/drive successfully!"))
        << restore.out;
    // Both sizes are said, and the digest says which bytes it is of.
    const QRegularExpression sizes(
        QRegularExpression::escape(
            QString("The image file '%1' is %2-compressed: ").arg(Q(made), format.label)) +
        "[0-9.]+ KB in the file, 12\\.06 MB decompressed\\.");
    EXPECT_TRUE(restore.out.contains(sizes)) << restore.out;
    EXPECT_TRUE(
        restore.out.contains("SHA-256 of the decompressed bytes of '" + Q(made) + "': " + rawSha))
        << restore.out;
    EXPECT_TRUE(testsupport::CanOpenExclusively(target.Device()));

    const CliRun verify = RunCli({"verify", Q(made), Q(target.Device()), "--json"});
    EXPECT_EQ(verify.status, 0) << verify.err;
    EXPECT_EQ(verify.Result()["verify"]["bytes"].toInteger(), static_cast<qint64>(kDiskSize));
    EXPECT_EQ(verify.Result()["verify"]["storedSha256"].toString(), Sha256Of(made.string()));
}

INSTANTIATE_TEST_SUITE_P(Formats, CliCompressedFormat, ::testing::Values(kGzip, kXz, kZstd),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// Each damaged image fails the restore and the check with the damaged
// text, and the restore's status is the failure's, never success.
TEST_F(CliCompressed, DamagedImagesFailTheRestoreAndTheCheck) {
    testsupport::WritePatternFile(m_dir / "data.raw", 2 << 20);
    LoopDisk target(m_dir / "target.raw", 4 << 20, "");
    const auto cut = [](const fs::path& image) {
        fs::resize_file(image, fs::file_size(image) - 100);
    };
    const auto flip = [](const fs::path& image) {
        std::fstream io(image, std::ios::in | std::ios::out | std::ios::binary);
        const auto middle = static_cast<std::streamoff>(fs::file_size(image) / 2);
        io.seekg(middle);
        const char old = static_cast<char>(io.get());
        io.seekp(middle);
        io.put(static_cast<char>(old ^ 0x10));
    };
    const auto append = [](const fs::path& image) {
        std::ofstream(image, std::ios::binary | std::ios::app) << "trailing garbage";
    };
    const struct {
        const char* name;
        Format format;
        void (*damage)(const fs::path&);
        const char* why;
        // Not one byte decompresses: refused before the question, nothing written.
        bool refused;
    } cases[] = {
        {"truncated xz", kXz, +cut, "the image ends before its compressed data does", false},
        {"truncated zstd", kZstd, +cut, "the image ends before its compressed data does", false},
        {"flipped byte in gzip", kGzip, +flip, "", false},
        {"flipped byte in xz", kXz, +flip, "", false},
        {"flipped byte in zstd", kZstd, +flip, "", true},
        {"trailing garbage after xz", kXz, +append, "trailing data after the compressed image",
         false},
        {"trailing garbage after zstd", kZstd, +append, "trailing data after the compressed image",
         false},
    };
    for (const auto& c : cases) {
        const fs::path image = Compressed(m_dir / "data.raw", c.format, "damaged");
        c.damage(image);
        const CliRun restore =
            RunCli({"restore", Q(image), Q(target.Device()), "--yes", "--verify", "--json"});
        EXPECT_EQ(restore.status, 1) << c.name << "\n" << restore.err;
        EXPECT_EQ(restore.Result()["status"].toString(), "failure") << c.name;
        EXPECT_TRUE(restore.err.contains("is damaged: " + QString(c.why))) << c.name << restore.err;
        EXPECT_TRUE(restore.err.contains(", at decompressed byte offset ")) << c.name;
        EXPECT_EQ(restore.err.contains("Warning 6"), !c.refused) << c.name << restore.err;
        EXPECT_EQ(restore.err.contains("Fail to restore image data to"), !c.refused) << c.name;
        // The bytes before the damage are on the disk, and the damage may
        // have begun well before where it was found.
        EXPECT_EQ(restore.err.contains("' holds the image's first "), !c.refused)
            << c.name << restore.err;
        EXPECT_EQ(restore.err.contains("which can come long after it began"), !c.refused) << c.name;

        const CliRun verify = RunCli({"verify", Q(image), Q(m_dir / "data.raw"), "--json"});
        EXPECT_EQ(verify.status, 1) << c.name << "\n" << verify.err;
        EXPECT_EQ(verify.Result()["verify"]["status"].toString(), "failed") << c.name;
        EXPECT_TRUE(
            verify.err.contains("The image file '" + Q(image) + "' is damaged: " + QString(c.why)))
            << c.name << verify.err;
        fs::remove(image);
    }

    // Raw bytes under a compressed name are no image of that kind.
    fs::copy_file(m_dir / "data.raw", m_dir / "raw.img.xz");
    const CliRun raw = RunCli({"restore", Q(m_dir / "raw.img.xz"), Q(target.Device()), "--yes"});
    EXPECT_EQ(raw.status, 1) << raw.err;
    EXPECT_TRUE(raw.err.contains("is damaged: the image is not xz data")) << raw.err;
    const CliRun verify = RunCli({"verify", Q(m_dir / "raw.img.xz"), Q(m_dir / "data.raw")});
    EXPECT_EQ(verify.status, 1);
    EXPECT_TRUE(verify.err.contains("is damaged: the image is not xz data")) << verify.err;
}

// Raw bytes under a compressed name cannot be restored: they are refused
// with the format's own words before the overwrite question.
TEST_F(CliCompressed, RawBytesUnderACompressedNameAreRefusedBeforeTheQuestion) {
    testsupport::WritePatternFile(m_dir / "data.raw", 2 << 20);
    testsupport::WritePatternFile(m_dir / "target.raw", 4 << 20);
    LoopDisk target(m_dir / "target.raw", "");
    const QString targetSha = Sha256Of(target.BackingFile().string());
    for (const Format& format : {kGzip, kXz, kZstd}) {
        const fs::path image = m_dir / (std::string("raw.img.") + format.ending);
        fs::copy_file(m_dir / "data.raw", image, fs::copy_options::overwrite_existing);

        const CliRun run = RunCli({"restore", Q(image), Q(target.Device()), "--yes"});

        EXPECT_EQ(run.status, 1) << format.label << run.err;
        EXPECT_TRUE(
            run.err.contains(QString("is damaged: the image is not %1 data").arg(format.label)))
            << format.label << run.err;
        EXPECT_FALSE(run.err.contains("Warning 6")) << format.label << run.err;
        EXPECT_FALSE(run.err.contains("compressed:")) << format.label << run.err;
        EXPECT_EQ(Sha256Of(target.BackingFile().string()), targetSha) << format.label;
    }
}

// A gzip file's recorded size is its last four bytes. One cut short, or
// with junk after it, ends in bytes that claim far more than the target
// takes: it is refused as damaged, not as too large, and nothing is asked.
TEST_F(CliCompressed, ADamagedGzipImageIsRefusedAsDamagedNotAsTooLarge) {
    // Incompressible, so that the file is large enough for any claim up to
    // 2^32 to be one deflate could have made of it.
    testsupport::MustRun("head -c 6291456 /dev/urandom > " + Quote((m_dir / "data.raw").string()));
    testsupport::WritePatternFile(m_dir / "target.raw", 4 << 20);
    LoopDisk target(m_dir / "target.raw", "");
    const QString targetSha = Sha256Of(target.BackingFile().string());
    const auto endInClaim = [](const fs::path& image) {
        std::fstream io(image, std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(static_cast<std::streamoff>(fs::file_size(image) - 4));
        io.write("\x8e\x2b\xde\x8d", 4); // 2,380,053,390 bytes, little-endian
    };
    const auto cutInHalf = [&](const fs::path& image) {
        fs::resize_file(image, fs::file_size(image) / 2);
        endInClaim(image);
    };
    const auto appendJunk = [&](const fs::path& image) {
        std::ofstream(image, std::ios::binary | std::ios::app) << std::string(4096, 'j');
        endInClaim(image);
    };
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* why;
    } cases[] = {
        {"cut in half", cutInHalf, "is damaged: the image ends before its compressed data does"},
        {"junk appended", appendJunk, "is damaged: trailing data after the compressed image"},
    };
    for (const auto& c : cases) {
        const fs::path image = Compressed(m_dir / "data.raw", kGzip, "damaged");
        c.damage(image);

        const CliRun run = RunCli({"restore", Q(image), Q(target.Device()), "--yes"});

        EXPECT_EQ(run.status, 1) << c.name << run.err;
        EXPECT_TRUE(run.err.contains(c.why)) << c.name << run.err;
        EXPECT_FALSE(run.err.contains("too small")) << c.name << run.err;
        EXPECT_FALSE(run.err.contains("Warning 6")) << c.name << run.err;
        EXPECT_EQ(Sha256Of(target.BackingFile().string()), targetSha) << c.name;
        fs::remove(image);
    }
}

// Random bytes grow a little when compressed: the restore's verdict holds
// the bytes written against the decompressed size, not the file's.
TEST_F(CliCompressed, AnImageLargerThanItsDecompressedBytesRestoresAsASuccess) {
    testsupport::MustRun("head -c 2097152 /dev/urandom > " + Quote((m_dir / "data.raw").string()));
    LoopDisk target(m_dir / "target.raw", 4 << 20, "");
    const fs::path image = Compressed(m_dir / "data.raw", kGzip, "random");
    ASSERT_GT(fs::file_size(image), uint64_t{2} << 20);

    const CliRun run = RunCli({"restore", Q(image), Q(target.Device()), "--yes", "--json"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Result()["status"].toString(), "success");
    EXPECT_EQ(run.Result()["bytesWritten"].toInteger(), qint64{2} << 20);
    EXPECT_TRUE(SameBytes((m_dir / "data.raw").string(), target.Device(), 2 << 20));
}

// The decompressed size a file records is held against the target before
// the overwrite question; where none is recorded the restore runs and
// fails at the target's end.
TEST_F(CliCompressed, AnImageLargerThanItsTargetIsRefusedBeforeAnyWrite) {
    testsupport::WritePatternFile(m_dir / "data.raw", 8 << 20);
    testsupport::WritePatternFile(m_dir / "target.raw", 4 << 20);
    LoopDisk target(m_dir / "target.raw", "");
    const QString targetSha = Sha256Of(target.BackingFile().string());
    for (const Format& format : {kGzip, kXz, kZstd}) {
        const fs::path image = Compressed(m_dir / "data.raw", format, "large");
        const CliRun run = RunCli({"restore", Q(image), Q(target.Device()), "--yes"});
        EXPECT_EQ(run.status, 1) << format.label << run.err;
        EXPECT_TRUE(run.err.contains("is too small for this image: decompressed, the image file "
                                     "holds 8,388,608 bytes (8.00 MB), the drive or disk "
                                     "4,194,304 bytes (4.00 MB). Nothing was written."))
            << format.label << run.err;
        EXPECT_FALSE(run.err.contains("Warning 6")) << format.label;
        EXPECT_EQ(Sha256Of(target.BackingFile().string()), targetSha) << format.label;
    }

    // zstd from a pipe records no size: the restore runs and fails.
    const fs::path unsized = m_dir / "unsized.img.zst";
    testsupport::MustRun("cat " + Quote((m_dir / "data.raw").string()) + " | zstd -q -c > " +
                         Quote(unsized.string()));
    const CliRun run = RunCli({"restore", Q(unsized), Q(target.Device()), "--yes", "--json"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.Result()["status"].toString(), "failure");
    EXPECT_TRUE(run.err.contains("failed at byte offset 4194304.")) << run.err;
    EXPECT_TRUE(run.err.contains("Fail to restore image data to")) << run.err;
    EXPECT_TRUE(SameBytes((m_dir / "data.raw").string(), target.BackingFile().string(), 4 << 20));
}

} // namespace
