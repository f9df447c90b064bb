// restore IMAGE TARGET: the window's Restore run from a terminal: the same
// input checks, Warning 6 always, and the same engine job.
#include "Commands.h"

#include "ChecksumFile.h"
#include "CommandResult.h"
#include "DiskIdentityText.h"
#include "DriveChoice.h"
#include "ImageContent.h"
#include "JobChecks.h"
#include "JobTexts.h"
#include "RestoreChecks.h"
#include "SizeText.h"
#include "SpecUtils.h"
#include "StopSignals.h"

#include <QFileInfo>
#include <QJsonObject>

namespace {

ExitStatus ReportRestore(Console& console, const JobReport& job, const QString& image,
                         const QString& target) {
    const ExitStatus status = JobStatus(job);
    const QString badSectors =
        QStringLiteral("%1 bad source sectors encountered.").arg(job.outcome.badSectors);
    if (status == ExitStatus::Success) {
        console.Say(QString(kRestoreSuccess)
                        .arg(FormatSize(static_cast<int64_t>(job.outcome.totalBytes)), image));
        console.Say(badSectors);
        return status;
    }
    if (status == ExitStatus::Stopped) {
        console.Error(kUserAbortsRestore);
    } else {
        console.Error(QString(kFailToRestore).arg(target));
        if (job.outcome.badSectors > 0)
            console.Error(UnreadableImageText(job.outcome.badSectors));
        // The engine refuses a target it cannot lock without a text of its own.
        if (job.outcome.totalBytes == 0 && !job.outcome.failureReported &&
            job.outcome.expectedBytes > 0)
            console.Error(QStringLiteral("'%1' could not be locked for writing: it, or a volume "
                                         "on it, is mounted or held by another program.")
                              .arg(target));
    }
    console.Error(badSectors);
    return status;
}

} // namespace

ExitStatus RunRestore(Console& console, const CliRequest& request) {
    CommandResult result(console, QStringLiteral("restore"));
    const QString& image = request.operands[0];
    const QString& targetText = request.operands[1];
    result.Set("source", QFileInfo(image).absoluteFilePath());
    if (const QString refusal = RestoreInputRefusal(image, targetText); !refusal.isEmpty())
        return result.Fail(refusal);
    TDriveList list;
    EnumDrivesAndDisks(list);
    const auto target = ChooseDrive(list, targetText);
    if (!target)
        return result.Fail(QStringLiteral("'%1' is no drive or disk that Tolvane lists; "
                                          "'tolvane-cli list' shows them.")
                               .arg(targetText));
    result.Set("destination", target->displayName);
    result.Set("destinationDevice", target->device);
    if (const QString refusal = RestoreTargetProtected(target->displayName, target->device);
        !refusal.isEmpty()) {
        console.Error(refusal);
        return result.End(ExitStatus::Refused);
    }
    if (const QString inUse = RestoreTargetInUse(target->displayName, target->device);
        !inUse.isEmpty())
        return result.Fail(inUse);
    if (const QString tooSmall = RestoreSizeRefusal(target->displayName, target->device, image);
        !tooSmall.isEmpty())
        return result.Fail(tooSmall);
    if (!console.Ask(RestoreOverwriteQuestion(), DiskIdentityTextOf(target->device))) {
        console.Error(RestoreDeclinedText(target->displayName));
        return result.End(ExitStatus::Refused);
    }

    if (const QString sizes = CompressedSizeText(image); !sizes.isEmpty())
        console.Say(sizes);
    const uint64_t progressTotal = RestoreExpectedBytes(image);
    stop_signals::Install();
    const JobReport job = RunEngineJob(console, QStringLiteral("restore"), image, target->device,
                                       request.replaceByte, progressTotal, true, request.verify);
    RecordJob(result, job);
    const ExitStatus status = ReportRestore(console, job, image, target->displayName);
    if (status != ExitStatus::Success || !request.verify)
        return result.End(status);
    QString checkedSha256;
    const ExitStatus verified =
        VerifyAfterJob(console, result, job, image, target->device, checkedSha256);
    if (verified != ExitStatus::Success || checkedSha256.isEmpty())
        return result.End(verified);
    // The target holds the image's bytes as they were read: the image the
    // user kept a checksum of is judged by them.
    if (const QString mismatch = ChecksumMismatch(image, checkedSha256); !mismatch.isEmpty()) {
        result.Set("verify", QJsonObject{{"status", "checksumMismatch"}});
        return result.Fail(mismatch);
    }
    return result.End(verified);
}
