#include "FatMap.h"

#include "AreaList.h"
#include "FatBootSector.h"
#include "ReadAt.h"

#include <cerrno>
#include <cstring>

namespace fsmap {

namespace {

// Entries read from each copy at a time; even, so that FAT12 pairs stay whole.
constexpr uint64_t kEntriesPerChunk = 1 << 16;

class FreeClusters {
  public:
    FreeClusters(const Extent& partition, const FatLayout& layout)
        : m_partition(partition), m_layout(layout) {}

    // False with errno set when a table cannot be read.
    bool Collect(AreaList& areas) {
        const uint64_t end = m_layout.clusterCount + 2;
        for (uint64_t first = 0; first < end; first += kEntriesPerChunk) {
            const uint64_t last = std::min(end, first + kEntriesPerChunk);
            std::vector<bool> isFree(last - first, true);
            for (uint32_t copy = 0; copy < m_layout.fatCount; ++copy)
                if (!KeepFreeIn(copy, first, last, isFree))
                    return false;
            AddRuns(first, isFree, areas);
        }
        return true;
    }

  private:
    bool KeepFreeIn(uint32_t copy, uint64_t first, uint64_t last, std::vector<bool>& isFree) {
        const uint64_t from = FatTableBytes(m_layout.type, first);
        const uint64_t to = FatTableBytes(m_layout.type, last);
        m_table.resize(to - from);
        const uint64_t tableOffset = m_layout.fatOffset + copy * m_layout.fatBytes;
        if (!ReadAt(m_partition.fd, m_partition.offset + tableOffset + from, m_table.data(),
                    to - from))
            return false;
        for (uint64_t entry = first; entry < last; ++entry)
            if (FatEntry(m_layout.type, m_table.data(), entry - first) != 0)
                isFree[entry - first] = false;
        return true;
    }

    void AddRuns(uint64_t first, const std::vector<bool>& isFree, AreaList& areas) const {
        // Entries 0 and 1 are not clusters.
        for (uint64_t i = first < 2 ? 2 - first : 0; i < isFree.size();) {
            if (!isFree[i]) {
                ++i;
                continue;
            }
            const uint64_t start = i;
            while (i < isFree.size() && isFree[i])
                ++i;
            areas.Add(ClusterOffset(first + start), ClusterOffset(first + i));
        }
    }

    uint64_t ClusterOffset(uint64_t cluster) const {
        return m_partition.offset + m_layout.dataOffset + (cluster - 2) * m_layout.clusterBytes;
    }

    const Extent& m_partition;
    const FatLayout& m_layout;
    std::vector<uint8_t> m_table;
};

// A volume mounted for writing, or not unmounted cleanly, says so in its
// boot sector's state byte (as Linux marks it), or by a clear clean-shutdown
// bit in the second entry of its table (as Windows marks it). A table that
// cannot be read is reported when the clusters are read.
bool LeftDirty(const uint8_t (&sector)[kBootSectorBytes], const FatLayout& layout,
               const Extent& partition) {
    const bool fat32 = layout.type == FatType::Fat32;
    const size_t extended = fat32 ? 0x40 : 0x24; // the drive number, then state and signature
    if (sector[extended + 2] == 0x29 && (sector[extended + 1] & 0x01) != 0)
        return true;
    if (layout.type == FatType::Fat12)
        return false;
    uint8_t entries[8];
    if (!ReadAt(partition.fd, partition.offset + layout.fatOffset, entries, sizeof entries))
        return false;
    const uint32_t cleanShutdown = fat32 ? 0x08000000u : 0x8000u;
    return (FatEntry(layout.type, entries, 1) & cleanShutdown) == 0;
}

} // namespace

MapResult MapFat(const Extent& partition) {
    uint8_t sector[kBootSectorBytes];
    if (!ReadAt(partition.fd, partition.offset, sector, sizeof sector))
        return CopyWhole(WholeBecause::Unreadable, std::strerror(errno));
    std::string problem;
    const auto layout = ParseFatBootSector(sector, partition.size, problem);
    if (!layout)
        return CopyWhole(WholeBecause::Unreadable, problem);
    if (layout->volumeBytes > partition.size)
        return CopyWhole(WholeBecause::LargerThanPartition);
    if (LeftDirty(sector, *layout, partition))
        return CopyWhole(WholeBecause::NeedsRecovery);
    AreaList areas(partition.offset, partition.End());
    if (!FreeClusters(partition, *layout).Collect(areas))
        return CopyWhole(WholeBecause::Unreadable, std::strerror(errno));
    return {WholeBecause::Nothing, {}, areas.Take()};
}

} // namespace fsmap
