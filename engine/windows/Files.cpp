// Files and devices through Windows handles.
#include "platform/Storage.h"

#include "WinHandles.h"

#include <algorithm>
#include <windows.h>

namespace vorlik::os {
namespace {

using win::FromHandle;
using win::ToHandle;
using win::Wide;

// ReadFile and WriteFile count in 32 bits.
constexpr size_t kMaxTransfer = 1u << 30;

// The three CreateFileW arguments that an OpenMode selects: access, sharing and what to do when
// the object exists or is missing.
struct CreateArguments {
    DWORD access;
    DWORD share;
    DWORD disposition;
};

// ReadSource and WriteDevice open an existing object and let other handles read and write it too.
// ContinueImage opens an existing file with no sharing. CreateForWrite, and any value the switch
// does not list, reaches the final return, which creates or truncates the file with no sharing.
CreateArguments ArgumentsFor(OpenMode mode) {
    switch (mode) {
    case OpenMode::ReadSource:
        return {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING};
    case OpenMode::WriteDevice:
        return {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING};
    case OpenMode::ContinueImage:
        return {GENERIC_WRITE, 0, OPEN_EXISTING};
    case OpenMode::CreateForWrite:
        break;
    }
    return {GENERIC_WRITE, 0, CREATE_ALWAYS};
}

// Moves the pointer to an absolute offset from the start. On failure it returns false and leaves
// the reason in GetLastError, which each caller reads at once.
bool PlacePointer(HANDLE h, uint64_t offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(h, distance, nullptr, FILE_BEGIN) != FALSE;
}

} // namespace

int LastError() {
    return static_cast<int>(GetLastError());
}

// Turns a Win32 error code into a FileCause. Several codes can share one cause, and any code not
// listed becomes Generic.
FileCause CauseFromError(int systemError) {
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
        return FileCause::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return FileCause::BadPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return FileCause::TooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return FileCause::AccessDenied;
    case ERROR_INVALID_HANDLE:
        return FileCause::InvalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return FileCause::RemoveCurrentDir;
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_NEGATIVE_SEEK:
        return FileCause::BadSeek;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_NO_MEDIA_IN_DRIVE:
        return FileCause::HardIO;
    case ERROR_SHARING_VIOLATION:
        return FileCause::SharingViolation;
    case ERROR_LOCK_VIOLATION:
        return FileCause::LockViolation;
    case ERROR_HANDLE_EOF:
        return FileCause::EndOfFile;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return FileCause::DiskFull;
    default:
        return FileCause::Generic;
    }
}

// On failure only error is written and kInvalidHandle is returned; on success error is left
// untouched.
Handle Open(const std::u16string& path, OpenMode mode, int& error) {
    const CreateArguments args = ArgumentsFor(mode);
    const HANDLE h = CreateFileW(Wide(path), args.access, args.share, nullptr, args.disposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = LastError();
        return kInvalidHandle;
    }
    return FromHandle(h);
}

// Places the pointer, then issues a single ReadFile. A short read still returns true with got
// below count, so the caller must loop. At end of file got is 0 and the result is true.
bool ReadAt(Handle h, void* buffer, size_t count, uint64_t offset, size_t& got, int& error) {
    got = 0;
    DWORD n = 0;
    // Clamps the request so the DWORD cast cannot truncate it. For example, 5 GiB asked becomes a
    // request for 1 GiB.
    const auto ask = static_cast<DWORD>(std::min(count, kMaxTransfer));
    if (!PlacePointer(ToHandle(h), offset) || !ReadFile(ToHandle(h), buffer, ask, &n, nullptr)) {
        error = LastError();
        return false;
    }
    got = n;
    return true;
}

// Unlike ReadAt, this loops until all of count is written. The pointer is placed once, and each
// WriteFile moves it past the bytes it took.
bool WriteAt(Handle h, const void* buffer, size_t count, uint64_t offset, size_t& put, int& error) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    put = 0;
    if (!PlacePointer(ToHandle(h), offset)) {
        error = LastError();
        return false;
    }
    while (put < count) {
        DWORD n = 0;
        const auto ask = static_cast<DWORD>(std::min(count - put, kMaxTransfer));
        if (!WriteFile(ToHandle(h), bytes + put, ask, &n, nullptr)) {
            error = LastError();
            return false;
        }
        // Leaves put below count while still returning true, so a caller that compares put with
        // count sees the short write.
        if (n == 0)
            break; // the medium takes no more
        put += n;
    }
    return true;
}

// Writes on Windows wait in WriteFile until the destination took the bytes.
bool IsWriteBusy(int) {
    return false;
}

void WaitWritable(Handle, int msecs) {
    Sleep(static_cast<DWORD>(msecs));
}

// When FlushFileBuffers fails, error is set even if the result is then true for a character device
// or pipe.
bool Flush(Handle h, int& error) {
    if (FlushFileBuffers(ToHandle(h)))
        return true;
    error = LastError();
    // A character device or pipe (NUL, a console) keeps nothing to flush.
    const DWORD type = GetFileType(ToHandle(h));
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

bool Close(Handle h, int& error) {
    if (CloseHandle(ToHandle(h)))
        return true;
    error = LastError();
    return false;
}

// A positive size from GetFileSizeEx is used directly. A zero size or a failed query falls back to
// DiskLength. If that also fails, a successful zero size gives length 0 and true, while a failed
// query gives false.
bool Length(Handle h, uint64_t& length, int& error) {
    LARGE_INTEGER size;
    const bool sized = GetFileSizeEx(ToHandle(h), &size) != FALSE;
    if (sized && size.QuadPart > 0) {
        length = static_cast<uint64_t>(size.QuadPart);
        return true;
    }
    // Disks and volumes have no file size of their own; they answer the
    // length query.
    const int sizeError = LastError();
    if (DiskLength(h, length))
        return true;
    if (!sized) {
        error = sizeError;
        return false;
    }
    length = 0;
    return true;
}

// Uses two calls. The first returns the buffer size needed, counting the terminator. The second
// returns the characters written without it. For example, needed 12 gives written 11, and resize
// drops the trailing null. Any failure returns the input path unchanged.
std::u16string FullPath(const std::u16string& path) {
    if (path.empty())
        return path;
    const DWORD needed = GetFullPathNameW(Wide(path), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::u16string full(needed, u'\0');
    const DWORD written =
        GetFullPathNameW(Wide(path), needed, reinterpret_cast<wchar_t*>(full.data()), nullptr);
    if (written == 0 || written >= needed)
        return path;
    full.resize(written);
    return full;
}

bool IsPathTooLong(const std::u16string& fullPath) {
    // MAX_PATH counts the terminating null, so a path of exactly 260 characters already counts as
    // too long.
    return fullPath.size() >= MAX_PATH;
}

bool IsPathSeparator(char16_t c) {
    // A colon counts as a separator so that a drive prefix such as "C:" ends a component. A
    // forward slash does not count.
    return c == u'\\' || c == u':';
}

} // namespace vorlik::os
