/*
 * Checks host::TypedPath, which expands a leading tilde in a typed path the way a shell does and
 * otherwise returns the text unchanged. HomeSetTo fixes or clears HOME for one test. HomeOfUser
 * reads the user database to build expected paths. The cases cover a bare "~", "~user", a missing
 * HOME and a HOME of "/".
 */
#include "host/TypedPath.h"

#include "PathBytes.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

// Sets HOME for one test and puts the caller's back.
class HomeSetTo {
  public:
    // The old value is saved before any change, so the destructor can restore it; a null argument
    // removes HOME entirely.
    explicit HomeSetTo(const char* home) {
        if (const char* old = ::getenv("HOME"))
            m_old = old;
        if (home)
            ::setenv("HOME", home, 1);
        else
            ::unsetenv("HOME");
    }
    // A HOME that was unset before the test is unset again, not left as an empty string.
    ~HomeSetTo() {
        if (m_old)
            ::setenv("HOME", m_old->c_str(), 1);
        else
            ::unsetenv("HOME");
    }

  private:
    // Empty when HOME was not set at construction.
    std::optional<std::string> m_old;
};

QString HomeOfUser(const char* user) {
    const passwd* entry = ::getpwnam(user);
    // An empty string stands for "no such user", which the caller's assertion rejects.
    return entry ? PathFromBytes(entry->pw_dir) : QString();
}

TEST(TypedPath, ATildeIsTheHomeFolderWhereAShellExpandsIt) {
    // A fixed HOME lets every expected path be written literally.
    const HomeSetTo home("/home/anna");
    const std::pair<const char*, const char*> cases[] = {
        {"~", "/home/anna"},
        {"~/name.img", "/home/anna/name.img"},
        {"~/", "/home/anna/"},
        // Only at the start, and only as a whole first word.
        {"a/~/b.img", "a/~/b.img"},
        {"/x/~", "/x/~"},
        {" ~/x.img", " ~/x.img"},
        {"", ""},
        {"x.img", "x.img"},
    };
    for (const auto& [typed, path] : cases)
        EXPECT_EQ(host::TypedPath(QString::fromUtf8(typed)), QString::fromUtf8(path)) << typed;
}

TEST(TypedPath, AUsersNameGivesThatUsersHome) {
    const QString rootHome = HomeOfUser("root");
    ASSERT_FALSE(rootHome.isEmpty());
    EXPECT_EQ(host::TypedPath(QStringLiteral("~root/x.img")), rootHome + QStringLiteral("/x.img"));
    EXPECT_EQ(host::TypedPath(QStringLiteral("~root")), rootHome);
    // No such user: kept as typed, as a shell keeps it.
    EXPECT_EQ(host::TypedPath(QStringLiteral("~no-such-user-tolvane/x.img")),
              QStringLiteral("~no-such-user-tolvane/x.img"));
}

TEST(TypedPath, WithoutHomeTheUserDatabaseAnswers) {
    const HomeSetTo home(nullptr);
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // The expected path joins pw_dir and "x.img" with exactly one slash. For example, a pw_dir of
    // "/home/u" gives "/home/u/x.img", while "/" gives "/x.img".
    EXPECT_EQ(host::TypedPath(QStringLiteral("~/x.img")),
              PathFromBytes(entry->pw_dir) + (QByteArrayView(entry->pw_dir).endsWith('/')
                                                  ? QStringLiteral("x.img")
                                                  : QStringLiteral("/x.img")));
}

TEST(TypedPath, AHomeOfSlashGivesNoDoubleSlash) {
    // Joining "/" and "/x.img" naively would give "//x.img".
    const HomeSetTo home("/");
    EXPECT_EQ(host::TypedPath(QStringLiteral("~/x.img")), QStringLiteral("/x.img"));
}

} // namespace
