// clone SOURCE IMAGE: the window's Clone run from a terminal, with the same
// checks and questions before it and the same engine job.
#include "Commands.h"

#include "CloneChecks.h"
#include "CommandResult.h"
#include "DeviceAccessRefusal.h"
#include "DriveChoice.h"
#include "JobChecks.h"
#include "JobTexts.h"
#include "LogText.h"
#include "OutputQuestions.h"
#include "RescueFiguresText.h"
#include "RescuePlan.h"
#include "RightsText.h"
#include "SizeText.h"
#include "SpecUtils.h"
#include "StopSignals.h"
#include "UnfinishedImage.h"
#include "VolumeUse.h"
#include "host/HostQueries.h"
#include "host/PathFacts.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

// The window's result texts, markup turned into plain lines.
QString PlainText(const QString& text) {
    // Carriage returns are removed too, so multi-line result texts end each line with a bare LF on
    // the terminal.
    return StripHtmlTags(text).remove(u'\r');
}

// The job's status comes from JobStatus(outcome) and is returned unchanged on every path. Success
// prints the single success line with the total size, the source name and the bad-sector count.
// Any other status prints error lines instead, which are also kept for the result object.
ExitStatus ReportClone(Console& console, const JobOutcome& outcome, const QString& sourceName,
                       const QString& image) {
    const ExitStatus status = JobStatus(outcome);
    const QString badSectors = QString::number(outcome.badSectors);
    if (status == ExitStatus::Success) {
        console.Say(PlainText(QString(kCloneSuccess)
                                  .arg(FormatSize(static_cast<int64_t>(outcome.totalBytes)),
                                       sourceName, badSectors)));
        return status;
    }
    // Stopped picks the user-abort text; every other non-success status picks the failure text
    // that names the source.
    console.Error(status == ExitStatus::Stopped ? QString(kUserAborts)
                                                : QString(kFailToClone).arg(sourceName));
    // Part of a failing disk is worth having, but not as a whole one.
    if (const QString unfinished =
            UnfinishedImageText(image, outcome.ReceivedBytes(), outcome.expectedBytes);
        !unfinished.isEmpty())
        console.Error(unfinished);
    // The bad-sector count is printed on every non-success path, even when it is 0.
    console.Error(QStringLiteral("%1 bad source sectors encountered.").arg(badSectors));
    return status;
}

// The checksum file beside a verified image; a failure to write it costs
// the image nothing and is only reported.
void ReportImageChecksum(Console& console, CommandResult& result, const JobReport& report) {
    // A checksum failure ends the report here, so no checksum file name is shown or recorded
    // alongside it.
    if (!report.checksumFailure.isEmpty()) {
        console.Error(report.checksumFailure);
        return;
    }
    // With neither a failure nor a file name there is nothing to report, and the result gets no
    // checksumFile key.
    if (report.checksumFile.isEmpty())
        return;
    console.Say(QStringLiteral("Checksum file: '%1'").arg(report.checksumFile));
    result.Set("checksumFile", report.checksumFile);
}

// Where the rescue stood at the end, for the user and the result object; the
// map, when it is kept, is what a later clone goes on from.
void ReportRescue(Console& console, CommandResult& result, const JobReport& report,
                  const QString& map) {
    // Without a rescue status in the report, neither rescue lines nor the rescue and rescueMap
    // keys are produced.
    if (!report.rescue)
        return;
    const RescueStatus& rescue = *report.rescue;
    // The figures are printed only when bytes were lost or the rescue stopped short of Finished,
    // but the JSON object below is set in every case. The casts to qint64 are needed because
    // QJsonObject holds no unsigned 64-bit values.
    if (rescue.badBytes > 0 || rescue.phase != RescueStatus::Phase::Finished)
        console.Say(RescueFiguresText(rescue));
    result.Set("rescue", QJsonObject{{"phase", RescuePhaseName(rescue.phase)},
                                     {"rescuedBytes", static_cast<qint64>(rescue.rescued)},
                                     {"nonTriedBytes", static_cast<qint64>(rescue.nonTried)},
                                     {"nonTrimmedBytes", static_cast<qint64>(rescue.nonTrimmed)},
                                     {"nonScrapedBytes", static_cast<qint64>(rescue.nonScraped)},
                                     {"badBytes", static_cast<qint64>(rescue.badBytes)},
                                     {"badAreas", static_cast<qint64>(rescue.badAreas)}});
    // The map is named only when it exists after the job, so the user is never pointed at a file
    // that is not there.
    if (!RescueMapExists(map))
        return;
    console.Say(QString(kRescueMapKept).arg(map));
    result.Set("rescueMap", map);
}

// Each partition as the engine mapped it: what was read and what skipped,
// or why it was read whole.
void ReportVolumes(Console& console, CommandResult& result, const JobReport& report) {
    QJsonArray partitions;
    // One line per volume for the user and one object per volume for the result, both in the
    // report's order.
    for (const VolumeUse& volume : report.volumes) {
        console.Say(VolumeUseLine(volume));
        QJsonObject partition{{"number", static_cast<qint64>(volume.number)},
                              {"offset", static_cast<qint64>(volume.offset)},
                              {"size", static_cast<qint64>(volume.size)},
                              {"fileSystem", volume.fileSystem},
                              {"usedBytes", static_cast<qint64>(volume.usedBytes)},
                              {"skippedBytes", static_cast<qint64>(volume.skippedBytes)}};
        // Only partitions copied whole get the copiedWhole key and its reason; a partition read by
        // use carries the byte figures alone.
        if (volume.whole != VolumeUse::Whole::No) {
            partition.insert("copiedWhole", WholeReasonKey(volume.whole));
            partition.insert("reason", WholeReason(volume));
        }
        partitions.append(partition);
    }
    // Set even when the report has no volumes, as an empty array.
    result.Set("partitions", partitions);
}

} // namespace

// Every refusal comes before any question, and every question comes before the job. The source is
// chosen and its access checked, then the output is refused if it is unfit or lies on the source,
// and rescue options are refused for a compressed image. After the questions the engine job runs,
// and its reports follow: volumes, rescue, verdict, then the check and checksum for a successful
// clone.
ExitStatus RunClone(Console& console, const CliRequest& request) {
    CommandResult result(console, QStringLiteral("clone"));
    const QString& sourceText = request.operands[0];
    // A relative IMAGE is made absolute against the current directory, so the recorded destination
    // and the default map path name the same full location.
    const QString output = QFileInfo(request.operands[1]).absoluteFilePath();
    result.Set("destination", output);
    TDriveList list;
    // The list is enumerated once; it resolves SOURCE here and gives the progress total later.
    EnumDrivesAndDisks(list);
    const auto source = ChooseDrive(list, sourceText);
    if (!source)
        return result.Fail(NotChosenText(sourceText));
    result.Set("source", source->displayName);
    result.Set("sourceDevice", source->device);
    // A refusal that needs rights gets the sudo line added; either way the command fails before
    // anything is asked.
    if (const DeviceAccessRefusal refusal =
            SourceAccessRefusal(source->displayName, source->device);
        !refusal.IsNone())
        return result.Fail(refusal.needsRights ? WithSudoLine(refusal.text) : refusal.text);

    // Refusals come before any question: nothing is asked that cannot go on.
    if (const QString refusal = OutputRefusal(output); !refusal.isEmpty())
        return result.Fail(refusal);
    // The image may not be written onto the very device it is copied from.
    if (IsOutputOnSource(source->device, output))
        return result.Fail(QString(kOutputOnSource).arg(host::FileNamePart(output)));
    // An output for which ImageTakesRescue is false counts as compressed; it keeps no map and
    // takes no retries, so --map or --retries given with it fails instead of being ignored.
    const bool compressed = !ImageTakesRescue(output);
    if (compressed && (!request.mapPath.isEmpty() || request.retries > 0))
        return result.Fail(QStringLiteral("A compressed image is written in one pass and keeps "
                                          "no rescue map: --map and --retries need a raw image "
                                          "file."));
    // Without --map the map path is derived from the image by RescueMapPath; a given one is made
    // absolute like the image.
    const QString map = request.mapPath.isEmpty() ? RescueMapPath(output)
                                                  : QFileInfo(request.mapPath).absoluteFilePath();
    // Going on from the map is the default: the image is kept, so there is
    // nothing to overwrite and no overwrite question.
    const bool resume = !compressed && !request.noResume && RescueMapExists(map);
    // Set by the error callback, so that after AskOutputQuestions returns false an output error
    // (Failure, exit 1) can be told apart from a No answer (Refused, exit 3).
    bool folderFailed = false;
    const OutputQuestions questions{
        [&console](const QString& question) { return console.Ask(question); },
        [&](const QString& text) {
            console.Error(text);
            folderFailed = true;
        },
        [resume](const QString& path) { return !resume && host::IsFilePath(path); },
        {}};
    if (!AskOutputQuestions(output, HasImageExtension(output), questions)) {
        if (folderFailed)
            return result.End(ExitStatus::Failure);
        console.Error(QString(kAbortCloning).arg(source->displayName));
        return result.End(ExitStatus::Refused);
    }

    // Said only after all questions are answered, so it announces a resume that will really run.
    if (resume)
        console.Say(QString(kContinuingRescue).arg(map));
    result.Set("usedOnly", request.usedOnly);
    if (request.usedOnly)
        console.Say(UsedOnlyStateLine(true));
    // Used only for the progress display; the cast turns the reported source size into the
    // engine's unsigned byte count.
    const uint64_t progressTotal = static_cast<uint64_t>(GetSrcSize(list, source->displayName));
    // Installed once every question is past, right before the job, so the stop signals apply to
    // the job run.
    stop_signals::Install();
    JobRequest job;
    job.source = source->device;
    job.destination = output;
    job.replaceByte = request.replaceByte;
    job.verify = request.verify;
    job.rescue = CloneRescueRequest(output, map, request.retries, resume);
    job.usedOnly = request.usedOnly;
    // Blocks until the job ends while the progress is shown; the report then carries the outcome,
    // rescue status, volumes and checksum results read below.
    const JobReport report = RunEngineJob(console, QStringLiteral("clone"), job, progressTotal);
    RecordJob(result, report);
    // The per-partition report exists only for a --used-only clone.
    if (request.usedOnly)
        ReportVolumes(console, result, report);
    // The rescue report comes before the verdict, so a failed or stopped clone still tells where
    // the rescue stood and which map to go on from.
    ReportRescue(console, result, report, map);
    const ExitStatus status = ReportClone(console, report.outcome, source->displayName, output);
    // The allocated size is reported only for a successful clone, and only when the host returns a
    // size for the image.
    if (const auto allocated = host::AllocatedFileSize(output);
        status == ExitStatus::Success && allocated) {
        console.Say(ImageSpaceText(output));
        result.Set("allocatedBytes", static_cast<qint64>(*allocated));
    }
    // A clone that did not succeed ends here with its own status; no check or checksum report
    // follows.
    if (status != ExitStatus::Success)
        return result.End(status);
    ReportCheck(console, result, report, source->device, output);
    ReportImageChecksum(console, result, report);
    // The final status is taken from RunStatus(report) rather than from the job status alone.
    return result.End(RunStatus(report));
}
