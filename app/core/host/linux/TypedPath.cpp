/*
 * Expands a leading tilde the way a Unix shell does: "~" or "~/x" uses the caller's home, and
 * "~name/x" uses that user's home from the password database. When no home can be found, the text
 * comes back exactly as typed.
 */
#include "host/TypedPath.h"

#include "PathBytes.h"

#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace host {
namespace {

std::optional<QString> HomeFromEntry(const passwd* entry) {
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0')
        return std::nullopt;
    return PathFromBytes(entry->pw_dir);
}

// The home folder of the user named `user`; the caller's own when empty.
std::optional<QString> HomeFolder(const QString& user) {
    // For the caller's own home, a non-empty $HOME is preferred over the password entry, as in a
    // shell.
    if (user.isEmpty()) {
        if (const char* home = ::getenv("HOME"); home != nullptr && home[0] != '\0')
            return PathFromBytes(home);
    }
    passwd entry{};
    passwd* found = nullptr;
    // A lookup that fails leaves found null and so gives no home, including one whose entry does
    // not fit in 16384 bytes.
    std::vector<char> buffer(16384);
    if (user.isEmpty())
        ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    else
        ::getpwnam_r(PathToBytes(user).constData(), &entry, buffer.data(), buffer.size(), &found);
    return HomeFromEntry(found);
}

} // namespace

QString TypedPath(const QString& typed) {
    if (!typed.startsWith(u'~'))
        return typed;
    // For example, "~bob/docs" gives end 4, user "bob" and rest "/docs", while "~" alone gives end
    // 1 and an empty user.
    qsizetype end = typed.indexOf(u'/');
    if (end < 0)
        end = typed.size();
    const auto home = HomeFolder(typed.mid(1, end - 1));
    if (!home)
        return typed;
    // "~/x" under a home of "/" is "/x", not "//x".
    const QString rest = typed.mid(end);
    return home->endsWith(u'/') && rest.startsWith(u'/') ? *home + rest.mid(1) : *home + rest;
}

} // namespace host
