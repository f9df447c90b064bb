// Starting the downloaded installer through the desktop's opener, run for
// real: a stand-in xdg-open on PATH answers as each case says. A start
// counts only when the opener started and reported success; otherwise the
// error is shown and the program keeps running. Under pkexec the opener
// runs as the user who started the program (the real "nobody").
#include "IniFile.h"
#include "ShellOpen.h"
#include "UpdateFixture.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

using namespace updatetest;

namespace {

const QByteArray kInstaller = "installer bytes";

// A folder for stand-in openers and what they record, which the
// unprivileged user may enter and write.
class OpenerFolder {
  public:
    OpenerFolder() : m_dir(QStringLiteral("/tmp/tolvane-opener-XXXXXX")) {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0777);
    }
    bool IsValid() const { return m_dir.isValid(); }
    QString Bin() const { return m_dir.filePath("bin"); }
    QString Record() const { return m_dir.filePath("record"); }

    // Puts an xdg-open with this body first on PATH; without a body,
    // there is none.
    bool Install(const char* body) {
        if (!QDir().mkpath(Bin()))
            return false;
        if (body == nullptr)
            return true;
        QFile script(Bin() + "/xdg-open");
        if (!script.open(QIODevice::WriteOnly))
            return false;
        QByteArray text = body;
        text.replace("RECORD", QFile::encodeName(Record()));
        script.write(text);
        script.close();
        return ::chmod(QFile::encodeName(Bin()).constData(), 0755) == 0 &&
               ::chmod(QFile::encodeName(script.fileName()).constData(), 0755) == 0;
    }
    // "<uid> <target>" as the stand-in wrote it, or empty.
    QByteArray Recorded() const {
        QFile record(Record());
        return record.open(QIODevice::ReadOnly) ? record.readAll().trimmed() : QByteArray();
    }

  private:
    QTemporaryDir m_dir;
};

// The stand-ins find their own tools: PATH holds only the stand-in, so
// that an xdg-open the machine has is never found in its place.
const char kSucceeds[] = "#!/bin/sh\nPATH=/usr/bin:/bin\necho \"$(id -u) $1\" > RECORD\nexit 0\n";
const char kNoHandler[] = "#!/bin/sh\nPATH=/usr/bin:/bin\necho \"$(id -u) $1\" > RECORD\n"
                          "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
const char kBadInterpreter[] = "#!/nonexistent/sh\nexit 0\n";
// A handler run in the foreground: still busy when the wait ends.
const char kBusy[] = "#!/bin/sh\nPATH=/usr/bin:/bin\necho \"$(id -u) $1\" > RECORD\nsleep 8\n";

struct OpenerCase {
    const char* name;
    const char* script; // nullptr: no opener on PATH
    bool launched;
    bool runs; // whether the stand-in gets to record anything
};

class InstallerLaunch : public UpdateTest, public ::testing::WithParamInterface<OpenerCase> {
  protected:
    void SetUp() override {
        UpdateTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(opener.IsValid());
        ASSERT_TRUE(opener.Install(GetParam().script));
        QFile file(opener.Bin() + "/../File0.deb");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kInstaller);
        installer = QFileInfo(file).canonicalFilePath();
        m_path.emplace("PATH", QFile::encodeName(opener.Bin()));
    }

    QByteArray Expected(uid_t uid) const {
        return QByteArray::number(uid) + ' ' + QUrl::fromLocalFile(installer).toEncoded();
    }

    OpenerFolder opener;
    QString installer;

  private:
    std::optional<ScopedEnv> m_path;
};

// Runs `work` inside the application's event loop; true when it asked the
// program to end.
bool EndsTheProgram(const std::function<void()>& work) {
    struct QuitCounter : QObject {
        int quits = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == qApp && event->type() == QEvent::Quit)
                ++quits;
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    QTimer::singleShot(0, qApp, [&] {
        work();
        QCoreApplication::quit(); // ends the loop either way
    });
    QApplication::exec();
    qApp->removeEventFilter(&counter);
    return counter.quits > 1;
}

} // namespace

TEST_P(InstallerLaunch, CountsOnlyWhenTheOpenerSucceeds) {
    EXPECT_EQ(ShellLaunch(QUrl::fromLocalFile(installer)), GetParam().launched);
    EXPECT_EQ(opener.Recorded(), GetParam().runs ? Expected(::geteuid()) : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Opener, InstallerLaunch,
                         ::testing::Values(OpenerCase{"Succeeds", kSucceeds, true, true},
                                           OpenerCase{"FindsNoHandler", kNoHandler, false, true},
                                           OpenerCase{"CannotBeStarted", kBadInterpreter, false,
                                                      false},
                                           OpenerCase{"BusyPastTheWait", kBusy, true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

class InstallerLaunchFlow : public InstallerLaunch {
  protected:
    // Downloads and, answered Yes, starts the installer.
    bool DownloadAndStart() {
        server.Serve("/setup.deb", {Answer::Whole, kInstaller});
        messages.answers = {MessageService::Answer::Yes};
        return EndsTheProgram([this] {
            TWebUpdate update(nullptr, messages, QUrl());
            update.DownloadAndInstall(
                TIniFile::FromText("[update]\nfile=" + server.Url("/setup.deb").toString() + "\n"));
        });
    }
};

TEST_P(InstallerLaunchFlow, ProgramEndsOnlyAfterAStart) {
    const bool ended = DownloadAndStart();

    EXPECT_EQ(ended, GetParam().launched);
    EXPECT_EQ(messages.Texts("error"), GetParam().launched
                                           ? QStringList()
                                           : QStringList{"Error: Cannot launch the installer!"});
    EXPECT_EQ(opener.Recorded().isEmpty(), !GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Opener, InstallerLaunchFlow,
                         ::testing::Values(OpenerCase{"Succeeds", kSucceeds, true, true},
                                           OpenerCase{"FindsNoHandler", kNoHandler, false, true},
                                           OpenerCase{"Missing", nullptr, false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Root started through pkexec: the opener runs as the invoking user or not
// at all, and each way it can fail is reported as a failure.
struct InvokerCase {
    const char* name;
    const char* script;
    const char* invoker; // PKEXEC_UID; nullptr: the real "nobody"
    bool launched;
    bool runs;
};

class InstallerLaunchForInvoker : public UpdateTest,
                                  public ::testing::WithParamInterface<InvokerCase> {};

TEST_P(InstallerLaunchForInvoker, RunsAsTheUserOrFails) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "running the opener as another user needs root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    OpenerFolder opener;
    ASSERT_TRUE(opener.IsValid() && opener.Install(GetParam().script));
    const QString installer = opener.Bin() + "/../File0.deb";
    ScopedEnv path("PATH", QFile::encodeName(opener.Bin()));
    ScopedEnv invoker("PKEXEC_UID", GetParam().invoker ? QByteArray(GetParam().invoker)
                                                       : QByteArray::number(nobody->pw_uid));
    const QUrl target = QUrl::fromLocalFile(QDir::cleanPath(installer));

    EXPECT_EQ(ShellLaunch(target), GetParam().launched);
    EXPECT_EQ(opener.Recorded(), GetParam().runs
                                     ? QByteArray::number(nobody->pw_uid) + ' ' + target.toEncoded()
                                     : QByteArray());
}

INSTANTIATE_TEST_SUITE_P(
    Opener, InstallerLaunchForInvoker,
    ::testing::Values(InvokerCase{"Succeeds", kSucceeds, nullptr, true, true},
                      InvokerCase{"FindsNoHandler", kNoHandler, nullptr, false, true},
                      InvokerCase{"CannotBeStarted", kBadInterpreter, nullptr, false, false},
                      InvokerCase{"Missing", nullptr, nullptr, false, false},
                      InvokerCase{"UnknownInvoker", kSucceeds, "4242", false, false},
                      InvokerCase{"InvokerNotANumber", kSucceeds, "nobody", false, false}),
    [](const auto& test) { return std::string(test.param.name); });
