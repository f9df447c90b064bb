// Names and paths as the system stores them: bytes in the locale's encoding.
#pragma once

#include <QFile>
#include <QString>

#include <string>

namespace host::linux_host {

inline QString FromNative(const std::string& text) {
    return QFile::decodeName(QByteArray::fromStdString(text));
}

inline std::string ToNative(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

} // namespace host::linux_host
