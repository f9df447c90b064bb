// Zero areas: holes in files, zeroing requests to block devices.
#include "platform/Storage.h"

#include <cerrno>
#include <cstdint>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace vorlik::os {
namespace {

// File systems whose files have no holes: a gap left in them is filled
// with zeros written on the spot, slower than writing them in order.
bool LacksHoles(long type) {
    constexpr long kExfat = 0x2011BAB0;
    constexpr long kNtfs = 0x5346544E;
    return type == MSDOS_SUPER_MAGIC || type == kExfat || type == kNtfs;
}

} // namespace

bool KeepsHoles(Handle h) {
    const int fd = static_cast<int>(h);
    struct stat st {};
    struct statfs fs {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fstatfs(fd, &fs) == 0 &&
           !LacksHoles(static_cast<long>(fs.f_type));
}

bool SetLength(Handle h, uint64_t length, int& error) {
    int result;
    do {
        result = ::ftruncate(static_cast<int>(h), static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    error = errno;
    return false;
}

bool ZeroRange(Handle h, uint64_t offset, uint64_t length) {
    uint64_t range[2] = {offset, length};
    return ::ioctl(static_cast<int>(h), BLKZEROOUT, range) == 0;
}

} // namespace vorlik::os
