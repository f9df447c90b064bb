#include "QtMessageService.h"
#include "ShownText.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The box's own line breaks stay; anything else that would not show (a byte
// of a name that is no UTF-8, a tab, an escape sequence) shows as an escape.
QString ShownLines(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    for (QString& line : lines)
        line = ShownText(line);
    return lines.join(u'\n');
}

QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                 const QString& details = {}) {
    QMessageBox box(icon, QApplication::applicationName(), ShownLines(text), buttons, parent);
    box.setTextFormat(Qt::PlainText); // engine texts are plain, paths may hold '<'
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    box.setDetailedText(details); // plain text; none shows no Details button
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

MessageService::Answer ToAnswer(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes:
        return MessageService::Answer::Yes;
    case QMessageBox::No:
        return MessageService::Answer::No;
    case QMessageBox::NoToAll:
        return MessageService::Answer::NoToAll;
    case QMessageBox::YesToAll:
        return MessageService::Answer::YesToAll;
    case QMessageBox::Ok:
        return MessageService::Answer::Ok;
    default:
        return MessageService::Answer::Cancel;
    }
}

} // namespace

void QtMessageService::Information(QWidget* parent, const QString& text) {
    Show(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

// With Yes and No only, Qt makes No the box's escape button: Escape and the
// close button both answer No.
MessageService::Answer QtMessageService::Confirm(QWidget* parent, const QString& text) {
    const auto button =
        Show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

// Qt makes Yes the default button of a Yes/No box; here Enter must not
// overwrite a disk.
MessageService::Answer QtMessageService::ConfirmOverwrite(QWidget* parent, const QString& text,
                                                          const QString& details) {
    const QString shown = details.isEmpty() ? text : text + QStringLiteral("\n\n") + details;
    const auto button = Show(parent, QMessageBox::Question, shown,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

MessageService::Answer QtMessageService::ConfirmInformation(QWidget* parent, const QString& text) {
    const auto button =
        Show(parent, QMessageBox::Information, text, QMessageBox::Yes | QMessageBox::No);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void QtMessageService::Error(QWidget* parent, const QString& text) {
    Show(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

void QtMessageService::ErrorWithDetails(QWidget* parent, const QString& text,
                                        const QString& details) {
    Show(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::NoButton, details);
}

namespace {

constexpr QMessageBox::StandardButtons kBatchButtons = QMessageBox::Yes | QMessageBox::No |
                                                       QMessageBox::Cancel | QMessageBox::NoToAll |
                                                       QMessageBox::YesToAll;

} // namespace

MessageService::Answer QtMessageService::ConfirmBatch(QWidget* parent, const QString& text) {
    return ToAnswer(Show(parent, QMessageBox::Question, text, kBatchButtons));
}

// Enter must not overwrite an image the batch's rows name.
MessageService::Answer QtMessageService::ConfirmBatchOverwrite(QWidget* parent,
                                                               const QString& text) {
    return ToAnswer(Show(parent, QMessageBox::Question, text, kBatchButtons, QMessageBox::No));
}

void QtMessageService::ShowModal(QDialog* dialog) {
    dialog->exec();
}
