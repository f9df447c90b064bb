// Which disk is this? Under every drive list of the window the chosen
// entry's identity, on every entry the same as its tool tip, and in Warning
// 6 the target's, on loop disks the tests attach. The display names stay
// as they were.
#include "../RestoreWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DiskIdentityText.h"
#include "DriveChoice.h"
#include "LoopDisk.h"
#include "MarkupText.h"
#include "QtPrinters.h"
#include "SelDriveFrm.h"
#include "TempDir.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

using testsupport::LoopDisk;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

class DriveIdentityWindow : public LoopDiskWindow<RestoreWindow> {
  protected:
    void SetUpDisks() override {
        AttachDisk(4 << 20, "", "disk <one>.img");
        Click("btnRestoreDstRefresh");
    }

    // The line every list shows for our disk.
    QString Identity() const {
        return "Unknown model, no serial number, loop on " + Q(disk->BackingFile().string()) +
               ", fixed, 4,194,304 bytes; nothing mounted";
    }

    void ExpectIdentityShown(QComboBox* drives, QLabel* identity) {
        EXPECT_TRUE(identity->text().isEmpty()) << "nothing chosen yet";
        const QString display = apptest::ChooseDrive(*form, drives, disk->Device());
        EXPECT_TRUE(
            QRegularExpression("^Hard disk \\d+  \\(4\\.00 MB\\)$").match(display).hasMatch())
            << display;
        EXPECT_EQ(identity->text(), Identity());
        EXPECT_EQ(identity->textFormat(), Qt::PlainText); // the file name's '<' stays text
        EXPECT_EQ(
            MarkupToPlain(drives->itemData(drives->currentIndex(), Qt::ToolTipRole).toString()),
            Identity());
    }
};

TEST_F(DriveIdentityWindow, CloneAndRestorePagesNameTheChosenDisk) {
    ExpectIdentityShown(Child<QComboBox>("cmbRestoreDstDrives"),
                        Child<QLabel>("labRestoreDstIdentity"));
    Click("btnRepairTab");
    ExpectIdentityShown(Child<QComboBox>("cmbSrcDrives"), Child<QLabel>("labSrcDriveIdentity"));
    EXPECT_TRUE(Child<QLabel>("labSrcDriveIdentity")->isVisible());
}

TEST_F(DriveIdentityWindow, TheBatchAddDialogNamesTheChosenDisk) {
    Click("btnBatchRepairTab");
    messages.onShow = [&](const ScriptedMessageService::Shown&) {
        auto* dialog = form->findChild<TSelDriveForm*>();
        ASSERT_NE(dialog, nullptr);
        ExpectIdentityShown(dialog->findChild<QComboBox*>("cmbSrcDrives"),
                            dialog->findChild<QLabel*>("labDriveIdentity"));
    };
    Click("btnAddFiles");
    EXPECT_EQ(messages.Texts("window"), QStringList{"Add Drive/Disk"});
}

// The line follows the disk: a partition mounted since shows on it.
TEST_F(DriveIdentityWindow, ShowsTheMountsOfTheChosenDisk) {
    disk.reset();
    disk = std::make_unique<LoopDisk>(m_dir / "parted.img", 16 << 20, "label: dos\n,8M,L\n");
    const auto mountPoint = disk->MountExt4(1, m_dir / "mounted");
    Click("btnRestoreDstRefresh");
    apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk->Device());
    EXPECT_TRUE(
        Child<QLabel>("labRestoreDstIdentity")
            ->text()
            .endsWith("; mounted: " + Q(disk->Partition(1)) + " on " + Q(mountPoint.string())))
        << Child<QLabel>("labRestoreDstIdentity")->text();
}

// Warning 6 keeps its text; below it the target's identity, so the user
// reads which disk would be overwritten.
TEST_F(DriveIdentityWindow, WarningSixShowsTheTargetBelowItsQuestion) {
    testsupport::WritePatternFile(m_dir / "small.img", 1 << 20);
    SetImage(Q((m_dir / "small.img").string()));
    apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk->Device());
    messages.answers = {MessageService::Answer::No};

    Click("btnRestore");

    ASSERT_EQ(messages.Texts("confirm"),
              QStringList{"Warning 6: All data on destination disk/drive will be overwritten! "
                          "Are you sure?"});
    EXPECT_EQ(messages.shown.first().details, Q(disk->Device()) + ": " + Identity());
}

// A partition's own facts are its disk's: Warning 6 says which partition
// of which disk it is, with the disk's identity, and gives its node; so
// does the log below its target line, whose display name changes as disks
// come and go.
TEST_F(DriveIdentityWindow, APartitionTargetIsNamedWithItsDisk) {
    disk.reset();
    disk = std::make_unique<LoopDisk>(m_dir / "parted.img", 16 << 20, "label: dos\n,8M,L\n");
    Click("btnRestoreDstRefresh");
    testsupport::WritePatternFile(m_dir / "small.img", 1 << 20);
    SetImage(Q((m_dir / "small.img").string()));
    const QString target =
        apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk->Partition(1));
    messages.answers = {MessageService::Answer::Yes};

    Click("btnRestore");

    const QString named = Q(disk->Partition(1)) + ": partition 1 of the disk " + Q(disk->Device()) +
                          ", 8,388,608 bytes; the disk: Unknown model, no serial number, loop on " +
                          Q(disk->BackingFile().string()) +
                          ", fixed, 16,777,216 bytes; nothing mounted";
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.first().details, named);
    const QStringList log = form->LogLines();
    const qsizetype line = log.indexOf("Restore to drive or disk: '" + target + "'");
    ASSERT_GE(line, 0) << log.join('\n');
    EXPECT_EQ(log.value(line + 1), named);
}

} // namespace
