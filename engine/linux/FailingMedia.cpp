// Reading a failing medium: uncached reads, and whether the source is still there.
#include "platform/Storage.h"

#include "blockdev/BlockDeviceList.h"
#include "classlib/Utf16.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlik::os {

Handle OpenUncached(const std::u16string& path, int& error) {
    int fd;
    do {
        fd = ::open(ToUtf8(path).c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return kInvalidHandle;
    }
    return fd;
}

bool IsAlignmentError(int error) {
    return error == EINVAL;
}

bool IsBlockDevice(Handle h) {
    struct stat st {};
    return ::fstat(static_cast<int>(h), &st) == 0 && S_ISBLK(st.st_mode);
}

uint32_t SectorSize(Handle h) {
    int size = 0;
    if (IsBlockDevice(h) && ::ioctl(static_cast<int>(h), BLKSSZGET, &size) == 0 && size > 0)
        return static_cast<uint32_t>(size);
    return 512;
}

bool IsGoneError(int error) {
    return error == ENODEV || error == ENXIO || error == ENOMEDIUM || error == ENOTCONN ||
           error == ESHUTDOWN;
}

namespace {

// A block device as the kernel lists it now: its sysfs entry goes when the
// device goes, and its size there follows a medium taken out or resized.
Presence DevicePresence(dev_t device, uint64_t length, uint64_t& now) {
    const auto size = blockdev::DeviceSizeBytes(device);
    if (!size)
        return Presence::Gone;
    now = *size;
    if (now == 0)
        return Presence::Gone;
    return now < length ? Presence::Shrunk : Presence::Present;
}

} // namespace

Presence SourcePresence(Handle h, uint64_t length, uint64_t& now) {
    struct stat st {};
    if (::fstat(static_cast<int>(h), &st) != 0) {
        now = 0;
        return Presence::Gone;
    }
    if (S_ISBLK(st.st_mode))
        return DevicePresence(st.st_rdev, length, now);
    now = static_cast<uint64_t>(st.st_size);
    return S_ISREG(st.st_mode) && now < length ? Presence::Shrunk : Presence::Present;
}

} // namespace vorlik::os
