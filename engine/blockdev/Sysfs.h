// Reading sysfs: a device's folder and its one-line attributes.
#pragma once

#include "SystemRoots.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vorlik::blockdev {

// A device's folder by kernel name, e.g. "/sys/class/block/sda/".
std::string SysfsDir(const SystemRoots& roots, const std::string& name);
// A device's folder by device number, e.g. "/sys/dev/block/8:0/".
std::string SysfsDir(const SystemRoots& roots, dev_t device);

// The first line of an attribute, trimmed; empty when unreadable.
std::string ReadSysfsLine(const std::string& path);
// An attribute holding a number; 0 when unreadable or no number.
uint64_t ReadSysfsNumber(const std::string& path);
bool SysfsExists(const std::string& path);
// The names in a folder such as holders/ or slaves/ in name order; none
// when it is missing.
std::vector<std::string> SysfsEntries(const std::string& dir);

// "8:1" as a device number.
std::optional<dev_t> ParseMajorMinor(const std::string& text);

} // namespace vorlik::blockdev
