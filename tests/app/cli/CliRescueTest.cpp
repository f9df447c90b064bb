// tolvane-cli rescuing a failing disk: a clone stopped while it narrows the
// failed stretches keeps its map, and the next clone into the same image
// goes on from it without a question and without reading finished areas
// again; the progress gives the rescue's phases; --no-resume starts over
// only after the overwrite question; a compressed image takes no map.
#include "CliRunner.h"
#include "MapFile.h"
#include "RescueDisk.h"
#include "TempDir.h"

#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace {

using namespace clitest;
using testsupport::RescueDisk;

// Half a mebibyte, 524288 bytes; the unreadable stretches below are placed by it.
constexpr uint64_t kTransfer = 512 * 1024;
// Two stretches the disk fails to read: 24 sectors of 512 bytes from 528384 to 540672, inside the
// second 524288-byte block, and one 512-byte sector at 2621440, the start of the sixth block.
const testsupport::Ranges kUnreadable = {{kTransfer + 4096, kTransfer + 4096 + 24 * 512},
                                         {5 * kTransfer, 5 * kTransfer + 512}};

// Runs `clone` with --json and sends SIGINT at the first rescue event of a
// narrowing phase; the JSON lines it printed.
QList<QJsonObject> CloneStoppedWhileNarrowing(const std::string& device, const QString& image,
                                              int& status) {
    QProcess cli;
    cli.start(QStringLiteral(TOLVANE_CLI_PROGRAM),
              {"clone", Q(device), image, "--yes", "--json", "--replace-byte", "165"});
    cli.waitForStarted();
    // Standard input is closed at once, so the program finds it at its end rather than an open
    // pipe.
    cli.closeWriteChannel();
    QList<QJsonObject> lines;
    QByteArray pending;
    bool sent = false;
    // Runs until the process has ended and all its output has been taken; each wait is bounded to
    // 200 ms, so the state is looked at again even when nothing comes. A trailing piece with no
    // newline stays in pending and is never parsed.
    while (cli.state() == QProcess::Running || cli.bytesAvailable() > 0) {
        cli.waitForReadyRead(200);
        pending += cli.readAllStandardOutput();
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            // A line that is not a JSON object parses to an empty object and is kept as such.
            const QJsonObject line = QJsonDocument::fromJson(pending.left(end)).object();
            pending.remove(0, end + 1);
            lines << line;
            const QString phase = line["phase"].toString();
            // The signal goes only once: sent turns true only when kill succeeds, so a failed kill
            // is tried again at the next narrowing event.
            if (!sent && line["event"] == "rescue" && (phase == "trimming" || phase == "scraping"))
                sent = ::kill(static_cast<pid_t>(cli.processId()), SIGINT) == 0;
        }
        if (cli.state() != QProcess::Running && cli.bytesAvailable() == 0)
            break;
    }
    // Waits up to 60 seconds for the exit, so status is the code of the stopped run.
    cli.waitForFinished(60000);
    status = cli.exitCode();
    return lines;
}

class CliRescue : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp leaves the test body unrun.
        if (const std::string why = testsupport::RescueDiskUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }
    testsupport::TempDir m_dir;
};

TEST_F(CliRescue, AStoppedCloneGoesOnFromItsMapWithoutAQuestion) {
    // Slow failing reads, so that the stop lands while the stretches are narrowed.
    RescueDisk disk(m_dir, kUnreadable, 512, "mnt", std::chrono::milliseconds(3));
    ASSERT_TRUE(disk.Failure().empty()) << disk.Failure();
    const QString image = Q(m_dir / "image.img");
    const std::filesystem::path map = m_dir / "image.img.map";

    int status = -1;
    const QList<QJsonObject> first = CloneStoppedWhileNarrowing(disk.Device(), image, status);

    // The stopped clone exits with 4, and its last line says stopped and names the map beside the
    // image.
    EXPECT_EQ(status, 4);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.last()["status"].toString(), "stopped");
    EXPECT_EQ(first.last()["rescueMap"].toString(), Q(map));
    QStringList phases;
    for (const QJsonObject& line : first) {
        if (line["event"] == "rescue" && !phases.contains(line["phase"].toString()))
            phases << line["phase"].toString();
    }
    // Only the first two phases are pinned, since the signal may land in trimming before scraping
    // is reached.
    EXPECT_EQ(phases.mid(0, 2), (QStringList{"copying", "trimming"}));
    // The blocks marked '+' in the map are the finished areas that the next run must not read.
    const auto finished = testsupport::RangesWith(testsupport::ReadMapBlocks(map), '+');
    ASSERT_FALSE(finished.empty());
    // The read counts are taken before the second run, so only its own reads are compared.
    const auto readsBefore = disk.Backing().ReadCounts();

    // No --yes and no terminal: any question would be answered No.
    const CliRun again =
        RunCli({"clone", Q(disk.Device()), image, "--json", "--replace-byte", "165"});

    // Success with no --yes shows that no question was put.
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.Result()["status"].toString(), "success");
    testsupport::ExpectNotReadAgain(finished, readsBefore, disk.Backing().ReadCounts());
    // The expected bad areas follow from the unreadable stretches at 512-byte granularity; the
    // image, the finished map, badAreas and unreadableSectors are all held against them.
    const testsupport::Ranges bad =
        testsupport::BadSectorRanges(kUnreadable, 512, RescueDisk::kSize);
    testsupport::ExpectImage(m_dir / "image.img", bad, RescueDisk::kSize);
    testsupport::ExpectFinishedMap(map, bad);
    const QJsonObject rescue = again.Result()["rescue"].toObject();
    EXPECT_EQ(rescue["phase"].toString(), "finished");
    EXPECT_EQ(rescue["badAreas"].toInt(), static_cast<int>(bad.size()));
    EXPECT_EQ(again.Result()["unreadableSectors"].toInteger(),
              static_cast<qint64>(testsupport::SectorsIn(bad, 512)));
}

TEST_F(CliRescue, NoResumeStartsOverOnlyAfterTheOverwriteQuestion) {
    // No unreadable stretches; an image file and a map with only '?' blocks are already there when
    // the clone starts.
    RescueDisk disk(m_dir, {});
    ASSERT_TRUE(disk.Failure().empty()) << disk.Failure();
    const QString image = Q(m_dir / "image.img");
    std::ofstream(m_dir / "image.img") << "an earlier image";
    std::ofstream(m_dir / "image.img.map") << "0x0 ?\n0x0 0x400000 ?\n";

    const CliRun declined = RunCli({"clone", Q(disk.Device()), image, "--no-resume"});
    // Without --yes the overwrite question is answered No, giving exit 3 and Warning 1 on stderr.
    EXPECT_EQ(declined.status, 3) << declined.err;
    EXPECT_TRUE(declined.err.contains("Warning 1:")) << declined.err;

    const CliRun overwritten = RunCli({"clone", Q(disk.Device()), image, "--no-resume", "--yes"});
    EXPECT_EQ(overwritten.status, 0) << overwritten.err;
    // With --yes the image is written whole, with no bad ranges, and the old map is gone.
    testsupport::ExpectImage(m_dir / "image.img", {}, RescueDisk::kSize);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "image.img.map"))
        << "a complete clone without unreadable sectors leaves no map";
}

TEST_F(CliRescue, ACompressedImageTakesNoMap) {
    RescueDisk disk(m_dir, {});
    ASSERT_TRUE(disk.Failure().empty()) << disk.Failure();

    const CliRun run = RunCli({"clone", Q(disk.Device()), Q(m_dir / "image.img.zst"), "--yes",
                               "--map", Q(m_dir / "image.map")});

    // A compressed target with --map is refused with exit 1 before either file is created.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("need a raw image file")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "image.img.zst"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "image.map"));
}

} // namespace
