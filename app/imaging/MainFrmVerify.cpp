// What the window shows of the check after a job, which the job runner
// runs: its progress in the run's panel and, from the report, its SHA-256
// lines, why it was skipped or what it found wrong.
#include "LogText.h"
#include "MainFrm.h"
#include "MarkupText.h"
#include "ShownText.h"
#include "SizeText.h"
#include "SpecConsts.h"
#include "VerifyTexts.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

// A total of 0 counts as 100 percent; 300 done of 1200 gives 25. The speed is bytes per minute:
// 600 MB in 30000 ms gives 1200 MB. An elapsed time of 0 or less gives 0.
void TMainForm::ShowCheckProgress(uint64_t done, uint64_t total, int64_t elapsedMsecs) {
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

// report.verify must be set, since it is dereferenced. The bar moves to where the first difference
// lies: a difference at 250 of 1000 bytes shows 25. With no difference or no length, the bar stays
// as it was.
void TMainForm::ShowFailedCheck(const JobReport& report) {
    const VerifyResult& check = *report.verify;
    const uint64_t length = report.outcome.totalBytes;
    if (check.differenceFound && length > 0) {
        const int percent =
            static_cast<int>(std::min<uint64_t>(100, check.firstDifference * 100 / length));
        Gauge->setValue(percent);
        labProgress->setText(tr(kVerifyingProgress).arg(percent));
    }
    labCurStatInfo->setText(tr(kVerifyFailed).arg(check.problem));
}

// An identical check gives digest lines joined by <BR>. Any other outcome gives the reason the
// check was skipped.
QString TMainForm::VerifyResultNote() const {
    const JobReport* report = CurrentReport();
    if (!report)
        return {};
    if (!report->verify || report->verify->verdict != VerifyResult::Verdict::Identical)
        return report->verifySkipped;
    const VerifyResult& check = *report->verify;
    QString note;
    if (report->compressedImage.isEmpty()) {
        note = tr(kVerifySha256).arg(check.sha256);
    } else {
        // Which bytes each digest is of: a compressed image has two.
        note = tr(kVerifySha256Decompressed).arg(check.sha256);
        // The stored digest line is added only when the image carries one; the file name is
        // escaped because the note is markup.
        if (!check.storedSha256.isEmpty())
            note += "<BR>" +
                    tr(kVerifyStoredSha256)
                        .arg(EscapeMarkup(ShownText(report->compressedImage)), check.storedSha256);
    }
    if (!report->checksumMatch.isEmpty())
        note += "<BR>" + EscapeMarkup(report->checksumMatch);
    return note;
}

// A check that found a difference or failed gives its problem text. Otherwise the published
// checksum's mismatch text is returned.
QString TMainForm::VerifyFailureText() const {
    const JobReport* report = CurrentReport();
    if (!report)
        return {};
    if (report->verify && (report->verify->verdict == VerifyResult::Verdict::Different ||
                           report->verify->verdict == VerifyResult::Verdict::Failed))
        return tr(kVerifyFailed).arg(report->verify->problem);
    return report->checksumMismatch;
}
