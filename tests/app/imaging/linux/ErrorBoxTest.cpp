// A failure is shown under the error icon: the engine's own failure text
// and the result after it, for a clone whose output the system refuses to
// share.
#include "../CloneWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "QtPrinters.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>

namespace {

using Answer = MessageService::Answer;

class ErrorBox : public LoopDiskWindow<CloneWindow> {
  protected:
    void SetUpDisks() override { AttachDisk(4 << 20, ""); }
};

// A program that is running cannot be written to (ETXTBSY): the system's
// sharing violation.
TEST_F(ErrorBox, ASharingViolationShowsUnderTheErrorIcon) {
    const QString busy = Path("busy.img");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), busy));
    QProcess running;
    running.start(busy, {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    Click("btnSrcRefresh");
    const QString source =
        apptest::ChooseDrive(*form, Child<QComboBox>("cmbSrcDrives"), disk->Device());
    SetOutput(busy);
    messages.answers = {Answer::Yes}; // Warning 1: overwrite it

    Click("btnRepair");
    running.kill();
    running.waitForFinished();

    QStringList shownAsInformation;
    for (const ScriptedMessageService::Shown& box : messages.shown) {
        if (box.kind != "confirm" && box.icon != "error")
            shownAsInformation << box.text;
    }
    EXPECT_TRUE(shownAsInformation.isEmpty()) << shownAsInformation.join('\n');
    const QStringList errors = messages.Texts("error");
    ASSERT_EQ(errors.size(), 2) << errors.join('\n');
    EXPECT_TRUE(errors[0].contains("sharing violation")) << errors[0];
    EXPECT_TRUE(errors[1].startsWith("Fail to clone '" + source + "'!")) << errors[1];
}

} // namespace
