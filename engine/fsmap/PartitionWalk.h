// The partitions of a source's table, read with libblkid.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace fsmap {

struct Slot {
    int number = 0;      // in the table; 0 without one
    uint64_t offset = 0; // bytes from the start of the source
    uint64_t size = 0;   // cut at the source's end
    bool overlapping = false;
};

// The partitions in the order of their offsets, extended containers left out
// (their logical partitions are in); nullopt when the source has no table.
std::optional<std::vector<Slot>> ReadPartitionTable(int fd, uint64_t size);

} // namespace fsmap
