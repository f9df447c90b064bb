// A swap area keeps nothing across a restart but its header page: all
// after it is unused.
#pragma once

#include "MapResult.h"

namespace fsmap {

MapResult MapSwap(const Extent& partition);

} // namespace fsmap
