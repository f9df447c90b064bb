// Targets the Restore page never writes: the disk the running system lives
// on and a read-only device. Start Restore refuses them with a clear text
// before Warning 6 and before anything opens them for writing; the page,
// its log and its controls stay as they were.
#include "../RestoreWindowFixture.h"

#include "Command.h"
#include "DriveChoice.h"
#include "LoopDisk.h"
#include "QtPrinters.h"
#include "RootDisk.h"
#include "TempDir.h"

#include <QLabel>

namespace {

using Answer = MessageService::Answer;

class RestoreProtectedTarget : public RestoreWindow {
  protected:
    void SetUp() override {
        RestoreWindow::SetUp();
        testsupport::WritePatternFile(m_dir / "small.img", 1 << 20);
        SetImage(QString::fromStdString((m_dir / "small.img").string()));
        // Should the refusal fail, Warning 6 is answered No: nothing is written.
        messages.answers = {Answer::No};
    }

    void ExpectRefusedUnasked(const QString& why) {
        const PageState before = State();
        Click("btnRestore");
        EXPECT_TRUE(messages.Texts("confirm").isEmpty()) << messages.Texts("confirm").join('\n');
        ASSERT_EQ(messages.Texts("error").size(), 1) << messages.Texts("error").join('\n');
        EXPECT_TRUE(messages.Texts("error").first().contains(why))
            << messages.Texts("error").first();
        EXPECT_EQ(State(), before);
    }

    testsupport::TempDir m_dir;
};

TEST_F(RestoreProtectedTarget, TheDiskTheSystemRunsFromIsRefused) {
    const std::string root = testsupport::RootDisk();
    if (root.empty())
        GTEST_SKIP() << "/ lies on no block device here";
    const QString target =
        apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), root);
    // The entry stays in the list, marked.
    EXPECT_TRUE(Child<QLabel>("labRestoreDstIdentity")->text().endsWith("holds the running system"))
        << Child<QLabel>("labRestoreDstIdentity")->text();

    ExpectRefusedUnasked("'" + target + "' holds the running system");
}

TEST_F(RestoreProtectedTarget, AReadOnlyDiskIsRefusedSayingSo) {
    if (const std::string why = testsupport::LoopDevicesUnavailable(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::LoopDisk disk(m_dir / "disk.img", 4 << 20, "");
    disk.SetReadOnly();
    Click("btnRestoreDstRefresh");
    const QString target =
        apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk.Device());

    ExpectRefusedUnasked("'" + target + "' is read-only");
}

} // namespace
