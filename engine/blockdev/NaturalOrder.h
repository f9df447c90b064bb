// Names in the order people count them: "loop2" before "loop10".
#pragma once

#include <string>

namespace vorlik::blockdev {

// Runs of digits compare by their value, everything else by its bytes.
bool NaturalLess(const std::string& a, const std::string& b);

} // namespace vorlik::blockdev
