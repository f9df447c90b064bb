#include "RescueMapView.h"

#include "RescueCellGrid.h"
#include "RescueCellLook.h"
#include "RescueFiguresText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

constexpr int kSwatchSide = 10;
constexpr int kFiguresWidth = 260;

QLabel* NewSwatch(RescueCellState state, QWidget* parent) {
    QPixmap pixmap(kSwatchSide, kSwatchSide);
    pixmap.fill(RescueCellColour(state));
    auto* swatch = new QLabel(parent);
    swatch->setPixmap(pixmap);
    return swatch;
}

} // namespace

RescueMapView::RescueMapView(QWidget* parent) : QWidget(parent) {
    setAccessibleName(tr("Rescue map"));
    setFocusPolicy(Qt::StrongFocus);
    m_grid = new RescueCellGrid(this);
    m_grid->setObjectName("rescueCellGrid");
    m_figures = new QLabel(this);
    m_figures->setObjectName("labRescueFigures");
    m_figures->setWordWrap(true);
    m_figures->setFixedWidth(kFiguresWidth);
    m_figures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_figures->setTextFormat(Qt::PlainText);
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_grid, 1, Qt::AlignTop);
    layout->addWidget(NewLegend(), 0, Qt::AlignTop);
    layout->addWidget(m_figures);
}

// The figures wrap at a fixed width and the widget takes the height they
// need: a height that depends on the width would make the whole window's
// content do so, and its scroll area would then scroll it.
bool RescueMapView::hasHeightForWidth() const {
    return false;
}

// Four swatches and their names, one under the other.
QWidget* RescueMapView::NewLegend() {
    auto* legend = new QWidget(this);
    legend->setObjectName("rescueLegend");
    auto* grid = new QGridLayout(legend);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    int row = 0;
    for (RescueCellState state : kRescueCellStates) {
        grid->addWidget(NewSwatch(state, legend), row, 0);
        grid->addWidget(new QLabel(RescueCellName(state), legend), row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return legend;
}

void RescueMapView::SetStatus(const RescueStatus& status) {
    m_grid->SetMap(status.blocks, status.size);
    const QString figures = RescueFiguresText(status);
    m_figures->setText(figures);
    m_figures->setMinimumHeight(m_figures->heightForWidth(kFiguresWidth));
    setAccessibleDescription(figures);
}

void RescueMapView::Clear() {
    m_grid->Clear();
    m_figures->clear();
    setAccessibleDescription({});
}

// The widget takes the keyboard focus for its accessible text; the frame
// shows where the focus is.
void RescueMapView::paintEvent(QPaintEvent*) {
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}
