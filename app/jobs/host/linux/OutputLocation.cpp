// A file lies on a block device when the file system holding its folder is
// mounted from that device (or, for a disk, from one of its partitions).
#include "host/OutputLocation.h"

#include "PathBytes.h"

#include "blockdev/DeviceNumber.h"
#include "blockdev/Partitions.h"

#include <QFileInfo>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace host {
namespace {

// The device of the file system that holds `file`, found through its
// nearest existing folder; 0 when none is found.
dev_t FileSystemDevice(const QString& file) {
    QString folder = QFileInfo(file).absolutePath();
    struct stat st {};
    while (::stat(PathToBytes(folder).constData(), &st) != 0) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return 0;
        folder = parent;
    }
    return st.st_dev;
}

// The device number of a block device node; 0 when the path names none.
dev_t BlockDevice(const QString& node) {
    return vorlik::blockdev::DeviceNumber(PathToBytes(node).toStdString()).value_or(0);
}

} // namespace

bool FileLiesOnVolume(const QString& file, const QString& volumeDevice) {
    const dev_t volume = BlockDevice(volumeDevice);
    return volume != 0 && FileSystemDevice(file) == volume;
}

bool FileLiesOnDisk(const QString& file, const QString& diskDevice) {
    const dev_t disk = BlockDevice(diskDevice);
    const dev_t holder = FileSystemDevice(file);
    return disk != 0 && holder != 0 && major(holder) != 0 &&
           vorlik::blockdev::WholeDiskOf(holder) == disk;
}

} // namespace host
