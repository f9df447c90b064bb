// Finding the zero blocks in a transfer: a destination that keeps holes
// leaves them out, a disk is told to zero them without the data being sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vorlik {

// The unit of zero runs: blocks of this size at multiples of it in the
// destination. Smaller zero stretches are written as data.
inline constexpr size_t kZeroBlock = 4096;

// True when all `count` bytes are zero.
bool IsAllZero(const unsigned char* data, size_t count);

// Calls `run(begin, length, zero)` for consecutive runs covering `count`
// bytes that go to destination offset `offset`: zero runs are whole aligned
// blocks of zeros, data runs the rest, and no two runs in a row are of the
// same kind.
void ForEachZeroRun(const unsigned char* data, size_t count, uint64_t offset,
                    const std::function<void(size_t begin, size_t length, bool zero)>& run);

} // namespace vorlik
