#include "RestoreChecks.h"

#include "ImageContent.h"
#include "JobTexts.h"
#include "ShownText.h"
#include "SizeText.h"
#include "SpecUtils.h"
#include "host/DeviceDetails.h"
#include "host/HostQueries.h"
#include "host/PathFacts.h"

#include <QLocale>
#include <QObject>

bool ImageFileExists(const QString& imageFile) {
    return host::IsFilePath(imageFile);
}

QString RestoreInputRefusal(const QString& imageFile, const QString& target) {
    if (imageFile.trimmed().isEmpty())
        return QObject::tr(kSelectSourceImage);
    if (!ImageFileExists(imageFile))
        return QObject::tr(kImageFileMissing).arg(ShownText(host::FileNamePart(imageFile)));
    if (target.trimmed().isEmpty())
        return QObject::tr(kSelectTarget);
    return {};
}

QString RestoreTargetProtected(const QString& targetName, const QString& device) {
    const host::DeviceDetails details = host::DescribeDevice(device);
    if (details.holdsSystem)
        return QObject::tr(kTargetHoldsSystem).arg(targetName);
    if (details.readOnly)
        return QObject::tr(kTargetReadOnly).arg(targetName, device);
    return {};
}

QString RestoreTargetInUse(const QString& targetName, const QString& device) {
    if (const host::DeviceDetails details = host::DescribeDevice(device); !details.mounts.isEmpty())
        return QObject::tr(kTargetMounted)
            .arg(targetName, details.mounts.first().device, details.mounts.first().mountPoint);
    if (host::IsHeldByAnother(device))
        return QObject::tr(kTargetHeld).arg(targetName, device);
    return {};
}

QString RestoreSizeRefusal(const QString& targetName, const QString& device,
                           const QString& imageFile) {
    const ImageContent content = ReadImageContent(imageFile);
    const uint64_t image = content.RestoredBytes();
    const uint64_t capacity = DeviceCapacity(device);
    if (capacity == 0 || image <= capacity)
        return {};
    const char* text = !content.Compressed()        ? kTargetTooSmall
                       : content.decompressed.exact ? kTargetTooSmallDecompressed
                                                    : kTargetTooSmallAtLeast;
    const QLocale locale;
    return QObject::tr(text).arg(targetName, locale.toString(static_cast<qulonglong>(image)),
                                 FormatSize(static_cast<int64_t>(image)),
                                 locale.toString(static_cast<qulonglong>(capacity)),
                                 FormatSize(static_cast<int64_t>(capacity)));
}

RestoreTargetRefusal FirstRestoreTargetRefusal(const QString& targetName, const QString& device,
                                               const QString& imageFile) {
    using Reason = RestoreTargetRefusal::Reason;
    if (QString text = RestoreTargetProtected(targetName, device); !text.isEmpty())
        return {Reason::Protected, text};
    if (QString text = RestoreTargetInUse(targetName, device); !text.isEmpty())
        return {Reason::InUse, text};
    if (QString text = RestoreSizeRefusal(targetName, device, imageFile); !text.isEmpty())
        return {Reason::TooSmall, text};
    return {};
}

uint64_t RestoreExpectedBytes(const QString& imageFile) {
    return ReadImageContent(imageFile).RestoredBytes();
}

QString UnreadableImageText(uint64_t sectors) {
    return QObject::tr(kUnreadableImage).arg(sectors);
}

QString RestoreOverwriteQuestion() {
    return QObject::tr(kWarningOverwrite);
}

QString RestoreDeclinedText(const QString& targetName) {
    return QObject::tr(kRestoreDeclined).arg(targetName);
}
