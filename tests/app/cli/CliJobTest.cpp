// clone and restore on loop disks the test attaches: the round trip, the
// refusals before anything is written, and failures that are failures.
#include "CliRunner.h"
#include "Command.h"
#include "FaultyFile.h"
#include "LoopDisk.h"
#include "SmallTmpfs.h"
#include "TempDir.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

namespace {

using namespace clitest;
using testsupport::LoopDisk;
namespace fs = std::filesystem;

constexpr uint64_t kDiskSize = 32 << 20;
const std::string kTwoPartitions = "label: dos\n,12M,L\n,12M,L\n";

class CliJob : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }
    // A disk of pattern bytes under a partition table.
    std::unique_ptr<LoopDisk> PatternDisk(const std::string& name) {
        testsupport::WritePatternFile(m_dir / name, kDiskSize);
        return std::make_unique<LoopDisk>(m_dir / name, kDiskSize, kTwoPartitions);
    }
    std::unique_ptr<LoopDisk> BlankDisk(const std::string& name, uint64_t size = kDiskSize) {
        return std::make_unique<LoopDisk>(m_dir / name, size, "");
    }
    // Clones a 16 MiB disk into `image`; its medium goes away at its first
    // failing read, in a slow unreadable stretch of kGoneStretchSectors.
    // Empty when the fixture cannot run here, with `why` said.
    static constexpr qint64 kGoneStretchSectors = 64;
    struct GoneDiskRun {
        CliRun run;
        QString device;
    };
    std::optional<GoneDiskRun> CloneOfADiskThatGoesAway(const fs::path& image, std::string& why) {
        if (why = testsupport::FuseUnavailable(); !why.empty())
            return std::nullopt;
        testsupport::FaultyFile backing(m_dir / "fuse", 16 << 20,
                                        {{4 << 20, (4 << 20) + kGoneStretchSectors * 512}},
                                        std::chrono::milliseconds(20));
        if (why = backing.Failure(); !why.empty())
            return std::nullopt;
        LoopDisk disk(backing.File(), "--direct-io=on");
        std::thread pull([&] {
            while (backing.FailedReads() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            backing.Kill();
        });
        CliRun run = RunCli({"clone", Q(disk.Device()), Q(image), "--yes", "--json"});
        pull.join();
        return GoneDiskRun{std::move(run), Q(disk.Device())};
    }

    testsupport::TempDir m_dir;
};

class CliRoundTrip : public CliJob, public ::testing::WithParamInterface<bool> {};

TEST_P(CliRoundTrip, CloneThenRestoreGivesTheSourceBytesBack) {
    const bool verify = GetParam();
    const auto source = PatternDisk("source.img");
    const auto target = BlankDisk("target.img");
    const std::string sourceBytes = source->BackingFile().string();
    const QString image = Q(m_dir / "images" / "copy.img");
    QStringList extra{"--yes"};
    if (verify)
        extra << "--verify";

    const CliRun clone = RunCli(QStringList{"clone", Q(source->Device()), image} + extra);
    ASSERT_EQ(clone.status, 0) << clone.err;
    EXPECT_EQ(fs::file_size(image.toStdString()), kDiskSize);
    EXPECT_TRUE(SameBytes(sourceBytes, image.toStdString(), kDiskSize));
    EXPECT_TRUE(clone.out.contains("0 bad source sectors encountered.")) << clone.out;
    EXPECT_TRUE(clone.out.contains("The image file '" + image + "' holds 32.00 MB and uses "))
        << clone.out;
    const QString sha = Sha256Of(sourceBytes);
    EXPECT_EQ(clone.out.contains("SHA-256 of '" + Q(source->Device()) + "': " + sha), verify)
        << clone.out;
    // A verified image has its checksum file, which sha256sum accepts.
    const auto check =
        testsupport::RunCommand("cd " + testsupport::Quote((m_dir / "images").string()) +
                                " && sha256sum -c copy.img.sha256");
    EXPECT_EQ(check.exitCode == 0, verify) << check.output;

    const CliRun restore =
        RunCli(QStringList{"restore", image, Q(target->Device()), "--json"} + extra);
    ASSERT_EQ(restore.status, 0) << restore.err;
    EXPECT_TRUE(SameBytes(sourceBytes, target->BackingFile().string(), kDiskSize));
    const QJsonObject result = restore.Result();
    EXPECT_EQ(result["status"].toString(), "success");
    EXPECT_EQ(result["bytesWritten"].toInteger(), static_cast<qint64>(kDiskSize));
    EXPECT_EQ(result["unreadableSectors"].toInteger(), 0);
    EXPECT_EQ(result["verify"]["sha256"].toString(), verify ? sha : QString());
    EXPECT_TRUE(testsupport::CanOpenExclusively(target->Device()));
    // Progress came as JSON lines before the result, each pass up to 100 percent.
    QMap<QString, int> lastPercent;
    for (const QJsonObject& line : restore.JsonLines()) {
        if (line["event"].toString() == "progress")
            lastPercent[line["phase"].toString()] = line["percent"].toInt();
    }
    EXPECT_EQ(lastPercent.value("restore"), 100);
    EXPECT_EQ(lastPercent.contains("verify"), verify);
    EXPECT_EQ(lastPercent.value("verify", 100), 100);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutVerify, CliRoundTrip, ::testing::Bool(),
                         [](const auto& testCase) { return testCase.param ? "Verify" : "Plain"; });

TEST_F(CliJob, RefusalsSayWhyEndWithTheirStatusAndWriteNothing) {
    const auto source = PatternDisk("source.img");
    const auto mountPoint = source->MountExt4(1, m_dir / "mounted");
    const auto target = PatternDisk("target.img");
    const std::string targetBytes = target->BackingFile().string();
    const QString targetSha = Sha256Of(targetBytes);
    testsupport::WritePatternFile(m_dir / "small.img", 1 << 20);
    testsupport::WritePatternFile(m_dir / "existing.img", 4096);
    testsupport::WritePatternFile(m_dir / "large.img", kDiskSize + 512);
    const QString existingSha = Sha256Of((m_dir / "existing.img").string());
    const QString fresh = Q(m_dir / "fresh.img");
    struct Case {
        const char* name;
        QStringList arguments;
        QByteArray input;
        int status;
        QString error;
    };
    const Case cases[] = {
        {"missing source",
         {"clone", "/dev/no-such-disk", fresh},
         {},
         1,
         "'/dev/no-such-disk' is no drive or disk that Tolvane lists"},
        {"output on its own partition",
         {"clone", Q(source->Partition(1)), Q(mountPoint / "image.img"), "--yes"},
         {},
         1,
         "Error 1: Destination file 'image.img' cannot be outputted to the source disk/drive"},
        {"output on its own whole disk",
         {"clone", Q(source->Device()), Q(mountPoint / "image.img"), "--yes"},
         {},
         1,
         "Error 1: Destination file 'image.img' cannot be outputted to the source disk/drive"},
        {"a disk as the output",
         {"clone", Q(source->Partition(2)), Q(target->Device()), "--yes"},
         {},
         1,
         "is a drive or disk, not an image file."},
        {"existing output answered no",
         {"clone", Q(source->Partition(2)), Q(m_dir / "existing.img")},
         "y\n",
         3,
         "Warning 1: A file named 'existing.img' already exists. Overwrite it? no"},
        {"restore answered no on standard input",
         {"restore", Q(m_dir / "small.img"), Q(target->Device())},
         "yes\n",
         3,
         "Warning 6: All data on destination disk/drive will be overwritten!"},
        {"restore of a missing image",
         {"restore", Q(m_dir / "none.img"), Q(target->Device()), "--yes"},
         {},
         1,
         "'none.img' does not exist! Please select an existing image file!"},
        {"restore of an image larger than the disk",
         {"restore", Q(m_dir / "large.img"), Q(target->Device()), "--yes"},
         {},
         1,
         "is too small for this image: the image file holds"},
        {"restore onto a mounted disk",
         {"restore", Q(m_dir / "small.img"), Q(source->Device()), "--yes"},
         {},
         1,
         "is mounted on " + Q(mountPoint)},
    };
    const QString sourceSha = Sha256Of(source->Partition(2));
    for (const Case& c : cases) {
        const CliRun run = RunCli(c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        EXPECT_TRUE(run.err.contains(c.error)) << c.name << "\n" << run.err;
    }
    EXPECT_FALSE(fs::exists(fresh.toStdString()));
    EXPECT_FALSE(fs::exists(mountPoint / "image.img"));
    EXPECT_EQ(Sha256Of(targetBytes), targetSha);
    EXPECT_EQ(Sha256Of((m_dir / "existing.img").string()), existingSha);
    EXPECT_EQ(Sha256Of(source->Partition(2)), sourceSha);
}

// A terminal on standard input (util-linux script gives one) is asked, and
// only a typed Yes goes on.
TEST_F(CliJob, AQuestionOnATerminalTakesTheTypedAnswer) {
    if (testsupport::RunCommand("command -v script").exitCode != 0)
        GTEST_SKIP() << "script (util-linux) missing";
    testsupport::WritePatternFile(m_dir / "small.img", 1 << 20);
    const auto target = BlankDisk("target.img", 4 << 20);
    const std::string command = std::string(TOLVANE_CLI_PROGRAM) + " restore " +
                                testsupport::Quote((m_dir / "small.img").string()) + " " +
                                testsupport::Quote(target->Device());
    const auto typed = [&](const std::string& answer) {
        return testsupport::RunCommand("printf '" + answer + "\\n' | script -qec " +
                                       testsupport::Quote(command) + " /dev/null");
    };
    for (const char* answer : {"n", "", "maybe"}) {
        const auto run = typed(answer);
        EXPECT_EQ(run.exitCode, 3) << answer << "\n" << run.output;
        EXPECT_NE(run.output.find("Are you sure? [y/N]"), std::string::npos) << run.output;
    }
    const auto untouched = testsupport::ReadFileBytes(target->BackingFile());
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0; }));
    const auto yes = typed("y");
    EXPECT_EQ(yes.exitCode, 0) << yes.output;
    EXPECT_TRUE(SameBytes((m_dir / "small.img").string(), target->Device(), 1 << 20));
}

TEST_F(CliJob, AJobThatBreaksOffFailsWithTheEnginesText) {
    // A full disk under the image: the count stops where the image ends,
    // and the text says where writing failed.
    const auto source = PatternDisk("source.img");
    testsupport::SmallTmpfs full(m_dir / "full", "4m");
    ASSERT_TRUE(full.Mounted());
    const fs::path image = m_dir / "full" / "x.img";
    const CliRun clone =
        RunCli({"clone", Q(source->Device()), Q(image), "--yes", "--verify", "--json"});
    EXPECT_EQ(clone.status, 1);
    EXPECT_TRUE(clone.err.contains("Disk full while accessing")) << clone.err;
    EXPECT_TRUE(clone.err.contains("Fail to clone")) << clone.err;
    EXPECT_TRUE(clone.err.contains("0 bad source sectors encountered.")) << clone.err;
    const auto size = static_cast<qint64>(fs::file_size(image));
    EXPECT_TRUE(clone.err.contains("failed at byte offset " + QString::number(size) + "."))
        << clone.err;
    EXPECT_EQ(clone.Result()["status"].toString(), "failure");
    EXPECT_EQ(clone.Result()["bytesWritten"].toInteger(), size);
    EXPECT_FALSE(clone.Result().contains("verify"));
}

// A disk whose medium goes away mid-clone: the job fails saying so, instead
// of filling the rest of the image as unreadable sectors.
TEST_F(CliJob, ADiskThatStopsAnsweringFailsTheClone) {
    std::string why;
    const auto gone = CloneOfADiskThatGoesAway(m_dir / "x.img", why);
    if (!gone)
        GTEST_SKIP() << why;
    const CliRun& run = gone->run;

    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.err.contains("The source " + gone->device + " disappeared after")) << run.err;
    EXPECT_TRUE(run.err.contains("Fail to clone")) << run.err;
    EXPECT_EQ(run.Result()["status"].toString(), "failure");
}

// A clone keeps what a failing disk gave, filled and counted.
TEST_F(CliJob, UnreadableSectorsOfADiskAreFilledCountedAndSkipTheCheck) {
    if (const std::string why = testsupport::FuseUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::FaultyFile backing(m_dir / "fuse", 4 << 20, {{1 << 20, (1 << 20) + 1024}});
    if (!backing.Failure().empty())
        GTEST_SKIP() << backing.Failure();
    LoopDisk disk(backing.File(), "--direct-io=on");
    const fs::path image = m_dir / "x.img";

    const CliRun run = RunCli(
        {"clone", Q(disk.Device()), Q(image), "--yes", "--verify", "--replace-byte", "0xA5"});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.contains("2 bad source sectors encountered.")) << run.out;
    EXPECT_TRUE(run.out.contains("Verification skipped: 2 unreadable sector(s)")) << run.out;
    const auto bytes = testsupport::ReadFileBytes(image);
    ASSERT_EQ(bytes.size(), 4u << 20);
    EXPECT_EQ(bytes[(1 << 20) + 10], 0xA5);
    EXPECT_EQ(bytes[(1 << 20) + 1024], testsupport::PatternByte((1 << 20) + 1024));
}

// A disk that goes away mid-clone into a compressed image (one pass, no
// rescue): the reads that failed because it was gone are no bad sectors,
// and the image is said to be incomplete, with how much it holds.
TEST_F(CliJob, ADiskThatGoesAwayCountsOnlySectorsThatFailedWhileThere) {
    const fs::path image = m_dir / "x.img.gz";
    std::string why;
    const auto gone = CloneOfADiskThatGoesAway(image, why);
    if (!gone)
        GTEST_SKIP() << why;
    const CliRun& run = gone->run;

    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.err.contains("disappeared after")) << run.err;
    // At most the stretch, which failed while the disk was there.
    EXPECT_LE(run.Result()["unreadableSectors"].toInteger(), kGoneStretchSectors) << run.err;
    EXPECT_TRUE(run.err.contains("The image file '" + Q(image) + "' is incomplete: it holds "))
        << run.err;
    EXPECT_TRUE(run.err.contains(" of the source's 16.00 MB.")) << run.err;
}

// restore --verify, once the target read back equal, holds the image
// against its checksum file; the result says whether one was found and
// what it gave, in its text and its JSON, and only a mismatch fails.
TEST_F(CliJob, RestoreSaysWhetherItsChecksumFileMatched) {
    testsupport::WritePatternFile(m_dir / "small.img", 1 << 20);
    const QString image = Q(m_dir / "small.img");
    const QString sums = Q(m_dir / "SHA256SUMS");
    const auto target = BlankDisk("target.img", 4 << 20);
    const std::string sha = Sha256Of(image.toStdString()).toStdString();
    struct Case {
        const char* name;
        std::optional<std::string> digest; // SHA256SUMS gives for the image; none: no file
        bool verify;
        int exitStatus;
        const char* verifyStatus;
        QJsonObject checksumFile;
        QString line; // on standard output
    };
    const Case cases[] = {
        {"matches",
         sha,
         true,
         0,
         "identical",
         {{"status", "matched"}, {"path", sums}},
         "Checksum file: '" + sums + "' matches the image."},
        {"differs",
         std::string(64, 'e'),
         true,
         1,
         "checksumMismatch",
         {{"status", "mismatch"}, {"path", sums}},
         "Checksum file: '" + sums + "' does not match the image."},
        {"none found",
         std::nullopt,
         true,
         0,
         "identical",
         {{"status", "noneFound"}},
         "Checksum file: none found for '" + image + "'."},
        {"not verified",
         sha,
         false,
         0,
         nullptr,
         {{"status", "notChecked"}},
         "Checksum file: not checked (--verify checks it)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_dir / "SHA256SUMS");
        if (c.digest) {
            std::ofstream file(m_dir / "SHA256SUMS");
            file << std::string(64, '0') << "  other.img\n" << *c.digest << "  small.img\n";
        }
        QStringList arguments{"restore", image, Q(target->Device()), "--yes"};
        if (c.verify)
            arguments << "--verify";

        const CliRun plain = RunCli(arguments);
        const CliRun json = RunCli(arguments + QStringList{"--json"});

        EXPECT_EQ(plain.status, c.exitStatus) << plain.err;
        EXPECT_EQ(json.status, c.exitStatus) << json.err;
        EXPECT_TRUE(plain.out.contains(c.line + "\n")) << plain.out;
        EXPECT_EQ(json.Result()["checksumFile"].toObject(), c.checksumFile);
        EXPECT_EQ(json.Result()["verify"]["status"].toString(), c.verifyStatus);
        EXPECT_EQ(json.err.contains("The image '" + image + "' does not match its checksum file '" +
                                    sums + "'"),
                  c.exitStatus != 0)
            << json.err;
    }
}

// A compressed image on storage with unreadable sectors: the decoder finds
// the filler only where its check fails, often the stream's end. The
// failure says first that the file could not be read, how much and where,
// then what the decoder made of it.
TEST_F(CliJob, ACompressedImageOnUnreadableStorageSaysSoBeforeTheDamage) {
    if (const std::string why = testsupport::FuseUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    // Random bytes: gzip stores them, so the garbled ones decode, unnoticed
    // until the stream's checksum.
    testsupport::MustRun("head -c 2097152 /dev/urandom | gzip -c > " +
                         testsupport::Quote((m_dir / "stored.img.gz").string()));
    testsupport::FaultyFile storage(m_dir / "fuse", m_dir / "stored.img.gz",
                                    {{1 << 20, (1 << 20) + 1024}});
    if (!storage.Failure().empty())
        GTEST_SKIP() << storage.Failure();
    // The name tells the format; the bytes lie on the failing storage.
    const fs::path image = m_dir / "failing.img.gz";
    fs::create_symlink(storage.File(), image);
    const auto target = BlankDisk("target.img", 4 << 20);

    const CliRun run = RunCli({"restore", Q(image), Q(target->Device()), "--yes", "--json"});

    EXPECT_EQ(run.status, 1) << run.err;
    const qsizetype unreadable =
        run.err.indexOf("could not be read whole: 2 sector(s) of it are unreadable, the first at "
                        "file offset 1048576.");
    const qsizetype damaged = run.err.indexOf(" is damaged: ");
    EXPECT_GE(unreadable, 0) << run.err;
    EXPECT_GT(damaged, unreadable) << run.err;
    EXPECT_EQ(run.Result()["status"].toString(), "failure");
}

// A restore that wrote filler onto the disk where the image could not be
// read has not restored the image.
TEST_F(CliJob, UnreadableSectorsOfAnImageFailTheRestore) {
    if (const std::string why = testsupport::FuseUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::FaultyFile image(m_dir / "fuse", 4 << 20, {{1 << 20, (1 << 20) + 1024}});
    if (!image.Failure().empty())
        GTEST_SKIP() << image.Failure();
    const auto target = BlankDisk("target.img", 8 << 20);

    const CliRun run = RunCli({"restore", Q(image.File()), Q(target->Device()), "--yes", "--verify",
                               "--replace-byte", "0xA5", "--json"});

    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.err.contains("Fail to restore image data to")) << run.err;
    EXPECT_TRUE(run.err.contains("2 sector(s) of the image file could not be read: the drive or "
                                 "disk holds filler bytes there, not the image's data."))
        << run.err;
    EXPECT_EQ(run.Result()["status"].toString(), "failure");
    EXPECT_EQ(run.Result()["unreadableSectors"].toInteger(), 2);
    EXPECT_FALSE(run.Result().contains("verify"));
}

// A file name that is no UTF-8, as old FAT cards and archives hold them, is
// taken from the command line byte for byte: the clone writes that file and
// no other, and verify reads it back. (Through a shell: a process started
// by Qt gets its arguments as UTF-8.)
TEST_F(CliJob, ANameThatIsNoUtf8IsTakenAsItIs) {
    const auto source = PatternDisk("source.img");
    const std::string image = (m_dir / "out\xe9.img").string();
    const std::string cli = testsupport::Quote(TOLVANE_CLI_PROGRAM);

    testsupport::MustRun(cli + " clone " + testsupport::Quote(source->Device()) + " " +
                         testsupport::Quote(image) + " --yes");

    EXPECT_TRUE(testsupport::SameContent(source->Device(), image));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir.Path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"source.img", "out\xe9.img"}));
    EXPECT_EQ(testsupport::RunCommand(cli + " verify " + testsupport::Quote(image) + " " +
                                      testsupport::Quote(source->Device()))
                  .exitCode,
              0);
}

} // namespace
