// The Clone page of the real main window: the checks and questions before
// a run, the hand-off of the engine's messages, the log and its saving, the
// settings and the command line. Runs on real devices are in linux/.
#include "CloneWindowFixture.h"

#include "JobMessage.h"
#include "JobOutcome.h"
#include "LogText.h"
#include "PellinMainThread.h"
#include "SettingsStore.h"
#include "vorlik/Vorlik.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMetaObject>
#include <QProgressBar>
#include <QSpinBox>
#include <atomic>
#include <thread>

namespace {

using Answer = MessageService::Answer;

TEST_F(CloneWindow, RefusesToStartWithoutSourceOrOutput) {
    Click("btnRepair");
    SetSource("Hard disk 99");
    Click("btnRepair");
    EXPECT_EQ(messages.Texts("information"),
              (QStringList{"Please select drive or disk to be cloned!",
                           "Please input the output image file name!"}));
    EXPECT_TRUE(form->LogLines().isEmpty());
}

struct DeclinedCase {
    const char* name;
    const char* output; // relative to the test folder
    bool outputExists;
    QString question;
    bool noByDefault; // Yes overwrites a file: Enter alone must not
    friend void PrintTo(const DeclinedCase& c, std::ostream* out) { *out << c.name; }
};

class DeclinedWarning : public CloneWindow, public ::testing::WithParamInterface<DeclinedCase> {};

TEST_P(DeclinedWarning, LogsTheHeaderAndOneAbortLine) {
    const DeclinedCase& c = GetParam();
    // Path puts a relative name under the test folder, so each case writes only there and starts
    // from an empty folder.
    const QString output = Path(c.output);
    if (c.outputExists)
        WriteFile(output, "old");
    SetSource("Hard disk 99");
    SetOutput(output);
    // One answer for the one question each case asks. The case then checks that declining logs the
    // header and stops the run.
    messages.answers = {Answer::No};

    Click("btnRepair");

    // The question's %1 gets only the file name, not the whole path, although the log line below
    // shows the full path.
    EXPECT_EQ(messages.Texts("confirm"), QStringList{c.question.arg(QFileInfo(output).fileName())});
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.first().noByDefault, c.noByDefault);
    // The header is logged before the question is asked, so declining leaves the whole header and
    // then exactly one abort line. The made-up drive name reports a total size of 0 bytes.
    EXPECT_EQ(form->LogLines(),
              (QStringList{"Start cloning process ...", kSeparatorLine,
                           "Drive or disk to be cloned: 'Hard disk 99'; Total size: 0 bytes",
                           "Output image file as: '" + output + "'",
                           "Only the used areas of known file systems: off; every byte is copied.",
                           kSeparatorLine, "Abort cloning 'Hard disk 99'."}));
    // After the abort, the button is back to its start label and the output field can be edited
    // again, so a second run can be set up.
    EXPECT_EQ(Child<QPushButton>("btnRepair")->text(), "&Start Cloning");
    EXPECT_TRUE(Child<QLineEdit>("txtDstFile")->isEnabled());
}

// A new file with the extension ".bin" gets Warning 2 with Yes as the default. An existing ".img"
// file gets Warning 1, where No is the default. The lambda names each case by its name field, for
// example ".../InvalidExtension".
INSTANTIATE_TEST_SUITE_P(
    Warnings, DeclinedWarning,
    ::testing::Values(
        DeclinedCase{"InvalidExtension", "image.bin", false,
                     "Warning 2: Extension of destination file '%1' is invalid! Still proceed?",
                     false},
        DeclinedCase{"ExistingFile", "image.img", true,
                     "Warning 1: A file named '%1' already exists. Overwrite it?", true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Three missing folder levels give one question, which names the deepest folder, and one Yes
// creates the whole chain.
TEST_F(CloneWindow, MissingFolderChainIsCreatedOnYes) {
    const QString output = Path("a/b/c/image.img");
    SetSource("Hard disk 99");
    SetOutput(output);
    messages.answers = {Answer::Yes};

    Click("btnRepair");

    ASSERT_EQ(messages.Texts("confirm").size(), 1);
    EXPECT_EQ(messages.Texts("confirm")[0],
              "Warning 4: The path '" + Path("a/b/c") +
                  "' for destination file 'image.img' does not exist. Create it?");
    // The folders stay even though the run that follows fails.
    EXPECT_TRUE(QDir(Path("a/b/c")).exists());
    // The name is no drive of the list: the run itself fails.
    EXPECT_EQ(messages.Texts("error"), QStringList{"Fail to clone 'Hard disk 99'!"});
    EXPECT_EQ(form->LogLines().last(), "Fail to clone 'Hard disk 99'!");
}

// A typed "~/" is the home folder, as a shell reads it: the question is
// about a folder there, not about a folder named "~" in the working folder.
TEST_F(CloneWindow, ATildeInTheOutputIsTheHomeFolder) {
    // HOME is saved so it can be set back right after the click. No ASSERT stands between setting
    // it and restoring it, so the test cannot end with HOME still changed.
    const QByteArray oldHome = qgetenv("HOME");
    const QString home = Path("home");
    ASSERT_TRUE(QDir().mkpath(home));
    qputenv("HOME", QFile::encodeName(home));
    SetSource("Hard disk 99");
    SetOutput("~/sub/image.img");
    messages.answers = {Answer::No};

    Click("btnRepair");
    qputenv("HOME", oldHome);

    EXPECT_EQ(messages.Texts("confirm"),
              QStringList{"Warning 4: The path '" + home +
                          "/sub' for destination file 'image.img' does not exist. Create it?"});
    // Index 3 is the output line: the header is start, separator, source, output, as in the
    // declined-warning case.
    EXPECT_EQ(form->LogLines().at(3), "Output image file as: '" + home + "/sub/image.img'");
    // The "~" was expanded and never used as a folder name, so nothing named "~" appears in the
    // working folder.
    EXPECT_FALSE(QDir(QDir::currentPath() + "/~").exists());
}

// Escape or the close button: the question is answered No and nothing is
// written.
TEST_F(CloneWindow, ClosingAQuestionAnswersNo) {
    SetSource("Hard disk 99");
    SetOutput(Path("image.bin"));
    // Cancel is what the service returns when the box is closed. The ".bin" extension raises
    // Warning 2, and Cancel must abort just as No does, with no information box.
    messages.answers = {Answer::Cancel};

    Click("btnRepair");

    EXPECT_TRUE(messages.Texts("information").isEmpty());
    EXPECT_EQ(form->LogLines().last(), "Abort cloning 'Hard disk 99'.");
}

// Hands messages to the window from a worker thread, as the engine's
// callback does, while the window thread keeps handling events.
void FromWorker(std::function<void()> work) {
    // done is atomic because the worker writes it and this thread reads it. The loop serves events
    // in slices of at most 10 ms, so the worker's BlockingQueuedConnection calls are run. Without
    // the loop the worker would wait for ever and join would never return.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
}

TEST_F(CloneWindow, EngineMessagesReachTheWindowInOrderWhileTheWorkerWaits) {
    auto* progress = Child<QLabel>("labProgress");
    auto* speed = Child<QLabel>("labCurStatInfo");
    QStringList seen;
    // The engine's messages, as the job runner hands them to the job's thread.
    TPellinMainThread thread(form.get(), JobRequest{});
    // The value goes as a uintptr_t, the way the engine's callback hands it over.
    auto send = [&thread](uintptr_t code, const void* value) {
        thread.MessageArrived(DecodeJobMessage(code, reinterpret_cast<uintptr_t>(value)),
                              JobOutcome{});
    };
    // Reading the label through a blocking call on the window thread orders the read after any
    // update the send has queued.
    auto look = [&] {
        QMetaObject::invokeMethod(
            progress, [&] { seen << progress->text(); }, Qt::BlockingQueuedConnection);
    };
    FromWorker([&] {
        uint8_t percent = 5;
        send(JOBMSG_PROGRESS, &percent);
        look();
        // After "untouched" is set, the same 5% is sent again. The label still says "untouched",
        // which shows that an unchanged percent is not written again.
        QMetaObject::invokeMethod(
            progress, [&] { progress->setText("untouched"); }, Qt::BlockingQueuedConnection);
        send(JOBMSG_PROGRESS, &percent);
        look();
        // A new percent updates both the label and the Gauge bar, whose value is checked as 7.
        percent = 7;
        send(JOBMSG_PROGRESS, &percent);
        look();
        // Each log text is framed by separator lines before and after, which gives the six lines
        // expected below.
        for (const char16_t* text : {u"first", u"second"})
            send(JOBMSG_LOG_TEXT, text);
        // The source message adds nothing to the log: only the two framed texts appear.
        send(JOBMSG_SOURCE, u"/dev/x");
        // The value lives on the worker's stack: the window must not read it
        // after the send returns.
        uint64_t bytes = 3ull << 30;
        send(JOBMSG_BYTES_DONE, &bytes);
        // Overwriting the value at once means a late read would show 0.00 GB. 3 << 30 bytes must
        // show as "3.00 GB".
        bytes = 0;
    });

    EXPECT_EQ(seen, (QStringList{"5% completed", "untouched", "7% completed"}));
    EXPECT_EQ(Child<QProgressBar>("Gauge")->value(), 7);
    EXPECT_EQ(form->LogLines(), (QStringList{kSeparatorLine, "first", kSeparatorLine,
                                             kSeparatorLine, "second", kSeparatorLine}));
    // Only the prefix is checked, because the speed depends on timing.
    EXPECT_TRUE(speed->text().startsWith("3.00 GB cloned. Speed: ")) << speed->text().toStdString();
}

// With no window, the job copies the file and logs nothing to the form's log.
TEST_F(CloneWindow, AThreadWithoutWindowRunsItsJobSilently) {
    // 3 × 524288 + 5 = 1572869 bytes, which does not end on a 512-byte boundary, so the trailing 5
    // bytes must be copied as well.
    WriteFile(Path("source.bin"), QByteArray(3 * 512 * 1024 + 5, 'z'));
    JobRequest request;
    request.source = Path("source.bin");
    request.destination = Path("copy.img");
    TPellinMainThread thread(nullptr, request);
    thread.start();
    // An ASSERT, so the copy is never compared while the thread may still be writing it.
    ASSERT_TRUE(thread.wait(QDeadlineTimer(60000)));

    EXPECT_TRUE(thread.Report().Succeeded());
    EXPECT_EQ(ReadFile(Path("copy.img")), ReadFile(Path("source.bin")));
    EXPECT_TRUE(form->LogLines().isEmpty());
}

TEST_F(CloneWindow, SavesTheLogWithAndWithoutSystemInformation) {
    form->AppendLog("first line");
    form->AppendLog("second line");
    // The value 77 must appear in the settings block of the full log.
    Child<QSpinBox>("txtReplaceData")->setValue(77);

    // The plain save holds only the log lines, each ending in LF.
    ASSERT_TRUE(form->SaveLogFile(Path("plain.log"), false));
    ASSERT_TRUE(form->SaveLogFile(Path("full.log"), true));

    // The platform's line end: LF on Linux, and no CR anywhere.
    EXPECT_EQ(ReadFile(Path("plain.log")), "first line\nsecond line\n");
    EXPECT_FALSE(ReadFile(Path("full.log")).contains('\r'));
    // The file ends in a newline, so the split leaves a last empty element, which the expected
    // lists include.
    const QStringList full = QString::fromUtf8(ReadFile(Path("full.log"))).split("\n");
    ASSERT_GE(full.size(), 12);
    EXPECT_EQ(
        full.mid(0, 3),
        (QStringList{kSeparatorLine, "Version, system and setting information:", kSeparatorLine}));
    const qsizetype settings = full.indexOf("Setting Information:");
    // The settings heading must come after the three-line opening frame.
    ASSERT_GT(settings, 3);
    EXPECT_EQ(
        full.mid(settings + 1, 9),
        (QStringList{"Replace damaged data with: 77",
                     "Directory for temporary files: " + Child<QLineEdit>("txtTempDir")->text(),
                     "Internal Processing Buffer Size: 512", "Verify after writing: 1",
                     "Retry bad sectors (times): 0", "Only the used areas of known file systems: 0",
                     kSeparatorLine, "End of Setting Information", kSeparatorLine}));
    // After the settings block come two blank lines, then the Log frame, the lines, a closing
    // separator and the empty element from the last newline.
    EXPECT_EQ(full.mid(settings + 10),
              (QStringList{"", "", kSeparatorLine, "Log:", kSeparatorLine, "first line",
                           "second line", kSeparatorLine, ""}));
}

TEST_F(CloneWindow, EmptyLogWithSystemInformationKeepsItsFrame) {
    // With no lines, the "Log:" frame is followed directly by the closing separator.
    ASSERT_TRUE(form->SaveLogFile(Path("empty.log"), true));
    EXPECT_TRUE(ReadFile(Path("empty.log"))
                    .endsWith(QByteArray(kSeparatorLine) + "\nLog:\n" + kSeparatorLine + "\n" +
                              kSeparatorLine + "\n"));
}

struct FailedSaveCase {
    const char* name;
    const char* file; // relative to the test folder, or absolute
    const char* reason;
    friend void PrintTo(const FailedSaveCase& c, std::ostream* out) { *out << c.name; }
};

class FailedLogSave : public CloneWindow, public ::testing::WithParamInterface<FailedSaveCase> {};

// The box says what failed and where, not only why.
TEST_P(FailedLogSave, NamesTheFileAndTheReason) {
    const FailedSaveCase& c = GetParam();
    // "a folder" is created so that the AFolder case names a directory.
    QDir().mkpath(Path("a folder"));
    // An absolute name such as /dev/full is used as it stands.
    const QString file = QDir::isAbsolutePath(c.file) ? QString(c.file) : Path(c.file);
    form->AppendLog("a line");

    EXPECT_FALSE(form->SaveLogFile(file, true));

    // The box names the file and then the reason text.
    EXPECT_EQ(messages.Texts("error"),
              QStringList{"Cannot save the log to '" + file + "': " + c.reason});
}

// /dev/full opens but fails every write with "No space left on device", so that case fails while
// writing, not while opening.
INSTANTIATE_TEST_SUITE_P(Cases, FailedLogSave,
                         ::testing::Values(FailedSaveCase{"MissingFolder", "no such folder/x.log",
                                                          "No such file or directory"},
                                           FailedSaveCase{"AFolder", "a folder", "Is a directory"},
                                           FailedSaveCase{"FullDisk", "/dev/full",
                                                          "No space left on device"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(CloneWindow, OptionsAreStoredOnExitAndBackAtTheNextStart) {
    Child<QSpinBox>("txtReplaceData")->setValue(255);
    Child<QSpinBox>("txtBufSize")->setValue(4096);
    Child<QLineEdit>("txtTempDir")->setText("/var/tmp/tolvane");
    Child<QCheckBox>("chkAutoUpdate")->setChecked(false);
    Child<QCheckBox>("chkUsedAreasOnly")->setChecked(true);
    // Destroying the window is what stores the options; booleans are stored as the strings "0" and
    // "1".
    form.reset();

    const auto stored = config.Open(ProgramName());
    EXPECT_EQ(stored->value("Misc/ReplaceData").toInt(), 255);
    EXPECT_EQ(stored->value("Misc/BufSize").toInt(), 4096);
    EXPECT_EQ(stored->value("Misc/TempDir").toString(), "/var/tmp/tolvane");
    EXPECT_EQ(stored->value("Misc/AutoUpdate").toString(), "0");
    EXPECT_EQ(stored->value("Misc/UsedAreasOnly").toString(), "1");

    // A new window built on the same message service must read the options back.
    form = std::make_unique<TMainForm>(messages);
    EXPECT_EQ(Child<QSpinBox>("txtReplaceData")->value(), 255);
    EXPECT_EQ(Child<QSpinBox>("txtBufSize")->value(), 4096);
    EXPECT_EQ(Child<QLineEdit>("txtTempDir")->text(), "/var/tmp/tolvane");
    EXPECT_FALSE(Child<QCheckBox>("chkAutoUpdate")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>("chkUsedAreasOnly")->isChecked());
}

// Both calls fill the source and ask for the output; only the one with "-e" returns true. The flag
// is also taken before the file, as with "-E" below.
TEST_F(CloneWindow, CommandLineFileStartsARunThatAsksForTheOutput) {
    WriteFile(Path("disk.img"), "x");

    EXPECT_TRUE(form->RunCommandLine({Path("disk.img"), "-e"}));
    EXPECT_FALSE(form->RunCommandLine({Path("disk.img")}));
    EXPECT_EQ(messages.Texts("information"),
              (QStringList{"Please input the output image file name!",
                           "Please input the output image file name!"}));
    EXPECT_EQ(Child<TDragEdit>("txtSrcFile")->text(), Path("disk.img"));

    EXPECT_FALSE(form->RunCommandLine({"-E", Path("missing.img")}));
    EXPECT_EQ(messages.Texts("error"),
              QStringList{"Cannot open file '" + Path("missing.img") + "'!"});
}

TEST_F(CloneWindow, PagesSwitchWithTheirButtons) {
    Click("btnOptionsTab");
    EXPECT_TRUE(Child<QWidget>("palOptionsTab")->isVisible());
    EXPECT_FALSE(Child<QWidget>("palRepairTab")->isVisible());
    Click("btnAdvOptionsSubTab");
    EXPECT_TRUE(Child<QWidget>("palAdvOptionsSubTab")->isVisible());
    Click("btnAboutTab");
    // The About page hides the left footer, and the version label shows the value given to the
    // build.
    EXPECT_FALSE(Child<QWidget>("palLeftFooter")->isVisible());
    EXPECT_EQ(Child<QLabel>("labVersion")->text(), TOLVANE_EXPECTED_VERSION);
    Click("btnOptionsTab"); // the advanced sub-page is still the chosen one
    EXPECT_TRUE(Child<QWidget>("palAdvOptionsSubTab")->isVisible());
    Click("btnRepairTab");
    EXPECT_TRUE(Child<QWidget>("palRepairTab")->isVisible());
    EXPECT_TRUE(Child<QWidget>("btnFeedback")->isVisible());
}

} // namespace
