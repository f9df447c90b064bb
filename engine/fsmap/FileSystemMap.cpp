/*
 * Turns a source into one VolumeMap per partition. MapVolumes reads the partition table, or treats
 * the whole source as a single slot numbered 0 when there is none. MapSlot probes each slot's file
 * system, then either picks a reason to copy it whole or passes it to the mapper for its type.
 * Each map's whole reason, detail and unused areas come straight from the MapResult its slot
 * produced, and UnusedAreas joins every map's areas into one list.
 */
#include "FileSystemMap.h"

#include "AreaList.h"
#include "ExtMap.h"
#include "FatMap.h"
#include "FileSystemProbe.h"
#include "NtfsMap.h"
#include "PartitionWalk.h"
#include "SwapMap.h"

#include <numeric>

namespace fsmap {

namespace {

// Dispatches on libblkid's type name. Any name not listed here, such as "xfs", is copied whole as
// UnknownFileSystem with no detail.
MapResult MapByType(const std::string& type, const Extent& partition) {
    if (type == "ext2" || type == "ext3" || type == "ext4")
        return MapExt(partition);
    if (type == "ntfs")
        return MapNtfs(partition);
    if (type == "vfat" || type == "msdos")
        return MapFat(partition);
    if (type == "swap")
        return MapSwap(partition);
    return CopyWhole(WholeBecause::UnknownFileSystem);
}

VolumeMap MapSlot(int fd, const Slot& slot) {
    VolumeMap map;
    map.number = slot.number;
    map.offset = slot.offset;
    map.size = slot.size;
    const Probed probed = ProbeFileSystem(fd, slot.offset, slot.size);
    map.fileSystem = probed.type;
    MapResult result;
    // The probe runs even for an overlapping slot, so its fileSystem name is still reported. The
    // checks are ordered: overlap wins over ambiguity, which wins over a failed read, which wins
    // over no file system found.
    if (slot.overlapping)
        result = CopyWhole(WholeBecause::Overlapping);
    else if (probed.ambiguous)
        result =
            CopyWhole(WholeBecause::UnknownFileSystem, "signatures of more than one file system");
    else if (probed.unreadable)
        result = CopyWhole(WholeBecause::Unreadable, "its file system could not be identified: "
                                                     "a read failed");
    else if (probed.type.empty())
        result = CopyWhole(WholeBecause::NoFileSystem);
    else
        result = MapByType(probed.type, {fd, slot.offset, slot.size});
    map.whole = result.whole;
    map.detail = std::move(result.detail);
    map.unused = std::move(result.unused);
    return map;
}

} // namespace

// Sums the unused areas' lengths; a map copied whole has none and gives 0.
uint64_t VolumeMap::UnusedBytes() const {
    return std::accumulate(unused.begin(), unused.end(), uint64_t{0},
                           [](uint64_t sum, const Area& area) { return sum + area.length; });
}

std::vector<VolumeMap> MapVolumes(int fd, uint64_t size) {
    // Without a table the source itself is the one volume.
    const std::vector<Slot> slots =
        ReadPartitionTable(fd, size).value_or(std::vector<Slot>{{0, 0, size, false}});
    std::vector<VolumeMap> maps;
    for (const Slot& slot : slots)
        maps.push_back(MapSlot(fd, slot));
    return maps;
}

// The per-map lists are appended in map order, then handed to SortedAndMerged as one list.
std::vector<Area> UnusedAreas(const std::vector<VolumeMap>& maps) {
    std::vector<Area> areas;
    for (const VolumeMap& map : maps)
        areas.insert(areas.end(), map.unused.begin(), map.unused.end());
    return SortedAndMerged(std::move(areas));
}

} // namespace fsmap
