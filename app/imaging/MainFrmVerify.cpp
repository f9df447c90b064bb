// The check after a job: the destination read back from its medium and
// judged against the bytes the job copied, its progress in the run's panel,
// stopped by the run's stop button. A verified clone leaves the image's
// checksum file beside it; a restore first holds the image against its own.
#include "ChecksumFile.h"
#include "LogText.h"
#include "MainFrm.h"
#include "MarkupText.h"
#include "SizeText.h"
#include "SpecConsts.h"
#include "Verifier.h"
#include "VerifyTestHook.h"
#include "VerifyTexts.h"
#include "codec/ImageFormat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

bool TMainForm::VerifyAfterJob(const QString& source, const QString& destination,
                               const QString& copiedDigest) {
    // Filled sectors make the copy differ from the source by design.
    if (FBadSectorCount > 0) {
        FVerifySkipped = tr(kVerifySkipped).arg(FBadSectorCount);
        return true;
    }
    if (!CanBeReadBack(destination)) {
        FVerifySkipped = tr(kVerifyNotReadable).arg(destination);
        return true;
    }
    if (!ReadBackAndCompare(source, destination, copiedDigest))
        return false;
    if (IsRestoreRun()) {
        // The target holds the image's bytes as they were read: the image the
        // user kept a checksum of is judged by them.
        FVerifyFailure = ChecksumMismatch(source, FVerifiedSha256);
        return FVerifyFailure.isEmpty();
    }
    // A compressed image's checksum file gives its bytes as stored, which is
    // what `sha256sum -c` checks.
    const QString digest =
        FVerifiedStoredSha256.isEmpty() ? FVerifiedSha256 : FVerifiedStoredSha256;
    if (const QString failure = WriteChecksumFile(destination, digest); !failure.isEmpty()) {
        AppendLog(kSeparatorLine);
        AppendLog(failure); // the image itself is sound
        AppendLog(kSeparatorLine);
    }
    return true;
}

// Runs the pass on a thread of its own while the window handles its events;
// the pass's progress and its end come to the window as queued calls, in
// the order the pass sent them.
bool TMainForm::ReadBackAndCompare(const QString& source, const QString& destination,
                                   const QString& copiedDigest) {
    const QString image = IsRestoreRun() ? source : destination;
    if (vorlik::codec::FormatOfName(image.toStdU16String()) != vorlik::codec::ImageFormat::Raw)
        FCompressedImage = image;
    verify_test_hook::BeforeReadBack(destination);
    const uint64_t length = static_cast<uint64_t>(std::max<int64_t>(FObjCount, 0));
    auto stop = std::make_shared<std::atomic<bool>>(false);
    bool ended = false;
    VerifyResult result;
    QElapsedTimer clock;
    clock.start();
    VerifyWatch watch;
    watch.stopRequested = [stop] { return stop->load(); };
    watch.progress = [this, length, &clock, lastPercent = -1](uint64_t done) mutable {
        const int percent = length == 0 ? 100 : static_cast<int>(done * 100 / length);
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        const int64_t elapsed = clock.elapsed();
        QMetaObject::invokeMethod(
            this, [=, this] { ShowVerifyProgress(done, length, elapsed); }, Qt::QueuedConnection);
    };
    ShowVerifyProgress(0, length, 0);
    if (IsStopRequested())
        stop->store(true);
    std::thread pass([&] {
        VerifyResult found = VerifyCopy(source, destination, length, copiedDigest, watch);
        QMetaObject::invokeMethod(
            this,
            [&, found] {
                result = found;
                ended = true;
            },
            Qt::QueuedConnection);
    });
    while (!ended) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (IsStopRequested())
            stop->store(true);
    }
    pass.join();
    switch (result.verdict) {
    case VerifyResult::Verdict::Identical:
        FVerifiedSha256 = result.sha256;
        FVerifiedStoredSha256 = result.storedSha256;
        return true;
    case VerifyResult::Verdict::Stopped:
        return false; // the run reports the user's stop
    case VerifyResult::Verdict::Different:
    case VerifyResult::Verdict::Failed:
        FVerifyFailure = tr(kVerifyFailed).arg(result.problem);
        return false;
    }
    return false;
}

void TMainForm::ShowVerifyProgress(uint64_t done, uint64_t total, int64_t elapsedMsecs) {
    const int percent =
        total == 0 ? 100 : static_cast<int>(std::min<uint64_t>(100, done * 100 / total));
    Gauge->setValue(percent);
    labProgress->setText(tr(kVerifyingProgress).arg(percent));
    const int64_t perMinute = elapsedMsecs <= 0
                                  ? 0
                                  : static_cast<int64_t>(static_cast<double>(done) * 60000.0 /
                                                         static_cast<double>(elapsedMsecs));
    labCurStatInfo->setText(
        tr(kVerified).arg(FormatSize(static_cast<int64_t>(done)), FormatSize(perMinute)));
}

QString TMainForm::VerifyResultNote() const {
    if (FVerifiedSha256.isEmpty())
        return FVerifySkipped;
    if (FCompressedImage.isEmpty())
        return tr(kVerifySha256).arg(FVerifiedSha256);
    // Which bytes each digest is of: a compressed image has two.
    QString note = tr(kVerifySha256Decompressed).arg(FVerifiedSha256);
    if (!FVerifiedStoredSha256.isEmpty())
        note += "<BR>" +
                tr(kVerifyStoredSha256).arg(EscapeMarkup(FCompressedImage), FVerifiedStoredSha256);
    return note;
}
