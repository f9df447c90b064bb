// The desktop's opener (xdg-open), run in a child that tells the program
// whether it started and how it ended: xdg-open exits with a failure when
// no handler takes the target. Under pkexec the program is root, but links,
// the help page and a downloaded installer belong to the user who started
// it: the child becomes that user first, so no browser runs as root.
#include "host/HostQueries.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtGlobal>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <tuple>
#include <vector>

extern char** environ;

namespace host {
namespace {

struct InvokingUser {
    uid_t uid = 0;
    gid_t gid = 0;
    QByteArray name;
    QByteArray home;
    QByteArray shell;
    std::vector<gid_t> groups;
};

std::optional<InvokingUser> LookUpUser(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return std::nullopt;
    InvokingUser user{uid, entry.pw_gid, entry.pw_name, entry.pw_dir, entry.pw_shell, {}};
    int count = 64;
    user.groups.resize(count);
    while (::getgrouplist(entry.pw_name, entry.pw_gid, user.groups.data(), &count) < 0)
        user.groups.resize(count);
    user.groups.resize(count);
    return user;
}

bool IsOwnedFolder(const QByteArray& path, uid_t uid) {
    const QFileInfo info(QString::fromLocal8Bit(path));
    return info.isDir() && info.ownerId() == uid;
}

// The environment the opener sees: the program's own (display, locale,
// desktop), with the user's identity and home in place of root's, and the
// user's session bus where root had none.
std::vector<QByteArray> UserEnvironment(const InvokingUser& user) {
    static const QByteArrayList replaced = {"HOME", "USER", "LOGNAME", "SHELL", "PKEXEC_UID"};
    std::vector<QByteArray> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const QByteArray text(*entry);
        if (!replaced.contains(text.left(text.indexOf('='))))
            environment.push_back(text);
    }
    environment.push_back("HOME=" + user.home);
    environment.push_back("USER=" + user.name);
    environment.push_back("LOGNAME=" + user.name);
    environment.push_back("SHELL=" + user.shell);
    QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    if (runtimeFolder.isEmpty()) {
        runtimeFolder = "/run/user/" + QByteArray::number(user.uid);
        if (IsOwnedFolder(runtimeFolder, user.uid))
            environment.push_back("XDG_RUNTIME_DIR=" + runtimeFolder);
    }
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") &&
        QFileInfo::exists(QString::fromLocal8Bit(runtimeFolder + "/bus")))
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtimeFolder + "/bus");
    return environment;
}

std::vector<char*> Pointers(std::vector<QByteArray>& texts) {
    std::vector<char*> pointers;
    for (QByteArray& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// How long the opener is given to start, and then to answer. xdg-open
// answers at once where the desktop hands the target on; where it runs the
// handler itself it answers only when that ends, so one still running after
// the bound counts as started.
constexpr int kStartBoundMsecs = 5000;
constexpr int kAnswerBoundMsecs = 5000;

// What the reporting child writes: one byte when the opener has started or
// could not be, then the opener's exit status.
constexpr char kStarted = 'S';
constexpr char kNotStarted = 'F';

void WriteReport(int fd, unsigned char byte) {
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

// Runs in a forked child, so only async-signal-safe calls from here on.
bool BecomeUser(const InvokingUser& user) {
    return ::setgroups(user.groups.size(), user.groups.data()) == 0 && ::setgid(user.gid) == 0 &&
           ::setuid(user.uid) == 0 && ::setuid(0) != 0;
}

// Leaves every descriptor of the program's behind (an open disk among
// them) but the report.
bool KeepOnlyReport(int report) {
    return (report <= 3 || ::close_range(3, report - 1, 0) == 0) &&
           ::close_range(report + 1, ~0U, 0) == 0;
}

[[noreturn]] void ExecOpener(const InvokingUser* user, char* const* arguments,
                             char* const* environment, int execFailed) {
    ::signal(SIGPIPE, SIG_DFL);
    // A home that cannot be entered leaves the opener in "/", or, failing
    // that too, where it was: the opener starts either way.
    if (user != nullptr && ::chdir(user->home.constData()) != 0)
        std::ignore = ::chdir("/");
    ::execve(arguments[0], arguments, environment);
    WriteReport(execFailed, 1);
    ::_exit(127);
}

// The reporter: it becomes the user (when there is one), starts the opener
// and reports whether it started, then how it ended.
[[noreturn]] void RunAndReport(const InvokingUser* user, char* const* arguments,
                               char* const* environment, int report) {
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // The program may stop listening; the reporter then just ends.
    ::signal(SIGPIPE, SIG_IGN);
    int execFailed[2];
    if ((user != nullptr && !BecomeUser(*user)) || !KeepOnlyReport(report) ||
        ::pipe2(execFailed, O_CLOEXEC) != 0) {
        WriteReport(report, kNotStarted);
        ::_exit(127);
    }
    const pid_t opener = ::fork();
    if (opener == 0)
        ExecOpener(user, arguments, environment, execFailed[1]);
    ::close(execFailed[1]);
    unsigned char failed = 0;
    ssize_t got = 0;
    while ((got = ::read(execFailed[0], &failed, 1)) < 0 && errno == EINTR) {
    }
    if (opener < 0 || got != 0) {
        WriteReport(report, kNotStarted);
        ::_exit(127);
    }
    WriteReport(report, kStarted);
    int status = 0;
    while (::waitpid(opener, &status, 0) < 0 && errno == EINTR) {
    }
    WriteReport(report, WIFEXITED(status) ? WEXITSTATUS(status) : 255);
    ::_exit(0);
}

enum class Heard { Byte, Closed, Nothing };

// Waits, a bounded time, for the reporter's next byte; in a program with
// an event loop the window is painted meanwhile but takes no input.
Heard Listen(int fd, int boundMsecs, unsigned char& byte) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 0) == 0 && QCoreApplication::instance() != nullptr) {
        QEventLoop loop;
        QSocketNotifier notifier(fd, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        QTimer::singleShot(boundMsecs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    int polled = 0;
    while ((polled = ::poll(&ready, 1, QCoreApplication::instance() ? 0 : boundMsecs)) < 0 &&
           errno == EINTR) {
    }
    if (polled <= 0)
        return Heard::Nothing;
    ssize_t got = 0;
    while ((got = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    return got == 1 ? Heard::Byte : Heard::Closed;
}

OpenOutcome FollowReport(int fd, OpenerVerdict verdict) {
    unsigned char byte = 0;
    if (Listen(fd, kStartBoundMsecs, byte) != Heard::Byte || byte != kStarted)
        return OpenOutcome::Failed;
    if (verdict == OpenerVerdict::Started)
        return OpenOutcome::Started;
    switch (Listen(fd, kAnswerBoundMsecs, byte)) {
    case Heard::Byte:
        return byte == 0 ? OpenOutcome::Started : OpenOutcome::Failed;
    case Heard::Closed:
        return OpenOutcome::Failed;
    case Heard::Nothing:
        break;
    }
    return OpenOutcome::Started;
}

// The opener runs two forks away: it belongs to no one here, so it leaves
// no zombie and may run as long as it likes; the reporter in between tells
// how it fared through a pipe.
OpenOutcome Launch(const InvokingUser* user, const QString& opener, const QUrl& target,
                   OpenerVerdict verdict) {
    std::vector<QByteArray> argumentTexts = {QFile::encodeName(opener),
                                             target.toEncoded(QUrl::FullyEncoded)};
    std::vector<QByteArray> environmentTexts;
    if (user != nullptr) {
        environmentTexts = UserEnvironment(*user);
    } else {
        for (char** entry = environ; *entry != nullptr; ++entry)
            environmentTexts.emplace_back(*entry);
    }
    const std::vector<char*> arguments = Pointers(argumentTexts);
    const std::vector<char*> environment = Pointers(environmentTexts);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return OpenOutcome::Failed;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        if (::fork() == 0)
            RunAndReport(user, arguments.data(), environment.data(), report[1]);
        ::_exit(0);
    }
    ::close(report[1]);
    if (child > 0) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    const OpenOutcome outcome = child > 0 ? FollowReport(report[0], verdict) : OpenOutcome::Failed;
    ::close(report[0]);
    if (outcome == OpenOutcome::Failed)
        qWarning("Cannot open %s with %s", qPrintable(target.toString()), qPrintable(opener));
    return outcome;
}

QString DesktopOpener() {
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

} // namespace

OpenOutcome OpenForInvokingUser(const QUrl& target, OpenerVerdict verdict) {
    if (::geteuid() != 0 || !qEnvironmentVariableIsSet("PKEXEC_UID"))
        return OpenOutcome::NotOurs;
    bool isNumber = false;
    const uint uid = qEnvironmentVariable("PKEXEC_UID").toUInt(&isNumber);
    if (isNumber && uid == 0)
        return OpenOutcome::NotOurs;
    const std::optional<InvokingUser> user =
        isNumber ? LookUpUser(static_cast<uid_t>(uid)) : std::nullopt;
    const QString opener = DesktopOpener();
    if (!user) {
        qWarning("Not opening %s: the invoking user is unknown", qPrintable(target.toString()));
        return OpenOutcome::Failed;
    }
    if (opener.isEmpty()) {
        qWarning("Not opening %s: xdg-open is missing", qPrintable(target.toString()));
        return OpenOutcome::Failed;
    }
    return Launch(&*user, opener, target, verdict);
}

OpenOutcome RunDesktopOpener(const QUrl& target, OpenerVerdict verdict) {
    const QString opener = DesktopOpener();
    return opener.isEmpty() ? OpenOutcome::NotOurs : Launch(nullptr, opener, target, verdict);
}

} // namespace host
