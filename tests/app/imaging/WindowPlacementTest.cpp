// Where the main window and its shared progress panel stand.
#include "RestoreWindowFixture.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>

namespace {

class WindowPlacement : public RestoreWindow {};

TEST_F(WindowPlacement, OpensCentredOnTheScreen) {
    const QRect area = form->screen()->availableGeometry();
    const QPoint offset = form->frameGeometry().center() - area.center();
    EXPECT_LE(offset.manhattanLength(), 2)
        << offset.x() << "," << offset.y() << " frame " << form->frameGeometry().x() << ","
        << form->frameGeometry().y() << " " << form->frameGeometry().width() << "x"
        << form->frameGeometry().height() << " area " << area.width() << "x" << area.height();
}

// The test platform's screen (800 x 600) is smaller than the window: the
// window keeps within the available area, and what it cannot show at once
// is scrolled to, never cut off.
TEST_F(WindowPlacement, FitsASmallerScreen) {
    const QRect area = form->screen()->availableGeometry();
    ASSERT_LT(area.width(), 955) << "this test needs a screen narrower than the window";
    EXPECT_TRUE(area.contains(form->frameGeometry()))
        << "frame " << form->frameGeometry().x() << "," << form->frameGeometry().y() << " "
        << form->frameGeometry().width() << "x" << form->frameGeometry().height() << " area "
        << area.width() << "x" << area.height();
    auto* scroll = form->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    for (const char* name :
         {"btnRepair", "btnAboutTab", "btnRepairTab", "btnSaveLog", "btnFeedback"}) {
        auto* control = Child<QWidget>(name);
        scroll->ensureWidgetVisible(control, 0, 0);
        QCoreApplication::processEvents();
        const QRect shown(control->mapTo(form.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(form->rect().contains(shown)) << name;
        EXPECT_GE(control->width(), control->minimumSizeHint().width()) << name;
    }
}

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
