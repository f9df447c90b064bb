// The Restore page of the real main window: its controls, the refusals
// before a run, the run that cannot find its target, and the log it shares
// with the Clone page. Runs onto real disks are in linux/.
#include "RestoreWindowFixture.h"

#include "LogText.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>

namespace {

// One row of the refusal table: what to type as image and target, how to prepare the image path,
// and the single message the click must raise; the name also titles the instantiated test.
struct RefusalCase {
    const char* name;
    const char* image; // relative to the test folder; "" for none, "?" for blanks only
    // When set, the image path is created as a directory, so the existence check must turn a
    // folder away just as it does a missing file.
    bool imageIsFolder;
    // When set, a 4096-byte file is written at the image path, so only the target can cause the
    // refusal.
    bool writeImage;
    const char* target;
    const char* refusal;
    // Lets gtest print a failing case by its name rather than dumping the struct's bytes.
    friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

class RestoreRefusal : public RestoreWindow, public ::testing::WithParamInterface<RefusalCase> {};

// Each refusal must raise exactly one box, never reach the overwrite question, and leave the
// page's state, the earlier log line included, exactly as it was.
TEST_P(RestoreRefusal, LeavesTheLogTheButtonAndTheControlsAsTheyWere) {
    const RefusalCase& c = GetParam();
    // "?" becomes three blanks, an empty name stays empty, and any other name is joined to the
    // test folder; for example "gone.img" becomes Path("gone.img"), which is never created.
    const QString image = QString(c.image) == "?" ? "   " : c.image[0] ? Path(c.image) : "";
    if (c.imageIsFolder) {
        ASSERT_TRUE(QDir().mkpath(image));
    }
    if (c.writeImage) {
        WriteFile(image, QByteArray(4096, 'i'));
    }
    SetImage(image);
    SetTarget(c.target);
    // A line already in the log shows that a refusal neither clears the log nor adds to it.
    form->AppendLog("an earlier run's line");
    const PageState before = State();

    Click("btnRestore");

    // A field left empty is a prompt; an image that is not there, an error.
    const bool prompt = QString(c.refusal).startsWith("Please select");
    // The box kind follows from the text: "Please select ..." expects an information box, anything
    // else an error box, so MissingImage and FolderAsImage expect errors.
    EXPECT_EQ(messages.Texts(prompt ? "information" : "error"), QStringList{c.refusal});
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.Texts("confirm").isEmpty());
    EXPECT_EQ(State(), before);
}

// The lambda makes each case's name the test's suffix, for example Inputs/RestoreRefusal.NoImage.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RestoreRefusal,
    ::testing::Values(
        RefusalCase{"NoImage", "", false, false, "Hard disk 99",
                    "Please select source image file!"},
        RefusalCase{"BlanksOnly", "?", false, false, "Hard disk 99",
                    "Please select source image file!"},
        RefusalCase{"MissingImage", "gone.img", false, false, "Hard disk 99",
                    "'gone.img' does not exist! Please select an existing image file!"},
        RefusalCase{"FolderAsImage", "folder.img", true, false, "Hard disk 99",
                    "'folder.img' does not exist! Please select an existing image file!"},
        RefusalCase{"NoTarget", "disk.img", false, true, " ",
                    "Please select target drive or disk!"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The target text looks like a listed disk, but the window lists none by that name, so the run
// starts, writes its whole log, and only then fails.
TEST_F(RestoreWindow, TargetNoLongerListedFailsAfterTheWholeLog) {
    WriteFile(Path("disk.img"), QByteArray(4096, 'i'));
    SetImage(Path("disk.img"));
    // The text is quoted verbatim, both blanks before the size included, in the log and in the
    // failure message.
    SetTarget("Hard disk 99  (1.00 GB)");

    Click("btnRestore");

    EXPECT_TRUE(messages.Texts("confirm").isEmpty()); // no target, no question
    const QString failed = "Fail to restore image data to 'Hard disk 99  (1.00 GB)'!";
    EXPECT_EQ(messages.Texts("error"), QStringList{failed});
    const QStringList log = form->LogLines();
    // Eleven lines: six opening lines, one timing line and four closing lines; the streamed join
    // prints the whole log when the count is wrong.
    ASSERT_EQ(log.size(), 11) << log.join('\n').toStdString();
    EXPECT_EQ(log.mid(0, 6),
              (QStringList{"Start restore process ...", kSeparatorLine,
                           "Source image file: '" + Path("disk.img") + "'; Total size: 4,096 bytes",
                           "Restore to drive or disk: 'Hard disk 99  (1.00 GB)'", kSeparatorLine,
                           kSeparatorLine}));
    // Matched by pattern because the seconds and milliseconds vary, while days, hours and minutes
    // must be zero.
    EXPECT_TRUE(
        QRegularExpression("^Consumed time: 0 day\\(s\\) 0 hour\\(s\\) 0 minute\\(s\\) \\d+ "
                           "second\\(s\\) \\d+ millisecond\\(s\\)\\.$")
            .match(log[6])
            .hasMatch())
        << log[6].toStdString();
    // The failure text is logged too, after "Restore process completes." and its separator.
    EXPECT_EQ(log.mid(7),
              (QStringList{kSeparatorLine, "Restore process completes.", kSeparatorLine, failed}));
    // After the failure the button shows its start text again, and the source edit and the batch
    // page's run button are enabled again.
    EXPECT_EQ(Child<QPushButton>("btnRestore")->text(), "&Start Restore");
    EXPECT_TRUE(Child<QWidget>("txtRestoreSrcFile")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>("btnRepairFiles")->isEnabled());
}

// One log widget and one progress panel are moved between the Restore and Repair pages, and the
// log's text goes with them.
TEST_F(RestoreWindow, BothPagesShowTheOneLogAndProgressPanel) {
    auto* log = Child<QPlainTextEdit>("txtRepairLog");
    auto* progress = Child<QWidget>("palProgress");
    form->AppendLog("restore line");
    // The test expects the window to open on the Restore page, so the shared widgets start there.
    EXPECT_TRUE(Child<QWidget>("palRestoreTab")->isAncestorOf(log));
    EXPECT_TRUE(Child<QWidget>("palRestoreTab")->isAncestorOf(Child<QWidget>("btnSaveLog")));
    EXPECT_TRUE(log->isVisible());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(Child<QWidget>("palRepairTab")->isVisible());

    Click("btnRepairTab");

    // After the switch the same widget objects sit under the Repair page.
    EXPECT_TRUE(Child<QWidget>("palRepairTab")->isAncestorOf(log));
    EXPECT_TRUE(Child<QWidget>("palRepairTab")->isAncestorOf(progress));
    EXPECT_TRUE(log->isVisible());
    EXPECT_FALSE(Child<QWidget>("palRestoreTab")->isVisible());
    // The line written on the Restore page is still the only one, neither lost nor doubled by the
    // move.
    EXPECT_EQ(form->LogLines(), QStringList{"restore line"});
}

TEST_F(RestoreWindow, HelpButtonIsHiddenOnEveryPage) {
    for (const char* page :
         {"btnRepairTab", "btnBatchRepairTab", "btnRestoreTab", "btnOptionsTab", "btnAboutTab"}) {
        // Each of the five page buttons is clicked in turn, and the help button must stay hidden
        // on every page.
        Click(page);
        EXPECT_FALSE(Child<QWidget>("btnHelp")->isVisible()) << page;
    }
}

// Visiting the About page and coming back must neither hide the footer links nor leave a different
// page button checked.
TEST_F(RestoreWindow, RestorePageKeepsTheFooterLinksAfterTheAboutPage) {
    Click("btnAboutTab");
    Click("btnRestoreTab");
    EXPECT_TRUE(Child<QWidget>("btnFacebookLike")->isVisible());
    EXPECT_TRUE(Child<QWidget>("btnFeedback")->isVisible());
    EXPECT_TRUE(Child<QPushButton>("btnRestoreTab")->isChecked());
}

// Two files are dropped: the first replaces the typed text and the second is ignored; neither file
// needs to exist.
TEST_F(RestoreWindow, DroppedFilesReplaceTheSourceWithTheFirstOne) {
    auto* source = Child<TDragEdit>("txtRestoreSrcFile");
    source->setText("typed.img");
    ASSERT_TRUE(source->acceptDrops());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("first.img")), QUrl::fromLocalFile(Path("second.img"))});
    // Built as a copy at point (5,5). QObject::event is public while QWidget::event is protected,
    // so the cast lets the test call it, and virtual dispatch still reaches the edit's handler.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);

    // Straight to the edit, as the drag manager delivers a drop.
    static_cast<QObject*>(source)->event(&drop);

    EXPECT_EQ(source->text(), Path("first.img"));
}

TEST_F(RestoreWindow, BrowsingOffersImagesAndTakesTheChosenFile) {
    WriteFile(Path("chosen.img"), "x");
    // The dialog is found by its object name, so it exists before the browse button is clicked.
    auto* dialog = form->findChild<QFileDialog*>("RestoreOpenDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(),
              (QStringList{"Disk/Drive image files (*.img)", "All files (*.*)",
                           "Compressed image files (*.img.gz *.img.xz *.img.zst)"}));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    // A zero-delay timer runs only once an event loop spins, that is once the dialog is open after
    // the click below; it then picks the file and accepts.
    QTimer::singleShot(0, dialog, [&] {
        dialog->selectFile(Path("chosen.img"));
        static_cast<QDialog*>(dialog)->accept(); // as the dialog's Open button does
    });

    Click("btnRestoreSrcMore");

    // The accepted file's full path becomes the source.
    EXPECT_EQ(Child<TDragEdit>("txtRestoreSrcFile")->text(), Path("chosen.img"));
}

// The search window is shown and closed without Add Selected.
TEST_F(RestoreWindow, SearchButtonLeavesTheSourceAsItWas) {
    // The search window is recorded as the single message of kind "window", and the path set
    // beforehand must survive it.
    SetImage(Path("typed.img"));
    Click("btnRestoreSrcSearch");
    EXPECT_EQ(Child<TDragEdit>("txtRestoreSrcFile")->text(), Path("typed.img"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, "window");
}

} // namespace
