// restore IMAGE TARGET: the window's Restore run from a terminal: the same
// input checks, Warning 6 always, and the same engine job.
#include "Commands.h"

#include "CommandResult.h"
#include "DiskIdentityText.h"
#include "DriveChoice.h"
#include "ImageAddress.h"
#include "ImageContent.h"
#include "JobChecks.h"
#include "JobTexts.h"
#include "RestoreChecks.h"
#include "RestoreLeftover.h"
#include "SizeText.h"
#include "SpecUtils.h"
#include "StopSignals.h"

#include <QFileInfo>
#include <QJsonObject>

namespace {

// Says how the job ended and returns JobStatus. A success gives its size and bad-sector lines and
// nothing else.
ExitStatus ReportRestore(Console& console, const JobReport& report, const QString& image,
                         const QString& target) {
    const JobOutcome& job = report.outcome;
    const ExitStatus status = JobStatus(job);
    const QString badSectors =
        QStringLiteral("%1 bad source sectors encountered.").arg(job.badSectors);
    if (status == ExitStatus::Success) {
        console.Say(
            QString(kRestoreSuccess).arg(FormatSize(static_cast<int64_t>(job.totalBytes)), image));
        console.Say(badSectors);
        return status;
    }
    if (status == ExitStatus::Stopped) {
        // A stop gets only its own text; a failure names the target and, if sectors were
        // unreadable, says how many.
        console.Error(kUserAbortsRestore);
    } else {
        console.Error(QString(kFailToRestore).arg(target));
        if (job.badSectors > 0)
            console.Error(UnreadableImageText(job.badSectors));
        // The engine refuses a target it cannot lock without a text of its own.
        if (job.totalBytes == 0 && !job.failureReported && job.expectedBytes > 0)
            console.Error(QStringLiteral("'%1' could not be locked for writing: it, or a volume "
                                         "on it, is mounted or held by another program.")
                              .arg(target));
    }
    // Said after a stop as well as a failure; an empty text says nothing.
    if (const QString leftover = RestoreLeftoverText(target, report); !leftover.isEmpty())
        console.Error(leftover);
    // The bad-sector count goes to standard error on every outcome other than success.
    console.Error(badSectors);
    return status;
}

} // namespace

// Handles a single target from a local image; more than two operands, or an image address, go to
// the many-target run.
ExitStatus RunRestore(Console& console, const CliRequest& request) {
    // A web address is read as it downloads, by the run that feeds targets.
    if (request.operands.size() > 2 || IsImageAddress(request.operands[0]))
        return RunRestoreToMany(console, request);
    CommandResult result(console, QStringLiteral("restore"));
    const QString& image = request.operands[0];
    const QString& targetText = request.operands[1];
    // Set before any check, so even a refused result names its source.
    result.Set("source", QFileInfo(image).absoluteFilePath());
    if (const QString refusal = RestoreInputRefusal(image, targetText); !refusal.isEmpty())
        return result.Fail(refusal);
    TDriveList list;
    EnumDrivesAndDisks(list);
    // A target text that matches no listed drive ends the command before anything is asked.
    const auto target = ChooseDrive(list, targetText);
    if (!target)
        return result.Fail(NotChosenText(targetText));
    result.Set("destination", target->displayName);
    result.Set("destinationDevice", target->device);
    if (const auto refused = RefuseRestoreTarget(console, result, *target, image))
        return *refused;
    // The question shows the target's identity; declining ends as Refused with nothing written.
    if (!console.Ask(RestoreOverwriteQuestion(), TargetIdentityText(target->device))) {
        console.Error(RestoreDeclinedText(target->displayName));
        return result.End(ExitStatus::Refused);
    }

    if (const QString sizes = CompressedSizeText(image); !sizes.isEmpty())
        console.Say(sizes);
    const uint64_t progressTotal = RestoreExpectedBytes(image);
    // Installed only after all checks and the question, right before the job.
    stop_signals::Install();
    JobRequest job;
    job.direction = JobRequest::Direction::Restore;
    job.source = image;
    job.destination = target->device;
    job.replaceByte = request.replaceByte;
    job.verify = request.verify;
    const JobReport report = RunEngineJob(console, QStringLiteral("restore"), job, progressTotal);
    RecordJob(result, report);
    const ExitStatus status = ReportRestore(console, report, image, target->displayName);
    // A failed or stopped job reports no check; the checksum object is still recorded, but its
    // line is not said.
    if (status != ExitStatus::Success) {
        ReportChecksumFile(console, result, report, image, request.verify);
        return result.End(status);
    }
    ReportCheck(console, result, report, image, target->device);
    ReportChecksumFile(console, result, report, image, request.verify);
    // A checksum mismatch replaces the verify object and fails the command, even when the
    // read-back matched.
    if (!report.checksumMismatch.isEmpty()) {
        result.Set("verify", QJsonObject{{"status", "checksumMismatch"}});
        return result.Fail(report.checksumMismatch);
    }
    // RunStatus lets a check that found a difference, or was stopped, change the exit status.
    return result.End(RunStatus(report));
}
