/*
 * Gives the bytes a regular file takes on disk, which can be fewer than its length for compressed
 * or sparse files; anything that is not a file gives nothing.
 */
#include "host/HostQueries.h"

#include <QFileInfo>

#include <windows.h>

namespace host {

std::optional<int64_t> AllocatedFileSize(const QString& path) {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    DWORD high = 0;
    const DWORD low = GetCompressedFileSizeW(reinterpret_cast<const wchar_t*>(path.utf16()), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return std::nullopt;
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

} // namespace host
