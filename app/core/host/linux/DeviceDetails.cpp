// The live system's sysfs and mount table, reached through the device's
// node.
#include "host/DeviceDetails.h"

#include "DiskIdentity.h"
#include "NativeText.h"
#include "PathBytes.h"
#include "blockdev/BlockDeviceList.h"
#include "blockdev/DeviceNumber.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace host {

DeviceDetails DescribeDevice(const QString& device) {
    const auto number = vorlik::blockdev::DeviceNumber(linux_host::ToNative(device));
    if (!number)
        return {};
    const auto devices = vorlik::blockdev::BlockDevicesWithNodes();
    const auto self = std::find_if(devices.begin(), devices.end(),
                                   [&number](const auto& d) { return d.device == *number; });
    return self == devices.end() ? DeviceDetails{}
                                 : linux_host::DetailsOf({}, linux_host::FromNative(self->name));
}

// The kernel refuses an exclusive open while a file system, a stacked
// device or another exclusive opener holds the device or, for a whole
// disk, one of its partitions.
bool IsHeldByAnother(const QString& device) {
    const int fd =
        ::open(PathToBytes(device).constData(), O_RDONLY | O_EXCL | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EBUSY;
}

} // namespace host
