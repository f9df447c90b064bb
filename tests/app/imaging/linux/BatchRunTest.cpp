// Batch runs of the real main window over partitions of a loop disk the
// test attaches: the images, the statuses, the gauge, the questions
// answered for the rest of the run, a stop click (during an entry's copy
// and after it), a batch after a restore, an output on its own source, and
// entries added through the add dialog.
#include "../BatchWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "LogText.h"
#include "LoopDisk.h"
#include "SelDriveFrm.h"
#include "TempDir.h"
#include "host/HostQueries.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>

#include <memory>
#include <vector>

namespace {

using Answer = MessageService::Answer;
using testsupport::LoopDisk;
using testsupport::MustRun;
using testsupport::Quote;

constexpr uint64_t kMiB = 1 << 20;
const std::string kLayout = "label: dos\n,6M,L\n,6M,L\n,6M,L\n,40M,L\n";
const QString kExists = "Warning 1: A file named '%1' already exists. Overwrite it?";

class BatchRun : public LoopDiskWindow<BatchWindow> {
  protected:
    void SetUpDisks() override {
        AttachDisk(64 * kMiB, kLayout).FillPartitions();
        form->btnDriveRefreshClick(); // the run maps names through the window's list
    }

    QString Name(int partition) const {
        return apptest::DisplayNameOf(*form, disk->Partition(partition));
    }
    void AddPartition(int partition, const QString& output) { AddRow(Name(partition), output); }

    std::string DiskHash() { return MustRun("sha256sum < " + Quote(disk->Device())); }

    bool ImageEquals(const QString& image, int partition) const {
        return testsupport::SameContent(disk->Partition(partition), image.toStdString());
    }
};

TEST_F(BatchRun, SkippedMiddleRowLeavesTheGaugeAndTheOthersCloned) {
    AddPartition(1, Path("one.img"));
    AddPartition(2, Path("two.img"));
    AddPartition(3, Path("three.img"));
    WriteFile(Path("two.img"), "keep me");
    int gaugeAtQuestion = -1;
    messages.onShow = [&](const ScriptedMessageService::Shown& shown) {
        if (shown.kind == "batch")
            gaugeAtQuestion = BatchGauge();
    };
    messages.answers = {Answer::No};

    Click("btnRepairFiles");

    EXPECT_EQ(messages.Texts("batch"), QStringList{kExists.arg("two.img")});
    EXPECT_EQ(Statuses(), (QStringList{"Successful", "Skipped", "Successful"}));
    EXPECT_EQ(gaugeAtQuestion, 33);
    EXPECT_EQ(gaugeValues, (QList<int>{33, 100}));
    EXPECT_EQ(Child<QLabel>("labBatchProgress")->text(), "100% completed");
    EXPECT_TRUE(ImageEquals(Path("one.img"), 1));
    EXPECT_EQ(ReadFile(Path("two.img")), "keep me");
    EXPECT_TRUE(ImageEquals(Path("three.img"), 3));
    EXPECT_EQ(messages.Texts("information"),
              QStringList{"2 drive(s) or disk(s) cloned successfully."});
    EXPECT_TRUE(messages.Texts("window").isEmpty()); // no success window per entry
    const QStringList log = form->LogLines();
    const QString skip = "Skip cloning '" + host::FileNamePart(Name(2)) + "'.";
    const qsizetype at = log.indexOf(skip);
    ASSERT_GT(at, 0) << log.join('\n').toStdString();
    EXPECT_EQ(log.mid(at - 2, 6), (QStringList{"", kSeparatorLine, skip, kSeparatorLine, "",
                                               "Start cloning process ..."}));
    EXPECT_EQ(log.mid(at - 7, 3),
              (QStringList{"6.00 MB in drive/disk '" + Name(1) +
                               "' have been cloned to the image file successfully!",
                           "0 bad source sectors encountered.",
                           "SHA-256 of the image: " +
                               QString::fromStdString(
                                   MustRun("sha256sum < " + Quote(Path("one.img").toStdString())))
                                   .left(64)}));
    EXPECT_TRUE(log[at - 4].startsWith("The image file '" + Path("one.img") + "' holds 6.00 MB"))
        << log[at - 4].toStdString();
    EXPECT_EQ(log.last(), "2 drive(s) or disk(s) cloned successfully.");
}

TEST_F(BatchRun, YesToAllOverwritesLaterOutputsWithoutAsking) {
    for (int p : {1, 2, 3}) {
        WriteFile(Path(QString("p%1.img").arg(p)), "old");
        AddPartition(p, Path(QString("p%1.img").arg(p)));
    }
    messages.answers = {Answer::YesToAll};

    Click("btnRepairFiles");

    EXPECT_EQ(messages.Texts("batch"), QStringList{kExists.arg("p1.img")});
    EXPECT_EQ(Statuses(), QStringList(3, "Successful"));
    for (int p : {1, 2, 3})
        EXPECT_TRUE(ImageEquals(Path(QString("p%1.img").arg(p)), p)) << p;
}

// Two rows whose outputs are one file under two names (through a linked
// folder): the list cannot tell, the run can. The second row fails and
// names the first, whatever "to All" answer was given; the first's image
// is kept.
TEST_F(BatchRun, RowIntoAFileThisRunWroteFails) {
    ASSERT_TRUE(QDir().mkpath(Path("out")));
    ASSERT_TRUE(QFile::link(Path("out"), Path("link")));
    WriteFile(Path("out/same.img"), "old");
    AddPartition(1, Path("out/same.img"));
    AddPartition(2, Path("link/same.img"));
    AddPartition(3, Path("three.img"));
    ASSERT_EQ(Statuses().size(), 3);
    messages.answers = {Answer::YesToAll};

    Click("btnRepairFiles");

    const QString refusal = "'" + Path("link/same.img") + "' was written by this run for '" +
                            Name(1) + "' already: it is not overwritten.";
    EXPECT_EQ(messages.Texts("batch"), QStringList{kExists.arg("same.img")});
    EXPECT_EQ(messages.Texts("error"), QStringList{refusal});
    EXPECT_EQ(Statuses(), (QStringList{"Successful", "Failed", "Successful"}));
    EXPECT_TRUE(ImageEquals(Path("out/same.img"), 1));
    EXPECT_TRUE(ImageEquals(Path("three.img"), 3));
    EXPECT_TRUE(form->LogLines().contains(refusal));
    EXPECT_EQ(messages.Texts("information"),
              QStringList{"2 drive(s) or disk(s) cloned successfully."});
}

// A row keeps the disk it was chosen for. Once that disk is detached, with
// or without another disk taking its place (a loop disk on the freed node,
// another medium), the row fails and says why; nothing else is imaged.
struct ChosenDiskCase {
    const char* name;
    bool newcomer;
    friend void PrintTo(const ChosenDiskCase& c, std::ostream* out) { *out << c.name; }
};

class ChosenDiskGone : public BatchRun, public ::testing::WithParamInterface<ChosenDiskCase> {};

TEST_P(ChosenDiskGone, RowFailsAndSaysWhy) {
    // An odd size, so that no other disk of these tests shares the name.
    auto chosen = std::make_unique<LoopDisk>(m_dir / "chosen.img", 37 * kMiB, "");
    form->btnDriveRefreshClick();
    const QString name = apptest::DisplayNameOf(*form, chosen->Device());
    ASSERT_FALSE(name.isEmpty());
    AddRow(name, Path("chosen.img"));
    AddPartition(1, Path("one.img"));
    ASSERT_EQ(Statuses().size(), 2);
    chosen.reset();
    std::unique_ptr<LoopDisk> newcomer;
    if (GetParam().newcomer)
        newcomer = std::make_unique<LoopDisk>(m_dir / "newcomer.img", 37 * kMiB, "");
    form->btnDriveRefreshClick(); // as opening the add dialog again does

    Click("btnRepairFiles");

    const QString replaced = "'" + name + "' is no longer the disk chosen for this row.";
    const QString gone =
        "'" + name + "' is gone: the disk chosen for this row is no longer attached.";
    EXPECT_EQ(Statuses(), (QStringList{"Failed", "Successful"}));
    EXPECT_FALSE(QFile::exists(Path("chosen.img")));
    const QStringList errors = messages.Texts("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0] == replaced || errors[0] == gone) << errors[0].toStdString();
    if (newcomer && apptest::DisplayNameOf(*form, newcomer->Device()) == name) {
        EXPECT_EQ(errors[0], replaced);
    }
    const QStringList log = form->LogLines();
    EXPECT_TRUE(log.contains(errors[0]));
    EXPECT_FALSE(log.join('\n').contains("Total size: 0 bytes")) << log.join('\n').toStdString();
    EXPECT_TRUE(ImageEquals(Path("one.img"), 1));
}

INSTANTIATE_TEST_SUITE_P(Disks, ChosenDiskGone,
                         ::testing::Values(ChosenDiskCase{"Detached", false},
                                           ChosenDiskCase{"Replaced", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A disk listed before the chosen one goes away: the list numbers the
// chosen disk anew, and its row follows it under the new name.
TEST_F(BatchRun, RowFollowsItsDiskWhenTheListRenumbersIt) {
    std::vector<std::unique_ptr<LoopDisk>> disks;
    for (const char* file : {"first.img", "second.img"}) {
        disks.push_back(std::make_unique<LoopDisk>(m_dir / file, 37 * kMiB, ""));
        MustRun("head -c " + std::to_string(37 * kMiB) + " /dev/urandom > " +
                Quote(disks.back()->Device()));
    }
    form->btnDriveRefreshClick();
    const TDriveList& list = form->DriveList();
    const auto indexOf = [&](const LoopDisk& loop) {
        return list.InternalNames.indexOf(QString::fromStdString(loop.Device()));
    };
    ASSERT_GE(indexOf(*disks[0]), 0);
    ASSERT_GE(indexOf(*disks[1]), 0);
    if (indexOf(*disks[0]) > indexOf(*disks[1]))
        std::swap(disks[0], disks[1]); // the chosen one is listed second
    const LoopDisk& chosen = *disks[1];
    const QString before = apptest::DisplayNameOf(*form, chosen.Device());
    AddRow(before, Path("chosen.img"));
    disks[0].reset();
    form->btnDriveRefreshClick();
    const QString after = apptest::DisplayNameOf(*form, chosen.Device());
    ASSERT_NE(after, before);

    Click("btnRepairFiles");

    EXPECT_EQ(Statuses(), QStringList{"Successful"});
    EXPECT_TRUE(messages.Texts("error").isEmpty()) << messages.Texts("error").join('\n');
    EXPECT_TRUE(testsupport::SameContent(chosen.Device(), Path("chosen.img").toStdString()));
    EXPECT_EQ(Column(0), QStringList{after});
    EXPECT_TRUE(form->LogLines().contains("'" + before + "' is now listed as '" + after +
                                          "': this row follows the disk chosen for it."));
}

TEST_F(BatchRun, StopClickAbortsTheRunningEntryAndEndsTheRun) {
    AddPartition(4, Path("big.img"));
    AddPartition(1, Path("after.img"));
    auto* stop = Child<QPushButton>("btnRepairFiles");
    QObject::connect(Child<QProgressBar>("Gauge"), &QProgressBar::valueChanged, stop,
                     [&](int value) {
                         if (value > 0 && value < 100 && stop->text() == "&Stop Cloning")
                             QTest::mouseClick(stop, Qt::LeftButton);
                     });

    Click("btnRepairFiles");

    EXPECT_EQ(Statuses(), (QStringList{"Aborted", "Not Cloned"}));
    EXPECT_FALSE(QFile::exists(Path("after.img")));
    EXPECT_TRUE(gaugeValues.isEmpty()); // where the run stopped: no row done
    EXPECT_EQ(Child<QLabel>("labBatchProgress")->text(), "0% completed");
    const QStringList log = form->LogLines();
    EXPECT_TRUE(log.contains("User aborts the cloning process."));
    EXPECT_EQ(log.count("Start cloning process ..."), 1);
    EXPECT_EQ(messages.Texts("information"),
              QStringList{"0 drive(s) or disk(s) cloned successfully."});
    EXPECT_EQ(stop->text(), "&Start Cloning");
    EXPECT_TRUE(Child<QPushButton>("btnRepair")->isEnabled());
}

// The stop comes once the entry's copy has ended, while its log is being
// closed: the finished copy stands and counts, its log says so, and the run
// ends there, its gauge at the rows done.
TEST_F(BatchRun, StopAfterTheEntrysCopyEndedLeavesItSuccessful) {
    AddPartition(1, Path("one.img"));
    AddPartition(2, Path("two.img"));
    auto* stop = Child<QPushButton>("btnRepairFiles");
    bool stopClicked = false;
    QObject::connect(
        Child<QPlainTextEdit>("txtRepairLog"), &QPlainTextEdit::textChanged, stop, [&] {
            const QStringList lines = form->LogLines();
            if (stopClicked || lines.isEmpty() || lines.last() != "Cloning process completes.")
                return;
            stopClicked = true;
            QTest::mouseClick(stop, Qt::LeftButton);
        });

    Click("btnRepairFiles");

    ASSERT_TRUE(stopClicked);
    EXPECT_EQ(Statuses(), (QStringList{"Successful", "Not Cloned"}));
    EXPECT_TRUE(ImageEquals(Path("one.img"), 1));
    EXPECT_FALSE(QFile::exists(Path("two.img")));
    EXPECT_EQ(gaugeValues, (QList<int>{50}));
    const QStringList log = form->LogLines();
    EXPECT_FALSE(log.contains("User aborts the cloning process.")) << log.join('\n');
    const qsizetype completes = log.indexOf("Cloning process completes.");
    ASSERT_GT(completes, 0) << log.join('\n').toStdString();
    EXPECT_TRUE(
        log.value(completes + 2).contains("have been cloned to the image file successfully"))
        << log.join('\n').toStdString();
    EXPECT_EQ(log.count("Start cloning process ..."), 1);
    EXPECT_EQ(messages.Texts("information"),
              QStringList{"1 drive(s) or disk(s) cloned successfully."});
    EXPECT_EQ(log.last(), "1 drive(s) or disk(s) cloned successfully.");
}

// A restore turns the window's runs towards the drive; the batch started
// after it clones again and writes nothing onto the disk.
TEST_F(BatchRun, BatchAfterARestoreStillClones) {
    const QString image = Path("restore.img");
    MustRun("dd if=/dev/urandom of=" + Quote(image.toStdString()) + " bs=1M count=6 status=none");
    Click("btnRestoreTab");
    Child<TDragEdit>("txtRestoreSrcFile")->setText(image);
    apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk->Partition(3));
    Click("btnRestore"); // its overwrite question answered Yes
    ASSERT_TRUE(ImageEquals(image, 3)) << messages.Texts("information").join('\n').toStdString();
    messages.shown.clear();
    const std::string before = DiskHash();

    Click("btnBatchRepairTab");
    AddPartition(1, Path("one.img"));
    AddPartition(3, Path("three.img"));
    Click("btnRepairFiles");

    EXPECT_TRUE(messages.Texts("confirm").isEmpty());
    EXPECT_TRUE(messages.Texts("error").isEmpty());
    EXPECT_EQ(Statuses(), (QStringList{"Successful", "Successful"}));
    EXPECT_TRUE(ImageEquals(Path("one.img"), 1));
    EXPECT_TRUE(ImageEquals(Path("three.img"), 3));
    EXPECT_TRUE(testsupport::SameContent(image.toStdString(), Path("three.img").toStdString()));
    EXPECT_EQ(DiskHash(), before);
    EXPECT_EQ(messages.Texts("information"),
              QStringList{"2 drive(s) or disk(s) cloned successfully."});
}

// A Restore click that reaches the window during a batch (the button is
// disabled, a queued click is not) neither starts a restore nor turns the
// batch's later entries towards the drive.
TEST_F(BatchRun, RestoreClickDuringABatchLeavesItCloning) {
    AddPartition(4, Path("big.img"));
    AddPartition(1, Path("one.img"));
    Child<TDragEdit>("txtRestoreSrcFile")->setText(Path("big.img"));
    apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk->Partition(2));
    bool clicked = false;
    QObject::connect(Child<QProgressBar>("Gauge"), &QProgressBar::valueChanged, form.get(),
                     [&](int value) {
                         if (value > 0 && value < 100 && !clicked) {
                             clicked = true;
                             form->btnRestoreClick();
                         }
                     });

    Click("btnRepairFiles");

    ASSERT_TRUE(clicked);
    EXPECT_TRUE(messages.Texts("confirm").isEmpty());
    EXPECT_EQ(Statuses(), (QStringList{"Successful", "Successful"}));
    EXPECT_TRUE(ImageEquals(Path("big.img"), 4));
    EXPECT_TRUE(ImageEquals(Path("one.img"), 1));
    EXPECT_EQ(Child<QPushButton>("btnRestore")->text(), "&Start Restore");
}

TEST_F(BatchRun, OutputOnItsOwnSourceFailsAndTheRunGoesOn) {
    const auto mountPoint = disk->MountExt4(2, m_dir / "mnt");
    const QString onSource = QString::fromStdString((mountPoint / "image.img").string());
    const QString onDisk = QString::fromStdString((mountPoint / "disk.img").string());
    form->btnDriveRefreshClick(); // the mounted partition is listed under its mount point
    AddRow(apptest::DisplayNameOf(*form, disk->Partition(2)), onSource);
    AddRow(apptest::DisplayNameOf(*form, disk->Device()), onDisk);
    AddPartition(1, Path("one.img"));

    Click("btnRepairFiles");

    const QString refusal = "Error 1: Destination file '%1' cannot be outputted to the "
                            "source disk/drive, you must output it to another disk/drive!";
    EXPECT_EQ(messages.Texts("error"),
              (QStringList{refusal.arg("image.img"), refusal.arg("disk.img")}));
    EXPECT_EQ(Statuses(), (QStringList{"Failed", "Failed", "Successful"}));
    EXPECT_FALSE(QFile::exists(onSource));
    EXPECT_FALSE(QFile::exists(onDisk));
    EXPECT_TRUE(ImageEquals(Path("one.img"), 1));
    EXPECT_EQ(messages.Texts("information"),
              QStringList{"1 drive(s) or disk(s) cloned successfully."});
}

// A drive or disk typed as an entry's output is refused before any
// question and never written; the next entry is still cloned.
TEST_F(BatchRun, DriveAsOutputIsRefusedAndTheRunGoesOn) {
    MustRun("dd if=" + Quote(disk->Partition(3)) + " of=" + Quote((m_dir / "before").string()) +
            " bs=1M status=none");
    const QString node = QString::fromStdString(disk->Partition(3));
    AddPartition(1, node);
    AddPartition(2, Path("two.img"));

    Click("btnRepairFiles");

    const QString refusal = "'" + host::FileNamePart(node) +
                            "' is a drive or disk, not an image file. Use Restore to write an "
                            "image onto a drive or disk.";
    EXPECT_EQ(messages.Texts("error"), QStringList{refusal});
    EXPECT_TRUE(messages.Texts("batch").isEmpty());
    EXPECT_EQ(Statuses(), (QStringList{"Failed", "Successful"}));
    EXPECT_TRUE(ImageEquals(QString::fromStdString((m_dir / "before").string()), 3));
    EXPECT_TRUE(ImageEquals(Path("two.img"), 2));
    const QStringList log = form->LogLines();
    EXPECT_EQ(log.mid(5, 4), (QStringList{kSeparatorLine, refusal, kSeparatorLine, ""}));
}

// Entries through the add dialog, as a user adds them.
TEST_F(BatchRun, AddDialogAddsOnceAndRefusesTheSameDriveOrOutputAgain) {
    auto add = [&](int partition, const QString& output) {
        messages.onShow = [&, partition, output](const ScriptedMessageService::Shown& shown) {
            if (shown.kind != "window")
                return;
            auto* dialog = form->findChild<TSelDriveForm*>();
            ASSERT_NE(dialog, nullptr);
            auto* ok = dialog->findChild<QPushButton*>("btnOK");
            EXPECT_FALSE(ok->isEnabled());
            apptest::ChooseDrive(*form, dialog->findChild<QComboBox*>("cmbSrcDrives"),
                                 disk->Partition(partition));
            dialog->findChild<QLineEdit*>("txtDstFile")->setText(output);
            ASSERT_TRUE(ok->isEnabled());
            ok->click();
        };
        Click("btnAddFiles");
    };
    add(1, Path("a.img"));
    add(1, Path("b.img"));
    add(2, Path("a.img"));
    add(2, Path("c.img"));

    EXPECT_EQ(messages.Texts("error"),
              (QStringList{"Drive or disk already exists in the list!",
                           "'" + Path("a.img") + "' is already the output image file of '" +
                               Name(1) + "' in the list!"}));
    EXPECT_EQ(Column(0), (QStringList{Name(1), Name(2)}));
    EXPECT_EQ(Column(1), (QStringList{Path("a.img"), Path("c.img")}));
    EXPECT_EQ(Statuses(), (QStringList{"Not Cloned", "Not Cloned"}));
}

} // namespace
