/*
 * Tests GetUniqueTempFileName, which returns the folder plus "File", the lowest free counter and
 * the given extension, without creating that file. Each test works in its own temporary folder,
 * and one test points TMPDIR there to check the default folder.
 */
#include "TempFileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class GetUniqueTempFileNameTest : public ::testing::Test {
  protected:
    // The trailing slash is needed because names are appended to the folder directly.
    QString Folder() const { return m_dir.path() + u'/'; }
    void Touch(const QString& name) const {
        QFile file(Folder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_dir;
};

// The cases share one folder, so taken files accumulate. By the last case File0.exe, File1.img,
// File1.exe and File2.exe exist, giving File3.exe.
TEST_F(GetUniqueTempFileNameTest, TakesTheFirstFreeCounter) {
    struct Case {
        QStringList taken;
        QString expected;
    };
    const Case cases[] = {
        {{}, QStringLiteral("File0.exe")},
        {{QStringLiteral("File0.exe")}, QStringLiteral("File1.exe")},
        // Another extension does not take the name.
        {{QStringLiteral("File1.img")}, QStringLiteral("File1.exe")},
        {{QStringLiteral("File1.exe"), QStringLiteral("File2.exe")}, QStringLiteral("File3.exe")},
    };
    // Files for each case are created before the call, so the call sees them as taken.
    for (const Case& c : cases) {
        for (const QString& name : c.taken)
            Touch(name);
        EXPECT_EQ(GetUniqueTempFileName(QStringLiteral(".exe"), Folder()), Folder() + c.expected);
    }
}

TEST_F(GetUniqueTempFileNameTest, DoesNotCreateTheFile) {
    // A fresh folder gives File0.exe, and the folder must still be empty afterwards.
    const QString name = GetUniqueTempFileName(QStringLiteral(".exe"), Folder());
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(GetUniqueTempFileNameTest, CountsADanglingLinkAsTaken) {
    // The link points at a file that does not exist, yet File0.exe must still count as taken.
    ASSERT_TRUE(QFile::link(Folder() + QStringLiteral("nowhere"), Folder() + "File0.exe"));
    EXPECT_EQ(GetUniqueTempFileName(QStringLiteral(".exe"), Folder()), Folder() + "File1.exe");
}

TEST_F(GetUniqueTempFileNameTest, UsesTheUsersTemporaryFolder) {
    // Both the flag and the value are saved, because an empty TMPDIR differs from an unset one.
    const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    Touch(QStringLiteral("File0.exe"));
    const QString name = GetUniqueTempFileName(QStringLiteral(".exe"));
    // An empty TMPDIR is not an unset one: later tests' temporary folders need it gone.
    if (wasSet)
        qputenv("TMPDIR", saved);
    else
        qunsetenv("TMPDIR");
    // The check comes after the restore, so a failure here cannot leave TMPDIR changed.
    EXPECT_EQ(name, Folder() + QStringLiteral("File1.exe"));
}

} // namespace
