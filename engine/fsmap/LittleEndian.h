// Fields of on-disk structures, which are stored least significant byte first.
#pragma once

#include <cstdint>

namespace fsmap {

inline uint32_t Little16(const uint8_t* bytes) {
    return bytes[0] | uint32_t{bytes[1]} << 8;
}

inline uint32_t Little32(const uint8_t* bytes) {
    return Little16(bytes) | Little16(bytes + 2) << 16;
}

} // namespace fsmap
