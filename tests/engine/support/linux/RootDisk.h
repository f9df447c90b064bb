// The whole disk that this machine's / lives on, found the plain way (the
// root's device number, its sysfs folder, a partition's parent), so that
// tests of the system-disk query do not lean on the query itself.
#pragma once

#include <string>

namespace testsupport {

// "/dev/vda", say; empty when / lies on no block device (a container's
// overlay, say).
std::string RootDisk();

} // namespace testsupport
