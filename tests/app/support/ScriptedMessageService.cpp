/*
 * Records each message box a window would show and answers its questions from a script. Every call
 * appends a Shown entry with its kind, text, icon and, where given, details and a No default, then
 * hands that entry to onShow if one is set. Questions take their answer from the front of answers.
 * Because onShow runs before NextAnswer, a callback can still change answers for the very question
 * it is shown.
 */
#include "ScriptedMessageService.h"

#include <QDialog>
#include <QLabel>

void ScriptedMessageService::Record(const QString& kind, const QString& text, const QString& icon,
                                    const QString& details, bool noByDefault) {
    // The entry is appended before the callback runs, so shown.last() is the entry being shown and
    // the callback already sees it in shown.
    shown.append({kind, text, icon, details, noByDefault});
    if (onShow)
        onShow(shown.last());
}

MessageService::Answer ScriptedMessageService::NextAnswer() {
    // takeFirst consumes the answer, so each scripted answer serves one question; once the list is
    // empty every further question is answered Yes and the code under test goes on.
    return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
}

void ScriptedMessageService::Information(QWidget*, const QString& text) {
    Record("information", text, "information");
}

MessageService::Answer ScriptedMessageService::Confirm(QWidget*, const QString& text) {
    Record("confirm", text, "question");
    return NextAnswer();
}

MessageService::Answer ScriptedMessageService::ConfirmOverwrite(QWidget*, const QString& text,
                                                                const QString& details) {
    // Both overwrite questions set noByDefault; ConfirmOverwrite also keeps the details shown
    // below its text.
    Record("confirm", text, "question", details, true);
    return NextAnswer();
}

MessageService::Answer ScriptedMessageService::ConfirmInformation(QWidget*, const QString& text) {
    Record("confirm", text, "information");
    return NextAnswer();
}

void ScriptedMessageService::Error(QWidget*, const QString& text) {
    Record("error", text, "error");
}

void ScriptedMessageService::ErrorWithDetails(QWidget*, const QString& text,
                                              const QString& details) {
    Record("error", text, "error", details);
}

MessageService::Answer ScriptedMessageService::ConfirmBatch(QWidget*, const QString& text) {
    Record("batch", text, "question");
    return NextAnswer();
}

MessageService::Answer ScriptedMessageService::ConfirmBatchOverwrite(QWidget*,
                                                                     const QString& text) {
    Record("batch", text, "question", {}, true);
    return NextAnswer();
}

// A window is shown, and its message recorded, without waiting for a click.
void ScriptedMessageService::ShowModal(QDialog* dialog) {
    // The dialog is shown so its widgets exist and are laid out, and hidden again without exec, so
    // the test never blocks on a modal loop.
    dialog->show();
    const auto* message = dialog->findChild<QLabel*>("labMsg");
    // The text of the label named labMsg is recorded, or the window title when the dialog has no
    // such label.
    Record("window", message ? message->text() : dialog->windowTitle());
    dialog->hide();
}

// Entries come back in the order they were shown; Confirm, ConfirmOverwrite and ConfirmInformation
// all count as "confirm".
QStringList ScriptedMessageService::Texts(const QString& kind) const {
    QStringList texts;
    for (const Shown& s : shown) {
        if (s.kind == kind)
            texts << s.text;
    }
    return texts;
}
