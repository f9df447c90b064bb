/*
 * Turns a rescue's status into one line: the phase by its name, sizes through FormatSize, and the
 * time since the last good read in seconds.
 */
#include "RescueFiguresText.h"

#include "SizeText.h"

#include <QLocale>

namespace {

QString Size(uint64_t bytes) {
    return FormatSize(static_cast<int64_t>(bytes));
}

QString Seconds(uint64_t msecs) {
    // 1234 ms gives 1.2; the user's locale picks the decimal sign.
    return QLocale().toString(static_cast<double>(msecs) / 1000.0, 'f', 1);
}

} // namespace

QString RescueFiguresText(const RescueStatus& status) {
    return QStringLiteral("Rescue: %1, rescued %2, not tried %3, failed %4, bad areas %5, bad %6, "
                          "last good read %7 s ago")
        .arg(RescuePhaseName(status.phase), Size(status.rescued), Size(status.nonTried),
             Size(status.nonTrimmed + status.nonScraped), QString::number(status.badAreas),
             Size(status.badBytes), Seconds(status.msSinceGoodRead));
}
