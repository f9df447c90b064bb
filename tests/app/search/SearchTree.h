// A folder tree that a test builds for the search to walk, removed with
// everything in it at the end.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace searchtest {

// Large trees go to memory where it can be had: folders are made and
// removed there many times faster than on a busy disk.
inline QString LargeTreeBase() {
    const QString memory = QStringLiteral("/dev/shm");
    return ::access(QFile::encodeName(memory).constData(), W_OK) == 0 ? memory : QDir::tempPath();
}

class SearchTree {
  public:
    SearchTree() { EXPECT_TRUE(m_dir.isValid()); }
    // In `base` instead of the temporary-files folder.
    explicit SearchTree(const QString& base) : m_dir(base + QStringLiteral("/search-XXXXXX")) {
        EXPECT_TRUE(m_dir.isValid()) << base.toStdString();
    }
    ~SearchTree() {
        // Folders made unreadable must be opened up again to be removed.
        for (const QString& folder : m_lockedFolders)
            ::chmod(QFile::encodeName(folder).constData(), 0755);
    }

    QString Root() const { return m_dir.path(); }
    QString Path(const QString& relative) const { return m_dir.filePath(relative); }

    // A file of `size` bytes; its folders are made as needed.
    QString File(const QString& relative, qint64 size = 0) const {
        const QString path = Path(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        if (size > 0)
            file.resize(size);
        return path;
    }
    QString Folder(const QString& relative) const {
        const QString path = Path(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    // A symbolic link at `relative` to `target` (kept as given).
    void Link(const QString& relative, const QString& target) const {
        QDir().mkpath(QFileInfo(Path(relative)).path());
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(Path(relative)).constData()),
                  0)
            << relative.toStdString();
    }
    void Lock(const QString& relative) {
        m_lockedFolders << Path(relative);
        EXPECT_EQ(::chmod(QFile::encodeName(Path(relative)).constData(), 0), 0);
    }

  private:
    QTemporaryDir m_dir;
    QStringList m_lockedFolders;
};

// A chain of folders deeper than any path may be long, made one step at a
// time relative to the folder above. Some levels hold an image; some hold
// two side folders with an image each, one made before and one after the
// chain goes on, so that one of them is listed after the deep chain.
// Removed by rm, which walks by descriptors too.
class DeepChain {
  public:
    DeepChain(const QString& root, int depth, int nameLength, const std::set<int>& imageLevels,
              const std::set<int>& sideLevels)
        : m_root(root) {
        EXPECT_TRUE(QDir().mkpath(root));
        int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
        EXPECT_GE(fd, 0);
        for (int level = 0; level < depth && fd >= 0; ++level) {
            if (imageLevels.count(level))
                MakeFile(fd, "level" + std::to_string(level) + ".img");
            if (sideLevels.count(level))
                MakeSide(fd, "side-a", level);
            std::string name = "d" + std::to_string(level);
            name.resize(size_t(nameLength), 'x');
            EXPECT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
            if (sideLevels.count(level))
                MakeSide(fd, "side-b", level);
            const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        if (fd >= 0)
            ::close(fd);
    }
    ~DeepChain() { QProcess::execute("rm", {"-rf", "--", m_root}); }

    std::set<std::string> images;

  private:
    void MakeFile(int folder, const std::string& name) {
        ::close(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        images.insert(name);
    }
    void MakeSide(int folder, const char* side, int level) {
        EXPECT_EQ(::mkdirat(folder, side, 0755), 0);
        const int fd = ::openat(folder, side, O_RDONLY | O_DIRECTORY);
        MakeFile(fd, std::string(side) + "-" + std::to_string(level) + ".img");
        ::close(fd);
    }

    QString m_root;
};

} // namespace searchtest
