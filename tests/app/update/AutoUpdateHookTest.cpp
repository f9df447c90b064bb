// The main window runs the update check once, after its first show, only
// while "A&uto check and apply product updates" is ticked.
#include "MainFrm.h"
#include "TempConfigFolder.h"
#include "UpdateFixture.h"

#include <QCheckBox>
#include <QCoreApplication>

using namespace updatetest;

class AutoUpdateHook : public UpdateTest {
  protected:
    // Shows the main window and lets its first-show work run.
    void ShowMainWindow(bool autoUpdate) {
        form = std::make_unique<TMainForm>(messages);
        form->findChild<QCheckBox*>("chkAutoUpdate")->setChecked(autoUpdate);
        form->show();
        // The first show posts the check: delivering what is posted runs it.
        QCoreApplication::sendPostedEvents(form.get());
        form->hide();
        form->show(); // a second show starts nothing
        QCoreApplication::sendPostedEvents(form.get());
    }

    apptest::TempConfigFolder config;
    std::unique_ptr<TMainForm> form;
};

TEST_F(AutoUpdateHook, TickedRunsTheCheckOnceAgainstTheProgramsAddress) {
    server.Serve("/vorlik.inf", {Answer::Whole, "[update]\nnewversion=1.0.0.0\n"});
    QUrl configured;
    messages.onModal = [&](QDialog* dialog) {
        auto* check = qobject_cast<TCheckUpdateForm*>(dialog);
        ASSERT_NE(check, nullptr);
        configured = check->WebUpdate()->UpdateUrl();
        check->WebUpdate()->SetUpdateUrl(server.Url("/vorlik.inf"));
    };

    ShowMainWindow(true);

    EXPECT_EQ(messages.windows, QStringList{"CheckUpdateForm"});
    EXPECT_EQ(configured, QUrl("https://www.tolvane.example/update/vorlik/vorlik.inf"));
    EXPECT_EQ(server.requests, QStringList{"/vorlik.inf"});
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(AutoUpdateHook, UntickedRunsNoCheck) {
    ShowMainWindow(false);
    EXPECT_TRUE(messages.windows.isEmpty());
}

// The check's lines go to the window's process log.
TEST_F(AutoUpdateHook, RefusedVersionIsSaidInTheProcessLog) {
    server.Serve("/vorlik.inf", {Answer::Whole, "[update]\nnewversion=2.0<b>BIG</b>\n"});
    messages.onModal = [&](QDialog* dialog) {
        if (auto* check = qobject_cast<TCheckUpdateForm*>(dialog))
            check->WebUpdate()->SetUpdateUrl(server.Url("/vorlik.inf"));
    };

    ShowMainWindow(true);

    EXPECT_EQ(messages.windows, QStringList{"CheckUpdateForm"});
    EXPECT_TRUE(form->LogLines().contains(
        "The update information announces the version \"2.0<b>BIG</b>\", which is no plain "
        "version number: no upgrade is offered."))
        << form->LogLines().join('\n');
}
