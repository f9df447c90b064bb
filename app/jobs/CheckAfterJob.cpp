#include "CheckAfterJob.h"

#include "ChecksumFile.h"
#include "ImageAddress.h"
#include "ImageContent.h"
#include "JobObserver.h"
#include "JobReport.h"
#include "JobRequest.h"
#include "ShownText.h"
#include "VerifyTestHook.h"
#include "VerifyTexts.h"

namespace {

// Why the check cannot tell anything; empty when it can.
QString SkipReason(const JobRequest& request, const JobOutcome& outcome) {
    // Filled sectors make the copy differ from the source by design.
    if (outcome.badSectors > 0)
        return QString(kVerifySkipped).arg(outcome.badSectors);
    if (!CanBeReadBack(request.destination))
        return QString(kVerifyNotReadable).arg(ShownText(request.destination));
    return {};
}

void ReadBack(const JobRequest& request, const QString& copiedDigest, JobObserver& observer,
              JobReport& report) {
    if (IsCompressedImage(request.Image()))
        report.compressedImage = request.Image();
    verify_test_hook::BeforeReadBack(request.destination);
    const uint64_t length = report.outcome.totalBytes;
    VerifyWatch watch;
    watch.stopRequested = [&observer] { return observer.StopRequested(); };
    watch.progress = [&observer, length](uint64_t done) { observer.CheckProgress(done, length); };
    observer.CheckStarted(length);
    report.verify = VerifyCopy(request.source, request.destination, length, copiedDigest, watch);
    observer.CheckEnded();
}

// The target holds the image's bytes as they were read: the image the user
// kept a checksum of is judged by them.
void HoldAgainstChecksumFile(const QString& image, JobReport& report) {
    const auto checksum = FindImageChecksum(image);
    if (!checksum) {
        report.checksumCheck = JobReport::ChecksumCheck::NoneFound;
        return;
    }
    report.checksumFile = checksum->file;
    report.checksumMismatch = ChecksumMismatch(image, *checksum, report.verify->sha256);
    report.checksumCheck = report.checksumMismatch.isEmpty() ? JobReport::ChecksumCheck::Matched
                                                             : JobReport::ChecksumCheck::Mismatch;
    if (report.checksumCheck == JobReport::ChecksumCheck::Mismatch)
        report.verdict = JobReport::Verdict::Failed;
    else
        report.checksumMatch = QString(kImageChecksumMatched).arg(checksum->file, image);
}

// A failing checksum file costs the image nothing: it is only reported.
void WriteImageChecksum(const QString& image, JobReport& report) {
    report.checksumFailure = WriteChecksumFile(image, report.ImageFileSha256());
    if (report.checksumFailure.isEmpty())
        report.checksumFile = ChecksumFilePath(image);
}

} // namespace

void CheckAfterJob(const JobRequest& request, const QString& copiedDigest, JobObserver& observer,
                   JobReport& report) {
    report.verifySkipped = SkipReason(request, report.outcome);
    if (!report.verifySkipped.isEmpty())
        return;
    ReadBack(request, copiedDigest, observer, report);
    switch (report.verify->verdict) {
    case VerifyResult::Verdict::Identical:
        break;
    case VerifyResult::Verdict::Stopped:
        report.verdict = JobReport::Verdict::Stopped;
        return;
    case VerifyResult::Verdict::Different:
    case VerifyResult::Verdict::Failed:
        report.verdict = JobReport::Verdict::Failed;
        return;
    }
    if (request.IsRestore() && IsImageAddress(request.source))
        return; // held against the checksum published beside it, as it came
    if (request.IsRestore())
        HoldAgainstChecksumFile(request.source, report);
    else
        WriteImageChecksum(request.destination, report);
}
