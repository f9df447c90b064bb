/*
 * Identifies a regular file by its device and inode numbers, following links through stat; a
 * missing path or any other kind of file gives nullopt.
 */
#include "host/HostQueries.h"

#include "PathBytes.h"

#include <sys/stat.h>

namespace host {

std::optional<FileId> RegularFileIdentity(const QString& path) {
    struct stat st {};
    if (::stat(PathToBytes(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

} // namespace host
