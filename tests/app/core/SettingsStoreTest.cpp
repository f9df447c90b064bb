/*
 * Tests TSettingsStore against an INI file in a temporary configuration folder. Values are planted
 * under the Misc group directly through the file's settings object, then read through a freshly
 * constructed store, so each read sees the file as it was just written. ProgramNameOf is tested
 * for how it derives the name from an executable path.
 */
#include "SettingsStore.h"

#include "TempConfigFolder.h"

#include <QFile>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramName, IsTheFileNameWithoutExtension) {
    EXPECT_EQ(ProgramNameOf(QStringLiteral("/usr/bin/tolvane")), QStringLiteral("tolvane"));
    EXPECT_EQ(ProgramNameOf(QStringLiteral("/opt/t/tolvane.bin")), QStringLiteral("tolvane"));
    EXPECT_EQ(ProgramNameOf(QStringLiteral("/opt/v1.2/tolvane")), QStringLiteral("tolvane"));
    // Only the last extension of the file name is removed, and dots in folder names are ignored.
    EXPECT_EQ(ProgramNameOf(QStringLiteral("/opt/t/a.b.c")), QStringLiteral("a.b"));
    EXPECT_FALSE(ProgramName().isEmpty());
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    // Every test depends on the temporary folder, so an invalid one stops the test here.
    void SetUp() override { ASSERT_TRUE(m_config.IsValid()); }
    void Plant(const QString& name, const QVariant& value) const {
        // The store reads its keys under Misc/, so planted values go there.
        m_config.Open(kProgram)->setValue(QStringLiteral("Misc/") + name, value);
    }

    const QString kProgram = QStringLiteral("store-test");
    apptest::TempConfigFolder m_config;
};

TEST_F(SettingsStoreTest, NumbersAcceptDecimalTextAndFallBackOtherwise) {
    struct Case {
        const char* stored;
        int32_t read;
    };
    // Only whole decimal text that fits in 32 bits parses. Anything else, including hex and
    // 2147483648, which is one past INT32_MAX, gives the default 99.
    const Case cases[] = {{"4096", 4096},
                          {"-7", -7},
                          {"abc", 99},
                          {"12abc", 99},
                          {"", 99},
                          {"0x10", 99},
                          {"2147483647", 2147483647},
                          {"2147483648", 99} /* beyond 32 bits */};
    for (const Case& c : cases) {
        Plant(QStringLiteral("Number"), QString::fromLatin1(c.stored));
        // A new store is made for each case, after the value is planted, so it reads the current
        // file.
        const TSettingsStore store(kProgram);
        EXPECT_EQ(store.ReadNumber(QStringLiteral("Number"), 99), c.read) << c.stored;
    }
    const TSettingsStore store(kProgram);
    EXPECT_EQ(store.ReadNumber(QStringLiteral("Missing"), 99), 99);
}

TEST_F(SettingsStoreTest, BooleansAreWrittenAsOneOrZeroAndReadAsNumbers) {
    {
        // The inner scope ends the store's life before the INI file is read back.
        TSettingsStore store(kProgram);
        store.WriteBool(QStringLiteral("Yes"), true);
        store.WriteBool(QStringLiteral("No"), false);
    }
    const auto ini = m_config.Open(kProgram);
    EXPECT_EQ(ini->value(QStringLiteral("Misc/Yes")).toString(), QStringLiteral("1"));
    EXPECT_EQ(ini->value(QStringLiteral("Misc/No")).toString(), QStringLiteral("0"));

    Plant(QStringLiteral("Other"), QStringLiteral("2"));
    Plant(QStringLiteral("Text"), QStringLiteral("yes"));
    const TSettingsStore store(kProgram);
    EXPECT_TRUE(store.ReadBool(QStringLiteral("Yes"), false));
    EXPECT_FALSE(store.ReadBool(QStringLiteral("No"), true));
    // A nonzero number such as 2 reads true, while text like "yes" does not.
    EXPECT_TRUE(store.ReadBool(QStringLiteral("Other"), false));
    EXPECT_FALSE(store.ReadBool(QStringLiteral("Text"), false));
    EXPECT_TRUE(store.ReadBool(QStringLiteral("Missing"), true));
}

TEST_F(SettingsStoreTest, UnquotedTextWithCommasReadsWhole) {
    // As an editor would leave it; the INI reader takes it for a list.
    QFile file(m_config.IniFile(kProgram));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line is written raw, bypassing the INI writer's quoting.
    file.write("[Misc]\nDir=/a,b/c\n");
    file.close();
    const TSettingsStore store(kProgram);
    EXPECT_EQ(store.ReadString(QStringLiteral("Dir"), QString()), QStringLiteral("/a,b/c"));
}

} // namespace
