// Where the main window and its shared progress panel stand.
#include "RestoreWindowFixture.h"

#include <QDir>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <vector>

namespace {

// Only renames the RestoreWindow fixture so these tests carry their own suite name.
class WindowPlacement : public RestoreWindow {};

TEST_F(WindowPlacement, OpensCentredOnTheScreen) {
    const QRect area = form->screen()->availableGeometry();
    // Up to 2 pixels of offset are allowed in total: (1,1) passes, (2,1) fails.
    const QPoint offset = form->frameGeometry().center() - area.center();
    EXPECT_LE(offset.manhattanLength(), 2)
        << offset.x() << "," << offset.y() << " frame " << form->frameGeometry().x() << ","
        << form->frameGeometry().y() << " " << form->frameGeometry().width() << "x"
        << form->frameGeometry().height() << " area " << area.width() << "x" << area.height();
}

// The test platform's screen is 800 x 600, smaller than the window likes
// to be: the window keeps within the available area, and every page shows
// all of its controls at once, without scrolling. Each page's screenshot
// is left in the build folder's screenshots/ to look at.
struct PageCase {
    // The tab button to click, and the controls that must then be visible and wholly inside the
    // window.
    const char* tab;
    std::vector<const char*> controls;
};

TEST_F(WindowPlacement, EveryPageFitsASmallScreenWithoutScrolling) {
    const QRect area = form->screen()->availableGeometry();
    // On a larger screen the test would prove nothing, so it stops.
    ASSERT_LE(area.width(), 800) << "this test needs a small screen";
    EXPECT_TRUE(area.contains(form->frameGeometry()))
        << "frame " << form->frameGeometry().width() << "x" << form->frameGeometry().height()
        << " area " << area.width() << "x" << area.height();
    const std::vector<PageCase> pages{
        {"btnRepairTab", {"btnRepair", "btnSaveLog", "txtRepairLog", "palProgress"}},
        {"btnBatchRepairTab",
         {"btnRepairFiles", "btnAddFiles", "btnRemoveAll", "btnSaveBatchLog", "BatchGauge"}},
        {"btnRestoreTab", {"btnRestore", "btnSaveLog", "txtRepairLog", "palProgress"}},
        {"btnOptionsTab", {"txtRescueRetries", "chkUsedAreasOnly"}},
        {"btnAboutTab", {"labCopyright"}}};
    QDir shots(QT_TESTCASE_BUILDDIR);
    shots.mkpath("screenshots");
    for (const PageCase& page : pages) {
        Click(page.tab);
        // The layout is activated and events are processed so that geometry has settled before
        // anything is measured.
        form->layout()->activate();
        QCoreApplication::processEvents();
        for (const char* name : page.controls) {
            auto* control = Child<QWidget>(name);
            // The control's top-left corner is mapped into window coordinates, so it can be
            // compared with form->rect().
            const QRect shown(control->mapTo(form.get(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(control->isVisible()) << page.tab << ": " << name;
            EXPECT_TRUE(form->rect().contains(shown))
                << page.tab << ": " << name << " at " << shown.x() << "," << shown.y() << " "
                << shown.width() << "x" << shown.height();
            // No control may be squeezed narrower than its minimum size hint.
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << name;
        }
        // Only the scroll area's own direct child bars are checked; hidden bars mean the page
        // needs no scrolling.
        for (const QScrollBar* bar : form->findChild<QScrollArea*>("palScroll")
                                         ->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(bar->isVisible()) << page.tab;
        // For example, the Repair page is saved as screenshots/main-btnRepairTab.png.
        form->grab().save(shots.filePath(QString("screenshots/main-%1.png").arg(page.tab)));
    }
}

// On both pages the progress panel shares the log's parent, left edge and width, and its top lies
// below the log's bottom.
TEST_F(WindowPlacement, ProgressPanelHasTheLogsLeftEdgeAndWidthOnBothPages) {
    auto* log = Child<QWidget>("txtRepairLog");
    auto* progress = Child<QWidget>("palProgress");
    for (const char* page : {"btnRestoreTab", "btnRepairTab"}) {
        Click(page);
        form->layout()->activate();
        QCoreApplication::processEvents();
        ASSERT_EQ(progress->parentWidget(), log->parentWidget()) << page;
        EXPECT_EQ(progress->geometry().left(), log->geometry().left()) << page;
        EXPECT_EQ(progress->geometry().width(), log->geometry().width()) << page;
        EXPECT_GT(progress->geometry().top(), log->geometry().bottom()) << page; // below it
    }
}

} // namespace
