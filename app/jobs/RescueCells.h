// A rescue's map drawn as a row of cells, each an equal share of the source
// showing the worst state of the bytes it covers: a single bad sector in a
// huge disk still shows as one bad cell.
#pragma once

#include "RescueStatus.h"

#include <QVector>

#include <cstdint>

// From best to worst: a cell takes the worst of what it covers.
enum class RescueCellState {
    Finished, // '+'
    NonTried, // '?', and what the map does not cover
    Failed,   // '*' not trimmed or '/' not scraped
    Bad       // '-'
};

RescueCellState CellStateOf(char status);

// `count` cells over the source's `size` bytes, cell i covering bytes
// [i * size / count, (i + 1) * size / count). A source smaller than the
// cell count gives each cell at least the byte it starts at. A size of 0
// (not known) takes the map's end instead.
QVector<RescueCellState> RescueCells(const QVector<RescueBlock>& blocks, uint64_t size, int count);
