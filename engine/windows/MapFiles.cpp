// Small text files beside an image, written so that a crash leaves either
// the old or the new content.
#include "platform/Storage.h"

#include "WinHandles.h"

#include <windows.h>

namespace vorlik::os {

using win::Wide;

// Reads in chunks until ReadFile reports 0 bytes. content is cleared only after the open succeeds,
// so a failed open leaves it as it was. A failed read leaves whatever chunks were already
// appended.
bool ReadWholeFile(const std::u16string& path, std::string& content, int& error) {
    HANDLE h = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = static_cast<int>(GetLastError());
        return false;
    }
    content.clear();
    char chunk[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, chunk, sizeof chunk, &got, nullptr)) {
            error = static_cast<int>(GetLastError());
            CloseHandle(h);
            return false;
        }
        if (got == 0)
            break;
        content.append(chunk, got);
    }
    CloseHandle(h);
    return true;
}

// Writes to path plus ".tmp", flushes it, then renames it over path with write-through. On any
// failure the temporary file is deleted and path keeps its old content.
bool ReplaceFileContent(const std::u16string& path, const std::string& content, int& error) {
    const std::u16string temporary = path + u".tmp";
    HANDLE h = CreateFileW(Wide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = static_cast<int>(GetLastError());
        return false;
    }
    DWORD put = 0;
    const bool written =
        WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &put, nullptr) &&
        put == content.size() && FlushFileBuffers(h);
    // The error is captured before CloseHandle can change GetLastError. A successful write sets it
    // to 0.
    error = written ? 0 : static_cast<int>(GetLastError());
    CloseHandle(h);
    if (!written || !MoveFileExW(Wide(temporary), Wide(path),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The rename's error replaces error only when the write succeeded; otherwise the write's
        // error is kept.
        if (written)
            error = static_cast<int>(GetLastError());
        DeleteFileW(Wide(temporary));
        return false;
    }
    return true;
}

// Device paths and directories give Other, as do attribute failures other than a missing file or
// path, such as access denied.
PathKind KindOfPath(const std::u16string& path) {
    if (IsDevicePath(path))
        return PathKind::Other;
    const DWORD attributes = GetFileAttributesW(Wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing
                                                                              : PathKind::Other;
    }
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Other : PathKind::File;
}

bool RemoveFile(const std::u16string& path, int& error) {
    // A file that is already missing counts as removed, so removing the same path twice succeeds
    // both times.
    if (DeleteFileW(Wide(path)) || GetLastError() == ERROR_FILE_NOT_FOUND)
        return true;
    error = static_cast<int>(GetLastError());
    return false;
}

bool IsFileMissingError(int error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool IsRegularFile(Handle h) {
    return GetFileType(win::ToHandle(h)) == FILE_TYPE_DISK;
}

} // namespace vorlik::os
