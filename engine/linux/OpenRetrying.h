// open(2) with close-on-exec, tried again when a signal interrupts it;
// created files get mode 0644 (less the umask).
#pragma once

#include <string>

namespace vorlik::os {

int OpenRetrying(const std::string& path, int flags);

} // namespace vorlik::os
