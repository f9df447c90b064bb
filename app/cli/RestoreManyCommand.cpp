// restore IMAGE TARGET TARGET...: one image onto several drives or disks in
// one run. Every target is checked as a single one is, before one question
// that names them all; the image is read once; each target gets its own
// verdict, and the exit status says whether all, some or none took it.
#include "Commands.h"

#include "CommandResult.h"
#include "DiskIdentityText.h"
#include "DriveChoice.h"
#include "ImageAddress.h"
#include "ImageContent.h"
#include "JobChecks.h"
#include "JobTexts.h"
#include "ManyTargets.h"
#include "Progress.h"
#include "RestoreChecks.h"
#include "RestoreLeftover.h"
#include "RightsText.h"
#include "SizeText.h"
#include "SpecUtils.h"
#include "StopSignals.h"
#include "VerifyTexts.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <optional>

namespace {

// The overall progress on the console, and each target's texts named by it.
class ConsoleManyObserver : public ManyTargetsObserver {
  public:
    // One Progress covers all the writes: its total is the image's bytes times the number of
    // targets.
    ConsoleManyObserver(Console& console, const QStringList& names, uint64_t total)
        : m_console(console), m_names(names),
          m_progress(console, QStringLiteral("restore"), total) {}

    bool StopRequested() override { return stop_signals::Requested(); }

    // A zero total shows 0% here, unlike a check's zero length, which shows 100.
    void Progress(uint64_t written, uint64_t total) override {
        const int percent =
            total == 0 ? 0 : static_cast<int>(std::min<uint64_t>(100, written * 100 / total));
        m_progress.Update(percent, written);
    }

    void Downloaded(uint64_t bytes) override { m_progress.Downloaded(bytes); }

    // The overall line is ended first, and carriage returns are removed from the text so it cannot
    // jump back over the line it starts.
    void TargetText(size_t target, const QString& text) override {
        m_progress.Finish();
        m_console.Error(
            QStringLiteral("'%1': %2")
                .arg(m_names[static_cast<qsizetype>(target)], QString(text).remove(u'\r')));
    }

    // emplace destroys any previous check's Progress, whose destructor finishes its line.
    // CheckProgress and CheckEnded rely on this call having come first.
    void CheckStarted(size_t target, uint64_t length) override {
        m_progress.Finish();
        m_check.emplace(
            m_console, QStringLiteral("verify ") + m_names[static_cast<qsizetype>(target)], length);
    }

    void CheckProgress(size_t, uint64_t done, uint64_t length) override {
        const int percent =
            length == 0 ? 100 : static_cast<int>(std::min<uint64_t>(100, done * 100 / length));
        m_check->Update(percent, done);
    }

    void CheckEnded(size_t) override { m_check->Finish(); }

    void Finish() { m_progress.Finish(); }

  private:
    Console& m_console;
    const QStringList& m_names;
    ::Progress m_progress;
    std::optional<::Progress> m_check;
};

// A skip reason wins; otherwise the check result itself is turned into JSON.
QJsonObject VerifyObject(const JobReport& report) {
    if (!report.verifySkipped.isEmpty())
        return {{"status", "skipped"}, {"reason", report.verifySkipped}};
    return VerifyJson(*report.verify);
}

// One target's lines and its object in the result.
QJsonObject ReportTarget(Console& console, const JobReport& report, const DriveChoice& target,
                         const QString& image) {
    const JobOutcome& job = report.outcome;
    // The status comes from RunStatus, so the target's check counts toward it.
    QJsonObject object{{"destination", target.displayName},
                       {"destinationDevice", target.device},
                       {"status", StatusWord(RunStatus(report))},
                       {"bytesWritten", static_cast<qint64>(job.ReceivedBytes())}};
    // A stopped target says nothing here, since the run's stop is said once by the caller.
    if (report.Succeeded()) {
        console.Say(
            QStringLiteral("'%1': ").arg(target.displayName) +
            QString(kRestoreSuccess).arg(FormatSize(static_cast<int64_t>(job.totalBytes)), image));
    } else if (!report.Stopped()) {
        console.Error(QString(kFailToRestore).arg(target.displayName));
    }
    // A leftover text is only said for a target that did not succeed.
    if (const QString leftover = RestoreLeftoverText(target.displayName, report);
        !leftover.isEmpty() && !report.Succeeded())
        console.Error(leftover);
    // The verify key appears only when a check was run or skipped with a reason.
    if (!report.verifySkipped.isEmpty() || report.verify) {
        object.insert("verify", VerifyObject(report));
        if (!report.verifySkipped.isEmpty())
            console.Say(QStringLiteral("'%1': %2").arg(target.displayName, report.verifySkipped));
        else if (report.verify->verdict == VerifyResult::Verdict::Identical)
            console.Say(QStringLiteral("'%1' holds the same %2 bytes as the image.")
                            .arg(target.displayName)
                            .arg(report.verify->bytes));
        else if (!report.verify->problem.isEmpty())
            console.Error(
                QStringLiteral("'%1': %2").arg(target.displayName, report.verify->problem));
    }
    return object;
}

// The SHA-256 of the image's bytes, once, as the first target read back
// equal gave it.
void SayImageSha256(Console& console, CommandResult& result, const ManyTargetsReport& report,
                    const QString& image) {
    // The first target read back equal gives the digest. If no target was read back equal, nothing
    // is said or set.
    for (const JobReport& target : report.targets) {
        if (target.verify && target.verify->verdict == VerifyResult::Verdict::Identical) {
            // A non-empty compressedImage selects the decompressed wording.
            console.Say((target.compressedImage.isEmpty() ? QStringLiteral("SHA-256 of '%1': %2")
                                                          : QString(kVerifySha256DecompressedOf))
                            .arg(image, target.verify->sha256));
            result.Set("sha256", target.verify->sha256);
            return;
        }
    }
}

// A downloaded image: which published checksum it was held against, or
// that none was published.
void ReportPublishedChecksum(Console& console, CommandResult& result,
                             const ManyTargetsReport& report, const QString& image) {
    using Check = JobReport::ChecksumCheck;
    // NotRun leaves the result without a publishedChecksum key.
    switch (report.publishedCheck) {
    case Check::NotRun:
        return;
    case Check::Matched:
        console.Say(QString(kPublishedChecksumMatched).arg(report.publishedChecksum));
        result.Set("publishedChecksum",
                   QJsonObject{{"status", "matched"}, {"path", report.publishedChecksum}});
        return;
    case Check::Mismatch:
        result.Set("publishedChecksum",
                   QJsonObject{{"status", "mismatch"}, {"path", report.publishedChecksum}});
        return; // said as the image's failure
    case Check::NoneFound:
        console.Say(QString(kPublishedChecksumNone).arg(ShownAddress(image)));
        result.Set("publishedChecksum", QJsonObject{{"status", "noneFound"}});
        return;
    }
}

// A partial success gets an exit status of its own, Partial.
ExitStatus StatusOf(ManyTargetsReport::Verdict verdict) {
    switch (verdict) {
    case ManyTargetsReport::Verdict::AllSucceeded:
        return ExitStatus::Success;
    case ManyTargetsReport::Verdict::SomeFailed:
        return ExitStatus::Partial;
    case ManyTargetsReport::Verdict::Stopped:
        return ExitStatus::Stopped;
    case ManyTargetsReport::Verdict::NoneSucceeded:
        break;
    }
    return ExitStatus::Failure;
}

} // namespace

ExitStatus RunRestoreToMany(Console& console, const CliRequest& request) {
    CommandResult result(console, QStringLiteral("restore"));
    const QString& image = request.operands[0];
    // An address is shown through ShownAddress; a file path is made absolute.
    result.Set("source",
               IsImageAddress(image) ? ShownAddress(image) : QFileInfo(image).absoluteFilePath());
    // Only the image and the first target's text pass through RestoreInputRefusal; each target is
    // then chosen below.
    if (const QString refusal = RestoreInputRefusal(image, request.operands[1]); !refusal.isEmpty())
        return result.Fail(refusal);
    TDriveList list;
    EnumDrivesAndDisks(list);
    std::vector<DriveChoice> targets;
    QStringList names;
    QStringList devices;
    // The first operand that names no drive fails the whole run before anything is asked or
    // written.
    for (const QString& text : request.operands.mid(1)) {
        const auto target = ChooseDrive(list, text);
        if (!target)
            return result.Fail(NotChosenText(text));
        targets.push_back(*target);
        names << target->displayName;
        devices << target->device;
    }
    // Names and devices are checked together, once every target is chosen.
    if (const QString overlap = TargetsOverlapRefusal(names, devices); !overlap.isEmpty())
        return result.Fail(overlap);
    // One refused target ends the whole run, so no target is written.
    for (const DriveChoice& target : targets) {
        if (const auto refused = RefuseRestoreTarget(console, result, target, image))
            return *refused;
    }
    QStringList identities;
    for (const DriveChoice& target : targets) {
        const QString identity = TargetIdentityText(target.device);
        // A target without an identity line is listed by its device, so every target appears in
        // the question.
        identities << (identity.isEmpty() ? target.device : identity);
    }
    if (!console.Ask(RestoreOverwriteQuestion(), identities.join(u'\n'))) {
        // Joined with "', '" inside the text's own quotes, the names read as 'A', 'B'.
        console.Error(RestoreDeclinedText(names.join(QStringLiteral("', '"))));
        return result.End(ExitStatus::Refused);
    }

    if (const QString sizes = CompressedSizeText(image); !sizes.isEmpty())
        console.Say(sizes);
    stop_signals::Install();
    // Example: a 4 GB image onto 3 targets gives a 12 GB total.
    ConsoleManyObserver observer(
        console, names, RestoreExpectedBytes(image) * static_cast<uint64_t>(targets.size()));
    const ManyTargetsReport report = RestoreToMany({image, devices, request.verify}, observer);
    // Ended before any report line, so those lines start on a line of their own.
    observer.Finish();

    if (!report.imageFailure.isEmpty())
        console.Error(report.imageFailure);
    if (report.verdict == ManyTargetsReport::Verdict::Stopped)
        console.Error(kUserAbortsRestore);
    // What the lines show of an address: never its user name and password.
    const QString shown = IsImageAddress(image) ? ShownAddress(image) : image;
    SayImageSha256(console, result, report, shown);
    QJsonArray results;
    // report.targets is indexed in step with `targets`, so it must hold one entry per device, in
    // the order given.
    for (size_t i = 0; i < targets.size(); ++i)
        results.append(ReportTarget(console, report.targets[i], targets[i], shown));
    result.Set("targets", results);
    result.Set("imageBytes", static_cast<qint64>(report.imageBytes));
    result.Set("succeeded", report.SucceededCount());
    // The raw image is passed on; ReportPublishedChecksum applies ShownAddress itself where it
    // names the image.
    ReportPublishedChecksum(console, result, report, image);
    // The checksum file is the image's: held against it once, by the first
    // target that was read back equal.
    const auto checked =
        std::find_if(report.targets.begin(), report.targets.end(), [](const JobReport& target) {
            return target.checksumCheck != JobReport::ChecksumCheck::NotRun;
        });
    // When no target ran the check, the first target's report stands in. Its line is said only if
    // that target's job succeeded.
    ReportChecksumFile(console, result,
                       checked == report.targets.end() ? report.targets[0] : *checked, shown,
                       request.verify);
    // The mismatch is said as an error; the exit status still comes from the run's verdict.
    if (checked != report.targets.end() && !checked->checksumMismatch.isEmpty())
        console.Error(checked->checksumMismatch);
    return result.End(StatusOf(report.verdict));
}
