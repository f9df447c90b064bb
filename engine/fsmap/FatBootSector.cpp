/*
 * Reads a boot sector's parameter fields and rejects values that cannot describe a volume. From
 * them it derives the byte offsets of the FAT copies and data area, the cluster size and count,
 * and the FAT type from the count. It then rejects a layout that does not fit its own table or the
 * partition. Each failure returns nullopt with its reason in problem.
 */
#include "FatBootSector.h"

#include "LittleEndian.h"

#include <bit>

namespace fsmap {

namespace {

// The fields as they are written.
struct ParameterBlock {
    uint32_t bytesPerSector;
    uint32_t sectorsPerCluster;
    uint32_t reservedSectors;
    uint32_t fatCount;
    uint32_t rootEntries;
    uint64_t totalSectors;
    uint64_t fatSectors;
};

ParameterBlock Fields(const uint8_t* sector) {
    // A zero 16-bit total or FAT size means the value is in the 32-bit field at offset 32 or 36,
    // as on FAT32.
    const uint32_t total16 = Little16(sector + 19);
    const uint32_t fat16 = Little16(sector + 22);
    return {Little16(sector + 11),
            sector[13],
            Little16(sector + 14),
            sector[16],
            Little16(sector + 17),
            total16 ? total16 : Little32(sector + 32),
            fat16 ? fat16 : Little32(sector + 36)};
}

const char* FieldProblem(const ParameterBlock& p) {
    // The sector size must be a power of two from 512 to 4096.
    if (p.bytesPerSector < 512 || p.bytesPerSector > 4096 || !std::has_single_bit(p.bytesPerSector))
        return "impossible bytes per sector";
    // has_single_bit also rejects 0, so the division by sectorsPerCluster below never divides by
    // zero.
    if (!std::has_single_bit(p.sectorsPerCluster))
        return "impossible sectors per cluster";
    if (p.reservedSectors == 0)
        return "no reserved sectors";
    if (p.fatCount == 0 || p.fatSectors == 0)
        return "no allocation table";
    return nullptr;
}

// Clusters are numbered from 2, hence the subtraction.
constexpr uint64_t kMostFat32Clusters = 0x0ffffff5 - 2;

const char* LayoutProblem(const FatLayout& layout, uint32_t rootEntries, uint64_t partitionSize) {
    // The data area must start inside the volume and hold at least one cluster.
    if (layout.dataOffset >= layout.volumeBytes || layout.clusterCount == 0)
        return "no data area";
    if (layout.dataOffset > partitionSize)
        return "the data area lies past the partition";
    // Entries 0 and 1 come before the clusters. For example, FAT12 with 4000 clusters needs
    // (4002*3+1)/2 = 6003 bytes per copy.
    if (FatTableBytes(layout.type, layout.clusterCount + 2) > layout.fatBytes)
        return "the allocation table is too small for the clusters";
    // FAT32 keeps its root directory in clusters, so a root entry count must be 0.
    if (layout.type == FatType::Fat32 &&
        (rootEntries != 0 || layout.clusterCount > kMostFat32Clusters))
        return "impossible FAT32 fields";
    return nullptr;
}

} // namespace

std::optional<FatLayout> ParseFatBootSector(const uint8_t (&sector)[kBootSectorBytes],
                                            uint64_t partitionSize, std::string& problem) {
    const ParameterBlock p = Fields(sector);
    if (const char* why = FieldProblem(p)) {
        problem = why;
        return std::nullopt;
    }
    const uint64_t rootSectors =
        (uint64_t{p.rootEntries} * 32 + p.bytesPerSector - 1) / p.bytesPerSector;
    // For example, 1 reserved sector, 2 FATs of 9 sectors and 14 root sectors give 33 sectors, so
    // data starts at 33*512 = 16896.
    const uint64_t metadataSectors = p.reservedSectors + p.fatCount * p.fatSectors + rootSectors;
    FatLayout layout;
    layout.fatOffset = uint64_t{p.reservedSectors} * p.bytesPerSector;
    layout.fatBytes = p.fatSectors * p.bytesPerSector;
    layout.fatCount = p.fatCount;
    layout.dataOffset = metadataSectors * p.bytesPerSector;
    layout.clusterBytes = uint64_t{p.sectorsPerCluster} * p.bytesPerSector;
    layout.volumeBytes = p.totalSectors * p.bytesPerSector;
    // Leftover sectors short of a cluster are dropped. The count is 0 when metadata fills the
    // volume, which LayoutProblem then rejects.
    layout.clusterCount = p.totalSectors > metadataSectors
                              ? (p.totalSectors - metadataSectors) / p.sectorsPerCluster
                              : 0;
    layout.type = FatTypeOfClusterCount(layout.clusterCount);
    if (const char* why = LayoutProblem(layout, p.rootEntries, partitionSize)) {
        problem = why;
        return std::nullopt;
    }
    return layout;
}

} // namespace fsmap
