// Names and paths as the system stores them: bytes, most often UTF-8, carried
// byte for byte (PathBytes.h).
#pragma once

#include "PathBytes.h"

#include <QString>

#include <string>

namespace host::linux_host {

inline QString FromNative(const std::string& text) {
    return PathFromBytes(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

inline std::string ToNative(const QString& text) {
    return PathToBytes(text).toStdString();
}

} // namespace host::linux_host
