/*
 * Shows a small wait dialog and runs the update check only once the dialog is on screen: showEvent
 * posts a private event the first time, and customEvent answers it by calling RunCheck. RunCheck
 * lets the window paint, calls the checker's CheckUpdate and closes the dialog when that returns.
 * Every way out (the Close button, Esc through reject, or the check's end) goes through done. The
 * FClosed flag makes done cancel the checker only once and stops a check from starting after an
 * early close.
 */
#include "CheckUpdateFrm.h"

#include "ShellOpen.h"
#include "WebUpdate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace update_text;

namespace {

constexpr int kMessageWidth = 400;
// The private message a window posts itself on its first show (3024).
const QEvent::Type kStartEvent = static_cast<QEvent::Type>(QEvent::User + 2024);

} // namespace

TCheckUpdateForm::TCheckUpdateForm(QWidget* owner, MessageService& messages, const QUrl& updateUrl)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::CustomizeWindowHint) {
    setObjectName("CheckUpdateForm");
    setWindowTitle(tr(kCheckUpdateTitle));
    imgIcon = new QLabel(this);
    imgIcon->setObjectName("imgIcon");
    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    labMsg = new QLabel(tr(kCheckUpdateWait), this);
    labMsg->setObjectName("labMsg");
    labMsg->setTextFormat(Qt::RichText);
    labMsg->setWordWrap(true);
    labMsg->setFixedWidth(kMessageWidth);
    // Links in the rich-text message are handed to ShellOpen.
    connect(labMsg, &QLabel::linkActivated, this,
            [](const QString& link) { ShellOpen(QUrl(link)); });
    btnClose = new QPushButton(tr(kClose), this);
    btnClose->setObjectName("btnClose");
    btnClose->setDefault(true);
    // Ends like the check's end, with kModalClose, so done also cancels the checker.
    connect(btnClose, &QPushButton::clicked, this, [this] { done(kModalClose); });

    auto* message = new QHBoxLayout;
    message->addWidget(imgIcon, 0, Qt::AlignTop);
    message->addWidget(labMsg, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    // With the label's width fixed, longer text makes the dialog taller, never wider, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // SetLog, RunCheck and done all use FWebUpdate, so it must exist before any of them runs.
    FWebUpdate = new TWebUpdate(this, messages, updateUrl);
}

TCheckUpdateForm::~TCheckUpdateForm() = default;

void TCheckUpdateForm::SetLog(std::function<void(const QString&)> log) {
    FWebUpdate->SetLog(std::move(log));
}

void TCheckUpdateForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FStarted keeps a later hide-and-show from starting a second check.
    if (!FStarted) {
        FStarted = true;
        // Posting lets showEvent return first, so the window appears before the check begins.
        QCoreApplication::postEvent(this, new QEvent(kStartEvent));
    }
}

void TCheckUpdateForm::customEvent(QEvent* event) {
    if (event->type() == kStartEvent)
        RunCheck();
    QDialog::customEvent(event);
}

void TCheckUpdateForm::RunCheck() {
    // A close that came before the posted event arrived means no check is started.
    if (FClosed)
        return;
    QCoreApplication::processEvents(); // the window paints before the wait
    FWebUpdate->CheckUpdate();
    // If the user closed the window during the check, done has already run.
    if (!FClosed)
        done(kModalClose);
}

// Closing the window, by the button, Esc or the check's end, ends the check.
void TCheckUpdateForm::done(int result) {
    if (!FClosed) {
        FClosed = true;
        FWebUpdate->Cancel();
    }
    // The base done still runs on later calls, so the result is always passed on.
    QDialog::done(result);
}

void TCheckUpdateForm::reject() {
    // Esc gives kModalClose, not Rejected, and cancels the check through done.
    done(kModalClose);
}

void TCheckUpdateForm::keyPressEvent(QKeyEvent* event) {
    // F1 opens help and never reaches QDialog.
    if (event->key() == Qt::Key_F1) {
        OpenHelpFile();
        return;
    }
    QDialog::keyPressEvent(event);
}
