// Exact reads at an offset of the source.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fsmap {

// Reads all `length` bytes; false with errno set (EIO for a short read at
// the end) when it cannot.
bool ReadAt(int fd, uint64_t offset, void* buffer, size_t length);

} // namespace fsmap
