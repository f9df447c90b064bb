// A rescue's figures line: the same sizes as every other size text, the
// two failed kinds counted together.
#include "RescueFiguresText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// These are binary units: the expected texts show 1024-based sizes under KB, MB, GB and TB.
constexpr uint64_t kKiB = uint64_t{1} << 10;
constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kGiB = uint64_t{1} << 30;
constexpr uint64_t kTiB = uint64_t{1} << 40;

struct FiguresCase {
    const char* name;
    RescueStatus status;
    QString expected;
    // Names the case in gtest's output in place of the raw struct.
    friend void PrintTo(const FiguresCase& c, std::ostream* out) { *out << c.name; }
};

// Arguments follow the field order, so each case reads phase, rescued, not tried, not trimmed, not
// scraped, bad areas, bad bytes and milliseconds since the last good read.
RescueStatus Figures(RescueStatus::Phase phase, uint64_t rescued, uint64_t nonTried,
                     uint64_t nonTrimmed, uint64_t nonScraped, uint64_t badAreas, uint64_t badBytes,
                     uint64_t msSinceGoodRead) {
    // Starts from a default status, then sets every field the text shows.
    RescueStatus status;
    status.phase = phase;
    status.rescued = rescued;
    status.nonTried = nonTried;
    status.nonTrimmed = nonTrimmed;
    status.nonScraped = nonScraped;
    status.badAreas = badAreas;
    status.badBytes = badBytes;
    status.msSinceGoodRead = msSinceGoodRead;
    return status;
}

class FiguresText : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(FiguresText, ReadsAsOneLine) {
    // The whole line is compared, so wording, order and separators all count.
    EXPECT_EQ(RescueFiguresText(GetParam().status), GetParam().expected);
}

using Phase = RescueStatus::Phase;

INSTANTIATE_TEST_SUITE_P(
    Phases, FiguresText,
    ::testing::Values(
        FiguresCase{"Scraping",
                    Figures(Phase::Scraping, 63 * kMiB + 512 * kKiB, 0, 256 * kKiB, 768 * kKiB, 4,
                            512 * kKiB, 1234),
                    "Rescue: scraping, rescued 63.50 MB, not tried 0.00 KB, failed 1.00 MB, bad "
                    "areas 4, bad 512.00 KB, last good read 1.2 s ago"},
        FiguresCase{"CopyingAHugeDisk",
                    Figures(Phase::Copying, kTiB + kTiB / 2, 3 * kGiB, 64 * kKiB, 0, 0, 0, 0),
                    "Rescue: copying, rescued 1.50 TB, not tried 3.00 GB, failed 64.00 KB, bad "
                    "areas 0, bad 0.00 KB, last good read 0.0 s ago"},
        FiguresCase{"TrimmingFailedNotScrapedAlone",
                    Figures(Phase::Trimming, kMiB, 0, 0, 2 * kMiB, 0, 0, 999),
                    "Rescue: trimming, rescued 1.00 MB, not tried 0.00 KB, failed 2.00 MB, bad "
                    "areas 0, bad 0.00 KB, last good read 1.0 s ago"},
        FiguresCase{"RetryingLongAfterTheLastGoodRead",
                    Figures(Phase::Retrying, 10 * kGiB, 0, 0, 0, 12345, 6 * kMiB, 125049),
                    "Rescue: retrying, rescued 10.00 GB, not tried 0.00 KB, failed 0.00 KB, bad "
                    "areas 12345, bad 6.00 MB, last good read 125.0 s ago"},
        FiguresCase{"Finished", Figures(Phase::Finished, 512, 0, 0, 0, 1, 512, 40),
                    "Rescue: finished, rescued 0.50 KB, not tried 0.00 KB, failed 0.00 KB, bad "
                    "areas 1, bad 0.50 KB, last good read 0.0 s ago"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
