// Runs of free units from an allocation bitmap, where whole bytes are passed
// at once: a run must neither be lost nor run on over used units.
#include "fsmap/ClearBitRuns.h"

#include <gtest/gtest.h>

using namespace fsmap;

namespace {

struct Case {
    const char* name;
    std::vector<uint8_t> bitmap;
    uint64_t units;
    std::vector<BitRun> runs;
};

std::vector<BitRun> RunsFedBy(const Case& c, size_t piece) {
    ClearBitRuns runs(c.units);
    for (size_t at = 0; at < c.bitmap.size(); at += piece)
        runs.Feed(c.bitmap.data() + at, at * 8, std::min(piece, c.bitmap.size() - at));
    return runs.Finish();
}

TEST(ClearBitRuns, FindsEveryRunHoweverTheBitmapIsFed) {
    const Case cases[] = {
        {"all used", {0xff, 0xff}, 16, {}},
        {"all free", {0x00, 0x00}, 16, {{0, 16}}},
        {"free from a byte's start after used bytes", {0xff, 0x00, 0x00, 0xff}, 32, {{8, 24}}},
        {"free ends at a used byte", {0x0f, 0x00, 0xff, 0x01}, 32, {{4, 16}, {25, 32}}},
        {"single units", {0x5a}, 8, {{0, 1}, {2, 3}, {5, 6}, {7, 8}}},
        {"padding past the last unit is ignored", {0xff, 0x00}, 12, {{8, 12}}},
        {"a run across pieces", {0x7f, 0x00, 0x00, 0x80}, 32, {{7, 31}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunsFedBy(c, c.bitmap.size()), c.runs) << c.name;
        EXPECT_EQ(RunsFedBy(c, 1), c.runs) << c.name << ", a byte at a time";
    }
}

} // namespace
