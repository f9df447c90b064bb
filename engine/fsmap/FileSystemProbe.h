// Which file system a partition holds, by libblkid's signatures.
#pragma once

#include <cstdint>
#include <string>

namespace fsmap {

struct Probed {
    std::string type;        // libblkid's name; empty when none or ambiguous
    bool ambiguous = false;  // signatures of more than one
    bool unreadable = false; // a read of the probe failed (a bad sector where it looked)
};

Probed ProbeFileSystem(int fd, uint64_t offset, uint64_t size);

} // namespace fsmap
