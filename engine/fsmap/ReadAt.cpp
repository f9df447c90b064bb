/*
 * Loops pread until the whole length is read, retrying on EINTR. A zero-byte read before then
 * fails with errno set to EIO, and any other error keeps pread's errno.
 */
#include "ReadAt.h"

#include <cerrno>
#include <unistd.h>

namespace fsmap {

bool ReadAt(int fd, uint64_t offset, void* buffer, size_t length) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        const ssize_t got = ::pread(fd, bytes, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        bytes += got;
        offset += static_cast<uint64_t>(got);
        length -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace fsmap
