#include "RestoreLeftover.h"

#include "JobReport.h"
#include "JobTexts.h"
#include "SizeText.h"

#include <QObject>

QString RestoreLeftoverText(const QString& targetName, const JobReport& report) {
    const JobOutcome& copy = report.outcome;
    const uint64_t written = copy.ReceivedBytes();
    // A copy that ended whole holds the image, whatever the check after it
    // found.
    if ((!copy.stopRequested && copy.Succeeded()) || written == 0)
        return {};
    QString text =
        QObject::tr(kRestoreLeftover).arg(targetName, FormatSize(static_cast<int64_t>(written)));
    if (copy.imageDamaged)
        text += u' ' + QObject::tr(kDamageFoundLate);
    return text;
}
