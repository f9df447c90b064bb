#include "RescueCellLook.h"

#include <QObject>

// Apart in lightness as well as in hue, so that the states stay apart for
// eyes that tell red from green poorly and on a washed-out screen: a light
// green for what is finished, a dark red for what is bad.
QColor RescueCellColour(RescueCellState state) {
    switch (state) {
    case RescueCellState::Finished:
        return QColor(0x66, 0xbb, 0x6a);
    case RescueCellState::NonTried:
        return QColor(0xd0, 0xd0, 0xd0);
    case RescueCellState::Failed:
        return QColor(0xf0, 0xb0, 0x00);
    case RescueCellState::Bad:
        return QColor(0x8b, 0x00, 0x00);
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
