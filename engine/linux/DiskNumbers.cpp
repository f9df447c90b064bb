/*
 * Packs a device number into 32 bits and back: the minor's low byte, then 12 major bits, then the
 * minor's higher bits.
 */
#include "DiskNumbers.h"

#include <sys/sysmacros.h>

namespace vorlik::os {

uint32_t EncodeDiskNumber(dev_t device) {
    const uint32_t ma = major(device), mi = minor(device);
    return (mi & 0xFFu) | ((ma & 0xFFFu) << 8) | ((mi & ~0xFFu) << 12);
}

dev_t DecodeDiskNumber(uint32_t number) {
    return makedev((number >> 8) & 0xFFFu, (number & 0xFFu) | ((number >> 12) & 0xFFF00u));
}

} // namespace vorlik::os
