// The source's file systems, mapped by the engine's file-system maps.
#include "classlib/Utf16.h"
#include "fsmap/FileSystemMap.h"
#include "platform/Storage.h"
#include "vorlik/Vorlik.h"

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

} // namespace

SourceUse MapSourceUse(Handle source, uint64_t length) {
    const std::vector<fsmap::VolumeMap> maps = fsmap::MapVolumes(static_cast<int>(source), length);
    SourceUse use;
    for (const fsmap::VolumeMap& map : maps)
        use.volumes.push_back(UseOf(map));
    for (const fsmap::Area& area : fsmap::UnusedAreas(maps))
        use.unused.push_back({area.offset, area.length});
    return use;
}

} // namespace vorlik::os
