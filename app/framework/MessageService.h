// Every message box of the program goes through one service, so that tests
// can answer the questions a run asks.
#pragma once

#include <QString>

class QDialog;
class QWidget;

class MessageService {
  public:
    enum class Answer { Ok, Yes, No, Cancel, NoToAll, YesToAll };

    virtual ~MessageService() = default;
    // OK only, with the information icon.
    virtual void Information(QWidget* parent, const QString& text) = 0;
    // Yes and No, with the question icon. Closing the box without choosing
    // (Escape, the title bar's close) answers No: nothing is overwritten
    // that the user did not confirm.
    virtual Answer Confirm(QWidget* parent, const QString& text) = 0;
    // Yes and No as Confirm, for a question whose Yes destroys data: `details`
    // (what would be destroyed) stand below the question, and No is the
    // default button, so that Enter alone destroys nothing. Services that
    // show no box of their own ask it as Confirm does.
    virtual Answer ConfirmOverwrite(QWidget* parent, const QString& text, const QString& details) {
        return Confirm(parent, details.isEmpty() ? text : text + QStringLiteral("\n\n") + details);
    }
    // Yes and No as Confirm, with the information icon: a question that
    // offers a choice rather than warns.
    virtual Answer ConfirmInformation(QWidget* parent, const QString& text) = 0;
    // OK only, with the error icon.
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // The same, with `details` (the cause, for whoever looks into it) out of
    // the way of the text: in the box's details on screen. Services that
    // show no box of their own put them below the text.
    virtual void ErrorWithDetails(QWidget* parent, const QString& text, const QString& details) {
        Error(parent, details.isEmpty() ? text : text + QStringLiteral("\n\n") + details);
    }
    // Yes, No, Cancel, No to All and Yes to All.
    virtual Answer ConfirmBatch(QWidget* parent, const QString& text) = 0;
    // The five answers of ConfirmBatch, for a question whose Yes destroys
    // data: No is the default button. Services that show no box of their
    // own ask it as ConfirmBatch does.
    virtual Answer ConfirmBatchOverwrite(QWidget* parent, const QString& text) {
        return ConfirmBatch(parent, text);
    }
    // Shows a window of the program's own modally.
    virtual void ShowModal(QDialog* dialog) = 0;
};
