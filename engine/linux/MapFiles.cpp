// Small text files beside an image, written so that a crash leaves either
// the old or the new content.
#include "platform/Storage.h"

#include "OpenRetrying.h"
#include "classlib/Utf16.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vorlik::os {
namespace {

// Writes all of content and resumes after short writes. A write that moves no bytes is reported as
// ENOSPC, so the loop cannot spin forever.
bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rename reaches the medium only with its folder.
void SyncFolderOf(const std::string& path) {
    // A path without a slash lies in the current folder. Otherwise the folder keeps its trailing
    // slash: "a/b.map" gives "a/" and "/x" gives "/".
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = OpenRetrying(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool ReadWholeFile(const std::u16string& path, std::string& content, int& error) {
    // Not held up by a FIFO named as the map.
    const int fd = OpenRetrying(ToUtf8(path), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        // A folder, FIFO or device is no map; reading a FIFO could wait forever.
        error = !stated ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return false;
    }
    // Cleared only after the path proved a regular file, so a refused path leaves the caller's
    // content untouched.
    content.clear();
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        content.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool ReplaceFileContent(const std::u16string& path, const std::string& content, int& error) {
    const std::string name = ToUtf8(path);
    const std::string temporary = name + ".tmp";
    // O_TRUNC empties a temporary left over by an earlier failed attempt.
    const int fd = OpenRetrying(temporary, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // The data is synced before the rename, so the new name never points at content not yet on the
    // medium.
    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    error = written ? 0 : errno;
    // A failing close counts only when writing and syncing succeeded, which keeps the first error.
    if (::close(fd) != 0 && written && errno != EINTR)
        error = errno;
    // On any failure the temporary is unlinked, and the file under its real name stays as it was.
    if (error != 0 || ::rename(temporary.c_str(), name.c_str()) != 0) {
        if (error == 0)
            error = errno;
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(name);
    return true;
}

// stat follows links, so a link to a regular file is File. A dangling link, like a missing path,
// gives ENOENT and so Missing.
PathKind KindOfPath(const std::u16string& path) {
    struct stat st {};
    if (::stat(ToUtf8(path).c_str(), &st) != 0)
        return errno == ENOENT ? PathKind::Missing : PathKind::Other;
    return S_ISREG(st.st_mode) ? PathKind::File : PathKind::Other;
}

bool RemoveFile(const std::u16string& path, int& error) {
    // A file that is already gone counts as removed.
    if (::unlink(ToUtf8(path).c_str()) == 0 || errno == ENOENT)
        return true;
    error = errno;
    return false;
}

bool IsFileMissingError(int error) {
    return error == ENOENT;
}

} // namespace vorlik::os
