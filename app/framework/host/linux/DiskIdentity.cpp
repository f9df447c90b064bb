#include "DiskIdentity.h"

#include "SystemDisks.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace host::linux_host {
namespace {

QString SubsystemOf(const QString& dir) {
    const QFileInfo link(dir + QStringLiteral("/subsystem"));
    return link.isSymLink() ? QFileInfo(link.symLinkTarget()).fileName() : QString();
}

// The device folders from the disk's own up to the top of sysfs' device tree.
QStringList DeviceChain(const SystemRoots& roots, const QString& diskName) {
    const QString top = QFileInfo(roots.sysfs + QStringLiteral("/devices")).canonicalFilePath();
    QString dir =
        QFileInfo(roots.sysfs + QStringLiteral("/class/block/") + diskName).canonicalFilePath();
    QStringList chain;
    while (!top.isEmpty() && dir.startsWith(top + u'/')) {
        chain << dir;
        dir = QFileInfo(dir).path();
    }
    return chain;
}

Attachment KindOfBus(const QString& subsystem) {
    static const QHash<QString, Attachment> kinds{
        {QStringLiteral("nvme"), Attachment::Nvme},
        {QStringLiteral("mmc"), Attachment::MmcSd},
        {QStringLiteral("virtio"), Attachment::Virtio},
        {QStringLiteral("scsi"), Attachment::SataScsi},
    };
    return kinds.value(subsystem, Attachment::Unknown);
}

// SCSI, SATA and NVMe disks keep their serial number under device/, virtio
// disks beside it, a USB stick on its USB device.
QString SerialOf(const SystemRoots& roots, const QString& diskName) {
    const QString dir = SysfsDir(roots, diskName);
    for (const QString& file : {QStringLiteral("device/serial"), QStringLiteral("serial")}) {
        if (const QString serial = ReadSysfsLine(dir + file); !serial.isEmpty())
            return serial;
    }
    for (const QString& device : DeviceChain(roots, diskName)) {
        if (SubsystemOf(device) == QStringLiteral("usb")) {
            if (const QString serial = ReadSysfsLine(device + QStringLiteral("/serial"));
                !serial.isEmpty())
                return serial;
        }
    }
    return {};
}

// Memory cards name their product in name, other disks in model.
QString ModelOf(const SystemRoots& roots, const QString& diskName) {
    const QString dir = SysfsDir(roots, diskName);
    const QString model = ReadSysfsLine(dir + QStringLiteral("device/model"));
    return model.isEmpty() ? ReadSysfsLine(dir + QStringLiteral("device/name")) : model;
}

// The device, the partitions of a whole disk, and what is stacked on any of
// them, in that order.
QList<BlockDevice> DeviceAndAbove(const SystemRoots& roots, const QList<BlockDevice>& devices,
                                  const BlockDevice& self) {
    QHash<QString, BlockDevice> byName;
    QStringList names{self.name};
    for (const BlockDevice& device : devices) {
        byName.insert(device.name, device);
        if (!self.isPartition && device.isPartition && device.diskName == self.name)
            names << device.name;
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QDir holders(SysfsDir(roots, names[i]) + QStringLiteral("holders"));
        for (const QString& holder :
             holders.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            if (!names.contains(holder))
                names << holder;
        }
    }
    QList<BlockDevice> found;
    for (const QString& name : names) {
        if (byName.contains(name))
            found << byName[name];
    }
    return found;
}

QList<MountedVolume> MountsOf(const SystemRoots& roots, const QList<BlockDevice>& devices,
                              const BlockDevice& self) {
    const QHash<dev_t, QString> mountPoints = MountPoints(roots.mountInfo);
    QList<MountedVolume> mounts;
    for (const BlockDevice& device : DeviceAndAbove(roots, devices, self)) {
        if (const auto point = mountPoints.constFind(device.device);
            point != mountPoints.constEnd())
            mounts << MountedVolume{device.node, *point};
    }
    return mounts;
}

} // namespace

Attachment AttachmentOf(const SystemRoots& roots, const QString& diskName) {
    if (QFileInfo::exists(SysfsDir(roots, diskName) + QStringLiteral("loop")))
        return Attachment::Loop;
    Attachment nearest = Attachment::Unknown;
    for (const QString& dir : DeviceChain(roots, diskName)) {
        const QString subsystem = SubsystemOf(dir);
        // A USB bridge shows its disk as SCSI or NVMe below it: the bus the
        // user plugs into is what tells the disk apart.
        if (subsystem == QStringLiteral("usb"))
            return Attachment::Usb;
        if (nearest == Attachment::Unknown)
            nearest = KindOfBus(subsystem);
    }
    return nearest;
}

DeviceDetails DetailsOf(const SystemRoots& roots, const QString& name) {
    const QList<BlockDevice> devices = SysfsBlockDevices(roots);
    const auto self = std::find_if(devices.begin(), devices.end(),
                                   [&name](const BlockDevice& d) { return d.name == name; });
    if (self == devices.end())
        return {};
    const QString diskDir = SysfsDir(roots, self->diskName);
    DeviceDetails details;
    details.model = ModelOf(roots, self->diskName);
    details.serial = SerialOf(roots, self->diskName);
    details.attachment = AttachmentOf(roots, self->diskName);
    details.backingFile = ReadSysfsLine(diskDir + QStringLiteral("loop/backing_file"));
    details.removable = self->removable;
    details.readOnly = self->readOnly;
    details.sizeBytes = self->sizeBytes;
    details.holdsSystem = SystemDeviceNames(roots, devices).contains(name);
    details.number = self->device;
    // A partition has no sequence of its own: it comes and goes with its disk.
    details.sequence = ReadSysfsLine(diskDir + QStringLiteral("diskseq")).toULongLong();
    details.mounts = MountsOf(roots, devices, *self);
    return details;
}

} // namespace host::linux_host
