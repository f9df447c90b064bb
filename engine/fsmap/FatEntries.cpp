/*
 * Decides a FAT's type from its cluster count, gives how many bytes the leading entries of a table
 * take, and reads single entries for each type.
 */
#include "FatEntries.h"

#include "LittleEndian.h"

namespace fsmap {

FatType FatTypeOfClusterCount(uint64_t clusters) {
    if (clusters < 4085)
        return FatType::Fat12;
    if (clusters < 65525)
        return FatType::Fat16;
    return FatType::Fat32;
}

uint64_t FatTableBytes(FatType type, uint64_t entries) {
    switch (type) {
    case FatType::Fat12:
        // 1.5 bytes per entry, rounded up: 5 entries take (15+1)/2 = 8 bytes.
        return (entries * 3 + 1) / 2;
    case FatType::Fat16:
        return entries * 2;
    case FatType::Fat32:
        break;
    }
    return entries * 4;
}

uint32_t FatEntry(FatType type, const uint8_t* table, uint64_t index) {
    switch (type) {
    case FatType::Fat12: {
        // Two entries share three bytes: the even one has the low 12 bits.
        const uint32_t pair = Little16(table + index + index / 2);
        return index % 2 == 0 ? pair & 0xfff : pair >> 4;
    }
    case FatType::Fat16:
        return Little16(table + index * 2);
    case FatType::Fat32:
        break;
    }
    // The top four bits of a FAT32 entry are masked off.
    return Little32(table + index * 4) & 0x0fffffff;
}

} // namespace fsmap
