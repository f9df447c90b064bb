// A rescue at a glance: the map of the source as coloured cells, a legend,
// and the figures beside them as selectable text. The figures are also the
// widget's accessible description, so keyboard and screen-reader users get
// what the picture shows. It keeps the last status it was given until it
// is cleared: a finished rescue's map stays to be looked at.
#pragma once

#include "RescueStatus.h"

#include <QWidget>

class QLabel;
class RescueCellGrid;

class RescueMapView : public QWidget {
    Q_OBJECT
  public:
    explicit RescueMapView(QWidget* parent = nullptr);

    void SetStatus(const RescueStatus& status);
    void Clear();
    bool hasHeightForWidth() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* NewLegend();

    RescueCellGrid* m_grid = nullptr;
    QLabel* m_figures = nullptr;
};
