// One job of the product window: names mapped to devices, the output
// checked against its source, the worker started and awaited, the engine's
// reports shown.
#include "ChecksumFile.h"
#include "ChosenDisk.h"
#include "CloneChecks.h"
#include "CopyHasher.h"
#include "LogText.h"
#include "MainFrm.h"
#include "MainThread.h"
#include "MessageService.h"
#include "RestoreChecks.h"
#include "SizeText.h"
#include "SpecConsts.h"
#include "SpecUtils.h"
#include "host/HostQueries.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <optional>

bool TMainForm::RunClone(const QString& srcFile, const QString& dstFile) {
    const QString source = FDriveList.GetInternalName(GetBareDisplayName(srcFile));
    if (source.isEmpty() || dstFile.isEmpty())
        return false;
    if (IsOutputOnSource(source, dstFile)) {
        const QString text = tr(kOutputOnSource).arg(host::FileNamePart(dstFile));
        Messages().Error(this, text);
        AppendLog(kSeparatorLine);
        AppendLog(text);
        AppendLog(kSeparatorLine);
        return false;
    }
    // The checksum file of the image being replaced would lie.
    QFile::remove(ChecksumFilePath(dstFile));
    return RunEngineJob(source, dstFile);
}

// The target was mapped and confirmed before the log began.
bool TMainForm::RunRestore(const QString& image, const QString& device) {
    return !device.isEmpty() && RunEngineJob(image, device);
}

bool TMainForm::RunEngineJob(const QString& source, const QString& destination) {
    // A restore fails on filler it wrote.
    FJobOutcome.Begin(IsRestoreRun());
    FJobStarted = true;
    FBytesReceived = 0;
    FStartProcessTime = QDateTime::currentDateTime();
    UpdateSpeedInfo(0, 0);
    std::optional<CopyHasher> hasher;
    if (chkVerifyAfterWriting->isChecked())
        hasher.emplace();
    if (!WaitForJob(source, destination, hasher ? &*hasher : nullptr))
        return false;
    if (!hasher || IsStopRequested())
        return true;
    return VerifyAfterJob(source, destination, hasher->Finish());
}

// Runs the job on its worker and waits, handling the window's events (the
// engine's messages among them) until the worker ends; a stop request is
// passed on as the worker's terminate flag.
bool TMainForm::WaitForJob(const QString& source, const QString& destination, CopyHasher* hasher) {
    TMainThread thread(this, source, destination);
    thread.SetCopyHasher(hasher);
    const auto ended = std::make_shared<bool>(false);
    connect(
        &thread, &QThread::finished, this, [ended] { *ended = true; }, Qt::QueuedConnection);
    struct JoinOnExit {
        TMainThread& thread;
        ~JoinOnExit() {
            thread.Terminate();
            // The worker may be waiting for the window to take a message.
            while (!thread.wait(QDeadlineTimer(20)))
                QCoreApplication::processEvents();
        }
    } join{thread};
    thread.start(QThread::TimeCriticalPriority);
    while (!*ended) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (IsStopRequested())
            thread.Terminate();
    }
    thread.wait();
    // After a stop or a failure the total is 0: the count shows what the
    // destination received all the same.
    UpdateSpeedInfo(FStartProcessTime.msecsTo(QDateTime::currentDateTime()),
                    std::max(FObjCount, FBytesReceived));
    FJobOutcome.engineResult = thread.IsSuccessful();
    FJobOutcome.stopRequested = IsStopRequested();
    return FJobOutcome.Succeeded();
}

// An image file is never written onto a drive or disk: that is Restore's
// work, with its own question.
QString TMainForm::GetOutputRefusal(const QString& dstFile) {
    return OutputRefusal(dstFile);
}

QString TMainForm::GetBatchSourceRefusal(int row, const QString& srcFile) {
    const QTreeWidgetItem* item = FileList->topLevelItem(row);
    const QVariant chosen = item ? item->data(0, kChosenDiskRole) : QVariant();
    if (!chosen.canConvert<TChosenDisk>())
        return {}; // a name the list did not have when the row was added
    RefreshDriveListIfChanged();
    return ChosenDiskRefusal(srcFile, chosen.value<TChosenDisk>(),
                             FDriveList.GetInternalName(GetBareDisplayName(srcFile)));
}

// A stopped or failed clone leaves its image: on a failing disk a part is
// worth having, but it must not pass for a whole one. An image that its
// check found wrong says what is wrong with it.
QString TMainForm::GetUnfinishedOutputNote(const QString& dstFile) {
    if (!FVerifyFailure.isEmpty())
        return FVerifyFailure;
    const QFileInfo image(dstFile);
    const uint64_t expected = FJobOutcome.expectedBytes;
    if (!FJobStarted || expected == 0 || !image.isFile() ||
        static_cast<uint64_t>(image.size()) >= expected)
        return {};
    return tr(kImageIncomplete)
        .arg(image.absoluteFilePath(), FormatSize(image.size()),
             FormatSize(static_cast<int64_t>(expected)));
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
    labCurStatInfo->setText(
        tr(IsRestoreRun() ? kRestored : kCloned).arg(FormatSize(bytes), FormatSize(speed)));
    QCoreApplication::processEvents();
}

void TMainForm::HandleEngineMessage(const JobMessage& message, bool& handled) {
    FJobOutcome.Note(message);
    handled = true;
    switch (message.kind) {
    case JobMessage::Kind::LogText:
        AppendLog(kSeparatorLine);
        AppendLog(message.text);
        AppendLog(kSeparatorLine);
        break;
    case JobMessage::Kind::TotalBytes:
        FObjCount = static_cast<int64_t>(message.count);
        break;
    case JobMessage::Kind::MessageBox:
        if (!IsClosing()) // the text is in the log too
            Messages().Information(this, message.text);
        break;
    case JobMessage::Kind::BytesDone:
        FBytesReceived = static_cast<int64_t>(message.count);
        UpdateSpeedInfo(FStartProcessTime.msecsTo(QDateTime::currentDateTime()), FBytesReceived);
        break;
    case JobMessage::Kind::BadSectors:
        FBadSectorCount = static_cast<int64_t>(message.count);
        break;
    default:
        handled = false;
    }
}
