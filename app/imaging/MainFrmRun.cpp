// One job of the product window: names mapped to devices, the output
// checked against its source, the job run through the framework's runner,
// the engine's reports shown.
#include "ChosenDisk.h"
#include "CloneChecks.h"
#include "DeviceAccessRefusal.h"
#include "LogText.h"
#include "MainFrm.h"
#include "MessageService.h"
#include "RescueFiguresText.h"
#include "RescuePlan.h"
#include "RestoreChecks.h"
#include "ShownText.h"
#include "SizeText.h"
#include "SpecConsts.h"
#include "SpecUtils.h"
#include "UnfinishedImage.h"
#include "VolumeUse.h"
#include "host/HostQueries.h"
#include "host/PathFacts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSpinBox>
#include <QTreeWidget>

bool TMainForm::RunClone(const QString& srcFile, const QString& dstFile) {
    const QString source = FDriveList.GetInternalName(GetBareDisplayName(srcFile));
    if (source.isEmpty() || dstFile.isEmpty())
        return false;
    if (IsOutputOnSource(source, dstFile)) {
        const QString text = tr(kOutputOnSource).arg(ShownText(host::FileNamePart(dstFile)));
        Messages().Error(this, text);
        AppendLog(kSeparatorLine);
        AppendLog(text);
        AppendLog(kSeparatorLine);
        return false;
    }
    return RunEngineJob(source, dstFile);
}

// The target was mapped and confirmed before the log began.
bool TMainForm::RunRestore(const QString& image, const QString& device) {
    return !device.isEmpty() && RunEngineJob(image, device);
}

bool TMainForm::RunEngineJob(const QString& source, const QString& destination) {
    UpdateSpeedInfo(0, 0);
    JobRequest request;
    request.direction =
        IsRestoreRun() ? JobRequest::Direction::Restore : JobRequest::Direction::Clone;
    request.source = source;
    request.destination = destination;
    request.replaceByte = static_cast<uint8_t>(txtReplaceData->value());
    request.verify = chkVerifyAfterWriting->isChecked();
    if (!IsRestoreRun()) {
        request.usedOnly = chkUsedAreasOnly->isChecked();
        request.rescue = CloneRescueRequest(destination, RescueMapPath(destination),
                                            static_cast<uint32_t>(txtRescueRetries->value()),
                                            Run().continueRescue);
        if (Run().continueRescue)
            AppendLog(tr(kContinuingRescue).arg(ShownText(RescueMapPath(destination))));
    }
    const JobReport& report = RunJob(request);
    if (report.verify && (report.verify->verdict == VerifyResult::Verdict::Different ||
                          report.verify->verdict == VerifyResult::Verdict::Failed))
        ShowFailedCheck(report);
    // A rescue that stopped or failed ends with the figures it got to.
    if (report.rescue && FLoggedRescuePhase &&
        report.rescue->phase != RescueStatus::Phase::Finished)
        AppendLog(RescueFiguresText(*report.rescue));
    if (report.rescue && RescueMapExists(RescueMapPath(destination)))
        AppendLog(tr(kRescueMapKept).arg(ShownText(RescueMapPath(destination))));
    if (!report.checksumFailure.isEmpty()) {
        AppendLog(kSeparatorLine);
        AppendLog(report.checksumFailure); // the image itself is sound
        AppendLog(kSeparatorLine);
    }
    return report.CopyHeld();
}

// The one place the figures the texts name are set: from the report, when
// the engine has returned; a new job starts from zero.
void TMainForm::TakeJobFigures(const JobReport* report) {
    FObjCount = report ? static_cast<int64_t>(report->outcome.totalBytes) : 0;
    FBadSectorCount = report ? static_cast<int64_t>(report->outcome.badSectors) : 0;
}

void TMainForm::JobFiguresArrived(const JobReport& report) {
    TakeJobFigures(&report);
    // After a stop or a failure the total is 0: what the destination
    // received shows all the same.
    UpdateSpeedInfo(Run().engineStart.msecsTo(QDateTime::currentDateTime()),
                    static_cast<int64_t>(report.outcome.ReceivedBytes()));
}

// A drive or disk that cannot be opened for reading is said before any
// question, as for Restore's target.
QString TMainForm::GetSourceRefusal(const QString& srcFile) {
    const QString device = FDriveList.GetInternalName(GetBareDisplayName(srcFile));
    if (device.isEmpty())
        return {}; // no drive or disk of the list: the run says so
    return SourceAccessRefusal(srcFile, device).text;
}

// An image file is never written onto a drive or disk: that is Restore's
// work, with its own question.
QString TMainForm::GetOutputRefusal(const QString& dstFile) {
    return OutputRefusal(dstFile);
}

// A row runs on the disk it was chosen for, under whatever name the list
// gives that disk now; only a disk that is gone or replaced is refused.
QString TMainForm::GetBatchSourceRefusal(int row, const QString& srcFile) {
    QTreeWidgetItem* item = FileList->topLevelItem(row);
    const QVariant stored = item ? item->data(0, kChosenDiskRole) : QVariant();
    if (!stored.canConvert<TChosenDisk>())
        return {}; // a name the list did not have when the row was added
    RefreshDriveListIfChanged();
    const TChosenDisk chosen = stored.value<TChosenDisk>();
    const QString refusal =
        ChosenDiskRefusal(srcFile, chosen, FDriveList.GetInternalName(GetBareDisplayName(srcFile)));
    if (refusal.isEmpty())
        return {};
    const int now = IndexOfChosenDisk(chosen, FDriveList.InternalNames);
    if (now < 0)
        return refusal;
    FollowChosenDisk(*item, FDriveList.DisplayNames[now], FDriveList.InternalNames[now]);
    return {};
}

void TMainForm::FollowChosenDisk(QTreeWidgetItem& row, const QString& displayName,
                                 const QString& device) {
    const QString before = row.text(0);
    row.setText(0, displayName);
    row.setData(0, kChosenDiskRole, QVariant::fromValue(ChosenDiskOf(device)));
    if (before != displayName)
        AppendLog(tr(kChosenDiskRenamed).arg(before, displayName));
}

// A stopped or failed clone leaves its image: on a failing disk a part is
// worth having, but it must not pass for a whole one. An image that its
// check found wrong says what is wrong with it.
QString TMainForm::GetUnfinishedOutputNote(const QString& dstFile) {
    if (const QString failure = VerifyFailureText(); !failure.isEmpty())
        return failure;
    const JobReport* report = CurrentReport();
    if (!report)
        return {};
    // The check runs only after a whole copy.
    if (report->verify && report->verify->verdict == VerifyResult::Verdict::Stopped)
        return tr(kImageUnchecked)
            .arg(ShownText(QFileInfo(dstFile).absoluteFilePath()),
                 FormatSize(static_cast<int64_t>(report->outcome.expectedBytes)));
    return UnfinishedImageText(dstFile, report->outcome.ReceivedBytes(),
                               report->outcome.expectedBytes);
}

// Zeros are left out of an image file as holes: the space it takes on its
// file system can be far less than its length.
QString TMainForm::GetOutputSpaceNote(const QString& dstFile) {
    return ImageSpaceText(dstFile);
}

void TMainForm::UpdateSpeedInfo(int64_t elapsedMsecs, int64_t bytes) {
    const double elapsedDays = static_cast<double>(elapsedMsecs) / 86400000.0;
    const int64_t speed =
        elapsedDays <= 0 ? 0
                         : static_cast<int64_t>(static_cast<double>(bytes) / (elapsedDays * 1440));
    QString text =
        tr(IsRestoreRun() ? kRestored : kCloned).arg(FormatSize(bytes), FormatSize(speed));
    if (FDownloadedBytes)
        text += u' ' + tr(kDownloadedFigure).arg(FormatSize(*FDownloadedBytes));
    labCurStatInfo->setText(text);
    QCoreApplication::processEvents();
}

void TMainForm::HandleEngineMessage(const JobMessage& message, bool& handled) {
    handled = true;
    switch (message.kind) {
    case JobMessage::Kind::LogText:
        AppendLog(kSeparatorLine);
        AppendLog(message.text);
        AppendLog(kSeparatorLine);
        break;
    case JobMessage::Kind::MessageBox:
        if (!IsClosing()) // the text is in the log too; the engine sends only failures
            Messages().Error(this, message.text);
        break;
    case JobMessage::Kind::BytesDone:
        UpdateSpeedInfo(Run().engineStart.msecsTo(QDateTime::currentDateTime()),
                        static_cast<int64_t>(message.count));
        break;
    case JobMessage::Kind::RescueStatus:
        ShowRescueStatus(message.rescue);
        LogRescueStatus(message.rescue);
        break;
    case JobMessage::Kind::VolumeMap:
        AppendLog(VolumeUseLine(message.volume));
        break;
    default:
        handled = false;
    }
}
