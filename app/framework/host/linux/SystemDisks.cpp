/*
 * Finds the devices the running system depends on. SystemWalk indexes the given devices by name,
 * number and node and reads the mount table once. Walk starts from mounts at the fixed system
 * mount points and from swap entries. FromName then follows each device down to its disk, its
 * slaves and the device holding a loop's backing file. The found set doubles as the visited set,
 * so each device is entered once and cycles end.
 */
#include "SystemDisks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace host::linux_host {
namespace {

// Matched exactly: a mount at /srv or /opt is not a starting point.
const QStringList kSystemMountPoints{QStringLiteral("/"),         QStringLiteral("/boot"),
                                     QStringLiteral("/boot/efi"), QStringLiteral("/usr"),
                                     QStringLiteral("/var"),      QStringLiteral("/home")};

// "/" contains every path; "/boot" contains "/boot/efi/x" but not "/bootx".
bool Contains(const QString& mountPoint, const QString& path) {
    return path == mountPoint || mountPoint == u'/' || path.startsWith(mountPoint + u'/');
}

class SystemWalk {
  public:
    // Only a reference to roots is kept, so roots must outlive the walk. On repeated names,
    // numbers or nodes, the later device wins in the indexes.
    SystemWalk(const SystemRoots& roots, const QList<BlockDevice>& devices)
        : m_roots(roots), m_mounts(MountTable(roots.mountInfo)) {
        for (const BlockDevice& device : devices) {
            m_byName.insert(device.name, device);
            m_nameByNumber.insert(device.device, device.name);
            m_nameByNode.insert(device.node, device.name);
        }
    }

    QSet<QString> Walk() {
        for (const Mount& mount : m_mounts) {
            if (kSystemMountPoints.contains(mount.mountPoint))
                FromName(NameOfMount(mount));
        }
        FromSwaps();
        return m_found;
    }

  private:
    // A mount names its device by number; where that number is no block
    // device (as with some file systems), its source names it.
    QString NameOfMount(const Mount& mount) const {
        if (const auto name = m_nameByNumber.constFind(mount.device);
            name != m_nameByNumber.constEnd())
            return *name;
        return NameOfNode(mount.source);
    }

    // A link such as /dev/mapper/root or /dev/disk/by-uuid/... leads to the node.
    QString NameOfNode(const QString& path) const {
        const QString real = QFileInfo(path).canonicalFilePath();
        // A source that is no existing path, such as "tmpfs", has no canonical path and is looked
        // up as written; no match yields an empty name, which FromName ignores.
        return m_nameByNode.value(real.isEmpty() ? path : real);
    }

    // The device whose file system holds the file: the last of the
    // innermost mounts above it.
    QString NameHoldingFile(const QString& file) const {
        const Mount* holder = nullptr;
        for (const Mount& mount : m_mounts) {
            // The longest mount point is the innermost; with ">=", a later mount at the same
            // point, stacked on top, wins. For /var/swapfile under mounts "/" and "/var", /var's
            // device is chosen.
            if (Contains(mount.mountPoint, file) &&
                (!holder || mount.mountPoint.size() >= holder->mountPoint.size()))
                holder = &mount;
        }
        return holder ? NameOfMount(*holder) : QString();
    }

    void FromSwaps() {
        QFile swaps(m_roots.swaps);
        if (!swaps.open(QIODevice::ReadOnly))
            return;
        // Each later line reads: file name, type, size, used, priority.
        swaps.readLine(); // the heading
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        while (!swaps.atEnd()) {
            const QStringList fields =
                QString::fromLocal8Bit(swaps.readLine()).split(blanks, Qt::SkipEmptyParts);
            if (fields.size() < 2)
                continue;
            const QString path = UnescapeMountField(fields[0]);
            // A partition entry names its node; a swap file lives on whatever device holds its
            // file system.
            FromName(fields[1] == QStringLiteral("partition") ? NameOfNode(path)
                                                              : NameHoldingFile(path));
        }
    }

    void FromName(const QString& name) {
        // Skips empty names, devices already found and names not among the given devices.
        if (name.isEmpty() || m_found.contains(name) || !m_byName.contains(name))
            return;
        m_found.insert(name);
        const BlockDevice& device = m_byName[name];
        if (device.isPartition)
            FromName(device.diskName);
        const QString dir = SysfsDir(m_roots, name);
        // Slaves are the devices a mapped or RAID device is built from.
        for (const QString& slave :
             QDir(dir + QStringLiteral("slaves"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            FromName(slave);
        const QString backing = ReadSysfsLine(dir + QStringLiteral("loop/backing_file"));
        if (!backing.isEmpty())
            FromName(NameHoldingFile(backing));
    }

    const SystemRoots& m_roots;
    const QList<Mount> m_mounts;
    QHash<QString, BlockDevice> m_byName;
    QHash<dev_t, QString> m_nameByNumber;
    QHash<QString, QString> m_nameByNode;
    QSet<QString> m_found;
};

} // namespace

QSet<QString> SystemDeviceNames(const SystemRoots& roots, const QList<BlockDevice>& devices) {
    return SystemWalk(roots, devices).Walk();
}

} // namespace host::linux_host
