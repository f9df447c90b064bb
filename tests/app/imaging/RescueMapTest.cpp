// The rescue map on the Clone and Batch Clone pages, fed as the engine's
// status messages feed it: a picture whose cells show the map, figures that
// agree with it for readers and screen readers, kept after the run.
#include "BatchWindowFixture.h"
#include "RescueCellGrid.h"
#include "RescueCellLook.h"
#include "RescueMapView.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using Answer = MessageService::Answer;

constexpr uint64_t kKiB = uint64_t{1} << 10;
constexpr uint64_t kMiB = uint64_t{1} << 20;

// A 64 MiB source part-way through scraping, as its map file lists it. Its
// last sector is bad, so the last cell is bad whatever the number of cells.
const QVector<RescueBlock> kMap = {
    {0, 16 * kMiB, '+'},
    {16 * kMiB, 8 * kMiB, '?'},
    {24 * kMiB, 4 * kMiB, '*'},
    {28 * kMiB, 4 * kMiB, '/'},
    {32 * kMiB, 16 * kMiB, '+'},
    {48 * kMiB, 512 * kKiB, '-'},
    {48 * kMiB + 512 * kKiB, 15 * kMiB, '+'},
    {63 * kMiB + 512 * kKiB, 512 * kKiB, '-'},
};
const QString kFigures = "Rescue: scraping, rescued 47.00 MB, not tried 8.00 MB, failed 8.00 MB, "
                         "bad areas 2, bad 1.00 MB, last good read 1.2 s ago";

// The status with the figures the engine counts from its map.
RescueStatus StatusOf(const QVector<RescueBlock>& map) {
    RescueStatus status;
    status.phase = RescueStatus::Phase::Scraping;
    status.msSinceGoodRead = 1200;
    status.blocks = map;
    for (const RescueBlock& block : map) {
        status.size += block.size;
        switch (block.status) {
        case '+':
            status.rescued += block.size;
            break;
        case '?':
            status.nonTried += block.size;
            break;
        case '*':
            status.nonTrimmed += block.size;
            break;
        case '/':
            status.nonScraped += block.size;
            break;
        case '-':
            status.badBytes += block.size;
            ++status.badAreas;
            break;
        }
    }
    return status;
}

QString Figures(const RescueMapView* view) {
    return view->findChild<QLabel*>("labRescueFigures")->text();
}

// Shows the status while the run's question is up, and answers No; the
// box after the run finds no run going.
void ShowDuringTheRun(ScriptedMessageService& messages, TMainForm& form) {
    messages.answers = {Answer::No};
    messages.onShow = [&form](const ScriptedMessageService::Shown&) {
        if (form.IsRunGoing())
            form.ShowRescueStatus(StatusOf(kMap));
    };
}

using RescueMap = CloneWindow;

TEST_F(RescueMap, IsHiddenUntilARescueReportsThenShowsItsFigures) {
    auto* view = Child<RescueMapView>("rescueMapView");
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible());

    form->ShowRescueStatus(StatusOf(kMap));

    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(Figures(view), kFigures);
    EXPECT_EQ(view->accessibleName(), "Rescue map");
    EXPECT_EQ(view->accessibleDescription(), kFigures);
    EXPECT_EQ(view->focusPolicy(), Qt::StrongFocus);
    const Qt::TextInteractionFlags selectable =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    EXPECT_EQ(view->findChild<QLabel*>("labRescueFigures")->textInteractionFlags() & selectable,
              selectable);
}

TEST_F(RescueMap, StandsUnderTheClonePagesProgressPanel) {
    form->ShowRescueStatus(StatusOf(kMap));
    auto* page = Child<QWidget>("palRepairTab");
    page->layout()->activate();

    auto* view = Child<RescueMapView>("rescueMapView");
    EXPECT_EQ(view->parentWidget(), page);
    EXPECT_GE(view->geometry().top(), Child<QWidget>("palProgress")->geometry().bottom());
    EXPECT_FALSE(view->geometry().isEmpty());
    // The whole wrapped figures text fits, and the map does not make the
    // window's content scroll.
    const auto* figures = view->findChild<QLabel*>("labRescueFigures");
    EXPECT_GE(figures->height(), figures->heightForWidth(figures->width()));
    QCoreApplication::sendPostedEvents();
    for (const QScrollBar* bar :
         Child<QScrollArea>("palScroll")->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(bar->isVisible());
}

TEST_F(RescueMap, PaintsEachCellInTheColourOfItsState) {
    form->ShowRescueStatus(StatusOf(kMap));
    Child<QWidget>("palRepairTab")->layout()->activate();
    auto* grid = Child<RescueMapView>("rescueMapView")->findChild<RescueCellGrid*>();
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->CellCount(), 50);

    const QImage picture = grid->grab().toImage();

    const int last = grid->CellCount() - 1;
    EXPECT_EQ(picture.pixelColor(grid->CellRect(0).center()),
              RescueCellColour(RescueCellState::Finished));
    EXPECT_EQ(picture.pixelColor(grid->CellRect(last).center()),
              RescueCellColour(RescueCellState::Bad));
    int bad = 0;
    for (int i = 0; i < grid->CellCount(); ++i) {
        const QColor shown = picture.pixelColor(grid->CellRect(i).center());
        EXPECT_EQ(shown, RescueCellColour(grid->Cell(i))) << "cell " << i;
        bad += shown == RescueCellColour(RescueCellState::Bad);
    }
    EXPECT_GE(bad, 2); // both bad areas, however small against the disk
}

TEST_F(RescueMap, StaysAfterTheRunUntilTheNextJobStarts) {
    SetSource("Hard disk 99");
    SetOutput(Path("image.img"));
    WriteFile(Path("image.img"), "old");
    ShowDuringTheRun(messages, *form);
    Click("btnRepair");

    auto* view = Child<RescueMapView>("rescueMapView");
    EXPECT_EQ(form->CurrentRun(), TMainForm::RunKind::None);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->accessibleDescription(), kFigures);

    messages.onShow = nullptr;
    messages.answers = {Answer::No};
    Click("btnRepair");

    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(Figures(view), "");
    EXPECT_EQ(view->accessibleDescription(), "");
}

using BatchRescueMap = BatchWindow;

TEST_F(BatchRescueMap, ShowsOnTheBatchPageDuringABatchRun) {
    AddRow("Hard disk 98", Path("a.img"));
    AddRow("Hard disk 99", Path("b.img"));
    WriteFile(Path("b.img"), "old"); // asked about after the first entry's job
    ShowDuringTheRun(messages, *form);
    Click("btnRepairFiles");

    ASSERT_EQ(messages.Texts("batch").size(), 1);
    auto* batchView = Child<RescueMapView>("rescueMapBatchView");
    EXPECT_EQ(batchView->parentWidget(), Child<QWidget>("palBatchRepairTab"));
    EXPECT_TRUE(batchView->isVisible());
    EXPECT_EQ(batchView->accessibleDescription(), kFigures);
    EXPECT_TRUE(Child<RescueMapView>("rescueMapView")->isHidden());
}

} // namespace
