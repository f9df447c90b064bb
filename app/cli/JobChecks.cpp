/*
 * Turns the end of a clone or restore job, and of the check that reads the written data back, into
 * console lines, fields of the command's result object and an exit status. JobStatus judges the
 * job alone, while RunStatus also takes the check into account. VerifyJson builds the
 * result-object form of a check, which Report here and the many-target restore both use.
 * CompareAndReport runs a comparison under console progress, and MeasuredSize gives it the length
 * that progress is measured against. RefuseRestoreTarget ends a command whose target must not be
 * written before anything is asked or written.
 */
#include "JobChecks.h"

#include "ImageAddress.h"
#include "ImageContent.h"
#include "Progress.h"
#include "RestoreChecks.h"
#include "RightsText.h"
#include "StopSignals.h"
#include "Verifier.h"
#include "VerifyTexts.h"
#include "host/DeviceHandle.h"
#include "host/HostQueries.h"
#include "host/PathFacts.h"
#include "vorlik/Vorlik.h"

#include <QJsonObject>

#include <algorithm>

namespace {

// The pass's progress on the console; SIGINT and SIGTERM stop it.
VerifyWatch ConsoleWatch(Progress& progress, uint64_t total) {
    VerifyWatch watch;
    watch.stopRequested = [] { return stop_signals::Requested(); };
    // The callback holds `progress` by reference, so the watch must not outlive it;
    // CompareAndReport keeps both in one scope. Example: done 1,000,000 of total 3,000,000 gives
    // 100,000,000 / 3,000,000 = 33. The min caps the value at 100 if done passes total, and a
    // total of 0 shows 100 so that an empty source reads as complete.
    watch.progress = [&progress, total](uint64_t done) {
        const int percent =
            total == 0 ? 100 : static_cast<int>(std::min<uint64_t>(100, done * 100 / total));
        progress.Update(percent, done);
    };
    return watch;
}

// `stored` is the side whose stored bytes' digest the check may give: the
// compressed image file it read whole.
ExitStatus Report(Console& console, CommandResult& result, const VerifyResult& check,
                  const QString& a, const QString& b, const QString& stored) {
    // The verify object is set before the verdict is said, so every verdict, a stop included,
    // leaves it in the result.
    result.Set("verify", VerifyJson(check));
    switch (check.verdict) {
    case VerifyResult::Verdict::Identical:
        // For a compressed image the digest is of its decompressed bytes, and the wording says so.
        console.Say((IsCompressedImage(a) ? QString(kVerifySha256DecompressedOf)
                                          : QStringLiteral("SHA-256 of '%1': %2"))
                        .arg(a, check.sha256));
        // Only present when the check read the compressed file whole; it is said against `stored`,
        // not `a`.
        if (!check.storedSha256.isEmpty())
            console.Say(QString(kVerifyStoredSha256).arg(stored, check.storedSha256));
        console.Say(
            QStringLiteral("'%1' holds the same %2 bytes as '%3'.").arg(b).arg(check.bytes).arg(a));
        return ExitStatus::Success;
    // A difference and a failure both carry their own text in `problem` and both give Failure.
    case VerifyResult::Verdict::Different:
    case VerifyResult::Verdict::Failed:
        console.Error(check.problem);
        return ExitStatus::Failure;
    case VerifyResult::Verdict::Stopped:
        console.Error(kVerifyStopped);
        return ExitStatus::Stopped;
    }
    // Reached only for a verdict value outside the four cases.
    return ExitStatus::Failure;
}

} // namespace

// "bytes" is always present. "firstDifference" depends on differenceFound rather than on a zero
// offset, because a difference at byte 0 is a real one.
QJsonObject VerifyJson(const VerifyResult& check) {
    QJsonObject verify{{"bytes", static_cast<qint64>(check.bytes)}};
    switch (check.verdict) {
    case VerifyResult::Verdict::Identical:
        verify.insert("status", "identical");
        verify.insert("sha256", check.sha256);
        if (!check.storedSha256.isEmpty())
            verify.insert("storedSha256", check.storedSha256);
        break;
    case VerifyResult::Verdict::Different:
        verify.insert("status", "different");
        if (check.differenceFound)
            verify.insert("firstDifference", static_cast<qint64>(check.firstDifference));
        break;
    case VerifyResult::Verdict::Failed:
        verify.insert("status", "failed");
        break;
    case VerifyResult::Verdict::Stopped:
        verify.insert("status", "stopped");
        break;
    }
    return verify;
}

ExitStatus JobStatus(const JobOutcome& outcome) {
    // A stop that came after the whole copy found nothing of it to stop.
    if (outcome.stopRequested && !outcome.CopyEnded())
        return ExitStatus::Stopped;
    return outcome.Succeeded() ? ExitStatus::Success : ExitStatus::Failure;
}

// Failed, and any value outside the cases, fall through to Failure.
ExitStatus RunStatus(const JobReport& report) {
    switch (report.verdict) {
    case JobReport::Verdict::Succeeded:
        return ExitStatus::Success;
    case JobReport::Verdict::Stopped:
        return ExitStatus::Stopped;
    case JobReport::Verdict::Failed:
        break;
    }
    return ExitStatus::Failure;
}

void RecordJob(CommandResult& result, const JobReport& report) {
    // Each figure goes in as qint64, since a JSON value has no unsigned 64-bit form.
    result.Set("bytesWritten", static_cast<qint64>(report.outcome.ReceivedBytes()));
    result.Set("expectedBytes", static_cast<qint64>(report.outcome.expectedBytes));
    result.Set("unreadableSectors", static_cast<qint64>(report.outcome.badSectors));
}

ExitStatus CompareAndReport(Console& console, CommandResult& result, const QString& a,
                            const QString& b, uint64_t sizeOfA) {
    // Percent is of a's length; sizeOfA comes from MeasuredSize, and when it is 0 ConsoleWatch
    // shows 100.
    Progress progress(console, QStringLiteral("verify"), sizeOfA);
    const VerifyResult check = CompareAndHash(a, b, ConsoleWatch(progress, sizeOfA));
    // Ending the progress line first keeps the report's lines off the redrawn line.
    progress.Finish();
    // The shown form of `a` is also passed as `stored`, the side whose stored digest may be said.
    const QString shownA = IsImageAddress(a) ? ShownAddress(a) : a;
    return Report(console, result, check, shownA, b, shownA);
}

void ReportCheck(Console& console, CommandResult& result, const JobReport& report,
                 const QString& source, const QString& destination) {
    // A skip reason wins over a check result; with neither, nothing is said or set.
    if (!report.verifySkipped.isEmpty()) {
        console.Say(report.verifySkipped);
        result.Set("verify", QJsonObject{{"status", "skipped"}, {"reason", report.verifySkipped}});
    } else if (report.verify) {
        // Here the destination is the `stored` side.
        Report(console, result, *report.verify, source, destination, destination);
    }
}

uint64_t MeasuredSize(const QString& path) {
    // An image address is measured by the bytes its content restores to.
    if (IsImageAddress(path))
        return ReadImageContent(path).RestoredBytes();
    if (host::DevicePathKind(path) == host::PathKind::File) {
        // A compressed image is compared by its decompressed bytes.
        return host::IsFilePath(path) ? ReadImageContent(path).RestoredBytes() : 0;
    }
    // A device is measured through the engine; a failed open, or a zero return from
    // EngineGetDiskSize, gives 0.
    const host::DeviceHandle device(path);
    uint64_t size = 0;
    if (!device.IsOpen() || EngineGetDiskSize(device.Handle(), &size) == 0)
        return 0;
    return size;
}

void ReportChecksumFile(Console& console, CommandResult& result, const JobReport& report,
                        const QString& image, bool verifyAsked) {
    using Check = JobReport::ChecksumCheck;
    QJsonObject checksum;
    QString line;
    // Each case sets both the object and the line. The NotRun line points at --verify only when it
    // was not asked for.
    switch (report.checksumCheck) {
    case Check::Matched:
        checksum = {{"status", "matched"}, {"path", report.checksumFile}};
        line = QStringLiteral("Checksum file: '%1' matches the image.").arg(report.checksumFile);
        break;
    case Check::Mismatch:
        checksum = {{"status", "mismatch"}, {"path", report.checksumFile}};
        line = QStringLiteral("Checksum file: '%1' does not match the image.")
                   .arg(report.checksumFile);
        break;
    case Check::NoneFound:
        checksum = {{"status", "noneFound"}};
        line = QStringLiteral("Checksum file: none found for '%1'.").arg(image);
        break;
    case Check::NotRun:
        checksum = {{"status", "notChecked"}};
        line = verifyAsked ? QStringLiteral("Checksum file: not checked.")
                           : QStringLiteral("Checksum file: not checked (--verify checks it).");
        break;
    }
    // The object is always recorded; the line is only said when the job itself succeeded.
    result.Set("checksumFile", checksum);
    if (JobStatus(report.outcome) == ExitStatus::Success)
        console.Say(line);
}

std::optional<ExitStatus> RefuseRestoreTarget(Console& console, CommandResult& result,
                                              const DriveChoice& target, const QString& image) {
    // Only the first refusal found is acted on; None lets the caller go on.
    const RestoreTargetRefusal refusal =
        FirstRestoreTargetRefusal(target.displayName, target.device, image);
    switch (refusal.reason) {
    case RestoreTargetRefusal::Reason::None:
        return std::nullopt;
    case RestoreTargetRefusal::Reason::Protected:
        console.Error(refusal.text);
        // Protected ends as Refused. NeedsRights adds the sudo line through WithSudoLine, and
        // every other reason fails with its text.
        return result.End(ExitStatus::Refused);
    case RestoreTargetRefusal::Reason::NeedsRights:
        return result.Fail(WithSudoLine(refusal.text));
    default:
        return result.Fail(refusal.text);
    }
}
