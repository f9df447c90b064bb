// The rescue map's picture: the source as rows of small square cells, read
// left to right and top to bottom, each coloured by the worst state of the
// bytes it stands for. The cells are worked out again for every width, so
// the picture always fills the space it is given.
#pragma once

#include "RescueCells.h"

#include <QVector>
#include <QWidget>

class RescueCellGrid : public QWidget {
    Q_OBJECT
  public:
    explicit RescueCellGrid(QWidget* parent = nullptr);

    void SetMap(const QVector<RescueBlock>& blocks, uint64_t size);
    void Clear();

    int CellCount() const { return static_cast<int>(m_cells.size()); }
    RescueCellState Cell(int index) const { return m_cells[index]; }
    QRect CellRect(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int Columns() const;
    void ComputeCells();

    QVector<RescueBlock> m_blocks;
    uint64_t m_size = 0;
    bool m_hasMap = false;
    QVector<RescueCellState> m_cells;
};
