#include "PathBytes.h"

#include "classlib/Utf16.h"

#include <string>
#include <string_view>

namespace {

// Most names hold no surrogate at all: Qt's own encoder is faster.
bool HasSurrogate(const QString& path) {
    for (const QChar c : path) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

QByteArray PathToBytes(const QString& path) {
    if (!HasSurrogate(path))
        return path.toUtf8();
    const std::string bytes = vorlik::ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(path.utf16()), path.size()));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString PathFromBytes(QByteArrayView bytes) {
    // Well-formed UTF-8, the common case, decodes as Qt decodes it; but Qt
    // drops a leading byte-order mark, which is part of a name.
    if (bytes.isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    const std::u16string text =
        vorlik::FromUtf8(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::optional<uint8_t> EscapedPathByte(char16_t c) {
    if (const int byte = vorlik::EscapedByte(c); byte >= 0)
        return static_cast<uint8_t>(byte);
    return std::nullopt;
}
