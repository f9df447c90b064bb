// The window's one run controller, on the real window with a loop disk: a
// start button pressed while a run is going stops that run when the run is
// its own kind and does nothing otherwise; a restore asks before it logs and
// writes its log frame once.
#include "../RestoreWindowFixture.h"
#include "LoopDiskWindow.h"

#include "Command.h"
#include "DriveChoice.h"
#include "LoopDisk.h"
#include "QtPrinters.h"
#include "TempDir.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>

#include <functional>

namespace {

using Answer = MessageService::Answer;
using RunKind = TPellinMainForm::RunKind;
using testsupport::LoopDisk;

constexpr uint64_t kMiB = 1 << 20;
// A clone's and a batch entry's question comes before their source is
// looked up: a name no list has keeps them clear of other tests' disks.
const QString kUnlistedSource = "Unlisted disk";

const char* KindName(RunKind kind) {
    switch (kind) {
    case RunKind::None:
        return "None";
    case RunKind::Clone:
        return "Clone";
    case RunKind::Batch:
        return "Batch";
    case RunKind::Restore:
        return "Restore";
    }
    return "?";
}

QString RunButtonName(RunKind kind) {
    switch (kind) {
    case RunKind::Clone:
        return "btnRepair";
    case RunKind::Batch:
        return "btnRepairFiles";
    case RunKind::Restore:
        return "btnRestore";
    case RunKind::None:
        break;
    }
    return {};
}

struct PressCase {
    RunKind going;   // the run held at its first question
    RunKind pressed; // the page whose start button is pressed meanwhile
    friend void PrintTo(const PressCase& c, std::ostream* out) {
        *out << KindName(c.going) << "_" << KindName(c.pressed);
    }
};

class RunController : public LoopDiskWindow<RestoreWindow>,
                      public ::testing::WithParamInterface<PressCase> {
  protected:
    void SetUpDisks() override {
        AttachDisk(8 * kMiB, "label: dos\n,4M,L\n");
        // An existing image file: a clone or batch entry asks before replacing it.
        existing = QString::fromStdString((m_dir / "existing.img").string());
        WriteFile(existing, QByteArray(512, 'x'));
    }

    // Starts a run of `kind` that stops at its first question: Warning 1
    // for a clone and a batch entry, Warning 6 for a restore. `meanwhile`
    // runs while the question is shown; the answer is No.
    void StartHeldAtQuestion(RunKind kind, const std::function<void()>& meanwhile) {
        bool asked = false;
        messages.answers = {Answer::No};
        messages.onShow = [&](const ScriptedMessageService::Shown&) {
            if (!std::exchange(asked, true))
                meanwhile();
        };
        Press(kind, /*prepare=*/true);
        messages.onShow = nullptr;
        EXPECT_TRUE(asked) << "the run of " << KindName(kind) << " asked nothing";
    }

    // Chosen in the list, as a user does: a disk renamed by another test's
    // disk meanwhile is refused, never written.
    void ChooseTarget() {
        Click("btnRestoreDstRefresh");
        apptest::ChooseDrive(*form, Child<QComboBox>("cmbRestoreDstDrives"), disk->Device());
    }

    // Presses a page's start button; the button may be disabled meanwhile,
    // so its handler is called as a click would.
    void Press(RunKind kind, bool prepare = false) {
        switch (kind) {
        case RunKind::Clone:
            if (prepare) {
                SetSource(kUnlistedSource);
                SetOutput(existing);
            }
            form->btnRepairClick();
            break;
        case RunKind::Batch:
            if (prepare)
                form->AddBatchEntry(kUnlistedSource, existing);
            form->btnRepairFilesClick();
            break;
        case RunKind::Restore:
            if (prepare) {
                SetImage(existing);
                ChooseTarget();
            }
            form->btnRestoreClick();
            break;
        case RunKind::None:
            break;
        }
    }

    QString existing;
};

TEST_P(RunController, APressStopsOnlyARunOfItsOwnKind) {
    const PressCase c = GetParam();
    const std::string before = testsupport::MustRun("sha256sum < " + disk->Device());
    RunKind kindDuring = RunKind::None;
    RunKind kindAfterPress = RunKind::None;
    bool stoppingAfterPress = false;

    StartHeldAtQuestion(c.going, [&] {
        kindDuring = form->CurrentRun();
        Press(c.pressed);
        kindAfterPress = form->CurrentRun();
        stoppingAfterPress = form->IsStopRequested();
    });

    EXPECT_EQ(kindDuring, c.going);
    EXPECT_EQ(kindAfterPress, c.going) << "a press never turns the run into another kind";
    EXPECT_EQ(stoppingAfterPress, c.pressed == c.going);
    EXPECT_EQ(form->CurrentRun(), RunKind::None);
    EXPECT_FALSE(form->IsStopRequested());
    // Only the one question of the held run was asked: no second run started.
    EXPECT_EQ(messages.Texts("confirm").size() + messages.Texts("batch").size(), 1);
    EXPECT_EQ(testsupport::MustRun("sha256sum < " + disk->Device()), before);
}

std::vector<PressCase> AllPresses() {
    std::vector<PressCase> cases;
    for (RunKind going : {RunKind::Clone, RunKind::Batch, RunKind::Restore})
        for (RunKind pressed : {RunKind::Clone, RunKind::Batch, RunKind::Restore})
            cases.push_back({going, pressed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(GoingAndPressed, RunController, ::testing::ValuesIn(AllPresses()),
                         [](const auto& testCase) {
                             return std::string(KindName(testCase.param.going)) + "_" +
                                    KindName(testCase.param.pressed);
                         });

// What the run cycle changes: each start button's caption, look and
// whether it can be pressed, every control a run disables, the run's kind
// and its stop request.
QStringList RunCycleState(const TMainForm& form) {
    QStringList state;
    for (const char* name : {"btnRepair", "btnRepairFiles", "btnRestore"}) {
        const auto* button = form.findChild<QPushButton*>(name);
        state << QStringLiteral("%1 '%2' %3 %4")
                     .arg(name, button->text(), button->property("skinStyle").toString())
                     .arg(button->isEnabled());
    }
    for (const char* name :
         {"txtSrcFile", "cmbSrcDrives", "btnSrcRefresh", "txtDstFile", "btnDstMore", "btnSaveLog",
          "btnAddFiles", "btnRemoveFiles", "btnRemoveAll", "btnSaveBatchLog", "txtRestoreSrcFile",
          "btnRestoreSrcMore", "btnRestoreSrcSearch", "cmbRestoreDstDrives",
          "btnRestoreDstRefresh"})
        state << QStringLiteral("%1 %2").arg(name).arg(form.findChild<QWidget*>(name)->isEnabled());
    state << QStringLiteral("run %1 stopping %2")
                 .arg(KindName(form.CurrentRun()))
                 .arg(form.IsStopRequested());
    return state;
}

class RunCycle : public RunController {};

// Whatever page starts it, a run makes its own button the stop button and
// leaves nothing else to press, and its end gives back the window as it was.
TEST_P(RunCycle, EndsWithTheWindowAsItWasBefore) {
    const RunKind kind = GetParam().going;
    const QStringList before = RunCycleState(*form);
    QStringList during;

    StartHeldAtQuestion(kind, [&] { during = RunCycleState(*form); });

    EXPECT_EQ(RunCycleState(*form), before);
    ASSERT_EQ(during.size(), before.size());
    const QString own = RunButtonName(kind);
    for (const QString& line : during.mid(0, 3)) {
        if (line.startsWith(own + ' '))
            EXPECT_TRUE(line.endsWith(" stopbutton 1")) << line.toStdString();
        else
            EXPECT_TRUE(line.endsWith(" 0")) << line.toStdString();
    }
    for (const QString& line : during.mid(3, during.size() - 4))
        EXPECT_TRUE(line.endsWith(" 0")) << line.toStdString();
    EXPECT_EQ(during.last(), QStringLiteral("run %1 stopping 0").arg(KindName(kind)));
}

INSTANTIATE_TEST_SUITE_P(Pages, RunCycle,
                         ::testing::Values(PressCase{RunKind::Clone, RunKind::None},
                                           PressCase{RunKind::Batch, RunKind::None},
                                           PressCase{RunKind::Restore, RunKind::None}),
                         [](const auto& testCase) {
                             return std::string(KindName(testCase.param.going));
                         });

class RestoreLogFrame : public RunController {};

// Warning 6 comes before the first log line; the frame that follows is
// written once: the log is emptied of the earlier run's lines only.
TEST_F(RestoreLogFrame, IsWrittenOnceAfterTheQuestion) {
    const QString image = QString::fromStdString((m_dir / "image.img").string());
    testsupport::MustRun("head -c " + std::to_string(4 * kMiB) + " /dev/urandom > " +
                         testsupport::Quote(image.toStdString()));
    SetImage(image);
    ChooseTarget();
    Child<QPlainTextEdit>("txtRepairLog")->setPlainText("an earlier run's log");
    QStringList logAtQuestion{"not asked"};
    messages.onShow = [&](const ScriptedMessageService::Shown& shown) {
        if (shown.kind == "confirm")
            logAtQuestion = form->LogLines();
    };
    int emptied = 0; // changes that take text away
    QObject::connect(Child<QPlainTextEdit>("txtRepairLog")->document(),
                     &QTextDocument::contentsChange,
                     [&](int, int removed, int added) { emptied += removed > added ? 1 : 0; });

    form->btnRestoreClick();

    EXPECT_EQ(logAtQuestion, QStringList());
    EXPECT_EQ(emptied, 1) << "only the earlier run's log is taken away";
    const QStringList log = form->LogLines();
    EXPECT_EQ(log.count("Start restore process ..."), 1) << log.join('\n').toStdString();
    EXPECT_EQ(log.count("Restore process completes."), 1);
    EXPECT_EQ(log.filter("clon", Qt::CaseInsensitive), QStringList());
    EXPECT_EQ(log.first(), "Start restore process ...");
}

} // namespace
