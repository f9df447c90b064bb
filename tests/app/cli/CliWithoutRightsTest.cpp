// tolvane-cli run by an ordinary user (the real "nobody", with no groups) on
// a loop disk of the test's own, which only root may open: it says that
// drives and disks need administrator rights, in the window's words, and
// never asks a question whose Yes could not be carried out.
#include "CliRunner.h"
#include "Command.h"
#include "DriveTexts.h"
#include "LoopDisk.h"
#include "TempDir.h"

#include <QJsonArray>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace clitest;
namespace fs = std::filesystem;

const QString kSudoLine = "Run tolvane-cli with sudo, as in 'sudo tolvane-cli list'.";

class CliWithoutRights : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "running tolvane-cli as another user needs root";
        if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        // The user may read the image and look into the folder, but not
        // write there: nothing can be created behind the test's back.
        fs::permissions(m_dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
        testsupport::WritePatternFile(m_dir / "small.img", 1 << 20);
        m_disk = std::make_unique<testsupport::LoopDisk>(m_dir / "disk.img", 8 << 20,
                                                         "label: dos\n,4M,L\n");
        m_disk->FillPartitions();
    }

    QString Disk() const { return Q(m_disk->Device()); }
    QString Volume() const { return Q(m_disk->Partition(1)); }

    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::LoopDisk> m_disk;
};

QStringList Nodes(const CliRun& run) {
    QStringList nodes;
    for (const QJsonValue& entry : run.Result()["devices"].toArray())
        nodes << entry["node"].toString();
    return nodes;
}

// Root is told nothing; the user is told why the disk is missing, in the
// plain form and in the JSON one.
TEST_F(CliWithoutRights, ListSaysThatDisksNeedAdministratorRights) {
    const CliRun asRoot = RunCli({"list", "--json"});
    const CliRun plain = RunCliAsNobody({"list"});
    const CliRun json = RunCliAsNobody({"list", "--json"});

    ASSERT_EQ(asRoot.status, 0) << asRoot.err;
    EXPECT_TRUE(Nodes(asRoot).contains(Disk()));
    EXPECT_TRUE(asRoot.Result()["administratorRights"].toBool());
    EXPECT_FALSE(asRoot.Result().contains("notice"));
    EXPECT_FALSE(asRoot.err.contains(kNoAdministratorRights)) << asRoot.err;

    const QString notice = QString(kNoAdministratorRights) + '\n' + kSudoLine;
    for (const CliRun* run : {&plain, &json}) {
        EXPECT_EQ(run->status, 0) << run->err;
        EXPECT_TRUE(run->err.contains(notice)) << run->err;
    }
    EXPECT_FALSE(plain.out.contains("  node:      " + Disk() + "\n")) << plain.out;
    EXPECT_FALSE(Nodes(json).contains(Disk()));
    EXPECT_FALSE(json.Result()["administratorRights"].toBool(true));
    EXPECT_EQ(json.Result()["notice"].toString(), notice);
    EXPECT_TRUE(json.Result()["errors"].toArray().isEmpty());
}

struct RefusedCase {
    const char* name;
    QStringList (*arguments)(const QString& image, const QString& disk, const QString& volume,
                             const QString& output);
    // What the refusal's first line says, with the disk's and the volume's
    // nodes (a volume is named by its display name before this).
    QString (*why)(const QString& disk, const QString& volume);
};

class CliWithoutRightsRefuses : public CliWithoutRights,
                                public ::testing::WithParamInterface<RefusedCase> {};

// Refused before any question, with the reason and the way to the rights;
// the disk keeps its bytes and no image file is made. Without --yes a
// question could only be answered No: its absence shows that none is asked.
TEST_P(CliWithoutRightsRefuses, BeforeAnyQuestion) {
    const QString output = Q(m_dir / "out.img");
    const QStringList arguments =
        GetParam().arguments(Q(m_dir / "small.img"), Disk(), Volume(), output);
    const QString diskSha = Sha256Of(m_disk->Device());

    const CliRun run = RunCliAsNobody(arguments + QStringList{"--json"});

    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.err.contains(GetParam().why(Disk(), Volume()) + '\n' + kNoAdministratorRights +
                                 '\n' + kSudoLine + '\n'))
        << run.err;
    EXPECT_FALSE(run.err.contains("Warning 6")) << run.err;
    EXPECT_FALSE(run.err.contains("no terminal to ask")) << run.err;
    EXPECT_FALSE(run.err.contains("is no drive or disk that Tolvane lists")) << run.err;
    EXPECT_EQ(run.Result()["status"].toString(), "failure");
    EXPECT_FALSE(run.Result().contains("bytesWritten")); // no engine job ran
    EXPECT_FALSE(fs::exists(output.toStdString()));
    EXPECT_EQ(Sha256Of(m_disk->Device()), diskSha);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliWithoutRightsRefuses,
    ::testing::Values(
        RefusedCase{"CloneOfADisk",
                    [](const QString&, const QString& disk, const QString&, const QString& out) {
                        return QStringList{"clone", disk, out};
                    },
                    [](const QString& disk, const QString&) {
                        return "'" + disk +
                               "' cannot be opened: drives and disks need administrator rights.";
                    }},
        RefusedCase{"CloneOfAVolume",
                    [](const QString&, const QString&, const QString& volume, const QString& out) {
                        return QStringList{"clone", volume, out};
                    },
                    [](const QString&, const QString& volume) {
                        return "' cannot be opened for reading: " + volume +
                               " needs administrator rights.";
                    }},
        RefusedCase{"RestoreOntoADisk",
                    [](const QString& image, const QString& disk, const QString&, const QString&) {
                        return QStringList{"restore", image, disk};
                    },
                    [](const QString& disk, const QString&) {
                        return "'" + disk +
                               "' cannot be opened: drives and disks need administrator rights.";
                    }},
        RefusedCase{
            "RestoreOntoAVolume",
            [](const QString& image, const QString&, const QString& volume, const QString&) {
                return QStringList{"restore", image, volume};
            },
            [](const QString&, const QString& volume) {
                return "' cannot be opened for writing: " + volume +
                       " needs administrator rights. Nothing was written.";
            }}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
