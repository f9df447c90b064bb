// The user's local application data is private to the user by its rights;
// the folder must be a real one, not a link or junction to elsewhere.
#include "host/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

namespace host {

// Without MOVEFILE_REPLACE_EXISTING an existing target is never replaced.
bool RenameToNewName(const QString& from, const QString& to, bool& taken) {
    const bool renamed =
        MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                    MOVEFILE_WRITE_THROUGH) != 0;
    const DWORD error = renamed ? ERROR_SUCCESS : GetLastError();
    taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    return renamed;
}

bool MakePrivateFolder(const QString& folder) {
    const QString path = QDir::cleanPath(folder);
    if (!QDir().mkpath(path))
        return false;
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() && !info.isJunction();
}

} // namespace host

// There is no pkexec on Windows: the program always runs as its own user.
namespace host {

bool RunsForInvokingUser(std::optional<InvokingUser>& user) {
    user.reset();
    return false;
}

void SetUserLookup(UserLookup) {}

UserFolder::~UserFolder() = default;

bool UserFolder::Open(const InvokingUser&, const QString&) {
    return false;
}

bool UserFolder::CreateNewFile(const QString&, QFile&, bool& taken) {
    taken = false;
    return false;
}

bool UserFolder::RenameToNewName(const QString&, const QString&, bool& taken) {
    taken = false;
    return false;
}

void UserFolder::Remove(const QString&) {}

void UserFolder::RemoveStartingWith(const QString&) {}

} // namespace host
