// The free clusters of a FAT12/16/32 volume, from its allocation tables. A
// cluster counts as free only when every copy of the table says so.
#pragma once

#include "MapResult.h"

namespace fsmap {

MapResult MapFat(const Extent& partition);

} // namespace fsmap
