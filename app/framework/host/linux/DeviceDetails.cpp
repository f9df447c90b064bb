// The live system's sysfs and mount table, reached through the device's
// node.
#include "host/DeviceDetails.h"

#include "DiskIdentity.h"

#include <QFile>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

dev_t DeviceNumber(const QString& node) {
    struct stat st {};
    if (::stat(QFile::encodeName(node).constData(), &st) != 0 || !S_ISBLK(st.st_mode))
        return 0;
    return st.st_rdev;
}

} // namespace

DeviceDetails DescribeDevice(const QString& device) {
    const dev_t number = DeviceNumber(device);
    if (number == 0)
        return {};
    const QList<linux_host::BlockDevice> devices = linux_host::BlockDevices();
    const auto self = std::find_if(devices.begin(), devices.end(),
                                   [number](const auto& d) { return d.device == number; });
    return self == devices.end() ? DeviceDetails{}
                                 : linux_host::DetailsOf(linux_host::SystemRoots(), self->name);
}

// The kernel refuses an exclusive open while a file system, a stacked
// device or another exclusive opener holds the device or, for a whole
// disk, one of its partitions.
bool IsHeldByAnother(const QString& device) {
    const int fd =
        ::open(QFile::encodeName(device).constData(), O_RDONLY | O_EXCL | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EBUSY;
}

} // namespace host
