// The start/stop cycle of a restore: an image file written back onto the
// chosen drive or disk by the same engine job as a clone, the roles swapped.
#include "DragEdit.h"
#include "DriveDropDown.h"
#include "ElapsedTime.h"
#include "LogText.h"
#include "MainFrm.h"
#include "MarkupText.h"
#include "MessageService.h"
#include "RestoreChecks.h"
#include "SizeText.h"
#include "SpecConsts.h"
#include "SpecUtils.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

void TMainForm::btnRestoreClick() {
    if (FInRestore) {
        FIsRestoreStopping = true; // the running restore passes it on to the engine
        return;
    }
    // A clone or batch holds the worker: a second job must not start inside
    // it, nor turn the running one's direction.
    if (FInRepair || FInBatchRepair)
        return;
    FDstIsImageFile = false;
    const QString source = txtRestoreSrcFile->text();
    const QString target = txtRestoreDstFile->text();
    if (const QString refusal = RestoreInputRefusal(source, target); !refusal.isEmpty()) {
        Messages().Information(this, refusal);
        return;
    }
    // A disk removed after it was chosen is refused: its name, or its node,
    // may mean another disk by now.
    if (const QString changed = ChosenTargetChanged(target); !changed.isEmpty()) {
        Messages().Error(this, changed);
        return;
    }
    // Asked before Warning 6: the system's own disk must never be offered
    // the question, and a disk in use would only fail, without a reason.
    if (const QString device = FDriveList.GetInternalName(GetBareDisplayName(target));
        !device.isEmpty()) {
        for (const QString& refusal :
             {RestoreTargetProtected(target, device), RestoreTargetInUse(target, device)}) {
            if (!refusal.isEmpty()) {
                Messages().Error(this, refusal);
                return;
            }
        }
        if (const QString tooSmall = RestoreSizeRefusal(target, device, source);
            !tooSmall.isEmpty()) {
            Messages().Error(this, tooSmall);
            return;
        }
    }
    StartRestore(source, target);
}

QString TMainForm::ChosenTargetChanged(const QString& target) const {
    const TChosenDisk chosen = ChosenDriveDisk(cmbRestoreDstDrives);
    // A target put into the field otherwise (not through the list) has no
    // chosen disk to compare with.
    if (chosen.device.isEmpty() || target != cmbRestoreDstDrives->currentText())
        return {};
    const QString device = FDriveList.GetInternalName(GetBareDisplayName(target));
    return ChosenDiskStateOf(chosen, device) == ChosenDiskState::Same
               ? QString()
               : tr(kRestoreTargetChanged).arg(target);
}

void TMainForm::StartRestore(const QString& source, const QString& target) {
    FInRestore = true;
    FIsRestoreStopping = false;
    FRestoreDeclined = false;
    FRestoreSource = source; // what a drop on the field during the run cannot change
    btnRestore->setText(tr(kStopRestore));
    SetButtonStyle(btnRestore, "stopbutton");
    btnRestore->repaint();
    // Only the restore's own button stops it.
    btnRepair->setEnabled(false);
    btnRepairFiles->setEnabled(false);
    txtRepairLog->clear();
    txtRepairLog->repaint();
    EnableControls(false);
    // Marks the single job as running; its clone header is not kept.
    BeginJobLog(source, target);
    txtRepairLog->clear();
    struct EndOnExit {
        TMainForm* form;
        ~EndOnExit() { form->EndRestore(); }
    } end{this};

    AppendLog(tr(kLogRestoreStart));
    AppendLog(kSeparatorLine);
    AppendLog(
        tr(kLogRestoreSource)
            .arg(source, QLocale().toString(static_cast<double>(GetSrcSize(source)), 'f', 0)));
    AppendLog(tr(kLogRestoreTarget).arg(target));
    AppendLog(kSeparatorLine);
    FStartProcessTime = QDateTime::currentDateTime();
    const bool ok = RunJob(source, target);
    if (FRestoreDeclined) {
        AppendLog(RestoreDeclinedText(target));
        return;
    }
    AppendLog(kSeparatorLine);
    Timer->stop();
    // RunJob restarts the clock when the job starts: the question is not counted.
    AppendLog(FormatElapsedTime(
        kElapsedLogPattern,
        std::chrono::milliseconds(FStartProcessTime.msecsTo(QDateTime::currentDateTime()))));
    AppendLog(kSeparatorLine);
    AppendLog(tr(kLogRestoreCompletes));
    AppendLog(kSeparatorLine);

    // A stop asked on either page ends the restore as the user's.
    if (FIsRestoreStopping || IsStopRequested()) {
        AppendLog(tr(kUserAbortsRestore));
        if (!IsClosing()) // stopped for a close: no box holds the close up
            Messages().Information(this, tr(kUserAbortsRestore));
    } else if (ok) {
        const QString text = GetRestoreSuccessText();
        AppendLog(MarkupToPlain(text));
        std::unique_ptr<QDialog> form(CreateResultForm(text));
        Messages().ShowModal(form.get());
    } else {
        QString text = tr(kFailToRestore).arg(target);
        if (FJobOutcome.badSectors > 0)
            text += u'\n' + UnreadableImageText(FJobOutcome.badSectors);
        else if (!FVerifyFailure.isEmpty())
            text += u'\n' + FVerifyFailure;
        AppendLog(text);
        Messages().Information(this, text);
    }
}

void TMainForm::EndRestore() {
    FInRestore = false;
    FIsRestoreStopping = false;
    btnRestore->setText(tr(kStartRestore));
    SetButtonStyle(btnRestore, "startbutton");
    btnRestore->repaint();
    btnRepair->setEnabled(true);
    btnRepairFiles->setEnabled(true);
    EnableControls(true);
    EndJob();
}

QString TMainForm::GetRestoreSuccessText() const {
    // The window shows markup: the path goes in as text.
    QString text = tr(kRestoreSuccess).arg(FormatSize(FObjCount), EscapeMarkup(FRestoreSource));
    if (const QString note = VerifyResultNote(); !note.isEmpty())
        text += "<BR>" + note;
    return text;
}
