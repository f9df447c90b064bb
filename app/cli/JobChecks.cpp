#include "JobChecks.h"

#include "ImageContent.h"
#include "Progress.h"
#include "StopSignals.h"
#include "Verifier.h"
#include "VerifyTexts.h"
#include "codec/ImageFormat.h"
#include "host/DeviceHandle.h"
#include "host/HostQueries.h"
#include "vorlik/Vorlik.h"

#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>

namespace {

// The pass's progress on the console; SIGINT and SIGTERM stop it.
VerifyWatch ConsoleWatch(Progress& progress, uint64_t total) {
    VerifyWatch watch;
    watch.stopRequested = [] { return stop_signals::Requested(); };
    watch.progress = [&progress, total](uint64_t done) {
        const int percent =
            total == 0 ? 100 : static_cast<int>(std::min<uint64_t>(100, done * 100 / total));
        progress.Update(percent, done);
    };
    return watch;
}

bool IsCompressed(const QString& path) {
    return vorlik::codec::FormatOfName(path.toStdU16String()) != vorlik::codec::ImageFormat::Raw;
}

// `stored` is the side whose stored bytes' digest the check may give: the
// compressed image file it read whole.
ExitStatus Report(Console& console, CommandResult& result, const VerifyResult& check,
                  const QString& a, const QString& b, const QString& stored) {
    QJsonObject verify{{"bytes", static_cast<qint64>(check.bytes)}};
    ExitStatus status = ExitStatus::Failure;
    switch (check.verdict) {
    case VerifyResult::Verdict::Identical:
        verify.insert("status", "identical");
        verify.insert("sha256", check.sha256);
        console.Say((IsCompressed(a) ? QString(kVerifySha256DecompressedOf)
                                     : QStringLiteral("SHA-256 of '%1': %2"))
                        .arg(a, check.sha256));
        if (!check.storedSha256.isEmpty()) {
            verify.insert("storedSha256", check.storedSha256);
            console.Say(QString(kVerifyStoredSha256).arg(stored, check.storedSha256));
        }
        console.Say(
            QStringLiteral("'%1' holds the same %2 bytes as '%3'.").arg(b).arg(check.bytes).arg(a));
        status = ExitStatus::Success;
        break;
    case VerifyResult::Verdict::Different:
        verify.insert("status", "different");
        if (check.differenceFound)
            verify.insert("firstDifference", static_cast<qint64>(check.firstDifference));
        console.Error(check.problem);
        break;
    case VerifyResult::Verdict::Failed:
        verify.insert("status", "failed");
        console.Error(check.problem);
        break;
    case VerifyResult::Verdict::Stopped:
        verify.insert("status", "stopped");
        console.Error(kVerifyStopped);
        status = ExitStatus::Stopped;
        break;
    }
    result.Set("verify", verify);
    return status;
}

} // namespace

ExitStatus JobStatus(const JobReport& job) {
    if (job.outcome.stopRequested)
        return ExitStatus::Stopped;
    return job.outcome.Succeeded() ? ExitStatus::Success : ExitStatus::Failure;
}

void RecordJob(CommandResult& result, const JobReport& job) {
    result.Set("bytesWritten", static_cast<qint64>(job.outcome.ReceivedBytes()));
    result.Set("expectedBytes", static_cast<qint64>(job.outcome.expectedBytes));
    result.Set("unreadableSectors", static_cast<qint64>(job.outcome.badSectors));
}

ExitStatus CompareAndReport(Console& console, CommandResult& result, const QString& a,
                            const QString& b, uint64_t sizeOfA) {
    Progress progress(console, QStringLiteral("verify"), sizeOfA);
    const VerifyResult check = CompareAndHash(a, b, ConsoleWatch(progress, sizeOfA));
    progress.Finish();
    return Report(console, result, check, a, b, a);
}

ExitStatus VerifyAfterJob(Console& console, CommandResult& result, const JobReport& job,
                          const QString& source, const QString& destination,
                          QString& checkedSha256) {
    checkedSha256.clear();
    QString skipped;
    if (job.outcome.badSectors > 0)
        skipped = QString(kVerifySkipped).arg(job.outcome.badSectors);
    else if (!CanBeReadBack(destination))
        skipped = QString(kVerifyNotReadable).arg(destination);
    if (!skipped.isEmpty()) {
        console.Say(skipped);
        result.Set("verify", QJsonObject{{"status", "skipped"}, {"reason", skipped}});
        return ExitStatus::Success;
    }
    const uint64_t length = job.outcome.totalBytes;
    Progress progress(console, QStringLiteral("verify"), length);
    const VerifyResult check =
        VerifyCopy(source, destination, length, job.copiedDigest, ConsoleWatch(progress, length));
    progress.Finish();
    if (check.verdict == VerifyResult::Verdict::Identical)
        checkedSha256 = check.storedSha256.isEmpty() ? check.sha256 : check.storedSha256;
    return Report(console, result, check, source, destination, destination);
}

uint64_t MeasuredSize(const QString& path) {
    if (host::DevicePathKind(path) == host::PathKind::File) {
        const QFileInfo info(path);
        // A compressed image is compared by its decompressed bytes.
        return info.isFile() ? ReadImageContent(path).RestoredBytes() : 0;
    }
    const host::DeviceHandle device(path);
    uint64_t size = 0;
    if (!device.IsOpen() || EngineGetDiskSize(device.Handle(), &size) == 0)
        return 0;
    return size;
}
