// The block devices that sysfs lists, and the mount table's view of them.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <sys/types.h>

namespace host::linux_host {

// Where the system's facts are read: the running system's own files, or a
// small tree of the same shape that a test builds.
struct SystemRoots {
    QString sysfs = QStringLiteral("/sys");
    QString mountInfo = QStringLiteral("/proc/self/mountinfo");
    QString swaps = QStringLiteral("/proc/swaps");
};

struct BlockDevice {
    QString name;     // kernel name, e.g. "sda1"
    QString node;     // e.g. "/dev/sda1"
    QString diskName; // the whole disk it belongs to (itself for a whole disk)
    dev_t device = 0;
    bool isPartition = false;
    bool removable = false; // of the whole disk
    bool readOnly = false;  // of the device itself: a partition may be read-only alone
    uint64_t sizeBytes = 0;
};

// Every block device that sysfs under `roots` lists, node or not, in
// natural name order.
QList<BlockDevice> SysfsBlockDevices(const SystemRoots& roots);
// Every block device of the running system with a node under /dev.
QList<BlockDevice> BlockDevices();
// Nothing to offer: an unattached loop device, an empty zram.
bool HoldsNothing(const BlockDevice& device);

// A device's folder under sysfs, e.g. "/sys/class/block/sda/".
QString SysfsDir(const SystemRoots& roots, const QString& name);
// The first line of a sysfs attribute, trimmed; empty when unreadable.
QString ReadSysfsLine(const QString& path);

// A field of the mount table with its octal escapes (\040 for a blank) undone.
QString UnescapeMountField(const QString& field);

struct Mount {
    dev_t device = 0; // the device number its files report
    QString mountPoint;
    QString type;
    QString source;
};
// The mount table in its order.
QList<Mount> MountTable(const QString& mountInfo = SystemRoots().mountInfo);

// The first mount point of every mounted device.
QHash<dev_t, QString> MountPoints(const QString& mountInfo = SystemRoots().mountInfo);

} // namespace host::linux_host
