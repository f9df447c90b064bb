// The restore's target: Warning 6 names it on the line before the question, and targets
// that tolvane-cli never writes (the disk the running system lives on, a
// read-only device) are refused, with the refused status, before Warning 6
// is asked and before anything opens them for writing.
#include "CliRunner.h"
#include "Command.h"
#include "LoopDisk.h"
#include "RootDisk.h"
#include "TempDir.h"

#include "QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace clitest;

void ExpectRefusedUnasked(const CliRun& run, const QString& why) {
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_TRUE(run.err.contains(why)) << run.err;
    EXPECT_FALSE(run.err.contains("Warning 6")) << run.err;
    EXPECT_EQ(run.Result()["status"].toString(), "refused");
    EXPECT_FALSE(run.Result().contains("bytesWritten")); // no engine job ran
}

// Answered Yes all the same: only the refusal stands between the image and
// the machine's own disk.
TEST(CliRestoreTarget, TheDiskTheSystemRunsFromIsRefused) {
    const std::string root = testsupport::RootDisk();
    if (root.empty())
        GTEST_SKIP() << "/ lies on no block device here";
    testsupport::TempDir dir;
    testsupport::WritePatternFile(dir / "small.img", 1 << 20);

    const CliRun run = RunCli({"restore", Q(dir / "small.img"), Q(root), "--yes", "--json"});

    ExpectRefusedUnasked(run, "holds the running system");
}

TEST(CliRestoreTarget, AReadOnlyDiskIsRefusedSayingSo) {
    if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::TempDir dir;
    testsupport::LoopDisk disk(dir / "disk.img", 4 << 20, "");
    disk.SetReadOnly();
    testsupport::WritePatternFile(dir / "small.img", 1 << 20);

    const CliRun run =
        RunCli({"restore", Q(dir / "small.img"), Q(disk.Device()), "--yes", "--json"});

    ExpectRefusedUnasked(run, "is read-only");
}

TEST(CliRestoreTarget, WarningSixNamesTheTargetRightBeforeTheQuestion) {
    if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::TempDir dir;
    testsupport::LoopDisk disk(dir / "disk.img", 4 << 20, "");
    testsupport::WritePatternFile(dir / "small.img", 1 << 20);

    const CliRun run = RunCli({"restore", Q(dir / "small.img"), Q(disk.Device())});

    EXPECT_EQ(run.status, 3) << run.err;
    // The byte count is grouped as the terminal's locale groups it.
    const QRegularExpression asked(
        QRegularExpression::escape("Unknown model, no serial number, loop on " +
                                   Q(disk.BackingFile()) + ", fixed, ") +
        "4\\D?194\\D?304" +
        QRegularExpression::escape(
            " bytes; nothing mounted\n"
            "Warning 6: All data on destination disk/drive will be overwritten! Are you sure? "
            "no (no terminal to ask; --yes answers Yes)"));
    EXPECT_TRUE(asked.match(run.err).hasMatch()) << run.err;
}

} // namespace
