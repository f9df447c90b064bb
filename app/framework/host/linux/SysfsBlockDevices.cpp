/*
 * Lists the kernel's names under the sysfs block class, sorts them in natural order and describes
 * each from its sysfs attributes: number, partition flag, owning disk, removable, read-only and
 * size. BlockDevices then drops entries whose /dev node is missing or carries another number.
 * MountTable parses mountinfo lines around the "-" separator. MountPoints reduces that to the
 * first mount point per device number. Every path is built from SystemRoots, so a test tree can
 * stand in for /sys and /proc.
 */
#include "SysfsBlockDevices.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace host::linux_host {
namespace {

// "8:1" gives makedev(8, 1); text without exactly one colon gives 0, which callers treat as no
// device number.
dev_t ParseMajorMinor(const QString& text) {
    const QStringList parts = text.split(u':');
    if (parts.size() != 2)
        return 0;
    return makedev(parts[0].toUInt(), parts[1].toUInt());
}

// The node name from the device's uevent ("DEVNAME=..."), else the kernel name.
QString NodeOf(const QString& dir, const QString& name) {
    // Sysfs writes a '/' in a kernel name as '!', so the fallback turns it back into a path below
    // /dev.
    QFile uevent(dir + QStringLiteral("uevent"));
    if (uevent.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : uevent.readAll().split('\n')) {
            if (line.startsWith("DEVNAME="))
                return QStringLiteral("/dev/") + QString::fromLocal8Bit(line.mid(8));
        }
    }
    return QStringLiteral("/dev/") + QString(name).replace(u'!', u'/');
}

// The node must exist, be a block device and carry this very number, so a stale /dev entry left
// for another device does not count.
bool IsBlockNode(const QString& node, dev_t device) {
    struct stat st {};
    return ::stat(QFile::encodeName(node).constData(), &st) == 0 && S_ISBLK(st.st_mode) &&
           st.st_rdev == device;
}

BlockDevice Describe(const SystemRoots& roots, const QString& name) {
    const QString dir = SysfsDir(roots, name);
    BlockDevice device;
    device.name = name;
    device.node = NodeOf(dir, name);
    device.device = ParseMajorMinor(ReadSysfsLine(dir + QStringLiteral("dev")));
    // Only a partition's folder has a "partition" attribute.
    device.isPartition = QFileInfo::exists(dir + QStringLiteral("partition"));
    // A partition's directory lies inside its disk's directory.
    device.diskName =
        device.isPartition
            ? QFileInfo(QFileInfo(dir + QStringLiteral("..")).canonicalFilePath()).fileName()
            : name;
    device.removable = ReadSysfsLine(SysfsDir(roots, device.diskName) +
                                     QStringLiteral("removable")) == QStringLiteral("1");
    device.readOnly = ReadSysfsLine(dir + QStringLiteral("ro")) == QStringLiteral("1");
    // The size attribute counts 512-byte units whatever the disk's sector size, so 2048 gives
    // 1048576 bytes; a missing attribute gives 0.
    device.sizeBytes = ReadSysfsLine(dir + QStringLiteral("size")).toULongLong() * 512;
    return device;
}

} // namespace

QString SysfsDir(const SystemRoots& roots, const QString& name) {
    return roots.sysfs + QStringLiteral("/class/block/") + name + u'/';
}

QString ReadSysfsLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readLine()).trimmed();
}

// "/mnt/my\040disk" becomes "/mnt/my disk"; a backslash not followed by three octal digits is
// copied as it stands.
QString UnescapeMountField(const QString& field) {
    // The mount table writes blanks, tabs, newlines and backslashes as \ooo.
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        bool ok = false;
        const uint code =
            i + 3 < field.size() && field[i] == u'\\' ? field.mid(i + 1, 3).toUInt(&ok, 8) : 0;
        if (ok) {
            text += QChar(code);
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

QList<BlockDevice> SysfsBlockDevices(const SystemRoots& roots) {
    QStringList names = QDir(roots.sysfs + QStringLiteral("/class/block"))
                            .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    // Numeric mode puts "sda2" before "sda10", where plain text order would not.
    QCollator natural(QLocale(QLocale::English));
    natural.setNumericMode(true);
    std::sort(names.begin(), names.end(), natural);
    QList<BlockDevice> devices;
    for (const QString& name : names)
        devices << Describe(roots, name);
    return devices;
}

QList<BlockDevice> BlockDevices() {
    QList<BlockDevice> devices = SysfsBlockDevices(SystemRoots());
    devices.removeIf([](const BlockDevice& d) { return !IsBlockNode(d.node, d.device); });
    return devices;
}

bool HoldsNothing(const BlockDevice& device) {
    // A removable disk of size 0, such as a card reader with no card, still counts as holding
    // something.
    return device.sizeBytes == 0 && !device.removable;
}

QList<Mount> MountTable(const QString& mountInfo) {
    QList<Mount> mounts;
    QFile table(mountInfo);
    if (!table.open(QIODevice::ReadOnly))
        return mounts;
    for (const QByteArray& line : table.readAll().split('\n')) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf("-");
        // The number of optional fields varies, so type and source are found after the "-"; short
        // lines, including the empty one after the last newline, are skipped.
        if (fields.size() < 5 || separator < 0 || separator + 2 >= fields.size())
            continue;
        mounts << Mount{ParseMajorMinor(QString::fromLatin1(fields[2])),
                        UnescapeMountField(QString::fromLocal8Bit(fields[4])),
                        QString::fromLocal8Bit(fields[separator + 1]),
                        UnescapeMountField(QString::fromLocal8Bit(fields[separator + 2]))};
    }
    return mounts;
}

QHash<dev_t, QString> MountPoints(const QString& mountInfo) {
    QHash<dev_t, QString> mounts;
    for (const Mount& mount : MountTable(mountInfo)) {
        // A device mounted at several places keeps the point listed first, since later entries
        // never overwrite it.
        if (!mounts.contains(mount.device))
            mounts.insert(mount.device, mount.mountPoint);
    }
    return mounts;
}

} // namespace host::linux_host
