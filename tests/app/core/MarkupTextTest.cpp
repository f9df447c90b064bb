#include "MarkupText.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Names that look like markup, entities or links stay what they are: no
// tag or entity of theirs survives into the markup, and the log gets them
// back as written. (The windows' rendering is tested with the windows.)
const char* const kNames[] = {
    "<b>x</b>&.img",
    "<a href=https:evil.example>click me<.img",
    "&amp;lt; literally.img",
    "it's \"quoted\".img",
    "a<BR>b.img",
    "plain.img",
};

class MarkupTextTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MarkupTextTest, EscapedNameRendersAndLogsAsWritten) {
    const QString name = QString::fromUtf8(GetParam());
    const QString markup = "Restored <B>'" + EscapeMarkup(name) + "'</B>.<BR>Done.";

    const QString escaped = EscapeMarkup(name);
    EXPECT_FALSE(escaped.contains(u'<') || escaped.contains(u'>')) << escaped.toStdString();
    EXPECT_EQ(escaped.count(u'&'),
              name.count(u'&') + name.count(u'"') + name.count(u'<') + name.count(u'>'));
    EXPECT_EQ(MarkupToPlain(markup), "Restored '" + name + "'.\r\nDone.");
}

INSTANTIATE_TEST_SUITE_P(Names, MarkupTextTest, ::testing::ValuesIn(kNames));

} // namespace
