/*
 * Path queries and file operations that pass paths to the system as bytes through PathToBytes. The
 * stat-based tests answer existence, kind and length. MakeFolderPath creates each ancestor in
 * turn. OpenFile opens a descriptor and hands it to a QFile, and ReadWholeFile reads through it.
 * WriteWholeFile writes a temporary file beside the target and renames it over the target.
 * PathOnDisk maps a Qt path holding replacement characters back to the entries actually on disk.
 */
#include "host/PathFacts.h"

#include "PathBytes.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<struct stat> StatusOf(const QString& path) {
    struct stat st {};
    // An empty path never reaches stat, so every query treats it as absent. stat follows links, so
    // a link answers for its target.
    if (path.isEmpty() || ::stat(PathToBytes(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

// The one entry of `folder` whose name Qt decodes to `shown`.
std::optional<QString> EntryShownAs(const QString& folder, const QString& shown) {
    // An empty folder means the current directory.
    DIR* listing =
        ::opendir(PathToBytes(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (listing == nullptr)
        return std::nullopt;
    std::optional<QString> found;
    int matches = 0;
    // Matches are counted, and found keeps the first. When two entries decode to the same text,
    // for example two names whose undecodable bytes both become replacement characters, the result
    // is nullopt.
    while (const dirent* entry = ::readdir(listing)) {
        if (QFile::decodeName(entry->d_name) == shown && ++matches == 1)
            found = PathFromBytes(entry->d_name);
    }
    ::closedir(listing);
    return matches == 1 ? found : std::nullopt;
}

// 0 when every byte was written, else the system's error; a write that
// takes nothing is a full disk.
int WriteAll(int fd, const QByteArray& bytes) {
    // A short write advances past what was taken and goes on. EINTR is retried without advancing.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t now =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (now < 0 && errno == EINTR)
            continue;
        if (now < 0)
            return errno;
        if (now == 0)
            return ENOSPC;
        written += now;
    }
    return 0;
}

} // namespace

bool PathExists(const QString& path) {
    return StatusOf(path).has_value();
}

bool IsFilePath(const QString& path) {
    const auto st = StatusOf(path);
    return st && S_ISREG(st->st_mode);
}

bool IsFolderPath(const QString& path) {
    const auto st = StatusOf(path);
    return st && S_ISDIR(st->st_mode);
}

std::optional<int64_t> FileLength(const QString& path) {
    const auto st = StatusOf(path);
    if (!st || !S_ISREG(st->st_mode))
        return std::nullopt;
    return static_cast<int64_t>(st->st_size);
}

bool MakeFolderPath(const QString& path) {
    if (path.isEmpty())
        return false;
    // cleanPath drops repeated and trailing slashes. The search starts at 1 to skip a leading root
    // slash, so "/a/b/c" makes "/a", then "/a/b", then "/a/b/c". Every mkdir result is ignored,
    // and IsFolderPath alone decides success.
    const QString clean = QDir::cleanPath(path);
    // Each folder from the top down; one that is there already is no failure.
    for (qsizetype slash = clean.indexOf(u'/', 1); slash > 0;
         slash = clean.indexOf(u'/', slash + 1))
        ::mkdir(PathToBytes(clean.left(slash)).constData(), 0777);
    ::mkdir(PathToBytes(clean).constData(), 0777);
    return IsFolderPath(clean);
}

bool RemoveFilePath(const QString& path) {
    // A file that is already absent counts as removed.
    return ::unlink(PathToBytes(path).constData()) == 0 || errno == ENOENT;
}

std::optional<QString> OpenFile(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    const bool writing = mode.testFlag(QIODevice::WriteOnly);
    // Any mode with WriteOnly creates and truncates the file; every other mode opens it read-only.
    const int flags = writing ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    const int fd = ::open(PathToBytes(path).constData(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return SystemReason(errno);
    // On failure QFile has not taken the descriptor, so it is closed here.
    if (!file.open(fd, writing ? QIODevice::WriteOnly : QIODevice::ReadOnly,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return std::nullopt;
}

std::optional<QByteArray> ReadWholeFile(const QString& path) {
    QFile file;
    // OpenFile returns a reason only on failure, so any value here means the open failed.
    if (OpenFile(file, path, QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes) {
    // mkostemp replaces the six X's, putting the temporary file in the target's own folder so that
    // rename can replace the target.
    QByteArray temporary = PathToBytes(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return SystemReason(errno);
    // The mode any file the program creates has (0666 less the umask), not
    // mkstemp's private 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    int error = WriteAll(fd, bytes);
    // fsync comes before rename, so the target is replaced only by content that has reached the
    // disk.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error == 0 && ::rename(temporary.constData(), PathToBytes(path).constData()) != 0)
        error = errno;
    // On any failure the temporary file is removed and the target is left as it was.
    if (error == 0)
        return std::nullopt;
    ::unlink(temporary.constData());
    return SystemReason(error);
}

QString PathOnDisk(const QString& qtPath) {
    if (!qtPath.contains(QChar::ReplacementCharacter))
        return qtPath;
    // An absolute path splits with an empty first part, so part 1's folder is "" and is listed as
    // "/".
    QStringList parts = qtPath.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parts[i].contains(QChar::ReplacementCharacter))
            continue;
        const QString folder = parts.mid(0, i).join(u'/');
        const auto entry =
            EntryShownAs(i == 1 && folder.isEmpty() ? QStringLiteral("/") : folder, parts[i]);
        // Any part that cannot be matched to exactly one entry returns the given path unchanged.
        if (!entry)
            return qtPath;
        parts[i] = *entry;
    }
    return parts.join(u'/');
}

} // namespace host
