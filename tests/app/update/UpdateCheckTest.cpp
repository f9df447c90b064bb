// The update check: what it shows for the information a server gives, and
// that every fault of the server ends it silently, leaving nothing behind.
#include "IniFile.h"
#include "UpdateFixture.h"

#include <QElapsedTimer>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QTest>

using namespace updatetest;

namespace {

// Holds characters beyond ASCII, a newline and quotes. Each encoding case must therefore carry the
// text through unchanged.
const QString kWhatsNewText = QStringLiteral("Größere Abbilder – schneller\nÄnderungen: ★ \"neu\"");

// Lines end in CRLF. The [whatsnew] section is written only when an address is given, so
// InfoFile(v) alone has no what's-new entry.
QByteArray InfoFile(const QString& newVersion, const QString& whatsNewUrl = {}) {
    QString text = "[update]\r\nnewversion=" + newVersion + "\r\n";
    if (!whatsNewUrl.isEmpty())
        text += "[whatsnew]\r\nfile=" + whatsNewUrl + "\r\n";
    return text.toUtf8();
}

// With withMark, a byte-order mark comes before the encoded text; the default flag writes none.
QByteArray Encoded(const QString& text, QStringConverter::Encoding encoding, bool withMark) {
    QStringEncoder encoder(encoding, withMark ? QStringConverter::Flag::WriteBom
                                              : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

} // namespace

// `name` becomes the suffix of each instantiated test's name through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct WhatsNewCase {
    const char* name;
    QStringConverter::Encoding encoding;
    bool withMark;
};

class WhatsNewEncoding : public UpdateTest, public ::testing::WithParamInterface<WhatsNewCase> {};

TEST_P(WhatsNewEncoding, NewerVersionShowsItsNumberAndTheText) {
    server.Serve("/whatsnew.txt",
                 {Answer::Whole, Encoded(kWhatsNewText, GetParam().encoding, GetParam().withMark)});
    server.Serve("/vorlik.inf",
                 {Answer::Whole, InfoFile("2,0,0,0", server.Url("/whatsnew.txt").toString())});

    RunCheck("/vorlik.inf");

    // The windows list holds the class names of the windows in the order they were opened.
    EXPECT_EQ(messages.windows, (QStringList{"CheckUpdateForm", "NewVersionForm"}));
    EXPECT_EQ(messages.newVersionPrompt,
              "<B>A new version(2.0.0.0) is available. Please find the what's new information "
              "below:</B>");
    EXPECT_EQ(messages.whatsNew, kWhatsNewText);
    EXPECT_TRUE(messages.shown.isEmpty()) << "declining the upgrade shows nothing more";
    // Exactly two requests are made, the information file first and then the text it names.
    EXPECT_EQ(server.requests, (QStringList{"/vorlik.inf", "/whatsnew.txt"}));
    // Lists whatever the check left in the temporary directory, so a failure names the leftover
    // files.
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WhatsNewEncoding,
    ::testing::Values(WhatsNewCase{"Utf8WithMark", QStringConverter::Utf8, true},
                      WhatsNewCase{"Utf16LittleEndianWithMark", QStringConverter::Utf16LE, true},
                      WhatsNewCase{"Utf16BigEndianWithMark", QStringConverter::Utf16BE, true},
                      WhatsNewCase{"SystemEncodingWithoutMark", QStringConverter::System, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Four sources each give the fallback text: no address, an empty body, an unregistered path that
// the server answers with a 404, and a body cut in half.
TEST_F(UpdateTest, MissingWhatsNewSaysThereIsNone) {
    server.Serve("/empty.txt", {Answer::Whole, QByteArray()});
    server.Serve("/cut.txt", {Answer::Truncated, "half of this text goes missing"});
    const QStringList sources = {QString(), server.Url("/empty.txt").toString(),
                                 server.Url("/absent.txt").toString(),
                                 server.Url("/cut.txt").toString()};
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        server.Serve("/vorlik.inf", {Answer::Whole, InfoFile("1.0.0.1", source)});
        // Cleared so that the check in each pass sees only the text set by that pass.
        messages.whatsNew.clear();

        RunCheck("/vorlik.inf");

        EXPECT_EQ(messages.newVersionPrompt,
                  "<B>A new version(1.0.0.1) is available. Please find the what's new "
                  "information below:</B>");
        EXPECT_EQ(messages.whatsNew, "Sorry but no what's new information available!");
        EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString();
    }
}

// A what's-new text past the size cap is information all the same: its
// first part is shown, with a line that it goes on.
TEST_F(UpdateTest, LongWhatsNewShowsItsFirstPart) {
    // Builds more than 1,600,000 bytes of ASCII lines, past the 1 << 20 byte cap. Latin-1 decoding
    // of the first 1 << 20 bytes is then the expected shown part.
    QByteArray text;
    for (int line = 0; text.size() < 1600000; ++line)
        text += "Change " + QByteArray::number(line) + ": faster and safer\n";
    server.Serve("/whatsnew.txt", {Answer::Whole, text});
    server.Serve("/vorlik.inf",
                 {Answer::Whole, InfoFile("1.0.0.1", server.Url("/whatsnew.txt").toString())});

    RunCheck("/vorlik.inf");

    const QString cutLine =
        "[The what's new information goes on; only its first 1.00 MB is shown.]";
    ASSERT_TRUE(messages.whatsNew.endsWith(u'\n' + cutLine))
        << messages.whatsNew.right(200).toStdString();
    // chopped removes the cut line and the newline before it.
    EXPECT_EQ(messages.whatsNew.chopped(cutLine.size() + 1),
              QString::fromLatin1(text.left(1 << 20)));
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString();
}

// A version with more after its number would be offered as that number,
// with the rest shown beside it: it is refused, with a line in the log
// that shows its start only.
TEST_F(UpdateTest, VersionThatIsNoPlainNumberIsRefusedWithALogLine) {
    // "2.0" plus the 10 characters of the markup plus 2987 nines make 3000 characters. The
    // assertion checks this count.
    const QString big = "2.0<b>BIG</b>" + QString(2987, u'9');
    ASSERT_EQ(big.size(), 3000);
    const QString refused[] = {big,
                               "3,1 <a href='x'>x</a>",
                               "2.0 beta",
                               "2.0-rc1",
                               "1.x.3",
                               "2.0" + QString(3000, u'0'),
                               QString("1.").repeated(1500),
                               "\u0662.0"};
    for (const QString& version : refused) {
        SCOPED_TRACE(version.left(40).toStdString());
        server.Serve("/vorlik.inf", {Answer::Whole, InfoFile(version)});
        // Cleared each pass so that the size check counts only this run's line.
        log.clear();

        RunCheck("/vorlik.inf");

        EXPECT_FALSE(messages.windows.contains("NewVersionForm"));
        ASSERT_EQ(log.size(), 1) << log.join('\n');
        // Versions over 80 characters are logged as their first 79 characters plus an ellipsis:
        // the 3000-character `big` becomes 80 characters.
        const QString shown = version.size() <= 80 ? version : version.left(79) + QChar(0x2026);
        EXPECT_EQ(log[0], "The update information announces the version \"" + shown +
                              "\", which is no plain version number: no upgrade is offered.");
    }
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(TempEntries().isEmpty());
}

// Plain numbers as the reading takes them are offered; the program runs as
// version 1.0.0.0.
TEST_F(UpdateTest, PlainVersionIsOffered) {
    const char* offered[] = {"2,0,0,0", "1.2", "1.2.3.4.5", " 3, 4", "1..2", "65535.65535"};
    for (const char* version : offered) {
        SCOPED_TRACE(version);
        server.Serve("/vorlik.inf", {Answer::Whole, InfoFile(version)});
        // Cleared so that the contains check sees only this pass's windows.
        messages.windows.clear();

        RunCheck("/vorlik.inf");

        EXPECT_TRUE(messages.windows.contains("NewVersionForm"));
    }
    // An accepted version writes no log line.
    EXPECT_TRUE(log.isEmpty()) << log.join('\n');
}

TEST_F(UpdateTest, NothingIsShownWithoutANewerVersion) {
    // The program runs as version 1.0.0.0.
    const char* versions[] = {"1.0.0.0", "1,0", "0.9.9.9", "", "abc", "0.0.0.0", "65536"};
    // None of these is newer than 1.0.0.0. "65536", "abc" and "" all parse to 0.
    for (const char* version : versions) {
        SCOPED_TRACE(version);
        server.Serve("/vorlik.inf", {Answer::Whole, InfoFile(version)});
        RunCheck("/vorlik.inf");
    }
    // A newversion key outside the [update] section is not read.
    server.Serve("/vorlik.inf", {Answer::Whole, "[other]\nnewversion=9.0\n"});
    RunCheck("/vorlik.inf");

    EXPECT_FALSE(messages.windows.contains("NewVersionForm"))
        << messages.windows.join(' ').toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());
    // Eight requests: one information file for each of the seven versions and one for the [other]
    // file. No download follows any of them.
    EXPECT_EQ(server.requests.size(), 8);
    EXPECT_TRUE(TempEntries().isEmpty());
}

TEST_F(UpdateTest, ProgramWithoutVersionNeverSeesANewerOne) {
    server.Serve("/vorlik.inf", {Answer::Whole, InfoFile("99.0.0.0")});
    TCheckUpdateForm form(nullptr, messages, server.Url("/vorlik.inf"));
    QTemporaryFile unversioned;
    ASSERT_TRUE(unversioned.open());
    form.WebUpdate()->SetProgramFile(unversioned.fileName());
    messages.ShowModal(&form);

    EXPECT_EQ(server.requests, QStringList{"/vorlik.inf"});
    EXPECT_EQ(messages.windows, QStringList{"CheckUpdateForm"});
}

// Each way a server can fail the information file: the check window closes
// by itself, nothing is shown, and no temporary file stays.
struct FaultCase {
    // `untrusted` picks the server whose certificate the client does not trust.
    const char* name;
    Answer answer;
    bool untrusted = false;
};

class InformationFault : public UpdateTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(InformationFault, EndsTheCheckSilently) {
    // Made in every case but used only when `untrusted` is set.
    TestHttpsServer stranger(UntrustedCertificate());
    ASSERT_TRUE(stranger.Listen());
    TestHttpsServer& used = GetParam().untrusted ? stranger : server;
    used.Serve("/vorlik.inf", GetParam().answer);

    TCheckUpdateForm form(nullptr, messages, used.Url("/vorlik.inf"));
    // 400 ms keeps the Silent and HeldBack cases short. The held-back rest is never released in
    // this test.
    form.WebUpdate()->SetTimeout(400);
    messages.ShowModal(&form);

    // The form closes itself with kModalClose, without any user action.
    EXPECT_EQ(form.result(), TCheckUpdateForm::kModalClose);
    EXPECT_EQ(messages.windows, QStringList{"CheckUpdateForm"});
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(TempEntries().isEmpty()) << TempEntries().join(' ').toStdString();
}

// TruncatedBody pads a 30-byte information file with 64 spaces. The 47 bytes sent therefore hold
// the whole file, and only the length shows the fault. BinaryGarbage passes its length, 14, so the
// bytes after the embedded \x00 are kept.
INSTANTIATE_TEST_SUITE_P(
    Server, InformationFault,
    ::testing::Values(
        FaultCase{"UntrustedCertificate", {Answer::Whole, InfoFile("9.0.0.0")}, true},
        FaultCase{
            "TruncatedBody", {Answer::Truncated, InfoFile("9.0.0.0") + QByteArray(64, ' ')}, false},
        FaultCase{"ConnectionReset", {Answer::Reset}, false},
        FaultCase{"RedirectToPlainHttp", {Answer::RedirectToHttp}, false},
        FaultCase{"NotFound", {Answer::Whole, InfoFile("9.0.0.0"), 404}, false},
        FaultCase{"ServerError", {Answer::Whole, InfoFile("9.0.0.0"), 500}, false},
        FaultCase{"SilentPastTheTimeout", {Answer::Silent}, false},
        FaultCase{
            "HeldBackPastTheTimeout", {Answer::HeldBack, InfoFile("9.0.0.0"), 200, 10}, false},
        FaultCase{
            "Oversized", {Answer::Whole, InfoFile("9.0.0.0") + QByteArray(2 << 20, ';')}, false},
        FaultCase{"BinaryGarbage",
                  {Answer::Whole, QByteArray("\x00\xff\xfe[update\x00]=\x01", 14)},
                  false}),
    [](const auto& test) { return std::string(test.param.name); });

// A 10 ms poll clicks Close once the server has seen the request, while the Silent answer would
// otherwise hold the check until its timeout.
TEST_F(UpdateTest, ClosingTheWindowCancelsASlowCheck) {
    server.Serve("/vorlik.inf", {Answer::Silent});
    TCheckUpdateForm form(nullptr, messages, server.Url("/vorlik.inf"));
    messages.onModal = [&](QDialog* dialog) {
        auto* close = dialog->findChild<QPushButton*>("btnClose");
        // Closed once the request is on its way, long before the 30 s pass.
        auto* poll = new QTimer(dialog);
        QObject::connect(poll, &QTimer::timeout, dialog, [this, close, poll] {
            if (!server.requests.isEmpty()) {
                poll->stop();
                close->click();
            }
        });
        poll->start(10);
    };
    QElapsedTimer clock;
    clock.start();
    messages.ShowModal(&form);

    // Finishing under the default timeout, with that timeout left unchanged, shows that Close
    // ended the check rather than a timer.
    EXPECT_LT(clock.elapsed(), TWebUpdate::kDefaultTimeoutMsecs);
    EXPECT_EQ(form.WebUpdate()->Timeout(), TWebUpdate::kDefaultTimeoutMsecs);
    EXPECT_EQ(form.result(), TCheckUpdateForm::kModalClose);
    EXPECT_EQ(messages.windows, QStringList{"CheckUpdateForm"});
    // Waits so that any reply handled after the close would still reach messages.shown.
    QTest::qWait(50);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(TempEntries().isEmpty());
}

TEST_F(UpdateTest, WindowShowsTheWaitTextWhileChecking) {
    server.Serve("/vorlik.inf", {Answer::Whole, InfoFile("1.0.0.0")});
    TCheckUpdateForm form(nullptr, messages, server.Url("/vorlik.inf"));
    QString shownText;
    bool visible = false;
    messages.onModal = [&](QDialog* dialog) {
        // The zero timer fires once the dialog's modal loop is running, while the check is still
        // pending, so the label is read mid-check.
        QTimer::singleShot(0, dialog, [&, dialog] {
            shownText = dialog->findChild<QLabel*>("labMsg")->text();
            visible = dialog->isVisible();
        });
    };
    messages.ShowModal(&form);
    EXPECT_TRUE(visible);
    EXPECT_EQ(shownText, "Check for product updates. Please wait ...");
    EXPECT_EQ(form.windowTitle(), "Check for Update...");
    // The form is hidden again once ShowModal has returned.
    EXPECT_FALSE(form.isVisible());
}

struct VersionCase {
    const char* text;
    uint64_t expected;
};

// Up to four 16-bit fields are packed with the first in the highest bits. Fields past the fourth
// are dropped, as in "1.2.3.4.5". A non-number counts as 0 ("1.x.3"), while an empty field is
// skipped ("1..2").
TEST(ParseVersion, ReadsUpToFourSixteenBitFields) {
    const VersionCase cases[] = {{"2,0,0,0", 0x0002'0000'0000'0000},
                                 {"1.2", 0x0001'0002'0000'0000},
                                 {"1.2.3.4.5", 0x0001'0002'0003'0004},
                                 {"65536", 0},
                                 {"65537.1", 0x0001'0001'0000'0000},
                                 {"1..2", 0x0001'0002'0000'0000},
                                 {" 3, 4", 0x0003'0004'0000'0000},
                                 {"1.x.3", 0x0001'0000'0003'0000},
                                 {"", 0},
                                 {"abc", 0},
                                 {"65535.65535.65535.65535", 0xFFFF'FFFF'FFFF'FFFF},
                                 {"99999999999", 0},
                                 // Blanks after a number make it none; blanks before are skipped.
                                 {"2 .0", 0},
                                 {"2. 0", 0x0002'0000'0000'0000},
                                 {"1.2 .3", 0x0001'0000'0003'0000}};
    for (const VersionCase& c : cases)
        EXPECT_EQ(TWebUpdate::ParseVersion(c.text), c.expected) << c.text;
}

TEST(ParseVersion, RunningProgramHasItsBuiltVersion) {
    // The running test binary must report the version it was built with, and a missing file
    // reports 0.
    EXPECT_EQ(TWebUpdate::GetFileVersion(QCoreApplication::applicationFilePath()),
              TWebUpdate::ParseVersion(TOLVANE_EXPECTED_VERSION));
    EXPECT_EQ(TWebUpdate::GetFileVersion(QDir::temp().filePath("no-such-program")), 0u);
}

// Sections and keys match regardless of case, and values are trimmed. The first NewVersion wins
// over the later newversion=3.0. A ';' inside a value is kept.
TEST(IniFile, ReadsAsTheSystemProfileFunctionsDo) {
    const TIniFile ini =
        TIniFile::FromText("; comment\n[Update]\nNewVersion = 2,0,0,0 \nfile=https://h/a?b=c;d\n"
                           "newversion=3.0\n[whatsnew]\r\nfile=\r\n");
    EXPECT_EQ(ini.ReadString("update", "newversion"), "2,0,0,0");
    EXPECT_EQ(ini.ReadString("UPDATE", "FILE"), "https://h/a?b=c;d");
    EXPECT_EQ(ini.ReadString("whatsnew", "file"), "");
    EXPECT_EQ(ini.ReadString("whatsnew", "missing", "default"), "default");
    EXPECT_EQ(ini.ReadString("nowhere", "file"), "");
}

// Quotes are removed only when the value has at least two characters and starts and ends with the
// same quote. "open", "mixed" and "one" keep theirs.
TEST(IniFile, ValuesInMatchingQuotesLoseTheirQuotes) {
    const TIniFile ini = TIniFile::FromText(
        "[update]\nnewversion=\"2.0\"\nfile = 'https://h/setup.deb' \nempty=\"\"\n"
        "open=\"2.0\nmixed=\"2.0'\ninner=a \"b\" c\none=\"\n");
    EXPECT_EQ(ini.ReadString("update", "newversion"), "2.0");
    EXPECT_EQ(ini.ReadString("update", "file"), "https://h/setup.deb");
    EXPECT_EQ(ini.ReadString("update", "empty"), "");
    EXPECT_EQ(ini.ReadString("update", "open"), "\"2.0");
    EXPECT_EQ(ini.ReadString("update", "mixed"), "\"2.0'");
    EXPECT_EQ(ini.ReadString("update", "inner"), "a \"b\" c");
    EXPECT_EQ(ini.ReadString("update", "one"), "\"");
}

// A server that quotes its values is read as the profile reader reads it.
TEST_F(UpdateTest, QuotedVersionAndAddressAreRead) {
    server.Serve("/whatsnew.txt", {Answer::Whole, "quoted"});
    // toEncoded gives the address as bytes, so it joins the QByteArray body directly.
    server.Serve("/vorlik.inf",
                 {Answer::Whole, "[update]\nnewversion=\"2,0\"\n[whatsnew]\nfile=\"" +
                                     server.Url("/whatsnew.txt").toEncoded() + "\"\n"});

    RunCheck("/vorlik.inf");

    // The quoted "2,0" is offered, shown as 2.0.
    EXPECT_EQ(messages.newVersionPrompt,
              "<B>A new version(2.0) is available. Please find the what's new information "
              "below:</B>");
    EXPECT_EQ(messages.whatsNew, "quoted");
}
