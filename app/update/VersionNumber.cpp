#include "VersionNumber.h"

#include "VersionInfo.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kFields = 4;
constexpr int kFieldBits = 16;

QString SkipLeadingBlanks(const QString& part) {
    qsizetype i = 0;
    while (i < part.size() && part[i].isSpace())
        ++i;
    return part.mid(i);
}

// A whole part is a number or nothing: blanks after the digits make it no
// number at all (Qt's own conversion would pass over them).
int ToInteger(const QString& part, bool& ok) {
    ok = false;
    for (const QChar c : part) {
        if (c.isSpace())
            return 0;
    }
    return part.toInt(&ok, 10);
}

} // namespace

uint64_t ParseVersionText(const QString& text) {
    QStringList parts;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[.,]")))) {
        const QString number = SkipLeadingBlanks(part);
        if (!number.isEmpty())
            parts << number;
    }
    uint64_t version = 0;
    for (int field = 0; field < kFields && field < parts.size(); ++field) {
        bool ok = false;
        const int value = ToInteger(parts[field], ok);
        const uint64_t bits = ok ? static_cast<uint16_t>(value) : 0;
        version |= bits << (kFieldBits * (kFields - 1 - field));
    }
    return version;
}

bool IsPlainVersionText(const QString& text) {
    // Room for four fields of five digits, a fifth that is ignored, and
    // a few blanks.
    constexpr qsizetype kMaxLength = 40;
    static const QRegularExpression plain(
        QStringLiteral("^(?: *[0-9]{1,5})?(?:[.,](?: *[0-9]{1,5})?)*$"));
    const bool hasNumber =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    return text.size() <= kMaxLength && hasNumber && plain.match(text).hasMatch();
}

uint64_t FileVersionNumber(const QString& fileName) {
    TFixedFileInfo info;
    if (!GetFixedFileInfo(fileName, info))
        return 0;
    return (static_cast<uint64_t>(info.dwFileVersionMS) << 32) | info.dwFileVersionLS;
}
