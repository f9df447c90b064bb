#include "OutputName.h"

#include "QtPrinters.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* a;
    const char* b;
    bool same;
};

class SameOutputNameTest : public ::testing::TestWithParam<NameCase> {};

// Relative names are taken from the current folder, as the run takes them.
TEST_P(SameOutputNameTest, ComparesTheAbsoluteCleanNames) {
    const NameCase& c = GetParam();
    EXPECT_EQ(SameOutputName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Names, SameOutputNameTest,
                         ::testing::Values(NameCase{"/out/same.img", "/out/same.img", true},
                                           NameCase{"/out/same.img", "/out/./same.img", true},
                                           NameCase{"/out/same.img", "/out/sub/../same.img", true},
                                           NameCase{"/out/same.img", "//out//same.img", true},
                                           NameCase{"/out/same.img", "/out/other.img", false},
                                           NameCase{"/out/same.img", "/out/same.img.img", false},
                                           // Linux file systems tell the case apart.
                                           NameCase{"/out/same.img", "/out/Same.img", false}));

TEST(SameOutputName, RelativeNameMeetsItsAbsoluteForm) {
    EXPECT_TRUE(SameOutputName("same.img", QDir::current().absoluteFilePath("same.img")));
    EXPECT_TRUE(SameOutputName("sub/../same.img", "./same.img"));
}

} // namespace
