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

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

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

// Each state's colour stays apart from every other one for the common
// colour-vision deficiencies too: the colours as protanopes, deuteranopes
// and tritanopes see them (Machado, Oliveira and Fernandes' full-severity
// simulation, in linear RGB), at least 30 apart in CIELAB (ΔE*ab, where 2.3
// is a just noticeable difference).
TEST(RescueCellColours, StayApartForColourBlindEyes) {
    using Matrix = std::array<std::array<double, 3>, 3>;
    const std::vector<std::pair<const char*, Matrix>> visions = {
        {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"protanopia",
         {{{0.152286, 1.052583, -0.204868},
           {0.114503, 0.786281, 0.099216},
           {-0.003882, -0.048116, 1.051998}}}},
        {"deuteranopia",
         {{{0.367322, 0.860646, -0.227968},
           {0.280085, 0.672501, 0.047413},
           {-0.011820, 0.042940, 0.968881}}}},
        {"tritanopia",
         {{{1.255528, -0.076749, -0.178779},
           {-0.078411, 0.930809, 0.147602},
           {0.004733, 0.691367, 0.303900}}}},
    };
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto lab = [](const std::array<double, 3>& rgb) {
        const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
        const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
        const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
        const auto f = [](double t) {
            return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116;
        };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto seen = [&](RescueCellState state, const Matrix& vision) {
        const QColor colour = RescueCellColour(state);
        const std::array<double, 3> rgb = {linear(colour.red()), linear(colour.green()),
                                           linear(colour.blue())};
        std::array<double, 3> simulated{};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                simulated[i] += vision[i][j] * rgb[j];
            simulated[i] = std::clamp(simulated[i], 0.0, 1.0);
        }
        return lab(simulated);
    };
    for (const auto& [name, vision] : visions) {
        for (size_t a = 0; a < std::size(kRescueCellStates); ++a) {
            for (size_t b = a + 1; b < std::size(kRescueCellStates); ++b) {
                const auto first = seen(kRescueCellStates[a], vision);
                const auto second = seen(kRescueCellStates[b], vision);
                const double distance =
                    std::hypot(first[0] - second[0], first[1] - second[1], first[2] - second[2]);
                EXPECT_GE(distance, 30.0)
                    << name << ": " << RescueCellName(kRescueCellStates[a]).toStdString() << " and "
                    << RescueCellName(kRescueCellStates[b]).toStdString();
            }
        }
    }
}

} // namespace
