// The real search window on a tree the test builds: what it finds, how each
// criterion narrows it, and every way a search and the window end.
#include "SearchWindowFixture.h"

#include "FaultyFile.h"
#include "FileSearch.h"
#include "host/HardDrives.h"
#include "host/WalkPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

using Answer = MessageService::Answer;
using searchtest::SearchTree;

// The count goes in through arg(), so kCompleted.arg(3) gives "Search is completed. 3 file(s)
// found."; tests compare it to the exact text the scripted message service recorded.
const QString kCompleted = "Search is completed. %1 file(s) found.";
const QString kCancelled = "Search is cancelled by the user!";
// The question asked when the window is closed while a search runs; every close test expects it
// exactly once.
const QString kCancelAndClose = "Cancel the current search and close the search window?";

// Checks the window as it opens, before any search: drive list, file mask, labels, tooltips, sizes
// and the six result columns.
TEST_F(SearchWindow, OpensWithItsDefaults) {
    QString hardDrives;
    // Each root is followed by its own ';', so roots "/" and "/home" give "/;/home;" and the combo
    // text "Local Harddrives (/;/home;)".
    for (const QString& root : host::LocalHardDrives().roots)
        hardDrives += root + ';';
    EXPECT_EQ(form->HardDrives(), hardDrives);
    EXPECT_EQ(Child<QComboBox>("cmbDirectory")->currentText(),
              "Local Harddrives (" + hardDrives + ")");
    // The folder combo holds only the drive entry; nothing searched before is listed.
    EXPECT_EQ(Child<QComboBox>("cmbDirectory")->count(), 1);
    EXPECT_EQ(Child<QComboBox>("cmbFileName")->currentText(),
              "Disk/Drive image files (*.img;*.img.gz;*.img.xz;*.img.zst)");
    EXPECT_TRUE(Child<QCheckBox>("RecurseSubDirs")->isChecked());
    EXPECT_EQ(Child<QPushButton>("btnSearch")->text(), "&Start Search");
    EXPECT_EQ(Child<QPushButton>("btnAdvOptions")->text(), "&+");
    // The advanced panel starts collapsed to zero height and disabled; only btnAdvOptions opens
    // it, as AdvancedOptionsExpandAndCollapseWithinTheScreen shows.
    EXPECT_EQ(Child<QWidget>("palAdvOptions")->height(), 0);
    EXPECT_FALSE(Child<QWidget>("palAdvOptions")->isEnabled());
    EXPECT_EQ(Child<QLabel>("labProgress")->text(), "0 file(s) found");
    EXPECT_EQ(Child<QLabel>("labConsumedTime")->text(), "0 day(s) 0 hour(s) 0 minute(s) ");
    EXPECT_EQ(Child<QLabel>("labBanner")->text(), "Search for source image files to be restored ");
    EXPECT_EQ(Child<QComboBox>("cmbDirectory")->toolTip(),
              "Select or input the folder where file is searched");
    EXPECT_EQ(Child<QPushButton>("btnClose")->toolTip(),
              "Close search window without adding any found files");
    EXPECT_TRUE(form->windowTitle().isEmpty());
    // The opening size is 8 pixels larger than the minimum in each direction (765 x 505 against
    // 757 x 497).
    EXPECT_EQ(form->size(), QSize(765, 505));
    EXPECT_EQ(form->minimumSize(), QSize(757, 497));
    const QAbstractItemModel* model = form->fl->model();
    const QStringList columns{"Name",    "Directory",     "Size(bytes)",
                              "Created", "Last Accessed", "Last Modified"};
    // Expected widths in pixels, in column order: exact for Name and Directory, lower bounds for
    // the rest.
    const int widths[] = {129, 200, 65, 112, 112, 112};
    ASSERT_EQ(model->columnCount(), 6);
    // The size and time columns grow where their texts need more room.
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), columns[column]);
        if (column < 2)
            EXPECT_EQ(form->fl->columnWidth(column), widths[column]);
        else
            EXPECT_GE(form->fl->columnWidth(column), widths[column]);
    }
    // The header's alignment is masked with AlignRight, so a vertical flag set alongside it does
    // not change the result.
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignRight,
              Qt::AlignRight);
}

// Names match the mask in any letter case, notes.txt is not an image, and each image must appear
// once even though the start folders overlap and a link loops back to the root.
TEST_F(SearchWindow, FindsEveryImageOnceAndReportsTheCount) {
    SearchTree tree;
    tree.File("one.img", 1536);
    tree.File("sub/TWO.IMG");
    tree.File("sub/deeper/three.Img");
    tree.File("sub/notes.txt");
    // "sub/deeper/up" points two levels up, which from sub/deeper is the root, so a walk that
    // followed it would reach every file again.
    tree.Link("sub/deeper/up", "../..");

    // Overlapping start folders, with blanks and empty entries.
    Search(" " + tree.Root() + " ;;" + tree.Path("sub") + ";" + tree.Root());

    // QStringList::sort is case-sensitive, so "TWO.IMG" sorts before the lower-case names.
    EXPECT_EQ(FoundNames(), (QStringList{"TWO.IMG", "one.img", "three.Img"}));
    // The only information box is the completion with the count 3; a repeated file would raise it.
    EXPECT_EQ(messages.Texts("information"), QStringList{kCompleted.arg(3)});
    EXPECT_EQ(Child<QLabel>("labProgress")->text(), "3 file(s) found");
    EXPECT_EQ(Child<QPushButton>("btnSearch")->text(), "&Start Search");
    // After a clean search the status label is empty; compare
    // StartFoldersThatCannotBeSearchedAreNamedInTheStatus, where it keeps the reasons.
    EXPECT_TRUE(Child<QLabel>("labDir")->text().isEmpty());
    // A hit count of -1 asks for every matching row, so exactly one row for one.img shows it was
    // not listed twice.
    const QModelIndexList rows = form->Results()->match(
        form->Results()->index(0, 0), Qt::DisplayRole, "one.img", -1, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    const int row = rows[0].row();
    // The Directory column holds the folder without a trailing slash, here the root itself.
    EXPECT_EQ(Text(row, 1), tree.Root());
    // The Size column shows plain bytes, 1536 and not "1.5 KiB".
    EXPECT_EQ(Text(row, 2), "1536");
    EXPECT_FALSE(Text(row, 5).isEmpty());
}

// Compressed images are images too; other compressed files are not.
TEST_F(SearchWindow, FindsCompressedImagesToo) {
    // A name is an image when it ends in .img, or in .img followed by .gz, .xz or .zst, in any
    // case.
    SearchTree tree;
    for (const char* name :
         {"a.img.xz", "b.IMG.GZ", "c.img.Zst", "d.xz", "e.tar.gz", "f.img.bz2", "g.zst.img"})
        tree.File(name);

    Search(tree.Root());

    // "g.zst.img" matches as a plain .img, while "f.img.bz2", "d.xz" and "e.tar.gz" are dropped.
    EXPECT_EQ(FoundNames(), (QStringList{"a.img.xz", "b.IMG.GZ", "c.img.Zst", "g.zst.img"}));
}

// A link to an image and its target, or two hard links, are two files.
TEST_F(SearchWindow, ListsEachPathOfAFile) {
    SearchTree tree;
    // 512 bytes gives the three paths one non-empty file to share.
    tree.File("backup.img", 512);
    // A symbolic link to backup.img, listed under its own name.
    tree.Link("latest.img", "backup.img");
    // link(2) makes a second name for the same inode and returns 0 on success.
    ASSERT_EQ(::link(QFile::encodeName(tree.Path("backup.img")).constData(),
                     QFile::encodeName(tree.Path("hard.img")).constData()),
              0);
    Search(tree.Root());
    // Three rows for one file's data: the window lists paths and does not fold links or shared
    // inodes together.
    EXPECT_EQ(FoundNames(), (QStringList{"backup.img", "hard.img", "latest.img"}));
    EXPECT_EQ(messages.Texts("information"), QStringList{kCompleted.arg(3)});
}

// The search still completes; its status says which folder it could not
// search, and why.
TEST_F(SearchWindow, StartFoldersThatCannotBeSearchedAreNamedInTheStatus) {
    SearchTree tree;
    tree.File("found.img");
    const QString file = tree.File("plain.img");
    // Three start folders: one that does not exist, a file, and the root, which holds both images.
    Search(tree.Path("no such folder") + ";" + file + ";" + tree.Root());
    // Only the root yields rows, found.img and plain.img; the two bad start folders add none and
    // do not stop the search.
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(messages.Texts("information"), QStringList{kCompleted.arg(2)});
    // Reasons come in the order of the start folders, each as "Cannot search '<path>': <system
    // error text>." with a blank between them.
    EXPECT_EQ(Child<QLabel>("labDir")->text(), "Cannot search '" + tree.Path("no such folder") +
                                                   "': No such file or directory. Cannot search '" +
                                                   file + "': Not a directory.");

    // Clears the recorded messages so only the second search's messages remain.
    messages.shown.clear();
    Search(tree.Root()); // the next search starts with a clean status
    EXPECT_TRUE(Child<QLabel>("labDir")->text().isEmpty());
}

// Even root may not open the FUSE file system's folder "locked".
TEST_F(SearchWindow, UnreadableFoldersAreCountedInTheStatus) {
    // FuseUnavailable returns a non-empty reason when FUSE cannot be used here, and the test is
    // then skipped.
    if (const std::string reason = testsupport::FuseUnavailable(); !reason.empty())
        GTEST_SKIP() << reason;
    SearchTree tree;
    tree.File("found.img");
    // Mounts a FaultyFile at mnt with a 4096-byte file and no fault stretches; the mount's
    // disk.img is counted among the found images.
    testsupport::FaultyFile fuse(QFile::encodeName(tree.Path("mnt")).toStdString(), 4096, {});
    ASSERT_EQ(fuse.Failure(), "");
    Search(tree.Root());
    EXPECT_EQ(FoundNames(), (QStringList{"disk.img", "found.img"}));
    EXPECT_EQ(messages.Texts("information"), QStringList{kCompleted.arg(2)});
    // An unreadable folder is counted, not named, unlike a start folder that fails.
    EXPECT_EQ(Child<QLabel>("labDir")->text(), "1 folder(s) could not be read.");
}

TEST_F(SearchWindow, WithoutSubfoldersOnlyTheFolderItself) {
    SearchTree tree;
    tree.File("top.img");
    tree.File("sub/below.img");
    // With the box cleared, sub/below.img is skipped and only the start folder's own files are
    // listed.
    Child<QCheckBox>("RecurseSubDirs")->setChecked(false);
    Search(tree.Root());
    EXPECT_EQ(FoundNames(), QStringList{"top.img"});
}

// A tree where each criterion keeps some files and drops others.
class CriteriaTree {
  public:
    // Builds six images: small 1 KiB, mid 10 KiB, big 100 KiB, hidden 1 KiB (name starts with a
    // dot), ro 2 KiB with mode 0444, and old 5 KiB dated ten days back.
    CriteriaTree() {
        tree.File("small.img", 1024);
        tree.File("mid.img", 10 * 1024);
        tree.File("big.img", 100 * 1024);
        tree.File(".hidden.img", 1024);
        ::chmod(QFile::encodeName(tree.File("ro.img", 2048)).constData(), 0444);
        const QByteArray old = QFile::encodeName(tree.File("old.img", 5 * 1024));
        // 10 * 86400 = 864000 seconds, ten days before now.
        const timespec tenDaysAgo{::time(nullptr) - 10 * 86400, 0};
        // times[0] is the access time and times[1] the modification time; old.img gets both ten
        // days back.
        const timespec times[2] = {tenDaysAgo, tenDaysAgo};
        ::utimensat(AT_FDCWD, old.constData(), times, 0);
    }
    SearchTree tree;
};

// Listed in the order FoundNames returns them: '.' sorts before any letter.
const QStringList kAllFiles{".hidden.img", "big.img", "mid.img", "old.img", "ro.img", "small.img"};

// One criteria case: its name titles the test, set ticks the window's controls before the search,
// and expected is the sorted list of names that must remain.
struct CriteriaCase {
    const char* name;
    std::function<void(SearchWindow&)> set;
    QStringList expected;
    // Lets gtest print a failing case by its name instead of as raw bytes.
    friend void PrintTo(const CriteriaCase& c, std::ostream* out) { *out << c.name; }
};

// Republishes the fixture's protected Check and SetValue, so the case lambdas, which sit outside
// the class, can call them after casting the fixture to Criteria.
class Criteria : public SearchWindow, public ::testing::WithParamInterface<CriteriaCase> {
  public:
    using SearchWindow::Check;
    using SearchWindow::SetValue;
};

TEST_P(Criteria, KeepAndDropTheRightFiles) {
    CriteriaTree files;
    // Every case lambda receives this Criteria object, which is what makes their static_cast to
    // Criteria valid.
    GetParam().set(*this);
    QTest::qWait(20); // the files are older than the start of the search
    Search(files.tree.Root());
    EXPECT_EQ(FoundNames(), GetParam().expected);
    // The completion count must equal the number of expected names, so the message and the list
    // agree.
    EXPECT_EQ(messages.Texts("information"),
              QStringList{kCompleted.arg(GetParam().expected.size())});
}

// Removes every occurrence of each dropped name; names not in kAllFiles change nothing, and the
// order stays sorted.
QStringList AllBut(const QStringList& dropped) {
    QStringList kept = kAllFiles;
    for (const QString& name : dropped)
        kept.removeAll(name);
    return kept;
}

// Each test takes its name from the case's name field, so names must stay unique and be valid
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, Criteria,
    ::testing::Values(CriteriaCase{"None", [](SearchWindow&) {}, kAllFiles},
                      CriteriaCase{"AtLeast",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileSize");
                                       c.Check("chkFileMinSize");
                                       // Sizes are in KiB and the bound is inclusive: 10 keeps
                                       // mid.img at exactly 10240 bytes and big.img.
                                       c.SetValue("txtMinSize", 10);
                                   },
                                   {"big.img", "mid.img"}},
                      CriteriaCase{"AtMostIncludesTheBound",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileSize");
                                       c.Check("chkFileMaxSize");
                                       // At most 5 KiB keeps old.img at exactly 5 KiB and
                                       // everything smaller, and drops mid and big.
                                       c.SetValue("txtMaxSize", 5);
                                   },
                                   {".hidden.img", "old.img", "ro.img", "small.img"}},
                      CriteriaCase{"Between",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileSize");
                                       c.Check("chkFileMinSize");
                                       c.SetValue("txtMinSize", 2);
                                       c.Check("chkFileMaxSize");
                                       // Between 2 and 10 KiB keeps ro (2), old (5) and mid (10),
                                       // and drops the 1 KiB files and big.
                                       c.SetValue("txtMaxSize", 10);
                                   },
                                   {"mid.img", "old.img", "ro.img"}},
                      CriteriaCase{"AtMostZeroIsNoBound",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileSize");
                                       // The maximum box is ticked but its spin is left as it
                                       // opened, and every file is kept.
                                       c.Check("chkFileMaxSize");
                                   },
                                   kAllFiles},
                      CriteriaCase{"UncheckedSizeGroupIgnoresItsBoxes",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("chkFileMinSize");
                                       // Without the group ticked, even a 50 KiB minimum drops
                                       // nothing.
                                       c.SetValue("txtMinSize", 50);
                                   },
                                   kAllFiles},
                      CriteriaCase{
                          "AttributesWithNoBoxTicked",
                          [](SearchWindow& w) { static_cast<Criteria&>(w).Check("gbFileAttr"); },
                          kAllFiles},
                      CriteriaCase{"Hidden",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileAttr");
                                       // Only .hidden.img counts as hidden, by its leading dot.
                                       c.Check("chkFileHiddenAttr");
                                   },
                                   {".hidden.img"}},
                      CriteriaCase{"ReadOnly",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileAttr");
                                       // Only ro.img, made 0444 by CriteriaTree, counts as
                                       // read-only.
                                       c.Check("chkFileReadOnlyAttr");
                                   },
                                   {"ro.img"}},
                      CriteriaCase{"ReadOnlyAndHidden",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileAttr");
                                       c.Check("chkFileReadOnlyAttr");
                                       // Ticked attributes must all hold at once, and no file is
                                       // both read-only and hidden, so none is found.
                                       c.Check("chkFileHiddenAttr");
                                   },
                                   {}},
                      CriteriaCase{"Archive",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileAttr");
                                       // Every file the test makes passes the archive attribute.
                                       c.Check("chkFileArchiveAttr");
                                   },
                                   kAllFiles},
                      // Files the test makes are the system's own only when it runs as root
                      // (outside the home folder).
                      CriteriaCase{"System",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileAttr");
                                       c.Check("chkFileSystemAttr");
                                   },
                                   ::geteuid() == 0 ? kAllFiles : QStringList{}},
                      CriteriaCase{"ModifiedInFiveDays",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileTime");
                                       c.Check("chkFileModifiedTime");
                                       // Five days back drops old.img, modified ten days ago.
                                       c.SetValue("txtFileModifiedTime", 5);
                                   },
                                   AllBut({"old.img"})},
                      CriteriaCase{"LastAccessedInFiveDays",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileTime");
                                       c.Check("chkFileLastAccessedTime");
                                       // Access time is judged the same way; old.img was accessed
                                       // ten days ago as well.
                                       c.SetValue("txtFileLastAccessedTime", 5);
                                   },
                                   AllBut({"old.img"})},
                      CriteriaCase{"ModifiedInElevenDays",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileTime");
                                       c.Check("chkFileModifiedTime");
                                       // Eleven days reaches back past old.img's ten, so it stays.
                                       c.SetValue("txtFileModifiedTime", 11);
                                   },
                                   kAllFiles},
                      CriteriaCase{"CreatedInOneDay",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileTime");
                                       c.Check("chkFileCreatedTime");
                                       // Every file was created during the test, so one day keeps
                                       // all of them.
                                       c.SetValue("txtFileCreatedTime", 1);
                                   },
                                   kAllFiles},
                      // Zero days puts the bound at the start of the search.
                      CriteriaCase{"CreatedInZeroDays",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       c.Check("gbFileTime");
                                       // With the spin left as it opened, the bound is the start
                                       // of the search, which all files precede thanks to the
                                       // short wait before searching.
                                       c.Check("chkFileCreatedTime");
                                   },
                                   {}},
                      CriteriaCase{"UncheckedTimeGroupIgnoresItsBoxes",
                                   [](SearchWindow& w) {
                                       auto& c = static_cast<Criteria&>(w);
                                       // A ticked time box without its group filters nothing.
                                       c.Check("chkFileModifiedTime");
                                   },
                                   kAllFiles}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SearchWindow, AtLeastAboveAtMostIsRefusedAndChangesNothing) {
    SearchTree tree;
    tree.File("kept.img");
    // A first search gives a result to check after the refused one: kept.img, one row, and the
    // count label.
    Search(tree.Root());
    // Clears the completion message so only the refusal is recorded.
    messages.shown.clear();
    Check("gbFileSize");
    Check("chkFileMinSize");
    SetValue("txtMinSize", 10);
    Check("chkFileMaxSize");
    // A minimum of 10 KiB above a maximum of 9 KiB is refused before any search starts.
    SetValue("txtMaxSize", 9);

    Click("btnSearch");

    EXPECT_EQ(messages.Texts("error"),
              QStringList{"For file size, at least value must be less than or equal to at most "
                          "value! Please correct the values!"});
    EXPECT_FALSE(form->IsSearching());
    // The refusal leaves the earlier results, their count and the button text as they were.
    EXPECT_EQ(FoundNames(), QStringList{"kept.img"});
    EXPECT_EQ(Child<QLabel>("labProgress")->text(), "1 file(s) found");
    EXPECT_EQ(Child<QPushButton>("btnSearch")->text(), "&Start Search");
}

// A tree large enough that a walk is still under way when the window
// first hears of it.
class LargeTree : public SearchWindow {
  protected:
    // Built once per suite: 200 folders, each with x.img and 250 empty subfolders, so about 50200
    // folders keep the walk running long enough to act on it.
    static void SetUpTestSuite() {
        s_tree = std::make_unique<SearchTree>(searchtest::LargeTreeBase());
        for (int i = 0; i < kFolders; ++i) {
            s_tree->File(QString("d%1/x.img").arg(i));
            for (int j = 0; j < 250; ++j)
                ::mkdir(
                    QFile::encodeName(s_tree->Path(QString("d%1/e%2").arg(i).arg(j))).constData(),
                    0755);
        }
    }
    // Removes the shared tree after the suite's last test.
    static void TearDownTestSuite() { s_tree.reset(); }

    // Runs `action` once, as soon as the walk reports its first folder.
    void OnFirstFolder(std::function<void()> action) {
        // The flag is shared by copies of the lambda, so the action runs once although the signal
        // keeps firing.
        auto done = std::make_shared<bool>(false);
        // The form is the connection's context object, so the connection goes away with the form.
        QObject::connect(form->findChild<TFileSearch*>("lf"), &TFileSearch::OnDirChange, form.get(),
                         [done, action] {
                             if (!*done) {
                                 *done = true;
                                 action();
                             }
                         });
    }
    // Unlike Search, only starts the walk and returns while it runs.
    void StartSearch() {
        LookIn(s_tree->Root());
        Click("btnSearch");
        ASSERT_TRUE(form->IsSearching());
    }

    // One image per d-folder, so a completed search reports kFolders files.
    static constexpr int kFolders = 200;
    // One tree for all tests of the suite, made by SetUpTestSuite.
    static inline std::unique_ptr<SearchTree> s_tree;
};

TEST_F(LargeTree, StopShowsTheCancelText) {
    OnFirstFolder([this] {
        // These checks run while the walk is under way, after its first folder is reported.
        EXPECT_EQ(Child<QPushButton>("btnSearch")->text(), "&Stop Search");
        EXPECT_TRUE(Child<QLabel>("labDir")->text().startsWith("Search in /"));
        EXPECT_TRUE(Child<QTimer>("Timer")->isActive());
        EXPECT_EQ(Child<QTimer>("Timer")->interval(), 60000);
        // A progress bar whose maximum is 0 shows Qt's busy indicator.
        EXPECT_EQ(Child<QProgressBar>("Gauge")->maximum(), 0) << "the gauge does not run";
        // A second click on the same button stops the search.
        Click("btnSearch");
    });
    StartSearch();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(messages.Texts("information"), QStringList{kCancelled});
    // Stopped early, the search lists fewer than all 200 images.
    EXPECT_LT(RowCount(), kFolders);
    EXPECT_EQ(Child<QPushButton>("btnSearch")->text(), "&Start Search");
    EXPECT_TRUE(Child<QLabel>("labDir")->text().isEmpty());
    // Setting the maximum back to 1 ends the busy indicator.
    EXPECT_EQ(Child<QProgressBar>("Gauge")->maximum(), 1) << "the gauge still runs";
    // The timer stops with the search.
    EXPECT_FALSE(Child<QTimer>("Timer")->isActive());
}

TEST_F(LargeTree, ClosingAndConfirmingEndsTheSearchWithoutTheCancelText) {
    // The scripted service answers Yes to the first question it is asked.
    messages.answers = {Answer::Yes};
    OnFirstFolder([this] { Click("btnClose"); });
    StartSearch();
    ASSERT_TRUE(WaitForEnd());
    // Lets the close that follows the answer take effect.
    QTest::qWait(10);
    EXPECT_EQ(messages.Texts("confirm"), QStringList{kCancelAndClose});
    // A search ended by a confirmed close shows neither the cancel nor the completion text.
    EXPECT_TRUE(messages.Texts("information").isEmpty());
    EXPECT_FALSE(form->isVisible());
    // Tag stays 0 on a plain close, unlike adding selected files, which sets it to 1.
    EXPECT_EQ(form->Tag, 0);
}

TEST_F(LargeTree, ClosingAndDecliningLetsTheSearchFinish) {
    messages.answers = {Answer::No};
    // Closing through close() asks the same question as btnClose.
    OnFirstFolder([this] { form->close(); });
    StartSearch();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(messages.Texts("confirm"), QStringList{kCancelAndClose});
    // After a No, the walk runs to the end and reports all 200 images.
    EXPECT_EQ(messages.Texts("information"), QStringList{kCompleted.arg(kFolders)});
    EXPECT_TRUE(form->isVisible());
}

TEST_F(LargeTree, EscapeDuringASearchAsksToo) {
    messages.answers = {Answer::Yes};
    // Escape goes through the same close question.
    OnFirstFolder([this] { QTest::keyClick(form.get(), Qt::Key_Escape); });
    StartSearch();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(messages.Texts("confirm"), QStringList{kCancelAndClose});
    EXPECT_FALSE(form->isVisible());
}

TEST_F(LargeTree, DestroyingTheWindowDuringASearchEndsTheWalk) {
    StartSearch();
    form.reset(); // joins the walk; nothing may report to the window afterwards
    // The joined walk can have left nothing but what it posted before.
    QCoreApplication::sendPostedEvents();
    // Nothing the walk posted before the join shows a message.
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Walks `root` for images as the window does, and lists what it finds.
class WalkOrder : public host::WalkListener {
  public:
    // Never asks the walk to stop, so it lists the whole tree.
    bool StopRequested() override { return false; }
    void FolderEntered(const std::string&) override {}
    void FileFound(host::WalkedFile&& file) override {
        // Joins folder and name with '/', the same way the test builds its rows from the list, so
        // both can be compared.
        paths << host::FromWalkPath(file.directory) + u'/' + host::FromWalkPath(file.name);
    }
    void StartFolderFailed(const std::string&, const std::string&) override {}
    void FolderUnreadable(const std::string&, const std::string&) override {}
    QStringList paths;
};

// Many more files than the list takes in one block, folders split across
// blocks: every file is a row, in the order walked, and each block is
// added after the rows before it while the count follows.
TEST_F(SearchWindow, ManyFilesArriveInBlocksInTheOrderWalked) {
    SearchTree tree(searchtest::LargeTreeBase());
    constexpr int kFolders = 5;
    // Of 7001 names per folder, every tenth (9, 19, ..., 6999) is a .txt, 700 of them, leaving
    // 6301 images per folder.
    constexpr int kFilesPerFolder = 7001;
    for (int folder = 0; folder < kFolders; ++folder) {
        const QByteArray path = QFile::encodeName(tree.Folder(QString("f%1").arg(folder)));
        // The folder is opened once, and each file is created relative to it with openat.
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            // Every file is created empty and closed straight away.
            const std::string name = "n" + std::to_string(i) + (i % 10 == 9 ? ".txt" : ".img");
            ::close(::openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
        ::close(fd);
    }
    host::WalkRequest request;
    request.roots = {QFile::encodeName(tree.Root()).toStdString()};
    request.mask = TNameMask("*.img");
    WalkOrder walk;
    // A walk apart from the window gives the order in which its rows are expected.
    ASSERT_TRUE(host::WalkFolders(request, walk));
    // 5 * (7001 - 700) = 31505 images.
    ASSERT_EQ(walk.paths.size(), kFolders * (kFilesPerFolder - 700));

    int blocks = 0;
    int rowsBefore = 0;
    // rowsInserted fires once per block added to the list.
    QObject::connect(form->Results(), &QAbstractItemModel::rowsInserted, form.get(),
                     [&](const QModelIndex&, int first, int last) {
                         ++blocks;
                         // Each block must start where the rows before it end, so blocks only
                         // append.
                         EXPECT_EQ(first, rowsBefore);
                         rowsBefore = last + 1;
                     });
    Search(tree.Root());

    QStringList rows;
    for (int row = 0; row < RowCount(); ++row)
        rows << Text(row, TSearchResults::Directory) + u'/' + Text(row, TSearchResults::Name);
    EXPECT_EQ(rows, walk.paths);
    // With 31505 rows, at least four blocks must arrive.
    EXPECT_GE(blocks, 4) << "the rows came in fewer blocks than their count allows";
    // The count label shows the final total, not a block's size.
    EXPECT_EQ(Child<QLabel>("labProgress")->text(), QString("%1 file(s) found").arg(rows.size()));
    EXPECT_EQ(messages.Texts("information"), QStringList{kCompleted.arg(rows.size())});
}

// A closed window must not wait for a walker stuck in a stalled mount.
TEST_F(SearchWindow, ClosingDuringAStalledWalkClosesAtOnce) {
    if (const std::string reason = testsupport::FuseUnavailable(); !reason.empty())
        GTEST_SKIP() << reason;
    SearchTree tree;
    auto fuse = std::make_unique<testsupport::FaultyFile>(
        QFile::encodeName(tree.Path("mnt")).toStdString(), 4096,
        std::vector<testsupport::FaultyFile::Stretch>{});
    ASSERT_EQ(fuse->Failure(), "");
    // From here on, calls into the mount block until it is let go.
    fuse->Stall();
    LookIn(tree.Root());
    Click("btnSearch");
    // The walk reaches the mount and waits there for good.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Child<QLabel>("labDir")->text() == "Search in " + tree.Root(); }));
    // Gives the walker time to enter the mount and block there.
    QTest::qWait(200);
    messages.answers = {Answer::Yes};

    Click("btnClose");
    QTest::qWait(10);

    EXPECT_FALSE(form->isVisible());
    // The search counts as ended although the walker is still blocked in the mount.
    EXPECT_FALSE(form->IsSearching());
    EXPECT_EQ(messages.Texts("confirm"), QStringList{kCancelAndClose});
    EXPECT_TRUE(messages.Texts("information").isEmpty());
    // Destroying the window while the mount still stalls must not wait for the walker either.
    form.reset();
    // Ending the mount releases the blocked calls, after the window is gone.
    fuse.reset(); // the walker, let go, ends on its own
}

// A walk that ends while the close question is open waits for its answer.
class EndDuringCloseQuestion : public SearchWindow {
  protected:
    // Starts a search of a one-image tree and closes at once; inside the close question, the hook
    // waits for the walker to end and records the information texts seen meanwhile.
    void AskWhileTheWalkEnds(Answer answer) {
        tree.File("one.img");
        messages.answers = {answer};
        messages.onShow = [this](const ScriptedMessageService::Shown& shown) {
            // Only the close question is held open; other messages pass through.
            if (shown.kind != "confirm")
                return;
            auto* search = Child<TFileSearch>("lf");
            EXPECT_TRUE(QTest::qWaitFor([search] { return search->WalkerEnded(); }));
            QTest::qWait(100); // what the walk posted is handled meanwhile
            // What information boxes had appeared while the question was still open.
            informationDuringQuestion = messages.Texts("information");
        };
        LookIn(tree.Root());
        Click("btnSearch");
        // Closes right after the start, so the question comes while the walk is running.
        form->close();
        QTest::qWait(10);
    }
    SearchTree tree;
    // Starts non-empty, so a test expecting an empty list fails if the hook never ran.
    QStringList informationDuringQuestion{"not asked"};
};

TEST_F(EndDuringCloseQuestion, YesEndsAsACancelWithoutAMessage) {
    AskWhileTheWalkEnds(Answer::Yes);
    EXPECT_TRUE(informationDuringQuestion.isEmpty());
    // With Yes, no completion message follows, neither during the question nor after it.
    EXPECT_TRUE(messages.Texts("information").isEmpty());
    EXPECT_FALSE(form->IsSearching());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(EndDuringCloseQuestion, NoShowsTheCompletionAfterTheAnswer) {
    AskWhileTheWalkEnds(Answer::No);
    EXPECT_TRUE(informationDuringQuestion.isEmpty());
    // With No, the completion message waits for the answer and appears only after it.
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(messages.Texts("information"), QStringList{kCompleted.arg(1)});
    EXPECT_EQ(FoundNames(), QStringList{"one.img"});
    EXPECT_TRUE(form->isVisible());
}

// Listed with its whole path, but a path too long to open is not handed
// to the opener.
TEST_F(SearchWindow, AFileTooDeepToOpenIsListedButNotHandedOn) {
    SearchTree tree(searchtest::LargeTreeBase());
    // Builds a deep folder chain under chain that holds one image.
    searchtest::DeepChain chain(tree.Path("chain"), 120, 40, {119}, {});
    Search(tree.Root());
    ASSERT_EQ(RowCount(), 1);
    const QString path = Text(0, 1) + "/" + Text(0, 0);
    // The full path exceeds 4096 characters, the Linux PATH_MAX.
    EXPECT_GT(path.size(), 4096);
    EXPECT_EQ(messages.Texts("information"), QStringList{kCompleted.arg(1)});

    searchtest::SelectRow(*form, 0);
    // Adding the row makes the window try to open the file, which fails on the overlong path.
    Click("btnAddSelected");
    QTest::qWait(10);

    EXPECT_EQ(messages.Texts("error"), QStringList{"Cannot open file '" + path + "'!"});
    EXPECT_TRUE(form->isVisible());
    // The window stays open and Tag stays 0, as nothing was handed on.
    EXPECT_EQ(form->Tag, 0);
}

// One file's expected size in bytes and its access and modification times in seconds since the
// epoch.
struct ShownFile {
    QString name;
    qint64 size;
    time_t accessed;
    time_t modified;
};

// Each row shows its file's own size and times, whether the walk read them
// (a size criterion is on, and drops the small file) or left them to the
// list (no criterion).
class ShownColumns : public SearchWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(ShownColumns, AreEachFilesTrueSizeAndTimes) {
    const bool sizeCriterion = GetParam();
    const std::vector<ShownFile> files{
        {"small.img", 1024, 1'600'000'000, 1'500'000'000},
        {"mid.img", 10 * 1024, 1'700'000'000, 1'400'000'000},
        {"big.img", 100 * 1024, 1'650'000'000, 1'650'000'000},
    };
    SearchTree tree;
    for (const ShownFile& file : files) {
        // utimensat takes the access time first and the modification time second.
        const timespec times[2] = {{file.accessed, 0}, {file.modified, 0}};
        // Each file is created with its size, then its times are set; utimensat returns 0 on
        // success.
        ASSERT_EQ(
            ::utimensat(AT_FDCWD, QFile::encodeName(tree.File(file.name, file.size)), times, 0), 0);
    }
    if (sizeCriterion) {
        Check("gbFileSize");
        Check("chkFileMinSize");
        // A minimum of 5 KiB drops small.img at 1 KiB and keeps mid and big.
        SetValue("txtMinSize", 5);
    }
    Search(tree.Root());

    ASSERT_EQ(RowCount(), sizeCriterion ? 2 : 3);
    // Formats a UTC time the way the list does, so cells compare as text.
    const auto time = [](time_t seconds) {
        return TSearchResults::TimeText(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    };
    for (int row = 0; row < RowCount(); ++row) {
        const auto file = std::find_if(files.begin(), files.end(), [&](const ShownFile& f) {
            return f.name == Text(row, TSearchResults::Name);
        });
        ASSERT_NE(file, files.end());
        SCOPED_TRACE(file->name.toStdString());
        // With the size criterion on, small.img must not appear at all.
        EXPECT_FALSE(sizeCriterion && file->name == "small.img");
        const QFileInfo info(tree.Path(file->name));
        // Falls back to the metadata change time when the file system gives no birth time.
        const QDateTime created =
            info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
        EXPECT_EQ(Text(row, TSearchResults::Size), QString::number(file->size));
        EXPECT_EQ(Text(row, TSearchResults::Created), TSearchResults::TimeText(created.toUTC()));
        EXPECT_EQ(Text(row, TSearchResults::LastAccessed), time(file->accessed));
        EXPECT_EQ(Text(row, TSearchResults::LastModified), time(file->modified));
    }
}

// Names the two runs after whether the size criterion is on.
INSTANTIATE_TEST_SUITE_P(Criteria, ShownColumns, ::testing::Bool(), [](const auto& instance) {
    return instance.param ? "WithASizeCriterion" : "WithoutCriteria";
});

// Headers, times and the found count are shown whole, also for a count of
// five digits: a cut "ize(bytes)" or "file(s) foun" says nothing.
TEST_F(SearchWindow, ColumnsAndCountFitTheirTexts) {
    SearchTree tree(searchtest::LargeTreeBase());
    // 10000 images, 100 per folder, so the count has five digits.
    for (int i = 0; i < 10000; ++i)
        tree.File(QString("d%1/i%2.img").arg(i % 100).arg(i));
    Search(tree.Root());
    const QAbstractItemModel* model = form->fl->model();
    ASSERT_EQ(model->rowCount(), 10000);
    // Lets the layout catch up with the final count before widths are measured.
    QCoreApplication::processEvents();

    auto* count = Child<QLabel>("labProgress");
    EXPECT_EQ(count->text(), "10000 file(s) found");
    EXPECT_GE(count->width(), count->sizeHint().width()) << count->width();
    const QFontMetrics metrics = form->fl->fontMetrics();
    QHeaderView* header = form->fl->horizontalHeader();
    // Room a cell needs beyond its text: twice the focus frame margin plus 8 pixels.
    const int padding = 2 * form->fl->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    for (int column = 0; column < header->count(); ++column) {
        const QString caption = model->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << caption.toStdString();
        if (column < 2)
            continue; // names and folders vary without bound
        // Row 0 serves as a sample; every row's size and time cells take the same format.
        const QString cell = model->index(0, column).data().toString();
        EXPECT_GE(header->sectionSize(column), metrics.horizontalAdvance(cell) + padding)
            << caption.toStdString() << ": " << cell.toStdString();
    }
}

TEST_F(SearchWindow, NextShowingKeepsResultsAndAddSelectedTakesThem) {
    SearchTree tree;
    // Non-ASCII folder and file names check that the path survives the list unchanged.
    const QString image = tree.File(QString::fromUtf8("földer/dïsk €.img"));
    Search(tree.Root());
    Click("btnClose");
    QTest::qWait(10);
    ASSERT_FALSE(form->isVisible());

    // Resets Tag before showing the window again, as a caller would.
    form->Tag = 0;
    form->show();
    EXPECT_EQ(FoundNames(), QStringList{QString::fromUtf8("dïsk €.img")});
    EXPECT_EQ(Child<QLabel>("labProgress")->text(), "1 file(s) found");
    searchtest::SelectRow(*form, 0);
    Click("btnAddSelected");
    QTest::qWait(10);

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Tag, 1);
    // Adding hands on the full path, the same one tree.File returned.
    EXPECT_EQ(form->SelectedFiles(), QStringList{image});
}

TEST_F(SearchWindow, AddSelectedWithoutASelectionIsAnError) {
    SearchTree tree;
    tree.File("disk.img");
    Search(tree.Root());
    // Clicked with nothing selected.
    Click("btnAddSelected");
    QTest::qWait(10);
    EXPECT_EQ(messages.Texts("error"),
              QStringList{"Please select the file(s) to be restored from the search results!"});
    EXPECT_TRUE(form->isVisible());
    // The window stays open and Tag stays 0.
    EXPECT_EQ(form->Tag, 0);
}

TEST_F(SearchWindow, MultiSelectionShowsTheListButtonsAndTakesRowsInOrder) {
    SearchTree tree;
    tree.File("a.img");
    tree.File("b.img");
    tree.File("c.img");
    Search(tree.Root());

    form->SetMultiSelect(false);
    EXPECT_FALSE(Child<QPushButton>("btnSelectAll")->isVisible());
    EXPECT_FALSE(Child<QPushButton>("btnUnselectAll")->isVisible());
    // With the select buttons hidden, btnAddSelected sits at x 527; when they show, it moves 220
    // pixels left to 307.
    EXPECT_EQ(Child<QPushButton>("btnAddSelected")->x(), 527);

    form->SetMultiSelect(true);
    EXPECT_TRUE(Child<QPushButton>("btnSelectAll")->isVisible());
    EXPECT_TRUE(Child<QPushButton>("btnUnselectAll")->isVisible());
    EXPECT_EQ(Child<QPushButton>("btnAddSelected")->x(), 307);
    Click("btnSelectAll");
    QStringList inListOrder;
    for (int row = 0; row < RowCount(); ++row)
        inListOrder << tree.Root() + '/' + Text(row, 0);
    // Selected files come in list order, each as root, '/' and name.
    EXPECT_EQ(form->SelectedFiles(), inListOrder);
    Click("btnUnselectAll");
    EXPECT_TRUE(form->SelectedFiles().isEmpty());
}

// The test platform's screen is 800 x 600: the window grows by the panel
// only as far as the screen lets it, the buttons under the list stay in
// sight, and closing the panel takes back just what opening it added. The
// screenshot is left in the build folder's screenshots/ to look at.
TEST_F(SearchWindow, AdvancedOptionsExpandAndCollapseWithinTheScreen) {
    const int height = form->height();
    const QRect area = form->screen()->availableGeometry();
    // The frame's extra height: title bar and borders above the client area.
    const int frameExtra = form->frameGeometry().height() - height;
    Click("btnAdvOptions");
    QCoreApplication::processEvents();
    EXPECT_EQ(Child<QWidget>("palAdvOptions")->height(), 131);
    EXPECT_TRUE(Child<QWidget>("palAdvOptions")->isEnabled());
    EXPECT_EQ(Child<QPushButton>("btnAdvOptions")->text(), "&-");
    // The window grows by the 131-pixel panel, capped at the available height less the frame: from
    // 505, 636 fits only where at least 636 plus the frame is available.
    EXPECT_EQ(form->height(), std::min(height + 131, area.height() - frameExtra));
    EXPECT_TRUE(area.contains(form->frameGeometry()));
    for (const char* name : {"btnHelp", "btnAddSelected", "btnClose", "btnSearch"}) {
        auto* button = Child<QWidget>(name);
        // Maps each button's top-left corner into window coordinates to test it lies inside.
        const QRect shown(button->mapTo(form.get(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(form->rect().contains(shown))
            << name << " at " << shown.y() << " of " << form->height();
    }
    // QT_TESTCASE_BUILDDIR is Qt Test's macro for the test's build folder.
    QDir shots(QT_TESTCASE_BUILDDIR);
    shots.mkpath("screenshots");
    form->grab().save(shots.filePath("screenshots/search-advanced.png"));

    Click("btnAdvOptions");
    EXPECT_EQ(Child<QWidget>("palAdvOptions")->height(), 0);
    EXPECT_FALSE(Child<QWidget>("palAdvOptions")->isEnabled());
    EXPECT_EQ(Child<QPushButton>("btnAdvOptions")->text(), "&+");
    // Closing the panel returns exactly to the height before it opened.
    EXPECT_EQ(form->height(), height);
    EXPECT_EQ(form->minimumHeight(), 497);
}

TEST_F(SearchWindow, GroupsEnableTheirControlsAndBoxesTheirSpinEdits) {
    Click("btnAdvOptions");
    // The size group is unticked, so its boxes are disabled.
    EXPECT_FALSE(Child<QCheckBox>("chkFileMinSize")->isEnabled());
    Check("gbFileSize");
    EXPECT_TRUE(Child<QCheckBox>("chkFileMinSize")->isEnabled());
    EXPECT_FALSE(Child<QSpinBox>("txtMinSize")->isEnabled());
    Check("chkFileMinSize");
    EXPECT_TRUE(Child<QSpinBox>("txtMinSize")->isEnabled());
    // Ticking the minimum box enables only its own spin, not the maximum's.
    EXPECT_FALSE(Child<QSpinBox>("txtMaxSize")->isEnabled());

    Check("gbFileTime");
    EXPECT_FALSE(Child<QSpinBox>("txtFileModifiedTime")->isEnabled());
    Check("chkFileModifiedTime");
    EXPECT_TRUE(Child<QSpinBox>("txtFileModifiedTime")->isEnabled());
    Check("gbFileTime", false);
    // Clearing the group disables the spin even though its box stays ticked, while the group
    // itself stays enabled.
    EXPECT_FALSE(Child<QSpinBox>("txtFileModifiedTime")->isEnabled());
    EXPECT_TRUE(Child<QGroupBox>("gbFileTime")->isEnabled());

    Check("gbFileAttr");
    // Ticking the attribute group enables its boxes, the system box among them.
    EXPECT_TRUE(Child<QCheckBox>("chkFileSystemAttr")->isEnabled());
}

TEST_F(SearchWindow, SkinsAreAdoptedOnlyOnce) {
    // The first call's colors, including the tooltip one, are adopted.
    form->SetSkins("QWidget { color: #010203; }", "QWidget { color: #010203; }", "",
                   "QToolTip { color: #040506; }");
    form->SetSkins("QWidget { color: #070809; }", "", "", "");
    EXPECT_TRUE(form->styleSheet().contains("#010203"));
    EXPECT_TRUE(form->styleSheet().contains("#040506"));
    // The second call's color is absent: later calls change nothing.
    EXPECT_FALSE(form->styleSheet().contains("#070809"));
}

} // namespace
