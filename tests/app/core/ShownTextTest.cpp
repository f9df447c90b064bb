/*
 * Tests that ShownText turns every invisible or misleading character into a visible escape while
 * leaving visible text alone. Each case gives a name, an input and the exact expected output, and
 * the name also labels the test.
 */
#include "ShownText.h"

#include "PathBytes.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// A text of UTF-16 code units as written, unpaired surrogates included.
QString Units(std::u16string_view units) {
    // fromUtf16 keeps unpaired surrogates, so cases can hold text that no UTF-8 literal can.
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

struct ShownCase {
    const char* name;
    QString text;
    const char* shown;
    friend void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }
};

class ShownTextCases : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextCases, ShowsEveryInvisibleCharacterAsAnEscape) {
    EXPECT_EQ(ShownText(GetParam().text), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShownTextCases,
    ::testing::Values(
        ShownCase{"Plain", QStringLiteral("/home/bob/disk.img"), "/home/bob/disk.img"},
        ShownCase{"LineBreak", QStringLiteral("line1\nline2.img"), "line1\\nline2.img"},
        ShownCase{"CarriageReturnAndTab", QStringLiteral("a\r\tb"), "a\\r\\tb"},
        ShownCase{"OtherControls", Units(u"\x01\x1b[2J\x7f\x85"), "\\x01\\x1B[2J\\x7F\\x85"},
        ShownCase{"UndecodableBytes", PathFromBytes("bad\xff\xfename.img"),
                  "bad\\xFF\\xFEname.img"},
        ShownCase{"BidiOverride", Units(u"a\u202Egmi.exe"), "a\\u{202E}gmi.exe"},
        ShownCase{"LineSeparator", Units(u"a\u2028b"), "a\\u{2028}b"},
        ShownCase{"LoneHighSurrogate", Units(u"a\xD800"), "a\\u{D800}"},
        // Characters outside the first plane, accents and backslashes stay.
        ShownCase{"Visible", QString::fromUtf8("caf\xc3\xa9 \xf0\x9f\x92\xbe C:\\x"),
                  "caf\xc3\xa9 \xf0\x9f\x92\xbe C:\\x"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
