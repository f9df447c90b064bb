/*
 * Identifies a regular file by its volume serial number and 64-bit file index, so two paths naming
 * the same file give equal identities. Folders, non-disk files and paths that cannot be opened
 * give nothing.
 */
#include "host/HostQueries.h"

#include <windows.h>

namespace host {

std::optional<FileId> RegularFileIdentity(const QString& path) {
    // The open asks for no rights and shares fully, so files that other programs have open can
    // still be queried.
    const HANDLE file = ::CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
                       ::GetFileType(file) == FILE_TYPE_DISK;
    ::CloseHandle(file);
    if (!known)
        return std::nullopt;
    return FileId{info.dwVolumeSerialNumber,
                  (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

} // namespace host
