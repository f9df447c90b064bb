#include "RescueCellLook.h"

#include <QObject>

// Apart in hue and in lightness alike, so that the grey of what is not
// tried never passes for the finished green on a washed-out screen.
QColor RescueCellColour(RescueCellState state) {
    switch (state) {
    case RescueCellState::Finished:
        return QColor(0x2e, 0x9d, 0x3a);
    case RescueCellState::NonTried:
        return QColor(0xc8, 0xc8, 0xc8);
    case RescueCellState::Failed:
        return QColor(0xf2, 0xa1, 0x1f);
    case RescueCellState::Bad:
        return QColor(0xd3, 0x1f, 0x1f);
    }
    return {};
}

QString RescueCellName(RescueCellState state) {
    switch (state) {
    case RescueCellState::Finished:
        return QObject::tr("Finished");
    case RescueCellState::NonTried:
        return QObject::tr("Not tried");
    case RescueCellState::Failed:
        return QObject::tr("Failed, not yet trimmed or scraped");
    case RescueCellState::Bad:
        return QObject::tr("Bad");
    }
    return {};
}
