// The rescue map as cells: each cell shows the worst state of the bytes it
// covers, so nothing bad disappears however small it is against the disk.
#include "RescueCells.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// 2^40 bytes, so the huge-disk cases use offsets beyond 32 bits.
constexpr uint64_t kTiB = uint64_t{1} << 40;

// A cell as the map file's character for its state, '*' for both failed ones.
char Letter(RescueCellState state) {
    switch (state) {
    case RescueCellState::Finished:
        return '+';
    case RescueCellState::NonTried:
        return '?';
    case RescueCellState::Failed:
        return '*';
    case RescueCellState::Bad:
        return '-';
    }
    // Reached only for a value outside the four states, so such a cell shows as '!' in a failing
    // comparison.
    return '!';
}

std::string Letters(const QVector<RescueCellState>& cells) {
    std::string letters;
    for (RescueCellState cell : cells)
        letters += Letter(cell);
    return letters;
}

// Each block is a position, a length and a map status character. A size of 0 means the source size
// is unknown, and count is the number of cells.
struct CellsCase {
    const char* name;
    QVector<RescueBlock> blocks;
    uint64_t size;
    int count;
    std::string expected;
    // Lets gtest print a failing case by its name rather than as raw bytes.
    friend void PrintTo(const CellsCase& c, std::ostream* out) { *out << c.name; }
};

// Every layout below runs once through this fixture, named by its case name.
class Cells : public ::testing::TestWithParam<CellsCase> {};

// Cells are compared as letters, so a failure shows the whole map at once.
TEST_P(Cells, ShowTheWorstOfWhatEachCovers) {
    const CellsCase& c = GetParam();
    EXPECT_EQ(Letters(RescueCells(c.blocks, c.size, c.count)), c.expected);
}

// Builds the expected strings for the cases with many cells.
std::string Repeat(char letter, size_t count) {
    return std::string(count, letter);
}

// Both '*' and '/' blocks become Failed, and a cell shows Bad over Failed over NonTried over
// Finished. With 10 bytes in 3 cells the edges fall at 0, 3 and 6, so byte 6 starts the long last
// cell and byte 5 ends the middle one. With 2 bytes in 4 cells the cells start at bytes 0, 0, 1
// and 1. With 8 TiB in 100 cells, the bad sector at 4 TiB lands exactly on the start of cell 50.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Cells,
    ::testing::Values(
        CellsCase{"AllFinished", {{0, 100, '+'}}, 100, 4, "++++"},
        CellsCase{"OneOfEachInTurn",
                  {{0, 25, '+'}, {25, 25, '?'}, {50, 25, '/'}, {75, 25, '-'}},
                  100,
                  4,
                  "+?*-"},
        CellsCase{
            "NotTrimmedAndNotScrapedAreBothFailed", {{0, 50, '*'}, {50, 50, '/'}}, 100, 2, "**"},
        CellsCase{"NotTriedOutweighsFinished", {{0, 99, '+'}, {99, 1, '?'}}, 100, 1, "?"},
        CellsCase{
            "FailedOutweighsNotTried", {{0, 10, '?'}, {10, 1, '/'}, {11, 89, '+'}}, 100, 1, "*"},
        CellsCase{"BadOutweighsEverything",
                  {{0, 10, '?'}, {10, 10, '*'}, {20, 1, '-'}, {21, 79, '+'}},
                  100,
                  1,
                  "-"},
        CellsCase{"OneBadSectorInAHugeDisk",
                  {{0, 4 * kTiB, '+'}, {4 * kTiB, 512, '-'}, {4 * kTiB + 512, 4 * kTiB - 512, '+'}},
                  8 * kTiB,
                  100,
                  Repeat('+', 50) + '-' + Repeat('+', 49)},
        CellsCase{"BadLastSectorOfAHugeDisk",
                  {{0, 8 * kTiB - 512, '+'}, {8 * kTiB - 512, 512, '-'}},
                  8 * kTiB,
                  1000,
                  Repeat('+', 999) + '-'},
        CellsCase{"BadFirstByte", {{0, 1, '-'}, {1, 99, '+'}}, 100, 4, "-+++"},
        CellsCase{"EndingOnACellEdgeStaysInItsCell", {{0, 25, '-'}, {25, 75, '+'}}, 100, 4, "-+++"},
        CellsCase{
            "OneByteOverAnEdgeReachesTheNextCell", {{0, 26, '-'}, {26, 74, '+'}}, 100, 4, "--++"},
        // 10 bytes in 3 cells: [0, 3), [3, 6), [6, 10).
        CellsCase{"UnevenCellsFirstOfTheLongLastCell",
                  {{0, 6, '+'}, {6, 1, '-'}, {7, 3, '+'}},
                  10,
                  3,
                  "++-"},
        CellsCase{"UnevenCellsLastOfTheMiddleCell",
                  {{0, 5, '+'}, {5, 1, '-'}, {6, 4, '+'}},
                  10,
                  3,
                  "+-+"},
        CellsCase{"UnevenCellsLastByte", {{0, 9, '+'}, {9, 1, '-'}}, 10, 3, "++-"},
        // 2 bytes in 4 cells: each cell shows the byte it starts at.
        CellsCase{"SourceSmallerThanTheCells", {{0, 1, '+'}, {1, 1, '-'}}, 2, 4, "++--"},
        CellsCase{
            "WhatTheMapDoesNotCoverIsNotTried", {{0, 25, '+'}, {50, 25, '+'}}, 100, 4, "+?+?"},
        CellsCase{"UnsortedMap",
                  {{75, 25, '-'}, {0, 25, '+'}, {50, 25, '/'}, {25, 25, '?'}},
                  100,
                  4,
                  "+?*-"},
        CellsCase{"BlocksPastTheSourceAreLeftOut", {{0, 100, '+'}, {100, 50, '-'}}, 100, 4, "++++"},
        CellsCase{"ABlockReachingPastTheTopOfTheOffsets",
                  {{0, 50, '+'}, {50, UINT64_MAX, '-'}},
                  100,
                  2,
                  "+-"},
        CellsCase{"UnknownSizeTakesTheMapsEnd", {{0, 50, '+'}, {50, 50, '-'}}, 0, 2, "+-"},
        CellsCase{"NothingKnown", {}, 0, 3, "???"},
        CellsCase{"NoCells", {{0, 100, '-'}}, 100, 0, ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
