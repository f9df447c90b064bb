// The drive lists follow the machine: a disk attached or removed while the
// window shows a page appears in, or leaves, every list without a refresh
// click, and each list keeps the disk it had chosen. A Restore target
// removed between its choice and Start is refused, never taken to mean the
// disk that took its place.
#include "../RestoreWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "LoopDisk.h"
#include "QtPrinters.h"
#include "SelDriveFrm.h"
#include "TempDir.h"

#include <QLabel>

namespace {

using testsupport::LoopDisk;

class DriveHotPlug : public LoopDiskWindow<RestoreWindow> {
  protected:
    void SetUpDisks() override {
        kept = std::make_unique<LoopDisk>(m_dir / "kept.img", 4 << 20, "");
        Click("btnRestoreDstRefresh");
    }

    // Waits for the window's own follow-up of the system's events. The
    // bound only keeps a broken test from hanging.
    bool WaitUntilListed(const std::string& device, bool listed) {
        return QTest::qWaitFor(
            [&] { return apptest::DisplayNameOf(*form, device).isEmpty() != listed; }, 10000);
    }

    static QStringList Items(const QComboBox* drives) {
        QStringList items;
        for (int i = 0; i < drives->count(); ++i)
            items << drives->itemText(i);
        return items;
    }

    // The drop-down offers the window's list and still has our kept disk chosen.
    void ExpectFollowedKeepingChoice(const QComboBox* drives, const QLabel* identity) {
        EXPECT_EQ(Items(drives), form->DriveList().DisplayNames);
        EXPECT_EQ(drives->currentText(), apptest::DisplayNameOf(*form, kept->Device()));
        EXPECT_TRUE(identity->text().contains(QString::fromStdString(kept->BackingFile().string())))
            << identity->text();
    }

    // Attaches a disk, then removes it, checking the drop-downs each time.
    void AttachAndDetach(const std::function<void()>& expectFollowed) {
        auto late = std::make_unique<LoopDisk>(m_dir / "late.img", 8 << 20, "");
        const std::string device = late->Device();
        ASSERT_TRUE(WaitUntilListed(device, true)) << "attached disk never listed";
        expectFollowed();
        late.reset();
        ASSERT_TRUE(WaitUntilListed(device, false)) << "removed disk still listed";
        expectFollowed();
    }

    std::unique_ptr<LoopDisk> kept;
};

TEST_F(DriveHotPlug, ThePagesListsFollowAndKeepTheirChoice) {
    auto* source = Child<QComboBox>("cmbSrcDrives");
    auto* target = Child<QComboBox>("cmbRestoreDstDrives");
    apptest::ChooseDrive(*form, source, kept->Device());
    apptest::ChooseDrive(*form, target, kept->Device());
    for (const char* page : {"btnRestoreTab", "btnRepairTab"}) {
        Click(page);
        AttachAndDetach([&] {
            ExpectFollowedKeepingChoice(source, Child<QLabel>("labSrcDriveIdentity"));
            ExpectFollowedKeepingChoice(target, Child<QLabel>("labRestoreDstIdentity"));
            EXPECT_EQ(Child<QLineEdit>("txtRestoreDstFile")->text(), target->currentText());
            EXPECT_EQ(Child<TDragEdit>("txtSrcFile")->text(), source->currentText());
        });
    }
}

TEST_F(DriveHotPlug, TheBatchAddDialogsListFollowsAndKeepsItsChoice) {
    Click("btnBatchRepairTab");
    messages.onShow = [&](const ScriptedMessageService::Shown&) {
        auto* dialog = form->findChild<TSelDriveForm*>();
        ASSERT_NE(dialog, nullptr);
        auto* drives = dialog->findChild<QComboBox*>("cmbSrcDrives");
        apptest::ChooseDrive(*form, drives, kept->Device());
        AttachAndDetach([&] {
            ExpectFollowedKeepingChoice(drives, dialog->findChild<QLabel*>("labDriveIdentity"));
        });
    };
    Click("btnAddFiles");
    EXPECT_EQ(messages.Texts("window"), QStringList{"Add Drive/Disk"});
}

// The chosen disk is removed and another of the same size attached at once,
// before the window hears of it: the same name, likely the same node, now
// mean the other disk.
TEST_F(DriveHotPlug, ATargetRemovedAfterItsChoiceIsRefusedAtStart) {
    const QString target =
        apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), kept->Device());
    testsupport::WritePatternFile(m_dir / "small.img", 1 << 20);
    SetImage(QString::fromStdString((m_dir / "small.img").string()));
    messages.answers = {MessageService::Answer::No}; // should Warning 6 be asked: nothing written
    kept.reset();
    LoopDisk other(m_dir / "other.img", 4 << 20, "");

    Click("btnRestore");

    EXPECT_TRUE(messages.Texts("confirm").isEmpty()) << messages.Texts("confirm").join('\n');
    EXPECT_EQ(messages.Texts("error"),
              QStringList{"'" + target +
                          "' is no longer the disk you chose: it was removed, or another disk "
                          "took its place. Choose the target again."});
}

} // namespace
