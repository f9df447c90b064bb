/*
 * Builds the texts the Restore run shows before it writes: a refusal for missing input, a note
 * that the target is in use, the overwrite question and the declined note. Each check returns an
 * empty string when it has nothing to say, so callers test isEmpty.
 */
#include "RestoreChecks.h"

#include "SpecConsts.h"
#include "framework/host/DeviceDetails.h"
#include "framework/host/HostQueries.h"

#include <QFileInfo>
#include <QObject>

bool ImageFileExists(const QString& imageFile) {
    // False for a directory or a missing path.
    return QFileInfo(imageFile).isFile();
}

// The checks run in order (image named, image present, target named), and the first that fails
// gives the text.
QString RestoreInputRefusal(const QString& imageFile, const QString& target) {
    if (imageFile.trimmed().isEmpty())
        return QObject::tr(kSelectSourceImage);
    if (!ImageFileExists(imageFile))
        return QObject::tr(kImageFileMissing).arg(host::FileNamePart(imageFile));
    if (target.trimmed().isEmpty())
        return QObject::tr(kSelectTarget);
    return {};
}

QString RestoreTargetInUse(const QString& targetName, const QString& device) {
    // Mounts are checked before other holders, and only the first mount is named.
    if (const host::DeviceDetails details = host::DescribeDevice(device); !details.mounts.isEmpty())
        return QObject::tr(kTargetMounted)
            .arg(targetName, details.mounts.first().device, details.mounts.first().mountPoint);
    if (host::IsHeldByAnother(device))
        return QObject::tr(kTargetHeld).arg(targetName, device);
    return {};
}

QString RestoreOverwriteQuestion() {
    return QObject::tr(kWarningOverwrite);
}

QString RestoreDeclinedText(const QString& targetName) {
    return QObject::tr(kRestoreDeclined).arg(targetName);
}
