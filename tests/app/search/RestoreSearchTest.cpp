// The Restore page's search button: the search window opened for one file,
// and what it hands back to the source field.
#include "../imaging/CloneWindowFixture.h"

#include "PathBytes.h"
#include "QtPrinters.h"
#include "SearchFrm.h"
#include "SearchResults.h"
#include "SearchTree.h"
#include "SearchWindowFixture.h"

#include <QComboBox>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Answer = MessageService::Answer;
using searchtest::SearchTree;

class RestoreSearch : public CloneWindow {
  protected:
    void SetUp() override {
        CloneWindow::SetUp();
        form->CreateSearchForm(); // as the program does at start
        search = form->SearchForm();
        ASSERT_NE(search, nullptr);
        Click("btnRestoreTab");
        Child<TDragEdit>("txtRestoreSrcFile")->setText("previous.img");
    }

    QString Source() const { return Child<TDragEdit>("txtRestoreSrcFile")->text(); }
    void SearchClick(const char* button) {
        QTest::mouseClick(search->findChild<QPushButton*>(button), Qt::LeftButton);
    }
    void StartSearch(const QString& folder) {
        search->findChild<QComboBox*>("cmbDirectory")->setEditText(folder);
        SearchClick("btnSearch");
    }
    // Runs `action` while the search window is shown by the page.
    void WhileShown(std::function<void()> action) {
        messages.onShow = [this, action](const ScriptedMessageService::Shown& shown) {
            if (shown.kind == "window") {
                EXPECT_TRUE(search->isVisible());
                action();
            }
        };
    }

    TSearchForm* search = nullptr;
};

TEST_F(RestoreSearch, AddSelectedFillsTheSourceWithTheFullPath) {
    SearchTree tree;
    const QString image = tree.File("images/disk.img");
    WhileShown([&] {
        StartSearch(tree.Root());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !search->IsSearching(); }, 20000));
        searchtest::SelectRow(*search, 0);
        SearchClick("btnAddSelected");
    });
    search->Tag = 7; // the page resets it before showing

    Click("btnRestoreSrcSearch");

    EXPECT_EQ(Source(), image);
    EXPECT_EQ(search->Tag, 1);
    EXPECT_FALSE(search->findChild<QPushButton*>("btnSelectAll")->isVisibleTo(search));
    EXPECT_EQ(search->fl->selectionMode(), QAbstractItemView::SingleSelection);
}

// Chosen in the search, a name that is no UTF-8 reaches the source field
// byte for byte, is shown with escapes in the list, and opens.
TEST_F(RestoreSearch, ANameThatIsNoUtf8IsAddedAsItIs) {
    SearchTree tree;
    const QByteArray bytes = QFile::encodeName(tree.Root()) + "/bad\xff\xfename.img";
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    QString shownName;
    WhileShown([&] {
        StartSearch(tree.Root());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !search->IsSearching(); }, 20000));
        shownName = search->Results()->index(0, 0).data().toString();
        searchtest::SelectRow(*search, 0);
        SearchClick("btnAddSelected");
    });

    Click("btnRestoreSrcSearch");

    EXPECT_EQ(PathToBytes(Source()), bytes);
    EXPECT_EQ(shownName, "bad\\xFF\\xFEname.img");
    EXPECT_TRUE(messages.Texts("error").isEmpty()) << messages.Texts("error").join('\n');
    // Qt cannot remove what it cannot name: the system's calls do.
    ::unlink(bytes.constData());
}

TEST_F(RestoreSearch, ClosedWithoutAddSelectedLeavesTheSourceAndKeepsResults) {
    SearchTree tree;
    tree.File("disk.img");
    WhileShown([&] {
        StartSearch(tree.Root());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !search->IsSearching(); }, 20000));
        searchtest::SelectRow(*search, 0);
        SearchClick("btnClose");
    });
    Click("btnRestoreSrcSearch");
    EXPECT_EQ(Source(), "previous.img");
    EXPECT_EQ(search->Tag, 0);

    // The next showing finds the results of the last search.
    WhileShown([&] {
        EXPECT_EQ(search->Results()->rowCount(), 1);
        SearchClick("btnAddSelected");
    });
    Click("btnRestoreSrcSearch");
    EXPECT_EQ(Source(), tree.Path("disk.img"));
}

TEST_F(RestoreSearch, StoppedOrClosedSearchLeavesTheSource) {
    SearchTree tree(searchtest::LargeTreeBase());
    for (int i = 0; i < 2000; ++i)
        tree.Folder(QString("f%1/g").arg(i));
    tree.File("f0/g/first.img");

    WhileShown([&] {
        StartSearch(tree.Root());
        SearchClick("btnSearch"); // Stop
        ASSERT_TRUE(QTest::qWaitFor([&] { return !search->IsSearching(); }, 20000));
        SearchClick("btnClose");
    });
    Click("btnRestoreSrcSearch");
    EXPECT_EQ(Source(), "previous.img");
    EXPECT_EQ(search->Tag, 0);

    messages.answers = {Answer::Yes};
    WhileShown([&] {
        StartSearch(tree.Root());
        search->close(); // asks, then ends the search
        EXPECT_FALSE(search->IsSearching());
    });
    Click("btnRestoreSrcSearch");
    EXPECT_EQ(Source(), "previous.img");
    EXPECT_EQ(search->Tag, 0);
    EXPECT_TRUE(messages.Texts("confirm").contains(
        "Cancel the current search and close the search window?"));
}

// Close adds nothing, ever: also after an Add Selected whose close was
// declined because the search was still running.
TEST_F(RestoreSearch, CloseAfterADeclinedAddSelectedAddsNothing) {
    SearchTree tree(searchtest::LargeTreeBase());
    const QString image = tree.File("first.img"); // found at once, in the first folder
    for (int i = 0; i < 20000; ++i)
        tree.Folder(QString("f%1").arg(i));
    messages.answers = {Answer::No}; // go on searching
    bool added = false;
    WhileShown([&] {
        QObject::connect(search->fl->model(), &QAbstractItemModel::rowsInserted, search, [&] {
            if (added)
                return;
            added = true;
            searchtest::SelectRow(*search, 0);
            SearchClick("btnAddSelected");
        });
        StartSearch(tree.Root());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !search->IsSearching(); }, 60000));
        ASSERT_TRUE(added);
        ASSERT_EQ(messages.Texts("confirm"),
                  QStringList{"Cancel the current search and close the search window?"})
            << "the search ended before Add Selected's close was asked";
        ASSERT_TRUE(search->isVisible());
        SearchClick("btnClose");
        QTest::qWait(10);
    });

    Click("btnRestoreSrcSearch");

    EXPECT_EQ(Source(), "previous.img");
    EXPECT_EQ(search->Tag, 0);
}

} // namespace
