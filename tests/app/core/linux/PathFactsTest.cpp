#include "host/PathFacts.h"

#include "PathBytes.h"
#include "QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder with a file and a folder whose names are no UTF-8, made with
// the system's own calls.
class PathFacts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_base = QFile::encodeName(m_folder.path()) + '/';
        MakeFile("bad\xff\xfename.img", "12345");
        ASSERT_EQ(::mkdir((m_base + "dir\xe9").constData(), 0755), 0);
    }

    // Qt cannot remove what it cannot name: the system's calls do.
    void TearDown() override { std::filesystem::remove_all(m_base.toStdString()); }

    void MakeFile(const QByteArray& name, const QByteArray& content) {
        const int fd = ::open((m_base + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.constData(), content.size()), content.size());
        ::close(fd);
    }

    QString Path(const QByteArray& name) const { return PathFromBytes(m_base + name); }
    bool Exists(const QByteArray& name) const {
        struct stat st {};
        return ::lstat((m_base + name).constData(), &st) == 0;
    }

    QTemporaryDir m_folder;
    QByteArray m_base;
};

TEST_F(PathFacts, ReachTheFileANameThatIsNoUtf8Names) {
    const QString file = Path("bad\xff\xfename.img");
    // Qt asks for "bad??name.img" or "bad\uFFFD\uFFFDname.img", another file.
    EXPECT_FALSE(QFileInfo(file).isFile());

    EXPECT_TRUE(host::PathExists(file));
    EXPECT_TRUE(host::IsFilePath(file));
    EXPECT_FALSE(host::IsFolderPath(file));
    EXPECT_EQ(host::FileLength(file), 5);
    EXPECT_TRUE(host::IsFolderPath(Path("dir\xe9")));
    EXPECT_FALSE(host::IsFilePath(Path("dir\xe9")));
    EXPECT_EQ(host::FileLength(Path("dir\xe9")), std::nullopt);
    EXPECT_FALSE(host::PathExists(Path("bad\xff.img")));
    EXPECT_FALSE(host::PathExists(QString()));
}

TEST_F(PathFacts, MakeFoldersAndRemoveFilesOfThoseNames) {
    EXPECT_TRUE(host::MakeFolderPath(Path("dir\xe9/a\xff/b\xfe")));
    EXPECT_TRUE(Exists("dir\xe9/a\xff/b\xfe"));
    // A file standing in the way is no folder.
    EXPECT_FALSE(host::MakeFolderPath(Path("bad\xff\xfename.img/x")));

    EXPECT_TRUE(host::RemoveFilePath(Path("bad\xff\xfename.img")));
    EXPECT_FALSE(Exists("bad\xff\xfename.img"));
    EXPECT_TRUE(host::RemoveFilePath(Path("never there\xff")));
    // A folder is not removed as a file.
    EXPECT_FALSE(host::RemoveFilePath(Path("dir\xe9")));
    EXPECT_TRUE(Exists("dir\xe9"));
}

// What a Qt file dialog hands back: every byte it could not decode is U+FFFD.
TEST_F(PathFacts, PathOnDiskFindsTheOneEntryQtDecodedLossily) {
    const QString lossy = QFile::decodeName(m_base + "dir\xe9/../bad\xff\xfename.img");
    ASSERT_TRUE(lossy.contains(QChar::ReplacementCharacter));

    EXPECT_EQ(host::PathOnDisk(lossy), Path("dir\xe9/../bad\xff\xfename.img"));
    EXPECT_EQ(host::PathOnDisk(QFile::decodeName(m_base + "dir\xe9")), Path("dir\xe9"));
    // A name no entry decodes to stays as it was given.
    const QString missing = QFile::decodeName(m_base + "gone\xff.img");
    EXPECT_EQ(host::PathOnDisk(missing), missing);
    EXPECT_EQ(host::PathOnDisk(QStringLiteral("/plain/path.img")),
              QStringLiteral("/plain/path.img"));
}

TEST_F(PathFacts, PathOnDiskDoesNotGuessBetweenTwoMatches) {
    MakeFile("bad\xfe\xffname.img", "x");
    const QString lossy = QFile::decodeName(m_base + "bad\xff\xfename.img");
    EXPECT_EQ(host::PathOnDisk(lossy), lossy);
}

} // namespace
