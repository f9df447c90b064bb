// What the file systems on a disk, a volume or an image file leave unused:
// the areas a copy that takes only the used ones may leave unread. Every
// partition of the source's table (or the source itself, when it holds a
// file system without a table) is identified with libblkid and its own
// allocation map is read: ext2/3/4 through libext2fs, NTFS through
// libntfs-3g, FAT12/16/32 from its allocation table, a swap area by its
// header. Whatever is not listed as unused is copied: the partition table,
// the gaps between partitions, boot areas, every file system's metadata and
// journal, and any partition that cannot be mapped, with the reason.
// Reads only. Linux only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fsmap {

// Bytes from the start of the source.
struct Area {
    uint64_t offset = 0;
    uint64_t length = 0;
    uint64_t End() const { return offset + length; }
    bool operator==(const Area&) const = default;
};

// Why a partition is copied whole; Nothing when it was mapped.
enum class WholeBecause {
    Nothing,
    NoFileSystem,        // no file system was recognised in it
    UnknownFileSystem,   // one this engine does not map (fileSystem names it)
    Unreadable,          // its map could not be read: damaged, or the library refused
    NeedsRecovery,       // an ext3/4 journal awaiting recovery, an NTFS marked dirty
    LargerThanPartition, // the file system claims more than its partition holds
    Overlapping,         // the partition overlaps another one of the table
    MountedWritable,     // mounted read-write: it may change while it is read
};

struct VolumeMap {
    int number = 0;      // its number in the table (blkid_partition_get_partno); 0 without a table
    uint64_t offset = 0; // where the partition starts on the source
    uint64_t size = 0;   // its length
    std::string fileSystem; // libblkid's name ("ext4", "vfat", "ntfs", "swap"); empty when none
    WholeBecause whole = WholeBecause::Nothing;
    std::string detail;       // the library's own words for an unreadable map; may be empty
    std::vector<Area> unused; // sorted, disjoint, inside the partition; empty when whole

    uint64_t UnusedBytes() const;
};

// Maps the source open as `fd` (a disk, a volume or a file), `size` bytes
// long. A partition that cannot be mapped is listed whole with its reason;
// nothing that is read raises. Partitions are listed in the order of their
// offsets; an extended partition's container is not listed, its logical
// partitions are.
std::vector<VolumeMap> MapVolumes(int fd, uint64_t size);

// The unused areas of all the maps, sorted and merged.
std::vector<Area> UnusedAreas(const std::vector<VolumeMap>& maps);

} // namespace fsmap
