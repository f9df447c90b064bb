/*
 * Tests reading the fixed version record of an executable or library, and turning its two 32-bit
 * words into dotted text. The test program and the engine library it loaded must both carry the
 * build's version, while a plain file, a missing file and an unrelated library give empty text.
 */
#include "VersionInfo.h"

#include "host/HostQueries.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <dlfcn.h>
#include <unistd.h>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionText, JoinsTheHalvesOfBothWords) {
    EXPECT_EQ(VersionText(0x00010002, 0x00030004), QStringLiteral("1.2.3.4"));
    EXPECT_EQ(VersionText(0, 0), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(VersionText(0xFFFF0000, 0x0000FFFF), QStringLiteral("65535.0.0.65535"));
}

TEST(VersionInfo, TheRunningProgramCarriesTheBuildsVersion) {
    const QString program = host::ProgramFilePath();
    TFixedFileInfo info;
    ASSERT_TRUE(GetFixedFileInfo(program, info));
    // A successful read must carry the fixed record signature.
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(GetVersionText(program, TVersionKind::FullFileVersion),
              QStringLiteral(TOLVANE_EXPECTED_VERSION));
    EXPECT_EQ(GetVersionText(program, TVersionKind::FullProductVersion),
              QStringLiteral(TOLVANE_EXPECTED_VERSION));
}

// Read from the note in the library this process loaded; another loaded
// library has no such note.
TEST(VersionInfo, TheLoadedEngineCarriesTheBuildsVersion) {
    const QString engine = host::EngineFilePath();
    ASSERT_TRUE(QFileInfo(engine).isFile()) << engine;
    EXPECT_EQ(GetVersionText(engine, TVersionKind::FullFileVersion),
              QStringLiteral(TOLVANE_EXPECTED_VERSION));
    Dl_info library{};
    // dladdr on getpid reports the library that defines it, which is loaded but has no version
    // note.
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&::getpid), &library), 0);
    EXPECT_EQ(
        GetVersionText(QString::fromLocal8Bit(library.dli_fname), TVersionKind::FullFileVersion),
        QString());
}

TEST(VersionInfo, AFileWithoutVersionGivesEmptyText) {
    QTemporaryFile plain;
    ASSERT_TRUE(plain.open());
    plain.write("not a program");
    plain.flush();
    TFixedFileInfo info;
    // A file without a version record fails the raw read and gives empty text. A missing path also
    // gives empty text.
    EXPECT_FALSE(GetFixedFileInfo(plain.fileName(), info));
    EXPECT_EQ(GetVersionText(plain.fileName(), TVersionKind::FullFileVersion), QString());
    EXPECT_EQ(GetVersionText(QStringLiteral("/no/such/file"), TVersionKind::FullProductVersion),
              QString());
}

} // namespace
