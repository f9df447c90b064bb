// The source's file systems, mapped by the engine's file-system maps.
#include "blockdev/MountTable.h"
#include "blockdev/Partitions.h"
#include "classlib/Utf16.h"
#include "fsmap/FileSystemMap.h"
#include "platform/Storage.h"
#include "vorlik/Vorlik.h"

#include <sys/stat.h>

namespace vorlik::os {
namespace {

uint32_t WholeCode(fsmap::WholeBecause whole) {
    using W = fsmap::WholeBecause;
    switch (whole) {
    case W::Nothing:
        return VORLIK_VOLUME_MAPPED;
    case W::NoFileSystem:
        return VORLIK_VOLUME_NO_FILE_SYSTEM;
    case W::UnknownFileSystem:
        return VORLIK_VOLUME_UNKNOWN_FILE_SYSTEM;
    case W::Unreadable:
        return VORLIK_VOLUME_UNREADABLE;
    case W::NeedsRecovery:
        return VORLIK_VOLUME_NEEDS_RECOVERY;
    case W::LargerThanPartition:
        return VORLIK_VOLUME_LARGER_THAN_PARTITION;
    case W::Overlapping:
        return VORLIK_VOLUME_OVERLAPPING;
    case W::MountedWritable:
        return VORLIK_VOLUME_MOUNTED_WRITABLE;
    }
    return VORLIK_VOLUME_UNREADABLE;
}

VolumeUse UseOf(const fsmap::VolumeMap& map) {
    VolumeUse use;
    use.number = static_cast<uint32_t>(map.number);
    use.offset = map.offset;
    use.size = map.size;
    use.unusedBytes = map.UnusedBytes();
    use.fileSystem = FromUtf8(map.fileSystem);
    use.detail = FromUtf8(map.detail);
    use.whole = WholeCode(map.whole);
    return use;
}

// The device of a volume of the source: the source itself, or its
// partition of that number; 0 when the source is no block device.
dev_t VolumeDevice(dev_t source, uint32_t number) {
    if (number == 0)
        return source;
    for (const blockdev::Partition& partition : blockdev::PartitionsOf(source)) {
        if (partition.number == static_cast<int>(number))
            return partition.device;
    }
    return 0;
}

// A file system mounted read-write may allocate what its map called free
// while it is read: it is read whole.
void ReadMountedWhole(Handle source, std::vector<fsmap::VolumeMap>& maps) {
    struct stat st {};
    if (::fstat(static_cast<int>(source), &st) != 0 || !S_ISBLK(st.st_mode))
        return;
    for (fsmap::VolumeMap& map : maps) {
        if (map.whole != fsmap::WholeBecause::Nothing)
            continue;
        const dev_t device = VolumeDevice(st.st_rdev, static_cast<uint32_t>(map.number));
        if (device != 0 && blockdev::MountedWritable(device)) {
            map.whole = fsmap::WholeBecause::MountedWritable;
            map.unused.clear();
        }
    }
}

} // namespace

SourceUse MapSourceUse(Handle source, uint64_t length) {
    std::vector<fsmap::VolumeMap> maps = fsmap::MapVolumes(static_cast<int>(source), length);
    ReadMountedWhole(source, maps);
    SourceUse use;
    for (const fsmap::VolumeMap& map : maps)
        use.volumes.push_back(UseOf(map));
    for (const fsmap::Area& area : fsmap::UnusedAreas(maps))
        use.unused.push_back({area.offset, area.length});
    return use;
}

} // namespace vorlik::os
