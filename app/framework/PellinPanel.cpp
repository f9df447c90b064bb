#include "PellinPanel.h"

TPellinPanel::TPellinPanel(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true); // opaque: paints its own colour
}

void TPellinPanel::SetTransparent(bool transparent) {
    if (transparent == FTransparent)
        return;
    FTransparent = transparent;
    // Only the fill: a panel marked as painting every pixel itself would
    // get no fill at all, and show its parent through when made opaque again.
    setAutoFillBackground(!transparent);
    update();
    for (QObject* child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->update();
    }
}
