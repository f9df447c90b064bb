// Where block-device facts are read: the running system's own files, or a
// small tree of the same shape that a test builds.
#pragma once

#include <string>

namespace vorlik::blockdev {

struct SystemRoots {
    std::string sysfs = "/sys";
    std::string mountInfo = "/proc/self/mountinfo";
    std::string swaps = "/proc/swaps";
};

} // namespace vorlik::blockdev
