// The walk on Windows: folders are listed with FindFirstFileExW in large
// fetches, which bring each entry's size, attributes and times with it.
// A folder is known by its volume serial number and file index; reparse
// points to folders (links, junctions, mounted volumes) are not followed.
#include "host/FileWalk.h"

#include <windows.h>

#include <set>
#include <string>
#include <tuple>

namespace host {
namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000LL;

// The first call measures the wide length and the second converts into a string of that size.
// Because the input length is given, no terminator is counted, and an empty input yields an empty
// string.
std::wstring Wide(const std::string& utf8) {
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          length);
    return wide;
}

// With -1 as the input length, the byte count includes the terminating null. The string is
// therefore sized one less, and the second call writes that null onto the string's own terminator.
std::string Utf8(const wchar_t* wide) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(length > 0 ? length - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// Joins the two halves into one count of 100-nanosecond ticks, moves its origin from 1601 to 1970
// and scales to nanoseconds. A time equal to kUnixEpochInFileTime becomes the Unix epoch, and one
// tick later is 100 ns after it.
std::chrono::system_clock::time_point TimeOf(const FILETIME& time) {
    const int64_t ticks = (static_cast<int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) -
                          kUnixEpochInFileTime;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(ticks * 100)));
}

// "C:\" stays; "C:\a\" becomes "C:\a".
std::string WithoutTrailingDelimiters(std::string path) {
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        return folder + name;
    return folder + '\\' + name;
}

// The system's text for its last error.
std::string LastErrorText() {
    const DWORD error = ::GetLastError();
    wchar_t* text = nullptr;
    // The system allocates the message buffer and stores its address in text, hence the
    // pointer-to-pointer cast; LocalFree releases it. A code with no message becomes Error and its
    // number.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = length > 0 ? Utf8(text) : "Error " + std::to_string(error);
    ::LocalFree(text);
    // Trailing line breaks and periods are cut, so Access is denied. followed by CR LF becomes
    // Access is denied.
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

using FolderId = std::tuple<DWORD, DWORD, DWORD>; // volume, file index high, low

// Keeps the identity of every folder walked across all start folders, so a folder reached twice is
// read once.
class Walker {
  public:
    Walker(const WalkRequest& request, WalkListener& listener)
        : m_request(request), m_listener(listener) {}

    // Walks each start folder depth first with an explicit stack of paths. A stop request is
    // checked before each folder and after each listed entry.
    bool Run() {
        for (const std::string& root : m_request.roots) {
            const std::string start = WithoutTrailingDelimiters(root);
            std::vector<std::string> pending{start};
            while (!pending.empty()) {
                if (m_listener.StopRequested())
                    return false;
                const std::string folder = std::move(pending.back());
                pending.pop_back();
                std::vector<std::string> subfolders;
                // Only the start folder reports through StartFolderFailed; failures below it go to
                // FolderUnreadable.
                const bool isStart = folder == start;
                if (FirstVisit(folder, isStart))
                    ReadFolder(folder, isStart, subfolders);
                // Walked depth first, in listing order.
                pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
            }
        }
        return !m_listener.StopRequested();
    }

  private:
    bool FirstVisit(const std::string& folder, bool isStart) {
        const HANDLE handle =
            ::CreateFileW(Wide(folder).c_str(), FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) {
            const std::string reason = LastErrorText();
            if (handle != INVALID_HANDLE_VALUE)
                ::CloseHandle(handle);
            if (isStart)
                m_listener.StartFolderFailed(folder, reason);
            else
                m_listener.FolderUnreadable(folder, reason);
            return false;
        }
        ::CloseHandle(handle);
        // A start folder that is a file is reported, while a subfolder that turned into a file
        // meanwhile is passed over silently.
        if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (isStart)
                m_listener.StartFolderFailed(folder, "The directory name is invalid");
            return false;
        }
        return m_folders
            .insert({info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow})
            .second;
    }

    void ReadFolder(const std::string& folder, bool isStart, std::vector<std::string>& subfolders) {
        WIN32_FIND_DATAW data{};
        // FindExInfoBasic leaves out short 8.3 names, and FIND_FIRST_EX_LARGE_FETCH asks for
        // bigger batches per call.
        const HANDLE find =
            ::FindFirstFileExW(Wide(JoinPath(folder, "*")).c_str(), FindExInfoBasic, &data,
                               FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find == INVALID_HANDLE_VALUE) {
            // FolderEntered is not called for such a folder.
            if (::GetLastError() == ERROR_FILE_NOT_FOUND)
                return; // an empty drive root
            if (isStart)
                m_listener.StartFolderFailed(folder, LastErrorText());
            else
                m_listener.FolderUnreadable(folder, LastErrorText());
            return;
        }
        m_listener.FolderEntered(folder);
        do {
            const std::wstring_view name(data.cFileName);
            if (name == L"." || name == L"..")
                continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Reparse-point folders are not queued, so the walk does not enter them. Full
                // paths are queued so a later visit needs no parent.
                if (m_request.recurse && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    subfolders.push_back(JoinPath(folder, Utf8(data.cFileName)));
            } else {
                std::string utf8Name = Utf8(data.cFileName);
                if (m_request.mask.Matches(utf8Name))
                    Report(folder, std::move(utf8Name), data);
            }
        } while (!m_listener.StopRequested() && ::FindNextFileW(find, &data));
        ::FindClose(find);
    }

    // Each file takes its size, attributes and times from its listing entry, so detailsKnown stays
    // true.
    void Report(const std::string& folder, std::string name, const WIN32_FIND_DATAW& data) {
        WalkedFile file;
        file.directory = folder;
        file.name = std::move(name);
        // The size is joined from two 32-bit halves: high 1 and low 0 give 4294967296 bytes.
        file.size = static_cast<int64_t>(static_cast<uint64_t>(data.nFileSizeHigh) << 32 |
                                         data.nFileSizeLow);
        // Keeps only the four bits whose values match the FileAttribute constants; directory,
        // reparse point and other bits are dropped.
        file.attributes =
            data.dwFileAttributes & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive);
        file.created = TimeOf(data.ftCreationTime);
        file.accessed = TimeOf(data.ftLastAccessTime);
        file.modified = TimeOf(data.ftLastWriteTime);
        m_listener.FileFound(std::move(file));
    }

    const WalkRequest& m_request;
    WalkListener& m_listener;
    std::set<FolderId> m_folders;
};

} // namespace

bool WalkFolders(const WalkRequest& request, WalkListener& listener) {
    return Walker(request, listener).Run();
}

// The walk here always brings size and times; asked only for a file given
// by name alone.
bool LookUpSizeAndTimes(WalkedFile& file) {
    // One lookup by the joined path. A folder now at that path counts as gone, and attributes stay
    // as the walk gave them.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(Wide(JoinPath(file.directory, file.name)).c_str(),
                                GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    file.size =
        static_cast<int64_t>(static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
    file.created = TimeOf(data.ftCreationTime);
    file.accessed = TimeOf(data.ftLastAccessTime);
    file.modified = TimeOf(data.ftLastWriteTime);
    return true;
}

} // namespace host
