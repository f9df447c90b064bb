/*
 * Linux side of private folders: it makes folders that only their owner may write, renames without
 * replacing, and, when running as root under pkexec, finds the invoking user and works in that
 * user's cache folder. The cache folders are opened with O_NOFOLLOW and judged by fstat on the
 * opened descriptor, so a link put in their place is refused rather than followed. UserFolder
 * keeps its folder open, and all of its later methods work relative to that descriptor, so Open
 * must have succeeded first. Users are looked up in the password database unless SetUserLookup has
 * replaced it.
 */
#include "host/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace host {
namespace {

constexpr mode_t kOwnerOnly = 0700;

// Owns one file descriptor and closes it on scope exit, unless Release has handed it on; a
// negative value means none.
class Descriptor {
  public:
    explicit Descriptor(int fd) : FFd(fd) {}
    ~Descriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }

  private:
    int FFd;
};

// A negative fd gives false, so a failed open can be passed in directly.
bool IsFolderOf(int fd, uid_t owner) {
    struct stat st {};
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == owner;
}

// A real folder of the owner's, closed to everyone else.
bool KeepPrivate(int fd, uid_t owner) {
    struct stat st {};
    if (!IsFolderOf(fd, owner) || ::fstat(fd, &st) != 0)
        return false;
    // Only group and other bits are checked: 0755 has 055 set and is changed to 0700, while 0700
    // passes unchanged.
    return (st.st_mode & 077) == 0 || ::fchmod(fd, kOwnerOnly) == 0;
}

// Opens the folder `name` in `parent`, never through a link, making it for
// the user where it is missing. A folder root made is handed to the user;
// one that was there already must be the user's own.
int OpenFolderFor(int parent, const char* name, const InvokingUser& user) {
    // An existing folder is reused. Only a folder made here is handed to the user, because one
    // that was already there must be the user's own, as the check below requires.
    const bool made = ::mkdirat(parent, name, kOwnerOnly) == 0;
    if (!made && errno != EEXIST)
        return -1;
    Descriptor folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() >= 0 && made && ::fchown(folder.Get(), user.uid, user.gid) != 0)
        return -1;
    return IsFolderOf(folder.Get(), user.uid) ? folder.Release() : -1;
}

std::optional<InvokingUser> LookUpInPasswordDatabase(uint uid) {
    // If an entry needs more than these bytes, getpwuid_r fails with ERANGE and the user reads as
    // unknown.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return std::nullopt;
    return InvokingUser{entry.pw_uid, entry.pw_gid, QFile::decodeName(entry.pw_dir)};
}

UserLookup& Lookup() {
    static UserLookup lookup;
    return lookup;
}

} // namespace

bool MakePrivateFolder(const QString& folder) {
    const QString path = QDir::cleanPath(folder);
    const QByteArray name = QFile::encodeName(path);
    // Parent folders are made with default rights; only the last folder is made owner-only and
    // checked.
    QDir().mkpath(QFileInfo(path).path());
    if (::mkdir(name.constData(), kOwnerOnly) != 0 && errno != EEXIST)
        return false;
    // Opened without following a link, then judged by what was opened.
    const Descriptor dir(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return KeepPrivate(dir.Get(), ::geteuid());
}

bool RenameToNewName(const QString& from, const QString& to, bool& taken) {
    // RENAME_NOREPLACE makes the check for a taken name and the rename one step. `taken` is true
    // only on EEXIST, not on other errors.
    const bool renamed = ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                                     QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0;
    taken = !renamed && errno == EEXIST;
    return renamed;
}

bool RunsForInvokingUser(std::optional<InvokingUser>& user) {
    user.reset();
    // PKEXEC_UID of 0 is root acting for root, so that is no other user. A value that is not a
    // number still returns true, with `user` unset.
    if (::geteuid() != 0 || !qEnvironmentVariableIsSet("PKEXEC_UID"))
        return false;
    bool isNumber = false;
    const uint uid = qEnvironmentVariable("PKEXEC_UID").toUInt(&isNumber);
    if (isNumber && uid == 0)
        return false;
    if (isNumber)
        user = Lookup() ? Lookup()(uid) : LookUpInPasswordDatabase(uid);
    return true;
}

void SetUserLookup(UserLookup lookup) {
    Lookup() = std::move(lookup);
}

UserFolder::~UserFolder() {
    if (FFd >= 0)
        ::close(FFd);
}

bool UserFolder::Open(const InvokingUser& user, const QString& program) {
    // Each object holds one folder. A program name containing '/' is refused so that it stays a
    // single folder name.
    if (FFd >= 0 || user.home.isEmpty() || program.isEmpty() || program.contains(u'/'))
        return false;
    const Descriptor home(
        ::open(QFile::encodeName(user.home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!IsFolderOf(home.Get(), user.uid))
        return false;
    // If this step fails, the next openat gets -1 as its folder and fails too, so KeepPrivate
    // refuses the result.
    const Descriptor cache(OpenFolderFor(home.Get(), ".cache", user));
    Descriptor folder(OpenFolderFor(cache.Get(), QFile::encodeName(program).constData(), user));
    if (!KeepPrivate(folder.Get(), user.uid))
        return false;
    FFd = folder.Release();
    FUser = user;
    FPath = QDir::cleanPath(user.home) + QStringLiteral("/.cache/") + program + u'/';
    return true;
}

bool UserFolder::CreateNewFile(const QString& name, QFile& file, bool& taken) {
    const QByteArray encoded = QFile::encodeName(name);
    Descriptor created(::openat(FFd, encoded.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    taken = created.Get() < 0 && errno == EEXIST;
    if (created.Get() < 0)
        return false;
    if (::fchown(created.Get(), FUser.uid, FUser.gid) != 0 ||
        !file.open(created.Get(), QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::unlinkat(FFd, encoded.constData(), 0);
        return false;
    }
    created.Release();
    return true;
}

bool UserFolder::RenameToNewName(const QString& from, const QString& to, bool& taken) {
    const bool renamed = ::renameat2(FFd, QFile::encodeName(from).constData(), FFd,
                                     QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0;
    taken = !renamed && errno == EEXIST;
    return renamed;
}

void UserFolder::Remove(const QString& name) {
    ::unlinkat(FFd, QFile::encodeName(name).constData(), 0);
}

void UserFolder::RemoveStartingWith(const QString& prefix) {
    // The descriptor is duplicated because closedir closes the one it was given, and FFd must stay
    // open.
    DIR* listing = ::fdopendir(::dup(FFd));
    if (listing == nullptr)
        return;
    const QByteArray start = QFile::encodeName(prefix);
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        // Names are collected first and unlinked only after the listing is closed, so nothing is
        // removed while readdir runs; entries typed as folders are skipped.
        if (name.startsWith(start) && entry->d_type != DT_DIR)
            names.push_back(name);
    }
    ::closedir(listing);
    for (const QByteArray& name : names)
        ::unlinkat(FFd, name.constData(), 0);
}

} // namespace host
