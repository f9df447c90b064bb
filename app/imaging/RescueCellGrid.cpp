/*
 * Draws the rescue map as a grid six rows high, with 9-pixel cells at a 10-pixel pitch and as many
 * columns as the width allows. SetMap keeps the blocks and total size and has RescueCells work out
 * one state for each of the columns × rows cells. A resize recomputes only when that count
 * changes, and paintEvent fills each cell with its state's colour.
 */
#include "RescueCellGrid.h"

#include "RescueCellLook.h"

#include <QPainter>

namespace {

constexpr int kCellSide = 9;
constexpr int kGap = 1;
constexpr int kPitch = kCellSide + kGap;
constexpr int kRows = 6;
constexpr int kMinColumns = 16;

} // namespace

RescueCellGrid::RescueCellGrid(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RescueCellGrid::SetMap(const QVector<RescueBlock>& blocks, uint64_t size) {
    m_blocks = blocks;
    m_size = size;
    m_hasMap = true;
    ComputeCells();
}

void RescueCellGrid::Clear() {
    m_blocks.clear();
    m_size = 0;
    m_hasMap = false;
    ComputeCells();
}

QSize RescueCellGrid::sizeHint() const {
    // 64 columns, i.e. 640 × 60 pixels; the minimum is 16 columns, 160 × 60.
    return {kMinColumns * 4 * kPitch, kRows * kPitch};
}

QSize RescueCellGrid::minimumSizeHint() const {
    return {kMinColumns * kPitch, kRows * kPitch};
}

int RescueCellGrid::Columns() const {
    // The last cell needs no gap after it, so one gap is added before dividing. A width of 159
    // gives 160 / 10 = 16 columns, the last spanning 150 to 158. A zero width still gives one
    // column.
    return std::max(1, (width() + kGap) / kPitch);
}

QRect RescueCellGrid::CellRect(int index) const {
    const int columns = Columns();
    // With 16 columns, index 17 lands at x 10, y 10: second column, second row.
    return {index % columns * kPitch, index / columns * kPitch, kCellSide, kCellSide};
}

void RescueCellGrid::ComputeCells() {
    // Without a map the list is empty, so paintEvent draws nothing.
    m_cells =
        m_hasMap ? RescueCells(m_blocks, m_size, Columns() * kRows) : QVector<RescueCellState>();
    update();
}

void RescueCellGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Widening from 159 to 165 keeps 16 columns and the same cells, so no recompute.
    if (m_hasMap && CellCount() != Columns() * kRows)
        ComputeCells();
}

void RescueCellGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < CellCount(); ++i)
        painter.fillRect(CellRect(i), RescueCellColour(m_cells[i]));
}
