/*
 * Builds the one-line identity of a drive from host::DeviceDetails: a comma-joined list of facts,
 * then the mounted volumes, then any warnings, each part separated by semicolons.
 * KnownDiskIdentityText gives nothing when the details are all empty, and the target and tool-tip
 * texts build on it.
 */
#include "DiskIdentityText.h"

#include "DriveTexts.h"
#include "MarkupText.h"
#include "ShownText.h"

#include <QLocale>
#include <QObject>
#include <QStringList>

QString AttachmentText(const host::DeviceDetails& details) {
    switch (details.attachment) {
    case host::Attachment::Usb:
        return QStringLiteral("USB");
    case host::Attachment::SataScsi:
        return QStringLiteral("SATA/SCSI");
    case host::Attachment::Nvme:
        return QStringLiteral("NVMe");
    case host::Attachment::MmcSd:
        return QStringLiteral("MMC/SD");
    case host::Attachment::Virtio:
        return QStringLiteral("virtio");
    case host::Attachment::Loop:
        return QObject::tr(kIdentityLoop).arg(ShownText(details.backingFile));
    case host::Attachment::Unknown:
        break;
    }
    // Unknown, and any value the switch does not list, falls through to this text.
    return QObject::tr(kIdentityAttachmentUnknown);
}

namespace {

// Each volume is shown as its device and mount point, and all of them are joined by commas.
QString MountsText(const QList<host::MountedVolume>& mounts) {
    if (mounts.isEmpty())
        return QObject::tr(kIdentityNothingMounted);
    QStringList volumes;
    for (const host::MountedVolume& mount : mounts)
        volumes << QObject::tr(kIdentityMountedOn).arg(mount.device, mount.mountPoint);
    return QObject::tr(kIdentityMounted).arg(volumes.join(QStringLiteral(", ")));
}

} // namespace

QString DiskIdentityText(const host::DeviceDetails& details) {
    // The order of facts is fixed: model, serial, attachment, removable or fixed, size. Missing
    // values get their own texts instead of blanks.
    QStringList facts{
        details.model.isEmpty() ? QObject::tr(kIdentityUnknownModel) : details.model,
        details.serial.isEmpty() ? QObject::tr(kIdentityNoSerial)
                                 : QObject::tr(kIdentitySerial).arg(details.serial),
        AttachmentText(details),
        details.removable ? QObject::tr(kIdentityRemovable) : QObject::tr(kIdentityFixed),
        QObject::tr(kIdentityBytes)
            .arg(QLocale().toString(static_cast<qulonglong>(details.sizeBytes))),
    };
    QString text =
        facts.join(QStringLiteral(", ")) + QStringLiteral("; ") + MountsText(details.mounts);
    if (details.readOnly)
        text += QStringLiteral("; ") + QObject::tr(kIdentityReadOnly);
    if (details.holdsSystem)
        text += QStringLiteral("; ") + QObject::tr(kIdentityHoldsSystem);
    return text;
}

// Nothing known: no such device (an entry of a list made up by hand, a
// disk gone since).
QString KnownDiskIdentityText(const host::DeviceDetails& details) {
    // A number of 0, a size of 0 and an empty model together are taken to mean the device was not
    // found.
    if (details.number == 0 && details.sizeBytes == 0 && details.model.isEmpty())
        return {};
    return DiskIdentityText(details);
}

QString DiskIdentityTextOf(const QString& device) {
    return device.isEmpty() ? QString() : KnownDiskIdentityText(host::DescribeDevice(device));
}

QString TargetIdentityText(const QString& device) {
    if (device.isEmpty())
        return {};
    // The device is described only once here; its disk node is described again through
    // DiskIdentityTextOf.
    const host::DeviceDetails details = host::DescribeDevice(device);
    const QString identity = KnownDiskIdentityText(details);
    if (identity.isEmpty())
        return {};
    // With no partition number or no disk node, the device is shown as a node of its own.
    if (details.partitionNumber == 0 || details.diskNode.isEmpty())
        return QObject::tr(kIdentityOfNode).arg(device, identity);
    // The chained arg calls fill the markers in order: device, partition number, then the disk
    // node, the size from this device's details, and the disk's own identity.
    return QObject::tr(kIdentityOfPartition)
        .arg(device)
        .arg(details.partitionNumber)
        .arg(details.diskNode, QLocale().toString(static_cast<qulonglong>(details.sizeBytes)),
             DiskIdentityTextOf(details.diskNode));
}

QString DiskIdentityToolTip(const QString& identity) {
    // The <qt> wrapper makes Qt treat the tool tip as rich text, so a long line wraps;
    // EscapeMarkup keeps names as plain text.
    return identity.isEmpty() ? QString()
                              : QStringLiteral("<qt>%1</qt>").arg(EscapeMarkup(identity));
}
