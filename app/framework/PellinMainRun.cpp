// The run controller, the one begin/end cycle of every run and the single
// clone's start command.
#include "PellinMain.h"

#include "DragEdit.h"
#include "ElapsedTime.h"
#include "LogText.h"
#include "MarkupText.h"
#include "MessageService.h"
#include "OutputQuestions.h"
#include "PellinConsts.h"
#include "RescuePlan.h"
#include "RunGuard.h"
#include "ShownText.h"
#include "host/HostQueries.h"
#include "host/PathFacts.h"
#include "host/TypedPath.h"

#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

using namespace pellin_text;

namespace {

// The caller's path made absolute, as the run uses it.
QString Expanded(const QString& path) {
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

void TPellinMainForm::btnRepairClick() {
    if (!MayStartRun(RunKind::Clone))
        return;
    // A field holds a path as the user typed it: "~/x.img" is in the home folder.
    const QString source = host::TypedPath(txtSrcFile->text().trimmed());
    const QString output = host::TypedPath(txtDstFile->text().trimmed());
    if (source.isEmpty()) {
        FMessages.Information(this, tr(kSelectSource));
        return;
    }
    if (output.isEmpty()) {
        FMessages.Information(this, tr(kInputOutput));
        return;
    }

    BeginRunCycle(RunKind::Clone);
    // The source is a name from the drive list, not a path: only the output
    // is expanded.
    BeginCloneLog(source, Expanded(output));
    RunGuard guard([this] { EndRunCycle(); });

    QString refusal = GetSourceRefusal(source);
    if (refusal.isEmpty())
        refusal = GetOutputRefusal(output);
    if (!refusal.isEmpty()) {
        RefuseJob(refusal);
        AbortJob(source);
        return;
    }
    FRun.continueRescue = false;
    if (!AskOutputQuestions(output, IsValidDstFileExt(output), AskingThroughWindow(),
                            RescueMapOf(Expanded(output)), &FRun.continueRescue)) {
        AbortJob(source);
        return;
    }
    const bool succeeded = RunClone(source, Expanded(output));
    EndJobLog(tr(kLogCompletes));
    const bool aborted = JobStopped();
    QString text;
    bool plainBox = true;
    GetResultMessage(source, output, succeeded, aborted, text, plainBox);
    ShowResult(text, plainBox, !succeeded && !aborted);
    if (const QString note = GetOutputSpaceNote(Expanded(output)); succeeded && !note.isEmpty())
        AppendLog(note);
}

// The map an earlier rescue of the output left, when the output can be
// rescued into at all: a compressed image is written in one pass.
QString TPellinMainForm::RescueMapOf(const QString& output) {
    return ImageTakesRescue(output) ? RescueMapPath(output) : QString();
}

// Only Yes goes on: a question closed without an answer stops the run.
bool TPellinMainForm::AskOrAbort(const QString& question) {
    return FMessages.Confirm(this, question) == MessageService::Answer::Yes;
}

// Enter alone must not overwrite an existing image: No is that question's
// default.
OutputQuestions TPellinMainForm::AskingThroughWindow() {
    return OutputQuestions{[this](const QString& question) { return AskOrAbort(question); },
                           [this](const QString& text) { FMessages.Error(this, text); },
                           [this](const QString& output) { return DstFileExists(output); },
                           [this](const QString& question) {
                               return FMessages.ConfirmOverwrite(this, question, {}) ==
                                      MessageService::Answer::Yes;
                           }};
}

bool TPellinMainForm::PrepareOutputFolder(const QString& output) {
    return ::PrepareOutputFolder(output, AskingThroughWindow());
}

void TPellinMainForm::AbortJob(const QString& srcFile) {
    AppendLog(tr(kAbortCloning).arg(ShownText(host::FileNamePart(srcFile))));
}

// An error box and the log lines of a refusal, before anything is opened.
void TPellinMainForm::RefuseJob(const QString& refusal) {
    FMessages.Error(this, refusal);
    AppendLog(kSeparatorLine);
    AppendLog(refusal);
    AppendLog(kSeparatorLine);
}

// A failure shows under the error icon, a stop or a note under the
// information icon.
void TPellinMainForm::ShowResult(const QString& text, bool plainBox, bool failed) {
    if (text.trimmed().isEmpty())
        return;
    // A plain text is logged as it is: a name in it may hold a "<".
    AppendLog(plainBox ? text : MarkupToPlain(text));
    if (IsClosing())
        return;
    if (failed) {
        FMessages.Error(this, text);
        return;
    }
    if (plainBox) {
        FMessages.Information(this, text);
        return;
    }
    std::unique_ptr<QDialog> form(CreateResultForm(text));
    FMessages.ShowModal(form.get());
}

bool TPellinMainForm::MayStartRun(RunKind kind) {
    if (FRun.kind == RunKind::None)
        return true;
    if (FRun.kind == kind)
        FRun.stopping = true; // the running start command sees it in its wait
    return false;
}

TPellinMainForm::TRunButton TPellinMainForm::RunButtonOf(RunKind kind) {
    switch (kind) {
    case RunKind::Clone:
        return {btnRepair, kStartCloning, kStopCloning};
    case RunKind::Batch:
        return {btnRepairFiles, kStartCloning, kStopCloning};
    case RunKind::Restore:
    case RunKind::None:
        break;
    }
    return {};
}

void TPellinMainForm::BeginRunCycle(RunKind kind) {
    FRun.kind = kind;
    FRun.stopping = false;
    for (RunKind each : {RunKind::Clone, RunKind::Batch, RunKind::Restore}) {
        const TRunButton run = RunButtonOf(each);
        if (!run.button)
            continue;
        if (each != kind) {
            run.button->setEnabled(false); // only the run's own button stops it
            continue;
        }
        run.button->setText(tr(run.stopText));
        SetButtonStyle(run.button, "stopbutton");
        run.button->repaint();
    }
    txtRepairLog->clear();
    txtRepairLog->repaint();
    EnableControls(false);
}

void TPellinMainForm::EndRunCycle() {
    EndJob();
    FRun.kind = RunKind::None;
    FRun.stopping = false;
    for (RunKind each : {RunKind::Clone, RunKind::Batch, RunKind::Restore}) {
        const TRunButton run = RunButtonOf(each);
        if (!run.button)
            continue;
        run.button->setText(tr(run.startText));
        SetButtonStyle(run.button, "startbutton");
        run.button->repaint();
        run.button->setEnabled(true);
    }
    EnableControls(true);
}

void TPellinMainForm::StopRun() {
    if (IsRunGoing())
        FRun.stopping = true;
}

bool TPellinMainForm::JobStopped() const {
    const JobReport* report = CurrentReport();
    return report ? report->Stopped() : IsStopRequested();
}

void TPellinMainForm::GetResultMessage(const QString& srcFile, const QString& dstFile,
                                       bool succeeded, bool aborted, QString& text,
                                       bool& plainBox) {
    plainBox = true;
    if (aborted) {
        text = tr(kUserAborts);
    } else if (succeeded) {
        GetSuccessMessage(srcFile, dstFile, text);
        plainBox = false;
    } else {
        text = tr(kFailToClone).arg(ShownText(srcFile));
    }
    if (const QString note = GetUnfinishedOutputNote(dstFile); plainBox && !note.isEmpty())
        text += '\n' + note;
}

void TPellinMainForm::BeginCloneLog(const QString& srcFile, const QString& dstFile) {
    const auto size = static_cast<double>(GetSrcSize(srcFile));
    BeginJobLog(
        tr(kLogStart),
        QStringList{tr(kLogSource).arg(ShownText(srcFile), QLocale().toString(size, 'f', 0)),
                    tr(kLogOutput).arg(ShownText(dstFile))} +
            CloneLogFacts());
}

void TPellinMainForm::BeginJobLog(const QString& startText, const QStringList& facts) {
    FRun.report.reset();
    BeginJob();
    AppendLog(startText);
    AppendLog(kSeparatorLine);
    for (const QString& fact : facts)
        AppendLog(fact);
    AppendLog(kSeparatorLine);
    FRun.jobStart = QDateTime::currentDateTime();
    labConsumedTime->setText(
        FormatElapsedTime(kElapsedDisplayPattern, std::chrono::milliseconds(0)));
    Timer->start();
}

void TPellinMainForm::EndJobLog(const QString& completesText) {
    Timer->stop();
    AppendLog(kSeparatorLine);
    AppendLog(FormatElapsedTime(kElapsedLogPattern, std::chrono::milliseconds(FRun.jobStart.msecsTo(
                                                        QDateTime::currentDateTime()))));
    AppendLog(kSeparatorLine);
    AppendLog(completesText);
    AppendLog(kSeparatorLine);
}

void TPellinMainForm::BeginJob() {}

void TPellinMainForm::EndJob() {
    Timer->stop();
}

void TPellinMainForm::EnableControls(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(txtDstFile), static_cast<QWidget*>(btnDstMore),
                       static_cast<QWidget*>(btnSaveLog), static_cast<QWidget*>(btnAddFiles),
                       static_cast<QWidget*>(btnRemoveFiles), static_cast<QWidget*>(btnRemoveAll),
                       static_cast<QWidget*>(btnSaveBatchLog), static_cast<QWidget*>(txtSrcFile)})
        w->setEnabled(enabled);
}

bool TPellinMainForm::IsValidDstFileExt(const QString&) {
    return true;
}

QString TPellinMainForm::GetSourceRefusal(const QString&) {
    return {};
}

QString TPellinMainForm::GetOutputRefusal(const QString&) {
    return {};
}

QString TPellinMainForm::GetBatchSourceRefusal(int, const QString&) {
    return {};
}

QString TPellinMainForm::GetUnfinishedOutputNote(const QString&) {
    return {};
}

QString TPellinMainForm::GetOutputSpaceNote(const QString&) {
    return {};
}

// Only a regular file is overwritten by an image: a folder (or a device)
// of that name is left for the engine to refuse or to write into.
bool TPellinMainForm::DstFileExists(const QString& dstFile) {
    return host::IsFilePath(dstFile);
}

uint64_t TPellinMainForm::GetSrcSize(const QString& srcFile) {
    return static_cast<uint64_t>(host::FileLength(srcFile).value_or(0));
}

void TPellinMainForm::SetProgress(int value, QProgressBar* gauge, QLabel* label) {
    if (gauge->value() == value)
        return;
    gauge->setValue(value);
    label->setText(tr(kProgress).arg(value));
}

bool TPellinMainForm::RunCommandLine(const QStringList& arguments) {
    if (arguments.isEmpty())
        return false;
    QString file;
    bool quit = false;
    for (const QString& argument : arguments) {
        if (argument.startsWith('-'))
            quit = quit || argument.mid(1).compare("E", Qt::CaseInsensitive) == 0;
        else if (file.isEmpty())
            file = argument;
    }
    if (file.isEmpty() || !host::IsFilePath(file)) {
        FMessages.Error(
            this, tr(kCannotOpenFile).arg(ShownText(file.isEmpty() ? arguments.first() : file)));
        return false;
    }
    txtSrcFile->setText(file);
    txtDstFile->clear();
    btnRepairClick();
    return quit;
}
