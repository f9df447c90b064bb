/*
 * Walks the text one UTF-16 unit at a time, copies valid surrogate pairs whole, and asks EscapeOf
 * about every other unit; an empty answer means the unit is copied unchanged. The escapes are
 * tried in a fixed order: the named ones, then C0, DEL and C1 controls, then undecodable path
 * bytes, then invisible controls and lone surrogates.
 */
#include "ShownText.h"

#include "PathBytes.h"

namespace {

// Characters that change how the text around them reads without showing
// themselves.
bool IsInvisibleControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Hex(0x1B, 2) gives "1B", zero-padded to the width and in upper case.
QString Hex(unsigned value, int width) {
    return QStringLiteral("%1").arg(value, width, 16, QChar(u'0')).toUpper();
}

QString EscapeOf(char16_t c) {
    switch (c) {
    case u'\n':
        return QStringLiteral("\\n");
    case u'\r':
        return QStringLiteral("\\r");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        break;
    }
    // Covers C0 below 0x20 as well as DEL and the C1 range 0x7F to 0x9F, each written as two hex
    // digits.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return QStringLiteral("\\x") + Hex(c, 2);
    if (const auto byte = EscapedPathByte(c))
        return QStringLiteral("\\x") + Hex(*byte, 2);
    if (IsInvisibleControl(c) || QChar::isSurrogate(c))
        return QStringLiteral("\\u{") + Hex(c, 4) + u'}';
    return {};
}

} // namespace

QString ShownText(const QString& text) {
    QString shown;
    // Only a lower bound: each escape makes the result longer than the input.
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A pair of surrogates is one character outside the first plane.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            shown += text[i];
            shown += text[++i];
            continue;
        }
        const QString escape = EscapeOf(c);
        if (escape.isEmpty())
            shown += text[i];
        else
            shown += escape;
    }
    return shown;
}
