// The free clusters of an NTFS, from its cluster bitmap ($Bitmap) read with
// libntfs-3g. The bitmap marks the metadata files, $LogFile among them, as
// used.
#pragma once

#include "MapResult.h"

namespace fsmap {

MapResult MapNtfs(const Extent& partition);

} // namespace fsmap
