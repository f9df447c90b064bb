#include "PathBytes.h"

namespace {

constexpr char16_t kEscapeBase = 0xDC00;
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(QByteArray& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Appended unit by unit: Qt's decoders would drop a leading U+FEFF.
void AppendUtf16(QString& out, char32_t cp) {
    if (QChar::requiresSurrogates(cp)) {
        out += QChar(QChar::highSurrogate(cp));
        out += QChar(QChar::lowSurrogate(cp));
    } else {
        out += QChar(static_cast<char16_t>(cp));
    }
}

// The length of the well-formed UTF-8 sequence at `at`, and its character;
// 0 when the bytes there are no such sequence. Overlong forms, surrogates
// and characters past U+10FFFF are not well-formed: they are bytes to carry
// as they are.
qsizetype SequenceAt(QByteArrayView bytes, qsizetype at, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    qsizetype length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if ((lead >> 4) == 0xE) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    cp = lead & (0x7F >> length);
    for (qsizetype k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    return cp < least || surrogate || cp > 0x10FFFF ? 0 : length;
}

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
    QByteArray bytes;
    bytes.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() &&
            QChar::isLowSurrogate(path[i + 1].unicode())) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(c, path[++i].unicode()));
        } else if (const auto byte = EscapedPathByte(c)) {
            bytes += static_cast<char>(*byte);
        } else {
            AppendUtf8(bytes, QChar::isSurrogate(c) ? kReplacement : c);
        }
    }
    return bytes;
}

QString PathFromBytes(QByteArrayView bytes) {
    // Well-formed UTF-8, the common case, decodes as Qt decodes it; but Qt
    // drops a leading byte-order mark, which is part of a name.
    if (bytes.isValidUtf8() && !bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QString path;
    path.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t cp = 0;
        if (const qsizetype length = SequenceAt(bytes, at, cp); length > 0) {
            AppendUtf16(path, cp);
            at += length;
        } else {
            path += QChar(static_cast<char16_t>(kEscapeBase + static_cast<uint8_t>(bytes[at])));
            ++at;
        }
    }
    return path;
}

std::optional<uint8_t> EscapedPathByte(char16_t c) {
    if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF)
        return static_cast<uint8_t>(c - kEscapeBase);
    return std::nullopt;
}
