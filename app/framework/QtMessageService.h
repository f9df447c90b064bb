// The message service on screen: Qt's message boxes.
#pragma once

#include "MessageService.h"

// Shows the MessageService calls as modal Qt message boxes with plain text, each blocking until
// answered; the button pressed maps onto an Answer, and the overwrite questions make No the
// default so Enter never agrees.
class QtMessageService : public MessageService {
  public:
    void Information(QWidget* parent, const QString& text) override;
    Answer Confirm(QWidget* parent, const QString& text) override;
    Answer ConfirmOverwrite(QWidget* parent, const QString& text, const QString& details) override;
    Answer ConfirmInformation(QWidget* parent, const QString& text) override;
    void Error(QWidget* parent, const QString& text) override;
    void ErrorWithDetails(QWidget* parent, const QString& text, const QString& details) override;
    Answer ConfirmBatch(QWidget* parent, const QString& text) override;
    Answer ConfirmBatchOverwrite(QWidget* parent, const QString& text) override;
    void ShowModal(QDialog* dialog) override;
};
