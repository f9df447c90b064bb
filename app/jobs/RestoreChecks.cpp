#include "RestoreChecks.h"

#include "DecodeProbe.h"
#include "DeviceAccessRefusal.h"
#include "ImageAddress.h"
#include "ImageContent.h"
#include "JobTexts.h"
#include "ShownText.h"
#include "SizeText.h"
#include "SpecUtils.h"
#include "host/DeviceDetails.h"
#include "host/HostQueries.h"
#include "host/PathFacts.h"

#include <QFileInfo>
#include <QLocale>
#include <QObject>

#include <optional>

bool ImageFileExists(const QString& imageFile) {
    return host::IsFilePath(imageFile);
}

QString RestoreInputRefusal(const QString& imageFile, const QString& target) {
    if (imageFile.trimmed().isEmpty())
        return QObject::tr(kSelectSourceImage);
    if (QString refusal = OtherAddressRefusal(imageFile); !refusal.isEmpty())
        return refusal;
    if (!IsImageAddress(imageFile) && !ImageFileExists(imageFile))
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

QString ImageDataRefusal(const QString& imageFile) {
    // An address that gives no image (an error status, a certificate that
    // is not trusted, a redirect to plain http) is refused before any
    // question; damage in its data fails the run where it lies.
    if (IsImageAddress(imageFile))
        return ProbeImageAddress(imageFile).problem;
    if (!IsCompressedImage(imageFile))
        return {};
    // Damage further on, or storage that fails, fails the run where it
    // lies, saying so; a file of which not one byte decompresses is no
    // image to ask about.
    const DecodeProbe probe = ProbeDecoded(imageFile, 0);
    return probe.end == DecodeProbe::End::Damaged && probe.bytes == 0 ? probe.failure : QString();
}

namespace {

struct RestoredSize {
    uint64_t bytes = 0;
    const char* text = kTargetTooSmall; // how the refusal names it
};

RestoredSize SizeToHold(const ImageContent& content) {
    if (!content.Compressed())
        return {content.fileBytes, kTargetTooSmall};
    return {content.RestoredBytes(),
            content.decompressed.exact ? kTargetTooSmallDecompressed : kTargetTooSmallAtLeast};
}

// A gzip trailer that claims more than the target takes is held against
// what the file decompresses to, as far as the claim: a damaged file's
// last four bytes are anything. The cost is paid only before a refusal.
std::optional<RestoredSize> ConfirmedGzipSize(const QString& imageFile, uint64_t claimed,
                                              QString& damage) {
    const DecodeProbe probe = ProbeDecoded(imageFile, claimed);
    switch (probe.end) {
    case DecodeProbe::End::Failed:
    case DecodeProbe::End::Damaged:
        damage = probe.failure;
        return std::nullopt;
    case DecodeProbe::End::Ended:
        return RestoredSize{probe.bytes, kTargetTooSmallDecompressed};
    case DecodeProbe::End::Beyond:
        break;
    }
    return RestoredSize{claimed, kTargetTooSmallAtLeast};
}

} // namespace

QString RestoreSizeRefusal(const QString& targetName, const QString& device,
                           const QString& imageFile) {
    const ImageContent content = ReadImageContent(imageFile);
    RestoredSize image = SizeToHold(content);
    const uint64_t capacity = DeviceCapacity(device);
    if (capacity == 0 || image.bytes <= capacity)
        return {};
    if (content.format == vorlik::codec::ImageFormat::Gzip && !IsImageAddress(imageFile)) {
        QString damage;
        const std::optional<RestoredSize> confirmed =
            ConfirmedGzipSize(imageFile, image.bytes, damage);
        if (!confirmed)
            return damage;
        if (confirmed->bytes <= capacity)
            return {};
        image = *confirmed;
    }
    const QLocale locale;
    return QObject::tr(image.text)
        .arg(targetName, locale.toString(static_cast<qulonglong>(image.bytes)),
             FormatSize(static_cast<int64_t>(image.bytes)),
             locale.toString(static_cast<qulonglong>(capacity)),
             FormatSize(static_cast<int64_t>(capacity)));
}

RestoreTargetRefusal FirstRestoreTargetRefusal(const QString& targetName, const QString& device,
                                               const QString& imageFile) {
    using Reason = RestoreTargetRefusal::Reason;
    if (QString text = RestoreTargetProtected(targetName, device); !text.isEmpty())
        return {Reason::Protected, text};
    if (const DeviceAccessRefusal access = TargetAccessRefusal(targetName, device);
        !access.IsNone())
        return {access.needsRights ? Reason::NeedsRights : Reason::NoAccess, access.text};
    if (QString text = RestoreTargetInUse(targetName, device); !text.isEmpty())
        return {Reason::InUse, text};
    if (QString text = ImageDataRefusal(imageFile); !text.isEmpty())
        return {Reason::ImageData, text};
    if (QString text = RestoreSizeRefusal(targetName, device, imageFile); !text.isEmpty())
        return {Reason::TooSmall, text};
    return {};
}

uint64_t RestoreExpectedBytes(const QString& imageFile) {
    return ReadImageContent(imageFile).RestoredBytes();
}

namespace {

// The whole disk a device is or lies on, by its node as the system names it.
QString DiskOf(const QString& device) {
    const host::DeviceDetails details = host::DescribeDevice(device);
    const QString disk =
        details.partitionNumber > 0 && !details.diskNode.isEmpty() ? details.diskNode : device;
    const QString canonical = QFileInfo(disk).canonicalFilePath();
    return canonical.isEmpty() ? disk : canonical;
}

} // namespace

QString TargetsOverlapRefusal(const QStringList& names, const QStringList& devices) {
    QStringList disks;
    for (const QString& device : devices)
        disks << DiskOf(device);
    for (qsizetype i = 0; i < disks.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            if (disks[i] == disks[j])
                return QObject::tr(kTargetsOverlap).arg(names[j], names[i]);
        }
    }
    return {};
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
