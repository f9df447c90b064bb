// Finding aligned zero blocks in a transfer, at any destination offset.
#include "src/ZeroRuns.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>
#include <vector>

using vorlik::ForEachZeroRun;
using vorlik::kZeroBlock;

namespace {

struct ZeroRun {
    size_t begin, length;
    bool zero;
    bool operator==(const ZeroRun&) const = default;
    friend void PrintTo(const ZeroRun& r, std::ostream* out) {
        *out << (r.zero ? "zero[" : "data[") << r.begin << ", +" << r.length << ")";
    }
};

struct RunsCase {
    const char* name;
    size_t count;
    uint64_t offset;
    std::vector<size_t> nonZero; // positions of the bytes that are not zero
    std::vector<ZeroRun> runs;
    friend void PrintTo(const RunsCase& c, std::ostream* out) { *out << c.name; }
};

class ZeroRuns : public ::testing::TestWithParam<RunsCase> {};

TEST_P(ZeroRuns, AreWholeAlignedBlocksOfZeros) {
    const RunsCase& c = GetParam();
    std::vector<unsigned char> data(c.count, 0);
    for (const size_t at : c.nonZero)
        data[at] = 0x5A;
    std::vector<ZeroRun> runs;

    ForEachZeroRun(data.data(), data.size(), c.offset, [&](size_t begin, size_t length, bool zero) {
        runs.push_back({begin, length, zero});
    });

    EXPECT_EQ(runs, c.runs);
}

constexpr size_t B = kZeroBlock;

INSTANTIATE_TEST_SUITE_P(
    Layouts, ZeroRuns,
    ::testing::Values(
        RunsCase{"Empty", 0, 0, {}, {}},
        RunsCase{"AllZeroAligned", 4 * B, 0, {}, {{0, 4 * B, true}}},
        RunsCase{"AllZeroAtAnUnalignedOffset",
                 4 * B,
                 100,
                 {},
                 {{0, B - 100, false}, {B - 100, 3 * B, true}, {4 * B - 100, 100, false}}},
        RunsCase{"ShorterThanABlock", B - 1, 0, {}, {{0, B - 1, false}}},
        RunsCase{"OneByteIslandInTheMiddle",
                 4 * B,
                 0,
                 {B + 904},
                 {{0, B, true}, {B, B, false}, {2 * B, 2 * B, true}}},
        RunsCase{
            "IslandAtTheLastByteOfABlock", 3 * B, 0, {B - 1}, {{0, B, false}, {B, 2 * B, true}}},
        RunsCase{"IslandAcrossABlockBoundary",
                 4 * B,
                 0,
                 {2 * B - 1, 2 * B},
                 {{0, B, true}, {B, 2 * B, false}, {3 * B, B, true}}},
        RunsCase{"NoZeros", 2 * B, 0, {0, B, 2 * B - 1}, {{0, 2 * B, false}}},
        RunsCase{"AllDataButZeroTail",
                 3 * B + 7,
                 0,
                 {0, B},
                 {{0, 2 * B, false}, {2 * B, B, true}, {3 * B, 7, false}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
