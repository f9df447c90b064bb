/*
 * Turns a QString path into the byte string the walk takes, and back, through the path byte
 * conversions.
 */
#include "host/WalkPath.h"

#include "PathBytes.h"

namespace host {

std::string ToWalkPath(const QString& path) {
    return PathToBytes(path).toStdString();
}

QString FromWalkPath(const std::string& path) {
    return PathFromBytes(QByteArrayView(path.data(), static_cast<qsizetype>(path.size())));
}

} // namespace host
