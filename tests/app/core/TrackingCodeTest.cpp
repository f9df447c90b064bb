/*
 * Tests AddTrackingCode, which appends "?utm_source=" and a campaign code to a URL, and
 * GetTrackingCode, which reads that code from the Misc/TrackingCode setting of a program. The
 * parameterized cases pass the code explicitly. The last test stores it in the running program's
 * settings, inside a temporary configuration folder.
 */
#include "TrackingCode.h"

#include "TempConfigFolder.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TrackingCase {
    const char* url;
    const char* code;
    const char* expected;
};

// Names the case in test names and failure messages.
void PrintTo(const TrackingCase& c, std::ostream* out) {
    *out << std::string(c.url) + " + " + c.code;
}

class AddTrackingCodeTest : public ::testing::TestWithParam<TrackingCase> {};

// The code is appended as given, without escaping, and an empty code leaves the URL unchanged.
TEST_P(AddTrackingCodeTest, AppendsTheCampaignCodeUnescaped) {
    const TrackingCase& c = GetParam();
    EXPECT_EQ(AddTrackingCode(QString::fromLatin1(c.url), QString::fromLatin1(c.code)),
              QString::fromLatin1(c.expected));
}

// A URL that already has a query part gets a second '?'.
INSTANTIATE_TEST_SUITE_P(Urls, AddTrackingCodeTest,
                         ::testing::Values(TrackingCase{"https://www.example.com/", "",
                                                        "https://www.example.com/"},
                                           TrackingCase{"https://www.example.com/", "abc",
                                                        "https://www.example.com/?utm_source=abc"},
                                           // No check for a query part, and nothing escaped.
                                           TrackingCase{"https://example.com/a?b=1", "abc",
                                                        "https://example.com/a?b=1?utm_source=abc"},
                                           TrackingCase{"https://example.com/", "a b&c",
                                                        "https://example.com/?utm_source=a b&c"}));

TEST(StoredTrackingCode, ComesFromTheRunningProgramsSettings) {
    // For as long as config lives, the settings this test reads and writes are in its temporary
    // folder.
    const apptest::TempConfigFolder config;
    ASSERT_TRUE(config.IsValid());
    // With no stored code, the URL must come back unchanged.
    EXPECT_EQ(GetTrackingCode(), QString());
    EXPECT_EQ(AddTrackingCode(QStringLiteral("https://www.example.com/")),
              QStringLiteral("https://www.example.com/"));
    // The code is written under ProgramName(), the name that GetTrackingCode uses by default.
    config.Open(ProgramName())
        ->setValue(QStringLiteral("Misc/TrackingCode"), QStringLiteral("abc"));
    EXPECT_EQ(GetTrackingCode(), QStringLiteral("abc"));
    EXPECT_EQ(AddTrackingCode(QStringLiteral("https://www.example.com/")),
              QStringLiteral("https://www.example.com/?utm_source=abc"));
    // Another program name reads its own settings, which hold no code.
    EXPECT_EQ(GetTrackingCode(QStringLiteral("another-program")), QString());
}

} // namespace
