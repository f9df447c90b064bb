/*
 * Reads the tracking code from the program's settings and appends it to links as a query
 * parameter.
 */
#include "TrackingCode.h"

QString GetTrackingCode(const QString& programName) {
    // A store opened just for this read; its destructor leaves the group and syncs.
    const TSettingsStore store(programName);
    return store.ReadString(QStringLiteral("TrackingCode"), QString());
}

QString AddTrackingCode(const QString& url, const QString& trackingCode) {
    if (trackingCode.isEmpty())
        return url;
    return url + QStringLiteral("?utm_source=") + trackingCode;
}

QString AddTrackingCode(const QString& url) {
    return AddTrackingCode(url, GetTrackingCode());
}
