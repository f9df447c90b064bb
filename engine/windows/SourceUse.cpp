// This build reads no file systems: the whole source is read.
#include "platform/Storage.h"
#include "vorlik/Vorlik.h"

namespace vorlik::os {

SourceUse MapSourceUse(Handle, uint64_t length) {
    SourceUse use;
    VolumeUse whole;
    whole.size = length;
    whole.whole = VORLIK_VOLUME_NOT_MAPPED_HERE;
    use.volumes.push_back(whole);
    return use;
}

} // namespace vorlik::os
