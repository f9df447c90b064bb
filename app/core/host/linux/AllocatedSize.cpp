/*
 * Reports a regular file's allocated bytes from stat's block count, passing the path as its own
 * bytes.
 */
#include "host/HostQueries.h"

#include "PathBytes.h"

#include <sys/stat.h>

namespace host {

std::optional<int64_t> AllocatedFileSize(const QString& path) {
    struct stat st {};
    // stat follows links, so a link to a regular file counts; a failure or a non-regular file
    // gives nothing.
    if (::stat(PathToBytes(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<int64_t>(st.st_blocks) * 512; // st_blocks counts 512-byte units
}

} // namespace host
