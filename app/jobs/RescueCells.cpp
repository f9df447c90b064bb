#include "RescueCells.h"

#include <algorithm>

namespace {

struct Piece {
    uint64_t begin;
    uint64_t end;
    RescueCellState state;
};

bool Before(const RescueBlock& a, const RescueBlock& b) {
    return a.pos < b.pos;
}

// A block's end, held at the top of the offsets: a damaged map must not wrap.
uint64_t BlockEnd(const RescueBlock& block) {
    return block.pos + std::min(block.size, UINT64_MAX - block.pos);
}

// The map as sorted pieces covering [0, size) without a gap: what no block
// covers is not tried. The engine sends its map sorted; a copy is sorted
// only when it is not.
QVector<Piece> PiecesOf(QVector<RescueBlock> blocks, uint64_t size) {
    if (!std::is_sorted(blocks.cbegin(), blocks.cend(), Before))
        std::sort(blocks.begin(), blocks.end(), Before);
    QVector<Piece> pieces;
    pieces.reserve(blocks.size() * 2 + 1);
    uint64_t covered = 0;
    for (const RescueBlock& block : blocks) {
        const uint64_t begin = std::min(block.pos, size);
        const uint64_t end = std::min(BlockEnd(block), size);
        if (begin > covered)
            pieces.append({covered, begin, RescueCellState::NonTried});
        if (end > begin)
            pieces.append({begin, end, CellStateOf(block.status)});
        covered = std::max(covered, end);
    }
    if (covered < size)
        pieces.append({covered, size, RescueCellState::NonTried});
    return pieces;
}

uint64_t MapEnd(const QVector<RescueBlock>& blocks) {
    uint64_t end = 0;
    for (const RescueBlock& block : blocks)
        end = std::max(end, BlockEnd(block));
    return end;
}

// Where cell `index` of `count` starts: floor(index * size / count), split
// into quotient and remainder so that no product overflows.
uint64_t CellStart(uint64_t size, uint64_t count, uint64_t index) {
    return index * (size / count) + index * (size % count) / count;
}

} // namespace

RescueCellState CellStateOf(char status) {
    switch (status) {
    case '+':
        return RescueCellState::Finished;
    case '*':
    case '/':
        return RescueCellState::Failed;
    case '-':
        return RescueCellState::Bad;
    default:
        return RescueCellState::NonTried;
    }
}

QVector<RescueCellState> RescueCells(const QVector<RescueBlock>& blocks, uint64_t size, int count) {
    if (count <= 0)
        return {};
    if (size == 0)
        size = MapEnd(blocks);
    QVector<RescueCellState> cells(count, RescueCellState::NonTried);
    if (size == 0)
        return cells;
    const QVector<Piece> pieces = PiecesOf(blocks, size);
    const auto cellCount = static_cast<uint64_t>(count);
    qsizetype first = 0; // the first piece that ends after the current cell's start
    for (uint64_t i = 0; i < cellCount; ++i) {
        const uint64_t begin = CellStart(size, cellCount, i);
        const uint64_t end = std::max(CellStart(size, cellCount, i + 1), begin + 1);
        while (first < pieces.size() && pieces[first].end <= begin)
            ++first;
        RescueCellState worst = RescueCellState::Finished;
        for (qsizetype p = first; p < pieces.size() && pieces[p].begin < end; ++p)
            worst = std::max(worst, pieces[p].state);
        cells[static_cast<qsizetype>(i)] = worst;
    }
    return cells;
}
