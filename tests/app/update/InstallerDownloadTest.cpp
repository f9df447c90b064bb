// The installer download: the byte count and the Abort button, where and
// how the file is saved, every fault of the server, and the start of the
// installer.
#include "IniFile.h"
#include "InstallerFile.h"
#include "ShellOpen.h"
#include "UpdateFixture.h"
#include "host/PrivateFolder.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

using namespace updatetest;

namespace {

// 300000 'i' bytes and a 16-byte tail, 300016 bytes in all, so a copy that lacks any part of the
// end differs from it; it shrinks a lot under gzip, unlike kLarge.
const QByteArray kInstaller = QByteArray(300000, 'i') + "end of installer";

// An installer that does not shrink much under gzip, so that a cut
// stream is cut well inside.
QByteArray MixedBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    // A fixed nonzero starting state makes every run produce the same bytes; a state of zero would
    // stay zero under these shifts and xors.
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Each byte takes the low 8 bits of the state after its three shift-and-xor steps.
        byte = static_cast<char>(state);
    }
    return bytes;
}
const QByteArray kLarge = MixedBytes(1000000);
const QByteArray kLargeGzip = Gzip(kLarge);
// The multiplication comes before the division, so the cut is 40% of the compressed size; a
// 1,000,000-byte stream would give 400,000. kCut also cuts the uncompressed kLarge in the cases
// without gzip.
const qsizetype kCut = kLargeGzip.size() * 2 / 5;

Answer EndedBy(const QByteArray& headers, const QByteArray& body, Answer::Ending ending) {
    // The caller's headers follow the Connection header directly, so each must begin with "\r\n",
    // as Length does.
    return Answer::RawAnswer("HTTP/1.1 200 OK\r\nConnection: close" + headers, body, ending);
}
QByteArray Length(qsizetype length) {
    return "\r\nContent-Length: " + QByteArray::number(length);
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty array, which never equals a nonempty
    // installer.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The byte count the download window shows, or -1.
qint64 ShownCount(QDialog* dialog) {
    // Compiled once. The count may carry thousands separators, so "<B>12,288 bytes downloaded</B>"
    // gives 12288 once the commas are removed; without a match the result is -1.
    static const QRegularExpression count(QStringLiteral("<B>([0-9,]+) bytes downloaded</B>"));
    const auto match = count.match(dialog->findChild<QLabel*>("labMsg")->text());
    return match.hasMatch() ? match.captured(1).remove(u',').toLongLong() : -1;
}

// Calls `step` every few milliseconds while the window is up, until it
// answers true.
void WhileShown(QDialog* dialog, std::function<bool()> step) {
    // The timer is a child of the dialog and its connection uses the dialog as context, so polling
    // ends when the dialog is destroyed even if `step` never answers true.
    auto* timer = new QTimer(dialog);
    QObject::connect(timer, &QTimer::timeout, dialog, [timer, step] {
        if (step())
            timer->stop();
    });
    // Polls every 5 ms; `step` is called again on each tick until it returns true.
    timer->start(5);
}

// For its lifetime, records each address the code under test asks to open and answers it with
// `opens`, so no installer is really started.
class ShellCapture {
  public:
    explicit ShellCapture(bool opens = true) {
        // The handler captures `this`, so the capture must outlive every open made while it is
        // set.
        SetShellOpenReportingHandler([this, opens](const QUrl& url) {
            opened << url;
            return opens;
        });
    }
    ~ShellCapture() { SetShellOpenHandler(nullptr); }
    QList<QUrl> opened;
};

} // namespace

class InstallerDownload : public UpdateTest {
  protected:
    void SetUp() override {
        // The base set-up runs first; when it skipped the test nothing more may be prepared.
        UpdateTest::SetUp();
        if (IsSkipped())
            return;
        folder = QDir(CacheHome()).filePath(QCoreApplication::applicationName());
        // Ties the folder the tests inspect to the one the download uses, so every later folder
        // check is made on the right path.
        ASSERT_EQ(QDir::cleanPath(TInstallerFile::Folder()), folder);
    }

    // Downloads from the update information's installer address, with
    // the further lines of the [update] section given.
    void Install(const QString& address, int timeoutMsecs = 5000, const QString& more = {}) {
        // The update object has no parent and an empty update address; its installer address comes
        // only from the text passed to DownloadAndInstall.
        TWebUpdate update(nullptr, messages, QUrl());
        // The fault tests pass 400 ms, which is why their reasons say "no data for 0.4 s".
        update.SetTimeout(timeoutMsecs);
        update.SetLog(LogSink());
        // For `more` = "size=300016" the text reads "[update]\nfile=<address>\nsize=300016\n".
        update.DownloadAndInstall(
            TIniFile::FromText("[update]\nfile=" + address + "\n" + more + "\n"));
    }
    QString Installer(const QString& url) { return server.Url(url).toString(); }
    QString Saved(const QString& name) const { return QDir(folder).filePath(name); }
    // Hidden and system entries are listed too, so a partial file whose name starts with a dot and
    // a dangling link both count.
    QStringList FolderEntries() const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot);
    }

    // The cache folder the installers are expected in, set by SetUp.
    QString folder;
};

TEST_F(InstallerDownload, CountStartsAtZeroAndGrowsThenDecliningKeepsTheFile) {
    // Judging by the stall case, which ends at byte 5000, the number after the status is how much
    // is sent before the rest is held back until Release.
    server.Serve("/setup.deb", {Answer::HeldBack, kInstaller, 200, 4096});
    QList<qint64> counts;
    messages.onModal = [&](QDialog* dialog) {
        // The first count is taken when the window appears, before any byte is counted; the second
        // once the count is positive, after which the rest is released.
        counts << ShownCount(dialog);
        WhileShown(dialog, [&, dialog] {
            if (ShownCount(dialog) <= 0)
                return false;
            counts << ShownCount(dialog);
            server.Release();
            return true;
        });
    };
    // The one No declines the install question, so the file stays and the shell is never asked to
    // open it.
    messages.answers = {MessageService::Answer::No};
    ShellCapture shell;

    Install(Installer("/setup.deb"));

    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts[0], 0);
    EXPECT_GT(counts[1], 0);
    EXPECT_LE(counts[1], kInstaller.size());
    EXPECT_EQ(messages.windows, QStringList{"DownloadForm"});
    EXPECT_EQ(messages.Texts("confirm"),
              QStringList{"Download completed successfully. Would you like to install the latest "
                          "version now?"});
    EXPECT_TRUE(messages.Texts("error").isEmpty());
    // The saved name is numbered from 0 and keeps the extension of the address, here ".deb".
    EXPECT_EQ(ReadAll(Saved("File0.deb")), kInstaller);
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(InstallerDownload, WindowNamesTheAddressAndTheCount) {
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    QString first;
    QString title;
    messages.onModal = [&](QDialog* dialog) {
        // Taken when the window first appears, so the text still holds the zero count.
        first = dialog->findChild<QLabel*>("labMsg")->text();
        title = dialog->windowTitle();
    };
    // No declines the install question that follows the whole download.
    messages.answers = {MessageService::Answer::No};
    Install(Installer("/setup.deb"));
    EXPECT_EQ(title, "Download File...");
    EXPECT_EQ(first, "Download file from " + Installer("/setup.deb") +
                         " ...<BR><BR><B>0 bytes downloaded</B>");
}

TEST_F(InstallerDownload, AbortAnsweredNoLetsItFinish) {
    server.Serve("/setup.deb", {Answer::HeldBack, kInstaller, 200, 4096});
    messages.onModal = [&](QDialog* dialog) {
        WhileShown(dialog, [&, dialog] {
            if (ShownCount(dialog) <= 0)
                return false;
            // Abort is clicked once some bytes arrived, then the rest is released so the download
            // can end normally after the question.
            dialog->findChild<QPushButton*>("btnAbort")->click();
            server.Release();
            return true;
        });
    };
    // The first No answers the abort question, the second the install question.
    messages.answers = {MessageService::Answer::No, MessageService::Answer::No};

    Install(Installer("/setup.deb"));

    EXPECT_EQ(messages.Texts("confirm"),
              (QStringList{"Would you like to abort the download process?",
                           "Download completed successfully. Would you like to install the "
                           "latest version now?"}));
    EXPECT_TRUE(messages.Texts("error").isEmpty());
    EXPECT_EQ(ReadAll(Saved("File0.deb")), kInstaller);
    // Both questions offer a choice: the information icon, not a question mark.
    for (const auto& shown : messages.shown) {
        if (shown.kind == "confirm") {
            EXPECT_EQ(shown.icon, "information") << shown.text.toStdString();
        }
    }
}

// The user's own cancel is no failure: no error box, a line in the log.
TEST_F(InstallerDownload, AbortAnsweredYesEndsQuietlyAndLeavesNoFile) {
    server.Serve("/setup.deb", {Answer::HeldBack, kInstaller, 200, 4096});
    messages.onModal = [&](QDialog* dialog) {
        // The server is never released: the download ends only through the cancel.
        WhileShown(dialog, [dialog] {
            if (ShownCount(dialog) <= 0)
                return false;
            QTest::keyClick(dialog, Qt::Key_Escape); // Esc presses Abort
            return true;
        });
    };
    // The one Yes answers the abort question; no install question follows.
    messages.answers = {MessageService::Answer::Yes};

    Install(Installer("/setup.deb"));

    EXPECT_EQ(messages.Texts("confirm"),
              QStringList{"Would you like to abort the download process?"});
    EXPECT_TRUE(messages.Texts("error").isEmpty())
        << messages.Texts("error").join(' ').toStdString();
    EXPECT_EQ(log, QStringList{"The download was cancelled."});
    // The partial file is removed as well, so the folder holds no entry at all.
    EXPECT_TRUE(FolderEntries().isEmpty()) << FolderEntries().join(' ').toStdString();
}

// While the abort question is open nothing more is read or written, even
// as the server sends the rest; the answer then stands, also when the
// whole body arrived meanwhile.
class AbortQuestion : public InstallerDownload,
                      public ::testing::WithParamInterface<MessageService::Answer> {};

// The whole megabyte is served, so there is plenty left to read while the question is open.
TEST_P(AbortQuestion, HoldsTheDownloadAndItsAnswerStands) {
    server.Serve("/setup.deb", {Answer::HeldBack, kLarge, 200, 4096});
    QDialog* window = nullptr;
    messages.onModal = [&](QDialog* dialog) {
        window = dialog;
        WhileShown(dialog, [dialog] {
            if (ShownCount(dialog) <= 0)
                return false;
            // Clicking Abort opens the question, which onShow below sees before it is answered.
            dialog->findChild<QPushButton*>("btnAbort")->click();
            return true;
        });
    };
    qint64 countAsked = -1;
    qint64 countAnswered = -1;
    // Runs while the abort question is being shown and before its answer is taken: it releases the
    // rest of the body and spins the event loop, so any reading behind the question would raise
    // the count.
    messages.onShow = [&](const ScriptedMessageService::Shown& shown) {
        if (shown.text != "Would you like to abort the download process?")
            return;
        countAsked = ShownCount(window);
        server.Release();
        // Waits up to 10 s until the server has sent everything and closed its connections.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.OpenConnections() == 0; }, 10000));
        QTest::qWait(200); // room for a download that would run on
        countAnswered = ShownCount(window);
    };
    // The parameter answers the abort question; the No after it declines the install question,
    // which is only asked when the download went on.
    messages.answers = {GetParam(), MessageService::Answer::No};

    Install(Installer("/setup.deb"));

    EXPECT_GT(countAsked, 0);
    EXPECT_EQ(countAnswered, countAsked) << "the download ran on behind the question";
    if (GetParam() == MessageService::Answer::Yes) {
        EXPECT_TRUE(messages.Texts("error").isEmpty())
            << messages.Texts("error").join(' ').toStdString();
        EXPECT_EQ(log, QStringList{"The download was cancelled."});
        EXPECT_TRUE(FolderEntries().isEmpty()) << FolderEntries().join(' ').toStdString();
    } else {
        EXPECT_TRUE(messages.Texts("error").isEmpty());
        // Comparing with == inside EXPECT_TRUE keeps a failure from printing both megabyte arrays.
        EXPECT_TRUE(ReadAll(Saved("File0.deb")) == kLarge);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AbortQuestion,
                         ::testing::Values(MessageService::Answer::Yes, MessageService::Answer::No),
                         [](const auto& test) {
                             // The instances are named Yes and No after the answer given to the
                             // abort question.
                             return test.param == MessageService::Answer::Yes ? "Yes" : "No";
                         });

// A long address is cut in its middle, with all of it in the tool tip, and
// the window keeps the width of its text.
TEST_F(InstallerDownload, LongAddressKeepsTheWindowOnTheScreen) {
    // A path of over 4000 characters, far wider than the 800-pixel screen the windows must fit.
    const QString path = "/" + QString(4000, u'a') + "/setup.deb";
    // The query holds markup and an ampersand, so the label's escaping is checked too.
    const QString query = "?from=<b>mirror</b>&x=1";
    const QUrl address(Installer(path) + query);
    // The server is given the path and query as they appear in the request, without scheme and
    // host.
    server.Serve(QString::fromLatin1(address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)),
                 {Answer::Whole, kInstaller});
    int width = 0;
    QString text;
    QString tip;
    messages.onModal = [&](QDialog* dialog) {
        // The width is taken while the window is up, with the long address in its label.
        width = dialog->sizeHint().width();
        text = dialog->findChild<QLabel*>("labMsg")->text();
        tip = dialog->findChild<QLabel*>("labMsg")->toolTip();
    };
    messages.answers = {MessageService::Answer::No};

    Install(address.toString());

    EXPECT_LT(width, 700);
    // The tool tip, read as HTML, gives back the whole address unchanged.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(tip).toPlainText(), address.toString());
    EXPECT_TRUE(text.startsWith("Download file from https://127.0.0.1:")) << text.toStdString();
    // U+2026, the horizontal ellipsis, marks where the middle of the address was cut out.
    EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
    // The query may appear as typed and then HTML-escaped, or percent-encoded by QUrl; both end
    // the line before the breaks.
    EXPECT_TRUE(text.contains("mirror&lt;/b&gt;&amp;x=1 ...<BR><BR>") ||
                text.contains("mirror%3C/b%3E&amp;x=1 ...<BR><BR>"))
        << text.toStdString();
    EXPECT_EQ(ReadAll(Saved("File0.deb")), kInstaller);
}

// The update information may give the installer's size and SHA-256; a file
// that differs from either is a failed download and is not kept.
TEST_F(InstallerDownload, AnnouncedSizeAndChecksumAreChecked) {
    const QByteArray sha256 =
        QCryptographicHash::hash(kInstaller, QCryptographicHash::Sha256).toHex();
    const QByteArray size = QByteArray::number(kInstaller.size());
    QByteArray other = sha256;
    // Only the first digit changes, '0' to '1' and any other digit to '0', so the result always
    // differs and is still hex.
    other[0] = other[0] == '0' ? '1' : '0';
    struct Case {
        const char* name;
        QByteArray keys;
        bool accepted;
        QString reason; // in the log and the box's details
    };
    // Each case gives extra lines for the [update] section, whether the file must be kept, and the
    // reason a refused file is given in the details and the log.
    const Case cases[] = {
        {"BothMatch", "sha256=" + sha256.toUpper() + "\nsize=" + size, true, {}},
        {"ChecksumMatches", "sha256=\"" + sha256 + "\"", true, {}},
        {"SizeMatches", "size=" + size, true, {}},
        {"OtherChecksum", "sha256=" + other + "\nsize=" + size, false,
         QString::fromLatin1("SHA-256 mismatch: " + other + " announced, " + sha256 + " received")},
        {"OtherSize", "sha256=" + sha256 + "\nsize=" + QByteArray::number(kInstaller.size() - 1),
         false,
         QString("size mismatch: %1 bytes announced, %2 bytes received")
             .arg(kInstaller.size() - 1)
             .arg(kInstaller.size())},
        {"SizeNotANumber", "size=large", false,
         "size mismatch: the update information gives the size \"large\", which is no number "
         "of bytes"},
        {"ChecksumNotHex", "sha256=not-a-checksum", false,
         QString::fromLatin1("SHA-256 mismatch: not-a-checksum announced, " + sha256 +
                             " received")},
    };
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    int kept = 0;
    // The same file is served each time. Each accepted case takes the next free name, so the three
    // accepted ones leave File0.deb, File1.deb and File2.deb, while a refused one leaves the count
    // where it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        log.clear();
        // The records are reset and the install question is declined in every case, so each case
        // is judged alone and nothing is launched.
        messages.answers = {MessageService::Answer::No};

        Install(Installer("/setup.deb"), 5000, QString::fromLatin1(c.keys));

        if (c.accepted) {
            EXPECT_TRUE(messages.Texts("error").isEmpty());
            EXPECT_EQ(ReadAll(Saved("File" + QString::number(kept++) + ".deb")), kInstaller);
        } else {
            EXPECT_EQ(messages.Texts("error"), QStringList{"Error: Download failed!"});
            EXPECT_EQ(ErrorDetails(), c.reason);
            EXPECT_EQ(log, QStringList{"The installer download failed: " + c.reason + "."});
            EXPECT_TRUE(messages.Texts("confirm").isEmpty());
        }
        // The folder holds exactly one entry per accepted case, so a refused download leaves
        // neither its partial file nor an installer.
        EXPECT_EQ(FolderEntries().size(), kept) << FolderEntries().join(' ').toStdString();
    }
}

// Until it is whole the installer is written under a hidden partial name:
// an installer name never holds part of one.
TEST_F(InstallerDownload, PartialDownloadNeverHasTheInstallerName) {
    server.Serve("/setup.deb", {Answer::HeldBack, kInstaller, 200, 4096});
    QStringList during;
    messages.onModal = [&](QDialog* dialog) {
        WhileShown(dialog, [&, dialog] {
            if (ShownCount(dialog) <= 0)
                return false;
            // Taken while the body is held back, so the partial file exists but cannot be whole
            // yet.
            during = FolderEntries();
            server.Release();
            return true;
        });
    };
    messages.answers = {MessageService::Answer::No};

    Install(Installer("/setup.deb"));

    ASSERT_EQ(during.size(), 1);
    // A name starting with a dot is hidden; only FolderEntries' Hidden flag lets it be seen.
    EXPECT_TRUE(during[0].startsWith('.')) << during[0].toStdString();
    EXPECT_FALSE(during[0].startsWith("File")) << during[0].toStdString();
    EXPECT_EQ(FolderEntries(), QStringList{"File0.deb"});
    EXPECT_EQ(ReadAll(Saved("File0.deb")), kInstaller);
}

// Partial files a program that was killed left behind go when the folder
// is next used; installers and other files stay.
TEST_F(InstallerDownload, PartialFilesLeftBehindAreRemoved) {
    server.Serve("/setup.deb", {Answer::HeldBack, kInstaller, 200, 4096});
    QStringList during;
    messages.onModal = [&](QDialog* dialog) {
        WhileShown(dialog, [&, dialog] {
            if (ShownCount(dialog) <= 0)
                return false;
            during = FolderEntries();
            server.Release();
            return true;
        });
    };
    // Both Nos decline the install questions of the two downloads.
    messages.answers = {MessageService::Answer::No, MessageService::Answer::No};
    Install(Installer("/setup.deb"));
    ASSERT_EQ(during.size(), 1);
    // The hidden partial name seen in the first download, which no longer exists once that
    // download has ended.
    const QString partial = during[0];
    // As if the program had been killed mid-download: the partial file stays.
    QFile left(Saved(partial));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    // 1000 bytes of the installer are enough to leave a partial file under the same name.
    left.write(kInstaller.left(1000));
    left.close();
    // The second download is served whole and needs no release.
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});

    Install(Installer("/setup.deb"));

    // The planted partial file is gone, the first installer stays and the new one takes the next
    // number.
    EXPECT_EQ(FolderEntries(), (QStringList{"File0.deb", "File1.deb"}));
    EXPECT_EQ(ReadAll(Saved("File1.deb")), kInstaller);
}

TEST_F(InstallerDownload, MissingOrPlainAddressFailsWithoutTheWindow) {
    // An empty address, a plain http address, an ftp address, a bare file name and a file address:
    // none of them is https.
    for (const QString& address :
         {QString(), QString("http://127.0.0.1:1/setup.deb"), QString("ftp://127.0.0.1/setup"),
          QString("setup.deb"), QString("file:///etc/passwd")}) {
        SCOPED_TRACE(address.toStdString());
        messages.shown.clear();
        Install(address);
        EXPECT_EQ(messages.Texts("error"), QStringList{"Error: Download failed!"});
        // An empty address gets its own reason; any other quotes the address it refused.
        EXPECT_EQ(ErrorDetails(), address.isEmpty() ? "the update information names no installer"
                                                    : "the installer's address \"" + address +
                                                          "\" is no https address");
    }
    // Every address is refused before the window opens, before any request is sent and before the
    // folder gets an entry.
    EXPECT_TRUE(messages.windows.isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(FolderEntries().isEmpty());
}

// One way the server fails; `untrusted` sends the request to a server whose certificate the client
// does not accept, and `reason` only has to appear within the box's details.
struct DownloadFault {
    const char* name;
    Answer answer;
    bool untrusted = false;
    // What the log and the box's details say of the cause.
    QString reason;
};

class InstallerFault : public InstallerDownload,
                       public ::testing::WithParamInterface<DownloadFault> {};

// The box keeps its one text; the log and the box's details say why.
TEST_P(InstallerFault, FailsSayingWhyAndLeavesNoPartialFile) {
    // The second server is started in every instance, also when the main server is used.
    TestHttpsServer stranger(UntrustedCertificate());
    ASSERT_TRUE(stranger.Listen());
    TestHttpsServer& used = GetParam().untrusted ? stranger : server;
    used.Serve("/setup.deb", GetParam().answer);

    // With 400 ms the silent and stalling servers are given up quickly.
    Install(used.Url("/setup.deb").toString(), 400);

    EXPECT_EQ(messages.windows, QStringList{"DownloadForm"});
    EXPECT_EQ(messages.Texts("error"), QStringList{"Error: Download failed!"});
    EXPECT_TRUE(ErrorDetails().contains(GetParam().reason)) << ErrorDetails();
    // Exactly one log line, and it wraps the box's details, so the log and the box say the same
    // thing.
    ASSERT_EQ(log.size(), 1) << log.join('\n');
    EXPECT_EQ(log[0], "The installer download failed: " + ErrorDetails() + ".");
    EXPECT_TRUE(messages.Texts("confirm").isEmpty());
    EXPECT_TRUE(FolderEntries().isEmpty()) << FolderEntries().join(' ').toStdString();
}

// Each instance is named after its case. The truncated body ends at half of 300016, byte 150008.
// The silent and stalled servers are cut after 400 ms at bytes 0 and 5000. The gzip cases are
// refused for their encoding whatever length they give, the bodies without length or chunks for
// how they end, and the chunked body without its last chunk is checked only by its reason's start.
INSTANTIATE_TEST_SUITE_P(
    Server, InstallerFault,
    ::testing::Values(
        DownloadFault{
            "UntrustedCertificate", {Answer::Whole, kInstaller}, true, "certificate problem: "},
        DownloadFault{"TruncatedBody",
                      {Answer::Truncated, kInstaller},
                      false,
                      QString("connection cut at byte %1 of %2")
                          .arg(kInstaller.size() / 2)
                          .arg(kInstaller.size())},
        DownloadFault{"ConnectionReset",
                      {Answer::Reset},
                      false,
                      "connection cut at byte 0, before an answer"},
        DownloadFault{"RedirectToPlainHttp",
                      {Answer::RedirectToHttp},
                      false,
                      "the server redirected to an address that is no https address: http://"},
        DownloadFault{"NotFound", {Answer::Whole, kInstaller, 404}, false, "HTTP status 404"},
        DownloadFault{"SilentPastTheTimeout",
                      {Answer::Silent},
                      false,
                      "no data for 0.4 s: connection cut at byte 0"},
        DownloadFault{"StallsPastTheTimeout",
                      {Answer::HeldBack, kInstaller, 200, 5000},
                      false,
                      "no data for 0.4 s: connection cut at byte 5000"},
        // Bodies that end before HTTP says they end, however they are sent.
        DownloadFault{"GzipBodyCutShort",
                      EndedBy("\r\nContent-Encoding: gzip" + Length(kLargeGzip.size()),
                              kLargeGzip.left(kCut), Answer::Ending::TlsClose),
                      false, "the server sent the file encoded (gzip)"},
        DownloadFault{"GzipStreamCutWithMatchingLength",
                      EndedBy("\r\nContent-Encoding: gzip" + Length(kCut), kLargeGzip.left(kCut),
                              Answer::Ending::TlsClose),
                      false, "the server sent the file encoded (gzip)"},
        DownloadFault{"NoLengthCutWithoutTlsClose",
                      EndedBy({}, kLarge.left(kCut), Answer::Ending::CutWithoutTlsClose), false,
                      QString("the connection ended at byte %1, and with neither a length nor "
                              "chunks")
                          .arg(kCut)},
        // The network layer reports a body with neither length nor chunks as
        // ended whether or not TLS was closed properly, so such a body is
        // never taken for a whole installer, even a whole one.
        DownloadFault{"NoLengthEvenWithTlsClose", EndedBy({}, kLarge, Answer::Ending::TlsClose),
                      false,
                      QString("the connection ended at byte %1, and with neither a length nor "
                              "chunks")
                          .arg(kLarge.size())},
        DownloadFault{
            "LengthCutWithoutTlsClose",
            EndedBy(Length(kLarge.size()), kLarge.left(kCut), Answer::Ending::CutWithoutTlsClose),
            false, QString("connection cut at byte %1 of %2").arg(kCut).arg(kLarge.size())},
        DownloadFault{"ChunkedWithoutLastChunk",
                      EndedBy("\r\nTransfer-Encoding: chunked",
                              Chunked(kLarge.left(kCut), 65536, false), Answer::Ending::TlsClose),
                      false, "connection cut at byte "},
        // Asked for the file as it is, a server that encodes it anyway does
        // not send the installer.
        DownloadFault{"GzipWholeDespiteIdentity",
                      EndedBy("\r\nContent-Encoding: gzip" + Length(kLargeGzip.size()), kLargeGzip,
                              Answer::Ending::TlsClose),
                      false, "the server sent the file encoded (gzip)"}),
    [](const auto& test) { return std::string(test.param.name); });

// A well-formed way for the body to end, which must yield the whole installer.
struct BodyEnd {
    const char* name;
    Answer answer;
};

class InstallerBodyEnd : public InstallerDownload, public ::testing::WithParamInterface<BodyEnd> {};

// A body is whole when it ends as HTTP says: at the length given or at the
// last chunk.
TEST_P(InstallerBodyEnd, WholeBodyIsTheInstaller) {
    // Each instance serves the whole megabyte; only the way the body ends differs.
    server.Serve("/setup.deb", GetParam().answer);
    // The No declines the install question, so the file stays to be read.
    messages.answers = {MessageService::Answer::No};

    Install(Installer("/setup.deb"));

    EXPECT_TRUE(messages.Texts("error").isEmpty())
        << messages.Texts("error").join(' ').toStdString();
    EXPECT_EQ(messages.Texts("confirm"),
              QStringList{"Download completed successfully. Would you like to install the latest "
                          "version now?"});
    EXPECT_TRUE(ReadAll(Saved("File0.deb")) == kLarge);
    ASSERT_FALSE(server.requestHeads.isEmpty());
    // Lower-casing first makes the header's name and value match in any case; the leading "\r\n"
    // ensures it starts a header line.
    EXPECT_TRUE(server.requestHeads.last().toLower().contains("\r\naccept-encoding: identity"))
        << server.requestHeads.last().toStdString();
}

// The length given with a proper TLS close, the length given with a connection cut after the last
// byte, and chunks ending with the last chunk: each ends as HTTP says it does.
INSTANTIATE_TEST_SUITE_P(
    Server, InstallerBodyEnd,
    ::testing::Values(
        BodyEnd{"LengthGiven", EndedBy(Length(kLarge.size()), kLarge, Answer::Ending::TlsClose)},
        BodyEnd{"LengthGivenThenCutWithoutTlsClose",
                EndedBy(Length(kLarge.size()), kLarge, Answer::Ending::CutWithoutTlsClose)},
        BodyEnd{"Chunked", EndedBy("\r\nTransfer-Encoding: chunked", Chunked(kLarge, 65536, true),
                                   Answer::Ending::TlsClose)}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(InstallerDownload, TakenNamesMoveOnToTheNextCounter) {
    // The folder is made beforehand so that files can be planted in it.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile taken(Saved("File0.deb"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("someone else's");
    taken.close();
    // A planted link, dangling or not, is never written through.
    const QString victim = QDir(CacheHome()).filePath("victim");
    // File1.deb is a dangling link to "victim", which does not exist yet.
    ASSERT_TRUE(QFile::link(victim, Saved("File1.deb")));
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    messages.answers = {MessageService::Answer::No};

    Install(Installer("/setup.deb"));

    EXPECT_TRUE(messages.Texts("error").isEmpty());
    EXPECT_EQ(ReadAll(Saved("File0.deb")), "someone else's");
    // The link's target was never created, the link itself is still there and the installer took
    // File2.deb.
    EXPECT_FALSE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo(Saved("File1.deb")).isSymLink());
    EXPECT_EQ(ReadAll(Saved("File2.deb")), kInstaller);
}

TEST_F(InstallerDownload, LinkToAnExistingFileIsNotFollowed) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString victim = QDir(CacheHome()).filePath("victim");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious");
    file.close();
    // The address has no extension, so the names are File0 and File1 with none either.
    ASSERT_TRUE(QFile::link(victim, Saved("File0")));
    server.Serve("/setup", {Answer::Whole, kInstaller});
    messages.answers = {MessageService::Answer::No};

    Install(Installer("/setup"));

    EXPECT_EQ(ReadAll(victim), "precious");
    EXPECT_EQ(ReadAll(Saved("File1")), kInstaller);
}

TEST_F(InstallerDownload, FolderIsCreatedForTheOwnerOnly) {
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    messages.answers = {MessageService::Answer::No};
    Install(Installer("/setup.deb"));

    struct stat st {};
    // lstat reports the folder itself, so a link in its place would not pass for a folder.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the permission bits are compared: read, write and search for the owner, nothing for
    // anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadAll(Saved("File0.deb")), kInstaller);
}

TEST_F(InstallerDownload, FolderOpenToOthersIsClosedFirst) {
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder is first opened to everyone, 0777.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    messages.answers = {MessageService::Answer::No};
    Install(Installer("/setup.deb"));

    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadAll(Saved("File0.deb")), kInstaller);
}

TEST_F(InstallerDownload, FolderThatIsALinkIsRefused) {
    const QString elsewhere = QDir(CacheHome()).filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The folder's path is a link to a folder elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});

    Install(Installer("/setup.deb"));

    EXPECT_EQ(messages.Texts("error"), QStringList{"Error: Download failed!"});
    EXPECT_TRUE(messages.windows.isEmpty());
    // Nothing was written through the link, and the refusal came before the window opened.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(InstallerDownload, FolderOwnedBySomeoneElseIsRefused) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray path = QFile::encodeName(folder);
    // Giving the folder to another uid only works as root; -1 as group leaves the group as it is.
    if (::chown(path.constData(), ::geteuid() + 4242, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "giving the folder to another user needs root";
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});

    Install(Installer("/setup.deb"));

    EXPECT_EQ(messages.Texts("error"), QStringList{"Error: Download failed!"});
    EXPECT_TRUE(messages.windows.isEmpty());
    EXPECT_TRUE(FolderEntries().isEmpty());
}

TEST_F(InstallerDownload, CannotLaunchIsReportedAndTheProgramGoesOn) {
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    // Every open is reported as failed.
    ShellCapture shell(false);
    // No answer is scripted, and the test expects the saved installer to be opened once all the
    // same.
    Install(Installer("/setup.deb"));

    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile(Saved("File0.deb"))});
    EXPECT_EQ(messages.Texts("error"), QStringList{"Error: Cannot launch the installer!"});
}

// Run as root under pkexec, the installer is saved for the user who started
// the program: in that user's cache folder, as that user's file. The user
// is the real unprivileged "nobody" with a home of the test's own.
class InstallerForInvokingUser : public InstallerDownload {
  protected:
    // The root check comes before the base set-up, so a test that cannot run prepares nothing.
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "saving a file for another user needs root";
        InstallerDownload::SetUp();
        if (IsSkipped())
            return;
        // The real unprivileged user, whose uid and gid the files must carry.
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_TRUE(m_homes.isValid());
        // The home is left empty here and set by NewHome.
        user = {nobody->pw_uid, nobody->pw_gid, QString()};
        ASSERT_NO_FATAL_FAILURE(NewHome("home"));
        // The lookup knows only this user's uid; any other uid is unknown to it.
        host::SetUserLookup(
            [this](uint uid) { return uid == user.uid ? std::optional(user) : std::nullopt; });
        // PKEXEC_UID names the user for the whole fixture's lifetime.
        m_invoker.emplace("PKEXEC_UID", QByteArray::number(user.uid));
    }
    void TearDown() override { host::SetUserLookup(nullptr); }

    // A fresh home of the user's, for the next download.
    void NewHome(const QString& name) {
        // Each home lies in the temporary folder and belongs to the user; the cache folder under
        // it is not made here.
        user.home = m_homes.filePath(name);
        ASSERT_TRUE(QDir().mkpath(user.home));
        ASSERT_TRUE(GiveToUser(user.home));
        userFolder = user.home + "/.cache/" + QCoreApplication::applicationName();
    }
    bool GiveToUser(const QString& path) const {
        // lchown changes a link itself and never its target.
        return ::lchown(QFile::encodeName(path).constData(), user.uid, user.gid) == 0;
    }
    // A folder outside the home that the user's links may point at.
    QString Elsewhere(const QString& name) const {
        // Made by root outside every home, so it is root's; the result of mkpath is not checked.
        const QString path = m_homes.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    static struct stat Stat(const QString& path) {
        // lstat, so a link is described as a link; when lstat fails the record stays all zeros.
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return st;
    }
    QString InUserFolder(const QString& name) const { return userFolder + u'/' + name; }
    QStringList UserFolderEntries() const {
        return QDir(userFolder)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    void ExpectOwnedByUser(const QString& path, mode_t type) const {
        const struct stat st = Stat(path);
        // Only the file-type bits are compared, S_IFREG for a file and S_IFDIR for a folder, so a
        // link in its place fails.
        EXPECT_EQ(st.st_mode & S_IFMT, type) << path.toStdString();
        EXPECT_EQ(st.st_uid, user.uid) << path.toStdString();
        EXPECT_EQ(st.st_gid, user.gid) << path.toStdString();
    }

    host::InvokingUser user;
    QString userFolder;

  private:
    // Holds every home and every folder made by Elsewhere.
    QTemporaryDir m_homes;
    std::optional<ScopedEnv> m_invoker;
};

TEST_F(InstallerForInvokingUser, SavedInTheUsersCacheFolderAsTheUsersFile) {
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    // Yes accepts the install question, so the shell is asked to open the user's copy.
    messages.answers = {MessageService::Answer::Yes};
    ShellCapture shell;

    Install(Installer("/setup.deb"));

    EXPECT_TRUE(messages.Texts("error").isEmpty());
    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile(InUserFolder("File0.deb"))});
    EXPECT_EQ(ReadAll(InUserFolder("File0.deb")), kInstaller);
    ExpectOwnedByUser(InUserFolder("File0.deb"), S_IFREG);
    // The .cache folder the download made in the home belongs to the user as well.
    ExpectOwnedByUser(user.home + "/.cache", S_IFDIR);
    ExpectOwnedByUser(userFolder, S_IFDIR);
    EXPECT_EQ(Stat(userFolder).st_mode & 0777, 0700u);
    // Root's own cache folder, the fixture's `folder`, was never created.
    EXPECT_FALSE(QFileInfo::exists(folder)) << "root's own cache folder was used";
}

TEST_F(InstallerForInvokingUser, UsersFolderOpenToOthersIsClosedFirst) {
    ASSERT_TRUE(QDir().mkpath(userFolder));
    // Folders the user owns, with the app folder then opened to everyone.
    ASSERT_TRUE(GiveToUser(user.home + "/.cache") && GiveToUser(userFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(userFolder).constData(), 0777), 0);
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    messages.answers = {MessageService::Answer::No};

    Install(Installer("/setup.deb"));

    EXPECT_TRUE(messages.Texts("error").isEmpty());
    EXPECT_EQ(Stat(userFolder).st_mode & 0777, 0700u);
    EXPECT_EQ(ReadAll(InUserFolder("File0.deb")), kInstaller);
    ExpectOwnedByUser(InUserFolder("File0.deb"), S_IFREG);
}

// Links the user planted in the folder lead root nowhere: a link to a file
// of root's and a dangling link are both passed over.
TEST_F(InstallerForInvokingUser, PlantedLinksAreNotFollowed) {
    ASSERT_TRUE(QDir().mkpath(userFolder));
    ASSERT_TRUE(GiveToUser(user.home + "/.cache") && GiveToUser(userFolder));
    // A file of root's, outside the home, holding "precious".
    const QString victim = QDir(Elsewhere("root")).filePath("victim");
    QFile precious(victim);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("precious");
    precious.close();
    const QString created = QDir(Elsewhere("root")).filePath("created");
    // File0.deb points at root's file, File1.deb at a path that does not exist; both links are
    // given to the user.
    ASSERT_TRUE(QFile::link(victim, InUserFolder("File0.deb")));
    ASSERT_TRUE(QFile::link(created, InUserFolder("File1.deb")));
    ASSERT_TRUE(GiveToUser(InUserFolder("File0.deb")) && GiveToUser(InUserFolder("File1.deb")));
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    messages.answers = {MessageService::Answer::No};

    Install(Installer("/setup.deb"));

    EXPECT_TRUE(messages.Texts("error").isEmpty());
    EXPECT_EQ(ReadAll(victim), "precious");
    // Still owned by root, uid 0: neither written through the link nor given to the user.
    EXPECT_EQ(Stat(victim).st_uid, 0u);
    EXPECT_FALSE(QFileInfo::exists(created));
    EXPECT_EQ(ReadAll(InUserFolder("File2.deb")), kInstaller);
    ExpectOwnedByUser(InUserFolder("File2.deb"), S_IFREG);
}

TEST_F(InstallerForInvokingUser, FailedDownloadLeavesNothingInTheUsersFolder) {
    server.Serve("/setup.deb", {Answer::Truncated, kInstaller});

    // The truncated body fails the download, with the short timeout.
    Install(Installer("/setup.deb"), 400);

    EXPECT_EQ(messages.Texts("error"), QStringList{"Error: Download failed!"});
    EXPECT_TRUE(UserFolderEntries().isEmpty()) << UserFolderEntries().join(' ').toStdString();
}

// Whatever the user's home holds on the way, root neither writes through
// it nor falls back to a folder of its own; an invoker that cannot be
// looked up gets nothing.
TEST_F(InstallerForInvokingUser, FolderTheUserCannotOwnIsRefused) {
    // Made by root outside the home; no case may put anything in it.
    const QString elsewhere = Elsewhere("elsewhere");
    struct Case {
        const char* name;
        std::function<bool()> prepare;
    };
    // Each preparation returns whether it worked. Creating a folder as root leaves it root's,
    // which is how the two "OwnedByRoot" cases arise. The last two set PKEXEC_UID to a value the
    // lookup does not answer for.
    const std::vector<Case> cases = {
        {"CacheIsALink", [&] { return QFile::link(elsewhere, user.home + "/.cache"); }},
        {"CacheOwnedByRoot", [&] { return QDir().mkpath(user.home + "/.cache"); }},
        {"FolderIsALink",
         [&] {
             return QDir().mkpath(user.home + "/.cache") && GiveToUser(user.home + "/.cache") &&
                    QFile::link(elsewhere, userFolder);
         }},
        {"FolderOwnedByRoot",
         [&] { return QDir().mkpath(userFolder) && GiveToUser(user.home + "/.cache"); }},
        {"HomeOwnedByRoot",
         [&] { return ::lchown(QFile::encodeName(user.home).constData(), 0, 0) == 0; }},
        {"UnknownInvoker", [&] { return qputenv("PKEXEC_UID", "4242"); }},
        {"InvokerNotANumber", [&] { return qputenv("PKEXEC_UID", "nobody"); }},
    };
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh home, so what one case leaves does not affect the next.
        ASSERT_NO_FATAL_FAILURE(NewHome(c.name));
        // The invoker is set back to the user's uid before each case, since the last two cases
        // change it.
        qputenv("PKEXEC_UID", QByteArray::number(user.uid));
        ASSERT_TRUE(c.prepare());
        messages.shown.clear();

        Install(Installer("/setup.deb"));

        EXPECT_EQ(messages.Texts("error"), QStringList{"Error: Download failed!"});
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(folder)) << "root's own cache folder was used";
        EXPECT_FALSE(QFileInfo::exists(InUserFolder("File0.deb")));
    }
    // All cases were refused before the window opened and before any request was sent.
    EXPECT_TRUE(messages.windows.isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());
}

// The whole road from the check to the installer's start, in the running
// application's event loop, which the start of the installer ends.
TEST_F(UpdateTest, AcceptedUpgradeStartsTheInstallerAndEndsTheProgram) {
    server.Serve("/setup.deb", {Answer::Whole, kInstaller});
    // The update information announces a newer version and names the served installer as its file.
    server.Serve("/vorlik.inf",
                 {Answer::Whole, "[update]\nnewversion=1.1\nfile=" +
                                     server.Url("/setup.deb").toString().toUtf8() + "\n"});
    messages.upgrade = true;
    ShellCapture shell;
    bool checkEnded = false;
    // A zero-time timer runs the check once exec has started, inside the event loop that the
    // installer's start must end.
    QTimer::singleShot(0, qApp, [&] {
        RunCheck("/vorlik.inf");
        checkEnded = true;
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
    // The guard ends the loop after 20 s if nothing else does.
    guard.start(20000);

    QApplication::exec();

    // The guard is single-shot, so it is no longer active once it has fired; active means
    // something else ended the loop.
    EXPECT_TRUE(guard.isActive()) << "the program was not asked to end";
    EXPECT_TRUE(checkEnded);
    const QString saved =
        QDir(CacheHome()).filePath(QCoreApplication::applicationName() + "/File0.deb");
    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile(saved)});
    EXPECT_EQ(ReadAll(saved), kInstaller);
    // The check, the new-version and the download window, in that order.
    EXPECT_EQ(messages.windows, (QStringList{"CheckUpdateForm", "NewVersionForm", "DownloadForm"}));
    EXPECT_TRUE(messages.Texts("error").isEmpty());
    EXPECT_TRUE(TempEntries().isEmpty());
}

// A request to end the program during the download ends it through its
// event loops: the partial installer and the check's temporary files are
// removed on the way out, and the signal's own handling comes back after.
TEST_F(UpdateTest, TerminationDuringTheDownloadLeavesNothingBehind) {
    // The SIGTERM handling before the test, compared with what is in place afterwards.
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
    server.Serve("/whatsnew.txt", {Answer::Whole, "news"});
    server.Serve("/setup.deb", {Answer::HeldBack, kInstaller, 200, 4096});
    server.Serve("/vorlik.inf",
                 {Answer::Whole,
                  "[update]\nnewversion=1.1\nfile=" + server.Url("/setup.deb").toString().toUtf8() +
                      "\n[whatsnew]\nfile=" + server.Url("/whatsnew.txt").toString().toUtf8() +
                      "\n"});
    messages.upgrade = true;
    const QString folder = QDir(CacheHome()).filePath(QCoreApplication::applicationName());
    QStringList during;
    messages.onModal = [&](QDialog* dialog) {
        if (dialog->objectName() != "DownloadForm")
            return;
        WhileShown(dialog, [&, dialog] {
            if (ShownCount(dialog) <= 0)
                return false;
            // Once bytes are counted, the installer folder's files, hidden ones included, and the
            // temporary entries are noted, then the process sends SIGTERM to itself.
            during = QDir(folder).entryList(QDir::Files | QDir::Hidden) + TempEntries();
            ::kill(::getpid(), SIGTERM);
            return true;
        });
    };
    ShellCapture shell;
    QTimer::singleShot(0, qApp, [&] { RunCheck("/vorlik.inf"); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
    guard.start(20000);

    const int status = QApplication::exec();

    EXPECT_TRUE(guard.isActive()) << "the program did not end";
    // 128 plus the signal's number; for SIGTERM, 15, that is 143.
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(during.size(), 2) << during.join(' ').toStdString(); // partial installer, information
    // The hidden partial installer was removed on the way out.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString();
    EXPECT_TRUE(shell.opened.isEmpty());
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The application quitting during the download (as when the session ends)
// ends it without the abort question, and leaves nothing behind either.
TEST_F(UpdateTest, QuitDuringTheDownloadAsksNothingAndLeavesNothing) {
    server.Serve("/setup.deb", {Answer::HeldBack, kInstaller, 200, 4096});
    server.Serve("/vorlik.inf",
                 {Answer::Whole, "[update]\nnewversion=1.1\nfile=" +
                                     server.Url("/setup.deb").toString().toUtf8() + "\n"});
    // Set exactly as in the other runs through the whole road.
    messages.upgrade = true;
    const QString folder = QDir(CacheHome()).filePath(QCoreApplication::applicationName());
    bool downloading = false;
    // Only the download window is acted on; the windows before it pass.
    messages.onModal = [&](QDialog* dialog) {
        if (dialog->objectName() != "DownloadForm")
            return;
        WhileShown(dialog, [&, dialog] {
            if (ShownCount(dialog) <= 0)
                return false;
            // Marks that the quit came while the download was running, not before it.
            downloading = true;
            QCoreApplication::quit();
            return true;
        });
    };
    ShellCapture shell;
    QTimer::singleShot(0, qApp, [&] { RunCheck("/vorlik.inf"); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
    guard.start(20000);

    QApplication::exec();

    EXPECT_TRUE(guard.isActive()) << "the program did not end";
    EXPECT_TRUE(downloading);
    // No abort question and no install question was asked during the quit.
    EXPECT_TRUE(messages.Texts("confirm").isEmpty())
        << messages.Texts("confirm").join(' ').toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString();
    EXPECT_TRUE(shell.opened.isEmpty());
}
