/*
 * Cuts a transfer at multiples of kZeroBlock in destination offsets. A whole block of zeros counts
 * as zero, and a partial piece at either end always counts as data. Pieces of the same kind are
 * joined into one run before the callback sees it.
 */
#include "ZeroRuns.h"

#include <algorithm>
#include <cstring>

namespace vorlik {

bool IsAllZero(const unsigned char* data, size_t count) {
    // Compared with itself one byte on: as fast as the library's memcmp.
    return count == 0 || (data[0] == 0 && std::memcmp(data, data + 1, count - 1) == 0);
}

void ForEachZeroRun(const unsigned char* data, size_t count, uint64_t offset,
                    const std::function<void(size_t begin, size_t length, bool zero)>& run) {
    size_t runBegin = 0;
    bool runZero = false;
    size_t pos = 0;
    while (pos < count) {
        // Example: at offset 1000 the first piece is 3096 bytes, shorter than a block, so it
        // counts as data.
        const auto toBoundary = static_cast<size_t>(kZeroBlock - (offset + pos) % kZeroBlock);
        const size_t length = std::min(toBoundary, count - pos);
        const bool zero = length == kZeroBlock && IsAllZero(data + pos, length);
        if (pos > 0 && zero != runZero) {
            run(runBegin, pos - runBegin, runZero);
            runBegin = pos;
        }
        runZero = zero;
        pos += length;
    }
    if (count > 0)
        run(runBegin, count - runBegin, runZero);
}

} // namespace vorlik
