// What a path names, by its device number.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace vorlik::blockdev {

// The device number when the path names a block device.
std::optional<dev_t> DeviceNumber(const std::string& path);

} // namespace vorlik::blockdev
