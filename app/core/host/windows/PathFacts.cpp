/*
 * Answers questions about paths and reads and writes whole files through Qt's file classes. An
 * empty path counts as absent: it is not a file or folder, and it cannot be created. Whole-file
 * writes go through a save file, so the target is replaced only once every byte has been written.
 */
#include "host/PathFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Windows names are UTF-16, as Qt's texts are: Qt's file classes reach
// every name, and nothing is decoded on the way.
namespace host {

bool PathExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool IsFilePath(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool IsFolderPath(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

std::optional<int64_t> FileLength(const QString& path) {
    if (!IsFilePath(path))
        return std::nullopt;
    return QFileInfo(path).size();
}

bool MakeFolderPath(const QString& path) {
    return !path.isEmpty() && QDir().mkpath(path);
}

// A path that is already gone counts as removed, so a second removal also succeeds.
bool RemoveFilePath(const QString& path) {
    return !QFileInfo::exists(path) || QFile::remove(path);
}

std::optional<QString> OpenFile(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    file.setFileName(path);
    // Any mode that includes writing opens as write-only with truncation, and every other mode
    // opens as read-only, so append and read-write requests are not honoured.
    const QIODevice::OpenMode how = mode.testFlag(QIODevice::WriteOnly)
                                        ? QIODevice::WriteOnly | QIODevice::Truncate
                                        : QIODevice::ReadOnly;
    if (file.open(how))
        return std::nullopt;
    return file.errorString();
}

std::optional<QByteArray> ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // After a short write or a failed commit the old file stays in place, and the save file's
    // error text is returned.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    return file.errorString();
}

QString PathOnDisk(const QString& qtPath) {
    return qtPath;
}

} // namespace host
