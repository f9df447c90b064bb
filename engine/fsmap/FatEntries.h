// The entries of a FAT: 12-bit packed pairs, 16-bit words or 32-bit words of
// which the low 28 bits count.
#pragma once

#include <cstdint>

namespace fsmap {

enum class FatType { Fat12, Fat16, Fat32 };

// By the number of data clusters, the only thing that decides it.
FatType FatTypeOfClusterCount(uint64_t clusters);

// Bytes that `entries` entries take from the start of a table.
uint64_t FatTableBytes(FatType type, uint64_t entries);

// Entry `index` of a table that starts at `table`; for FAT12 the table must
// start at an even entry.
uint32_t FatEntry(FatType type, const uint8_t* table, uint64_t index);

} // namespace fsmap
