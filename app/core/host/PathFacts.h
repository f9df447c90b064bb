// What the system says of a path, asked with the path's own bytes: a name
// that is no UTF-8 (PathBytes.h) reaches the file it names, where Qt's file
// classes would ask for another.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <optional>

namespace host {

bool PathExists(const QString& path);
// A regular file, or a link to one.
bool IsFilePath(const QString& path);
// A folder, or a link to one.
bool IsFolderPath(const QString& path);
// The length of a regular file; nothing for anything else.
std::optional<int64_t> FileLength(const QString& path);
// Creates the folder and the folders missing above it; true when it stands
// there as a folder afterwards.
bool MakeFolderPath(const QString& path);
// Removes a file (not a folder); true when it is gone or was never there.
bool RemoveFilePath(const QString& path);

// Opens `file` on the file the path names, for reading, or for writing
// (created when missing, emptied); the system's reason when it cannot,
// else nothing.
std::optional<QString> OpenFile(QFile& file, const QString& path, QIODevice::OpenMode mode);
// The whole content of a file; nothing when it cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString& path);
// Writes `bytes` as the whole content of the file, through a temporary file
// beside it that is flushed and renamed over it, so that no reader ever
// sees half a file; the system's reason when that fails, else nothing.
std::optional<QString> WriteWholeFile(const QString& path, const QByteArray& bytes);

// The path a Qt class handed over (a file dialog's choice, a dropped file),
// with each name that Qt could not decode whole, and so shows with U+FFFD,
// replaced by the one entry of its folder that decodes to it. A name that
// matches no entry, or more than one, stays as it is: it is not guessed.
QString PathOnDisk(const QString& qtPath);

} // namespace host
