// restore IMAGE TARGET TARGET...: one image onto several loop disks the test
// attaches: every target takes it and says so; one that fails ends alone
// with a partial status; and every refusal comes before anything is written.
#include "CliRunner.h"
#include "Command.h"
#include "LoopDisk.h"
#include "RootDisk.h"
#include "SmallTmpfs.h"
#include "TempDir.h"

#include "QtPrinters.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace clitest;
using testsupport::LoopDisk;
namespace fs = std::filesystem;

// 32 MiB per target, well above the 12 MiB image, so a whole image fits on each disk.
constexpr uint64_t kDiskSize = 32 << 20;
constexpr uint64_t kImageSize = 12 << 20;

class CliRestoreMany : public ::testing::Test {
  protected:
    // Skipping in SetUp skips the test body too, so no test below checks for loop devices itself.
    void SetUp() override {
        if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        // Every test restores this 12 MiB pattern file, or the compressed copy of it, and compares
        // against it.
        testsupport::WritePatternFile(m_dir / "image.img", kImageSize);
    }
    // Each target is a fresh 32 MiB loop disk over its own backing file. A unique_ptr lets a test
    // keep several of them in a vector.
    std::unique_ptr<LoopDisk> Disk(const fs::path& backing) {
        return std::make_unique<LoopDisk>(backing, kDiskSize, "");
    }
    QString Image() const { return Q(m_dir / "image.img"); }

    testsupport::TempDir m_dir;
};

TEST_F(CliRestoreMany, EveryTargetTakesTheCompressedImageAndIsVerified) {
    if (testsupport::RunCommand("command -v xz").exitCode != 0)
        GTEST_SKIP() << "xz missing";
    // -k keeps image.img next to image.img.xz, so the targets can be checked against the
    // uncompressed bytes.
    testsupport::MustRun("xz -T0 -k " + (m_dir / "image.img").string());
    std::vector<std::unique_ptr<LoopDisk>> disks;
    QStringList arguments{"restore", Q(m_dir / "image.img.xz")};
    // Targets are given in the order a, b, c, and the JSON targets array must keep that order, as
    // the per-index device check shows.
    for (const char* name : {"a", "b", "c"}) {
        disks.push_back(Disk(m_dir / name));
        arguments << Q(disks.back()->Device());
    }

    // --yes answers the one question, --verify rereads each target, and --json puts the result
    // object on the last line of standard output.
    const CliRun run = RunCli(arguments + QStringList{"--yes", "--verify", "--json"});

    EXPECT_EQ(run.status, 0) << run.err;
    const QJsonObject result = run.Result();
    EXPECT_EQ(result["status"].toString(), "success");
    EXPECT_EQ(result["succeeded"].toInt(), 3);
    const QJsonArray targets = result["targets"].toArray();
    ASSERT_EQ(targets.size(), 3);
    const QString sha256 = Sha256Of((m_dir / "image.img").string());
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QJsonObject target = targets[i].toObject();
        EXPECT_EQ(target["destinationDevice"].toString(), Q(disks[i]->Device()));
        EXPECT_EQ(target["status"].toString(), "success");
        // bytesWritten is the decompressed size, 12 MiB = 12582912, not the size of the .xz file.
        EXPECT_EQ(target["bytesWritten"].toInteger(), static_cast<qint64>(kImageSize));
        EXPECT_EQ(target["verify"]["status"].toString(), "identical");
        // The verify hash must equal that of the uncompressed image, that is, of the 12 MiB each
        // target now holds.
        EXPECT_EQ(target["verify"]["sha256"].toString(), sha256);
        EXPECT_TRUE(SameBytes((m_dir / "image.img").string(), disks[i]->Device(), kImageSize));
    }
    // One question named every target.
    EXPECT_EQ(run.err.count("Warning 6"), 1) << run.err;
    // Each target shows up in standard error under its backing file, so the single Warning 6 must
    // have listed all three.
    for (const auto& disk : disks)
        EXPECT_TRUE(run.err.contains("loop on " + Q(disk->BackingFile()))) << run.err;
}

// The middle disk lies on a 4 MiB file system: its writes fail a third of
// the way in; the others hold the image, verified, and the status says that
// some failed.
TEST_F(CliRestoreMany, OneFailingTargetLeavesTheOthersExactWithAPartialStatus) {
    // Declared before the disks, so by reverse destruction the disk that lies on it is destroyed
    // before the tmpfs.
    testsupport::SmallTmpfs small(m_dir / "small", "4m");
    ASSERT_TRUE(small.Mounted());
    const auto first = Disk(m_dir / "first");
    // The failing target sits in the middle of the three arguments, so a failure must not stop the
    // target that comes after it.
    const auto failing = Disk(m_dir / "small" / "disk");
    const auto last = Disk(m_dir / "last");

    const CliRun run = RunCli({"restore", Image(), Q(first->Device()), Q(failing->Device()),
                               Q(last->Device()), "--yes", "--verify", "--json"});

    // 5 is the status of a run where some targets succeeded, apart from 0 when all did.
    EXPECT_EQ(run.status, 5) << run.err;
    const QJsonObject result = run.Result();
    EXPECT_EQ(result["status"].toString(), "partial");
    EXPECT_EQ(result["succeeded"].toInt(), 2);
    const QJsonArray targets = result["targets"].toArray();
    ASSERT_EQ(targets.size(), 3);
    EXPECT_EQ(targets[0]["status"].toString(), "success");
    EXPECT_EQ(targets[1]["status"].toString(), "failure");
    EXPECT_EQ(targets[2]["status"].toString(), "success");
    // Less than the full 12 MiB reached the failing target before its writes failed.
    EXPECT_LT(targets[1]["bytesWritten"].toInteger(), static_cast<qint64>(kImageSize));
    EXPECT_EQ(targets[0]["verify"]["status"].toString(), "identical");
    EXPECT_EQ(targets[2]["verify"]["status"].toString(), "identical");
    // The error lines name the target by its destination field, so the expected texts are built
    // from that field and not from the device path.
    const QString failingName = targets[1]["destination"].toString();
    EXPECT_TRUE(run.err.contains("'" + failingName + "': Error 2: General error.")) << run.err;
    EXPECT_TRUE(run.err.contains("Fail to restore image data to '" + failingName + "'!"))
        << run.err;
    // Only the two good targets are compared byte for byte; the failing one holds some unknown
    // prefix.
    for (const auto* disk : {first.get(), last.get()})
        EXPECT_TRUE(SameBytes((m_dir / "image.img").string(), disk->Device(), kImageSize));
}

// Refusals of the whole run, each before anything is written: every
// target's first bytes are still the zeros it was made with.
TEST_F(CliRestoreMany, RefusesBeforeWritingAnything) {
    const auto first = Disk(m_dir / "first");
    const auto second = Disk(m_dir / "second");
    // The LoopDisk exists only inside the lambda, so the returned path names a device whose
    // LoopDisk is already destroyed by the time the CLI runs.
    const QString gone = [&] {
        LoopDisk detached(m_dir / "gone", kDiskSize, "");
        return Q(detached.Device());
    }();
    // Both disks are made the same way, so this one hash serves for the checks on both of them
    // after each case.
    const QString zeros = Sha256Of(first->Device());
    struct Case {
        const char* what;
        QStringList targets;
        bool yes;
        int status;
        QString says;
    };
    // With no --yes and standard input closed the answer is No, status 3, and "', '" checks that
    // the one question names both targets as a quoted list. A target that is gone and a disk given
    // twice give status 1 instead.
    const std::vector<Case> cases{
        {"answered No", {Q(first->Device()), Q(second->Device())}, false, 3, "', '"},
        {"a target gone since it was chosen", {Q(first->Device()), gone}, true, 1, gone},
        {"the same disk twice",
         {Q(first->Device()), Q(second->Device()), Q(first->Device())},
         true,
         1,
         "are the same disk"},
    };
    for (const Case& c : cases) {
        // Tags any failure inside this iteration with the case's what text.
        SCOPED_TRACE(c.what);
        QStringList arguments{"restore", Image()};
        arguments << c.targets << "--json";
        if (c.yes)
            arguments << "--yes";

        const CliRun run = RunCli(arguments);

        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_TRUE(run.err.contains(c.says)) << run.err;
        // No targets array means no per-target job was reported.
        EXPECT_FALSE(run.Result().contains("targets"));
        // These checks run after every case, so a write by an early case would also fail the cases
        // after it.
        EXPECT_EQ(Sha256Of(first->Device()), zeros);
        EXPECT_EQ(Sha256Of(second->Device()), zeros);
    }
}

TEST_F(CliRestoreMany, TheSystemDiskAmongTheTargetsIsRefusedBeforeTheQuestion) {
    const std::string root = testsupport::RootDisk();
    if (root.empty())
        GTEST_SKIP() << "/ lies on no block device here";
    const auto first = Disk(m_dir / "first");
    const QString zeros = Sha256Of(first->Device());

    // The loop disk comes before the root disk, so refusing at the root disk must still leave the
    // first target untouched.
    const CliRun run = RunCli({"restore", Image(), Q(first->Device()), Q(root), "--yes", "--json"});

    // 3, the refused status, even though --yes was given.
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_TRUE(run.err.contains("holds the running system")) << run.err;
    EXPECT_FALSE(run.err.contains("Warning 6")) << run.err;
    EXPECT_EQ(Sha256Of(first->Device()), zeros);
}

} // namespace
