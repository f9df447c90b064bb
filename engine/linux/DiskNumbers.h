// The 32-bit form of a device number that the engine calls a disk number.
#pragma once

#include <cstdint>
#include <sys/types.h>

namespace vorlik::os {

uint32_t EncodeDiskNumber(dev_t device);
dev_t DecodeDiskNumber(uint32_t number);

} // namespace vorlik::os
