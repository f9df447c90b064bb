/*
 * Tests TSetting's load and save against a per-program INI store in a temporary config folder:
 * first-start defaults, the ten keys save writes, round trips, text where a number belongs,
 * separate files per program name, and the default store name. The fixture plants raw values under
 * the Misc group and reads them back as text, bypassing TSetting. Loaded builds a fresh TSetting
 * and loads it, so each check sees only what was stored.
 */
#include "Setting.h"

#include "TempConfigFolder.h"
#include "host/HostQueries.h"

#include <QDir>
#include <QFile>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SettingTest : public ::testing::Test {
  protected:
    // Stops every test when the temporary config folder could not be set up.
    void SetUp() override { ASSERT_TRUE(m_config.IsValid()); }
    // Writes a raw value under Misc without going through TSetting; for example, Plant("BufSize",
    // "big") stores text where a number belongs.
    void Plant(const QString& name, const QVariant& value) const {
        m_config.Open(kProgram)->setValue(QStringLiteral("Misc/") + name, value);
    }
    // Reads a stored value back as text, which shows how it was written; for example, a false
    // AutoUpdate reads "0".
    QString Stored(const QString& name) const {
        return m_config.Open(kProgram)->value(QStringLiteral("Misc/") + name).toString();
    }
    // A fresh object for each call, so nothing carries over from an earlier load.
    std::unique_ptr<TSetting> Loaded() const {
        auto setting = std::make_unique<TSetting>(kProgram);
        setting->LoadSetting();
        return setting;
    }

    // The store name; m_config.IniFile(kProgram) is the file it maps to.
    const QString kProgram = QStringLiteral("tolvane-test");
    apptest::TempConfigFolder m_config;
};

TEST_F(SettingTest, FirstStartGivesDefaultsAndSaveWritesAllTenValues) {
    TSetting setting(kProgram);
    setting.LoadSetting();
    EXPECT_EQ(setting.OpenDirectory, QString());
    EXPECT_EQ(setting.OpenFilterIndex, 1);
    EXPECT_EQ(setting.SaveFilterIndex, 1);
    EXPECT_TRUE(setting.AutoUpdate);
    EXPECT_EQ(setting.ReplaceData, 0);
    // The default temp folder is the system temp path with a trailing slash.
    EXPECT_EQ(setting.TempDir, QDir::tempPath() + u'/');
    EXPECT_EQ(setting.BufSize, 512);
    EXPECT_TRUE(setting.VerifyAfterWriting);
    EXPECT_EQ(setting.RescueRetries, 0u);
    EXPECT_FALSE(setting.UsedAreasOnly);

    // Changing one value shows that save writes the current values rather than the defaults.
    setting.SaveFilterIndex = 2; // the last filter chosen in a save dialog
    setting.SaveSetting();

    ASSERT_TRUE(QFile::exists(m_config.IniFile(kProgram)));
    const auto ini = m_config.Open(kProgram);
    ini->beginGroup(QStringLiteral("Misc"));
    QStringList names = ini->childKeys();
    names.sort();
    // Keys are sorted before comparing so their order does not matter; exactly these ten must be
    // present, with no others.
    EXPECT_EQ(names, (QStringList{"AutoUpdate", "BufSize", "OpenDirectory", "OpenFilterIndex",
                                  "ReplaceData", "RescueRetries", "SaveFilterIndex", "TempDir",
                                  "UsedAreasOnly", "VerifyAfterWriting"}));
    EXPECT_EQ(ini->value("OpenDirectory").toString(), QString());
    EXPECT_EQ(ini->value("OpenFilterIndex").toString(), QStringLiteral("1"));
    EXPECT_EQ(ini->value("SaveFilterIndex").toString(), QStringLiteral("2"));
    // Booleans are stored as 1 and 0.
    EXPECT_EQ(ini->value("AutoUpdate").toString(), QStringLiteral("1"));
    EXPECT_EQ(ini->value("ReplaceData").toString(), QStringLiteral("0"));
    EXPECT_EQ(ini->value("TempDir").toString(), QDir::tempPath() + u'/');
    EXPECT_EQ(ini->value("BufSize").toString(), QStringLiteral("512"));
    EXPECT_EQ(ini->value("VerifyAfterWriting").toString(), QStringLiteral("1"));
    EXPECT_EQ(ini->value("RescueRetries").toString(), QStringLiteral("0"));
    EXPECT_EQ(ini->value("UsedAreasOnly").toString(), QStringLiteral("0"));
}

TEST_F(SettingTest, SavedValuesComeBack) {
    TSetting setting(kProgram);
    setting.OpenDirectory = QStringLiteral("/data/images");
    setting.OpenFilterIndex = 2;
    setting.AutoUpdate = false;
    // 255 is the largest value that survives the 8-bit cut tested below.
    setting.ReplaceData = 255;
    setting.TempDir = QStringLiteral("/var/tmp/");
    setting.BufSize = 65536;
    setting.RescueRetries = 3;
    setting.UsedAreasOnly = true;
    setting.SaveSetting();

    const auto loaded = Loaded();
    EXPECT_EQ(loaded->OpenDirectory, QStringLiteral("/data/images"));
    EXPECT_EQ(loaded->OpenFilterIndex, 2);
    EXPECT_FALSE(loaded->AutoUpdate);
    EXPECT_EQ(Stored(QStringLiteral("AutoUpdate")), QStringLiteral("0"));
    EXPECT_EQ(loaded->ReplaceData, 255);
    EXPECT_EQ(loaded->TempDir, QStringLiteral("/var/tmp/"));
    EXPECT_EQ(loaded->BufSize, 65536);
    EXPECT_EQ(loaded->RescueRetries, 3u);
    EXPECT_TRUE(loaded->UsedAreasOnly);
}

// "4096" planted as text is read as the number 4096, and the raw file is searched so the check
// sees the stored form that QSettings would hide.
TEST_F(SettingTest, BufSizeStoredAsTextIsReadAndWrittenBackAsText) {
    Plant(QStringLiteral("BufSize"), QStringLiteral("4096"));
    const auto setting = Loaded();
    EXPECT_EQ(setting->BufSize, 4096);
    setting->SaveSetting();
    QFile file(m_config.IniFile(kProgram));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\nBufSize=4096\n"));
}

TEST_F(SettingTest, ReplaceDataKeepsTheLow8Bits) {
    // Each stored value keeps only its low 8 bits: 300 & 0xFF = 44, 256 gives 0, and -1 gives 255
    // (its low byte in two's complement). Each pass overwrites the planted value and loads anew.
    const std::pair<int, int> cases[] = {{300, 44}, {255, 255}, {256, 0}, {-1, 255}, {44, 44}};
    for (const auto& [stored, read] : cases) {
        Plant(QStringLiteral("ReplaceData"), stored);
        EXPECT_EQ(Loaded()->ReplaceData, read) << stored;
    }
}

// Text that does not parse falls back to the default: "big" gives 512, "2nd" and empty give 1,
// "0xFF" gives 0 because hex is not taken, and "off" leaves AutoUpdate true.
TEST_F(SettingTest, ANumberHoldingTextGivesTheDefault) {
    Plant(QStringLiteral("BufSize"), QStringLiteral("big"));
    Plant(QStringLiteral("OpenFilterIndex"), QStringLiteral("2nd"));
    Plant(QStringLiteral("SaveFilterIndex"), QString());
    Plant(QStringLiteral("ReplaceData"), QStringLiteral("0xFF"));
    Plant(QStringLiteral("AutoUpdate"), QStringLiteral("off"));
    const auto setting = Loaded();
    EXPECT_EQ(setting->BufSize, 512);
    EXPECT_EQ(setting->OpenFilterIndex, 1);
    EXPECT_EQ(setting->SaveFilterIndex, 1);
    EXPECT_EQ(setting->ReplaceData, 0);
    EXPECT_TRUE(setting->AutoUpdate);
}

// Each program name has its own file: the second name loads defaults, and saving it leaves the
// first name's 1000 untouched.
TEST_F(SettingTest, TwoProgramNamesKeepSeparateSettings) {
    TSetting first(QStringLiteral("tolvane"));
    first.BufSize = 1000;
    first.AutoUpdate = false;
    first.SaveSetting();

    TSetting second(QStringLiteral("tolvane-copy"));
    second.LoadSetting();
    EXPECT_EQ(second.BufSize, 512);
    EXPECT_TRUE(second.AutoUpdate);
    second.BufSize = 2000;
    second.SaveSetting();

    TSetting again(QStringLiteral("tolvane"));
    again.LoadSetting();
    EXPECT_EQ(again.BufSize, 1000);
    EXPECT_TRUE(QFile::exists(m_config.IniFile(QStringLiteral("tolvane"))));
    EXPECT_TRUE(QFile::exists(m_config.IniFile(QStringLiteral("tolvane-copy"))));
}

// The default constructor names the store after the running program's file path, and saving
// creates that file in the temporary folder.
TEST_F(SettingTest, TheRunningProgramsNameIsTheDefaultStore) {
    TSetting setting;
    EXPECT_EQ(setting.StoreName(), ProgramNameOf(host::ProgramFilePath()));
    setting.BufSize = 123;
    setting.SaveSetting();
    EXPECT_TRUE(QFile::exists(m_config.IniFile(setting.StoreName())));
}

} // namespace
