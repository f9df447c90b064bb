/*
 * Uses stat to give the device number of the block device a path names, or nullopt when it names
 * none.
 */
#include "DeviceNumber.h"

#include <sys/stat.h>

namespace vorlik::blockdev {

std::optional<dev_t> DeviceNumber(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return std::nullopt;
    return st.st_rdev;
}

} // namespace vorlik::blockdev
