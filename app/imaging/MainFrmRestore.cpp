// The start/stop cycle of a restore: an image file written back onto the
// chosen drive or disk by the same engine job as a clone, the roles swapped.
#include "DiskIdentityText.h"
#include "DragEdit.h"
#include "DriveDropDown.h"
#include "ImageAddress.h"
#include "ImageContent.h"
#include "LogText.h"
#include "MainFrm.h"
#include "MarkupText.h"
#include "MessageService.h"
#include "RestoreChecks.h"
#include "RestoreLeftover.h"
#include "RunGuard.h"
#include "ShownText.h"
#include "SizeText.h"
#include "SpecConsts.h"
#include "SpecUtils.h"
#include "host/TypedPath.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

void TMainForm::btnRestoreClick() {
    if (!MayStartRun(RunKind::Restore))
        return;
    const QString source = host::TypedPath(txtRestoreSrcFile->text());
    const QString target = txtRestoreDstFile->text();
    if (const QString refusal = RestoreInputRefusal(source, target); !refusal.isEmpty()) {
        // A field left empty is a prompt; an image that is not there, an error.
        if (refusal == tr(kSelectSourceImage) || refusal == tr(kSelectTarget))
            Messages().Information(this, refusal);
        else
            Messages().Error(this, refusal);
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
        const RestoreTargetRefusal refusal = FirstRestoreTargetRefusal(target, device, source);
        if (refusal.reason != RestoreTargetRefusal::Reason::None) {
            Messages().Error(this, refusal.text);
            return;
        }
    }
    const QStringList more = CheckedMoreTargets(target);
    // An image's web address is read as it downloads, by the run that feeds
    // targets, also when there is one.
    if (!more.isEmpty() || IsImageAddress(source)) {
        StartRestoreToMany(source, QStringList{target} + more);
        return;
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
    BeginRunCycle(RunKind::Restore);
    FRestoreSource = source; // what a drop on the field during the run cannot change
    RunGuard end([this] { EndRunCycle(); });

    // Asked before the log begins: a declined restore has no run to log.
    const QString device = FDriveList.GetInternalName(GetBareDisplayName(target));
    if (!device.isEmpty() && !ConfirmOverwrite(device)) {
        AppendLog(RestoreDeclinedText(target));
        return;
    }
    const auto size = static_cast<double>(GetSrcSize(source));
    QStringList header{
        tr(kLogRestoreSource).arg(ShownText(source), QLocale().toString(size, 'f', 0))};
    if (const QString sizes = CompressedSizeText(source); !sizes.isEmpty())
        header << sizes; // the file's size above, the decompressed one here
    header << tr(kLogRestoreTarget).arg(target);
    // The display name's number changes as disks come and go: the node and
    // identity say which disk it was.
    if (const QString identity = TargetIdentityText(device); !identity.isEmpty())
        header << identity;
    BeginJobLog(tr(kLogRestoreStart), header);
    const bool ok = RunRestore(source, device);
    EndJobLog(tr(kLogRestoreCompletes));
    ShowRestoreResult(ok, target);
}

// Only Yes overwrites the target; closing the question does not. The user
// reads which disk is about to be overwritten before answering.
bool TMainForm::ConfirmOverwrite(const QString& device) {
    return Messages().ConfirmOverwrite(this, RestoreOverwriteQuestion(),
                                       TargetIdentityText(device)) == MessageService::Answer::Yes;
}

void TMainForm::ShowRestoreResult(bool succeeded, const QString& target) {
    const JobReport* report = CurrentReport();
    // Neither the disk nor the image as it was: which part is which.
    const QString leftover = report ? RestoreLeftoverText(target, *report) : QString();
    if (IsStopRequested()) {
        QString text = tr(kUserAbortsRestore);
        if (!leftover.isEmpty())
            text += u'\n' + leftover;
        AppendLog(text);
        if (!IsClosing()) // stopped for a close: no box holds the close up
            Messages().Information(this, text);
    } else if (succeeded) {
        const QString text = GetRestoreSuccessText();
        AppendLog(MarkupToPlain(text));
        std::unique_ptr<QDialog> form(CreateResultForm(text));
        Messages().ShowModal(form.get());
    } else {
        QString text = tr(kFailToRestore).arg(target);
        if (const uint64_t filled = report ? report->outcome.badSectors : 0; filled > 0)
            text += u'\n' + UnreadableImageText(filled);
        else if (const QString failure = VerifyFailureText(); !failure.isEmpty())
            text += u'\n' + failure;
        if (!leftover.isEmpty())
            text += u'\n' + leftover;
        AppendLog(text);
        Messages().Error(this, text);
    }
}

QString TMainForm::GetRestoreSuccessText() const {
    // The window shows markup: the path goes in as text.
    QString text =
        tr(kRestoreSuccess).arg(FormatSize(FObjCount), EscapeMarkup(ShownText(FRestoreSource)));
    if (const QString note = VerifyResultNote(); !note.isEmpty())
        text += "<BR>" + note;
    return text;
}
