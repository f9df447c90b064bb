// The layout of a FAT12/16/32 volume from the BIOS parameter block of its
// boot sector, with every field that would put a read in the wrong place
// refused.
#pragma once

#include "FatEntries.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fsmap {

constexpr size_t kBootSectorBytes = 512;

// Bytes from the start of the volume.
struct FatLayout {
    FatType type = FatType::Fat12;
    uint64_t fatOffset = 0;
    uint64_t fatBytes = 0; // of one copy
    uint32_t fatCount = 0;
    uint64_t dataOffset = 0;
    uint64_t clusterBytes = 0;
    uint64_t clusterCount = 0; // clusters 2 .. clusterCount + 1
    uint64_t volumeBytes = 0;  // as the boot sector claims
};

// nullopt with `problem` said when the fields are impossible or the data
// area starts past `partitionSize`.
std::optional<FatLayout> ParseFatBootSector(const uint8_t (&sector)[kBootSectorBytes],
                                            uint64_t partitionSize, std::string& problem);

} // namespace fsmap
