// The walk on Linux: folders are read in large chunks with getdents64, whose
// entry types tell folders from files without a stat; only files whose name
// fits the mask are looked at further, and only when their size, times or
// attributes are asked for or the entry is a link. Every folder is opened relative to
// its parent's descriptor, so neither depth nor path length limits the
// walk. The deepest folders keep their descriptors open; a folder whose
// descriptor was given up is opened again one step at a time from the
// start folder, and must still be the folder it was.
#include "host/FileWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

namespace host {
namespace {

// Descriptors kept open below the start folder: well under the usual limit
// of 1024 per process.
constexpr size_t kMaxOpenFolders = 128;
constexpr size_t kReadBufferSize = 64 * 1024;
constexpr int kFolderOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
// Nothing is mounted on the walk's behalf (autofs), and links are links.
constexpr int kStatFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT;
// A found file is looked at as a link leads.
constexpr int kFileStatFlags = AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT;
constexpr unsigned kFileStatMask = STATX_BASIC_STATS | STATX_BTIME;

struct FileId {
    uint64_t device;
    uint64_t inode;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    size_t operator()(const FileId& id) const {
        return std::hash<uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

FileId IdOf(const struct statx& sx) {
    return {makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino};
}

struct Folder {
    int fd = -1; // -1 once given up; opened again when needed
    FileId id{};
    std::string name; // within its parent
    std::string path;
    std::vector<std::string> subfolders;
    size_t next = 0;
};

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// "/a/b//" becomes "/a/b"; "/" stays.
std::string WithoutTrailingDelimiters(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::chrono::system_clock::time_point TimeOf(const struct statx_timestamp& t) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

void SetSizeAndTimes(WalkedFile& file, const struct statx& sx) {
    file.size = static_cast<int64_t>(sx.stx_size);
    file.created = TimeOf((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime);
    file.accessed = TimeOf(sx.stx_atime);
    file.modified = TimeOf(sx.stx_mtime);
}

// The folder opened one name at a time, for a path longer than the system
// takes at once; -1 when a step fails.
int OpenFolderStepwise(const std::string& path) {
    int fd = ::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (size_t begin = 0; fd >= 0 && begin < path.size();) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        if (end > begin) {
            const std::string name = path.substr(begin, end - begin);
            const int next = ::openat(fd, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = next;
        }
        begin = end + 1;
    }
    return fd;
}

bool StatFoundFile(const std::string& folder, const std::string& name, struct statx& sx) {
    const std::string path = JoinPath(folder, name);
    if (::statx(AT_FDCWD, path.c_str(), kFileStatFlags, kFileStatMask, &sx) == 0)
        return true;
    if (errno != ENAMETOOLONG)
        return false;
    const int fd = OpenFolderStepwise(folder);
    const bool found =
        fd >= 0 && ::statx(fd, name.c_str(), kFileStatFlags, kFileStatMask, &sx) == 0;
    if (fd >= 0)
        ::close(fd);
    return found;
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    if (folder.empty())
        return false;
    if (folder == "/")
        return true;
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// A folder that vanished while it was walked was not unreadable.
bool IsUnreadable(int error) {
    return error != ENOENT && error != ENOTDIR;
}

class Walker {
  public:
    Walker(const WalkRequest& request, WalkListener& listener)
        : m_request(request), m_listener(listener), m_buffer(kReadBufferSize),
          m_homeFolder(WithoutTrailingDelimiters(request.homeFolder)),
          m_skippedMountPoints(request.skippedMountPoints.begin(),
                               request.skippedMountPoints.end()) {}

    ~Walker() { CloseAll(); }

    bool Run() {
        for (const std::string& root : m_request.roots) {
            if (!WalkRoot(WithoutTrailingDelimiters(root)))
                return false;
        }
        return true;
    }

  private:
    bool WalkRoot(const std::string& root) {
        // The start folder itself may be a link to a folder.
        const int fd = ::open(root.c_str(), kFolderOpenFlags);
        struct statx sx {};
        if (fd < 0 || ::statx(fd, "", AT_EMPTY_PATH, STATX_INO, &sx) != 0) {
            m_listener.StartFolderFailed(root, std::strerror(errno));
            if (fd >= 0)
                ::close(fd);
            return !m_listener.StopRequested();
        }
        m_firstOpen = 1;
        Enter(Folder{fd, IdOf(sx), root, root, {}, 0});
        while (!m_stack.empty()) {
            if (m_listener.StopRequested())
                return false;
            if (m_stack.back().next == m_stack.back().subfolders.size()) {
                Leave();
                continue;
            }
            EnterNextSubfolder();
        }
        return !m_listener.StopRequested();
    }

    void EnterNextSubfolder() {
        Folder& parent = m_stack.back();
        std::string name = std::move(parent.subfolders[parent.next++]);
        std::string path = JoinPath(parent.path, name);
        if (m_skippedMountPoints.count(path) || !Reopen())
            return;
        const int parentFd = m_stack.back().fd;
        struct statx sx {};
        if (::statx(parentFd, name.c_str(), kStatFlags, STATX_TYPE | STATX_INO, &sx) != 0) {
            if (IsUnreadable(errno))
                m_listener.FolderUnreadable(path, std::strerror(errno));
            return;
        }
        const FileId id = IdOf(sx);
        if (!S_ISDIR(sx.stx_mode) || (sx.stx_attributes & STATX_ATTR_AUTOMOUNT) ||
            IsSkippedFileSystem(id.device) || !m_folders.insert(id).second)
            return;
        const int fd = ::openat(parentFd, name.c_str(), kFolderOpenFlags | O_NOFOLLOW);
        if (fd < 0) {
            if (IsUnreadable(errno))
                m_listener.FolderUnreadable(path, std::strerror(errno));
            return;
        }
        Enter(Folder{fd, id, std::move(name), std::move(path), {}, 0});
    }

    // Walks the files of an opened folder once, and keeps it for its
    // subfolders if it has any.
    void Enter(Folder folder) {
        if (m_stack.empty() && !m_folders.insert(folder.id).second) {
            ::close(folder.fd); // a start folder already walked
            return;
        }
        m_listener.FolderEntered(folder.path);
        ReadEntries(folder);
        if (folder.subfolders.empty()) {
            ::close(folder.fd);
            return;
        }
        m_stack.push_back(std::move(folder));
        // The start folder stays open; below it, the shallowest open folder
        // gives up its descriptor.
        if (m_stack.size() - m_firstOpen > kMaxOpenFolders)
            CloseFolder(m_stack[m_firstOpen++]);
    }

    void Leave() {
        CloseFolder(m_stack.back());
        m_stack.pop_back();
        m_firstOpen = std::max<size_t>(1, std::min(m_firstOpen, m_stack.size()));
    }

    // Opens the top folder again, one step at a time from the nearest open
    // folder (the start folder), when it gave up its descriptor. The steps
    // nearest the top stay open. False, with the folders that can no longer
    // be reached left, when a step fails or leads elsewhere.
    bool Reopen() {
        const size_t top = m_stack.size() - 1;
        if (m_stack[top].fd >= 0)
            return true;
        const size_t keepFrom = top >= kMaxOpenFolders / 2 ? top + 1 - kMaxOpenFolders / 2 : 1;
        int fd = m_stack[0].fd;
        for (size_t level = 1; level <= top; ++level) {
            Folder& folder = m_stack[level];
            const int next = ::openat(fd, folder.name.c_str(), kFolderOpenFlags | O_NOFOLLOW);
            const int openError = errno;
            if (level > 1 && level - 1 < keepFrom)
                ::close(fd); // a step on the way, not kept
            struct statx sx {};
            if (next < 0 || ::statx(next, "", AT_EMPTY_PATH, STATX_INO, &sx) != 0 ||
                !(IdOf(sx) == folder.id)) {
                if (next >= 0)
                    ::close(next);
                m_listener.FolderUnreadable(folder.path,
                                            std::strerror(next < 0 ? openError : ESTALE));
                m_firstOpen = keepFrom;
                while (m_stack.size() > level)
                    Leave();
                return false;
            }
            if (level >= keepFrom)
                folder.fd = next;
            fd = next;
        }
        m_firstOpen = keepFrom;
        return true;
    }

    void ReadEntries(Folder& folder) {
        for (;;) {
            const ssize_t length = ::getdents64(folder.fd, m_buffer.data(), m_buffer.size());
            if (length < 0)
                m_listener.FolderUnreadable(folder.path, std::strerror(errno));
            if (length <= 0 || m_listener.StopRequested())
                return;
            for (ssize_t offset = 0; offset < length;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(&m_buffer[offset]);
                offset += entry->d_reclen;
                HandleEntry(folder, entry->d_name, entry->d_type);
            }
        }
    }

    void HandleEntry(Folder& folder, const char* name, unsigned char type) {
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            return;
        if (type == DT_UNKNOWN)
            type = TypeOf(folder.fd, name);
        if (type == DT_DIR) {
            if (m_request.recurse)
                folder.subfolders.emplace_back(name);
        } else if ((type == DT_REG || type == DT_LNK) && m_request.mask.Matches(name)) {
            if (type == DT_REG && !m_request.detailsNeeded)
                ReportName(folder, name);
            else
                ReportFile(folder, name);
        }
    }

    static unsigned char TypeOf(int folderFd, const char* name) {
        struct statx sx {};
        if (::statx(folderFd, name, kStatFlags, STATX_TYPE, &sx) != 0)
            return DT_UNKNOWN;
        if (S_ISDIR(sx.stx_mode))
            return DT_DIR;
        if (S_ISLNK(sx.stx_mode))
            return DT_LNK;
        return S_ISREG(sx.stx_mode) ? DT_REG : DT_UNKNOWN;
    }

    // A regular file by its entry alone: its size and times are looked up
    // when they are shown.
    void ReportName(const Folder& folder, const char* name) {
        WalkedFile file;
        file.directory = folder.path;
        file.name = name;
        file.detailsKnown = false;
        m_listener.FileFound(std::move(file));
    }

    // A link counts as the file it leads to; links to anything but a
    // regular file are passed over. Every path is its own file, so a link
    // and its target are both reported.
    void ReportFile(const Folder& folder, const char* name) {
        struct statx sx {};
        if (::statx(folder.fd, name, kFileStatFlags, kFileStatMask, &sx) != 0 ||
            !S_ISREG(sx.stx_mode))
            return;
        WalkedFile file;
        file.directory = folder.path;
        file.name = name;
        SetSizeAndTimes(file, sx);
        file.attributes = AttributesOf(folder, name, sx);
        m_listener.FileFound(std::move(file));
    }

    // Read-only: nobody may write it, or this user cannot (asked only when
    // needed: the access check is a second lookup of the file). Hidden: a
    // name beginning with ".". System: the system's own, outside the user's
    // home. Archive: every regular file.
    uint32_t AttributesOf(const Folder& folder, const char* name, const struct statx& sx) const {
        uint32_t attributes = kAttrArchive;
        if (m_request.readOnlyNeeded &&
            ((sx.stx_mode & 0222) == 0 || ::faccessat(folder.fd, name, W_OK, AT_EACCESS) != 0))
            attributes |= kAttrReadOnly;
        if (name[0] == '.')
            attributes |= kAttrHidden;
        if (sx.stx_uid == 0 && !IsInsideFolder(folder.path, m_homeFolder))
            attributes |= kAttrSystem;
        return attributes;
    }

    bool IsSkippedFileSystem(uint64_t device) const {
        return std::find(m_request.skippedFileSystems.begin(), m_request.skippedFileSystems.end(),
                         device) != m_request.skippedFileSystems.end();
    }

    static void CloseFolder(Folder& folder) {
        if (folder.fd >= 0)
            ::close(folder.fd);
        folder.fd = -1;
    }

    void CloseAll() {
        for (Folder& folder : m_stack)
            CloseFolder(folder);
        m_stack.clear();
    }

    const WalkRequest& m_request;
    WalkListener& m_listener;
    std::vector<char> m_buffer;
    std::string m_homeFolder;
    std::unordered_set<std::string> m_skippedMountPoints;
    std::vector<Folder> m_stack;
    size_t m_firstOpen = 1; // the shallowest folder below the start that may be open
    std::unordered_set<FileId, FileIdHash> m_folders;
};

} // namespace

bool WalkFolders(const WalkRequest& request, WalkListener& listener) {
    return Walker(request, listener).Run();
}

bool LookUpSizeAndTimes(WalkedFile& file) {
    struct statx sx {};
    if (!StatFoundFile(file.directory, file.name, sx) || !S_ISREG(sx.stx_mode))
        return false;
    SetSizeAndTimes(file, sx);
    return true;
}

} // namespace host
