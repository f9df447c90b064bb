// The free blocks of an ext2/3/4 file system, from its block bitmap read
// with libext2fs. The bitmap marks all metadata and the journal as used.
#pragma once

#include "MapResult.h"

namespace fsmap {

MapResult MapExt(const Extent& partition);

} // namespace fsmap
