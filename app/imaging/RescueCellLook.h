// How the rescue map shows each state of the source: the colour of its
// cells and its name in the legend.
#pragma once

#include "RescueCells.h"

#include <QColor>
#include <QString>

// The states in the legend's order.
inline constexpr RescueCellState kRescueCellStates[] = {
    RescueCellState::Finished, RescueCellState::NonTried, RescueCellState::Failed,
    RescueCellState::Bad};

QColor RescueCellColour(RescueCellState state);
QString RescueCellName(RescueCellState state);
