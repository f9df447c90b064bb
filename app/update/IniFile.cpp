/*
 * Parses the whole text once, from a file or from a string, into a hash whose key joins the
 * trimmed, lowercased section and key names. ReadString builds the same key to look a value up.
 */
#include "IniFile.h"

#include "TextFile.h"

#include <QRegularExpression>
#include <QStringList>

TIniFile::TIniFile(const QString& fileName) {
    Parse(ReadTextFile(fileName));
}

TIniFile TIniFile::FromText(const QString& text) {
    TIniFile ini;
    ini.Parse(text);
    return ini;
}

// As the profile functions do, a value in matching single or double quotes
// is read without them.
QString TIniFile::Unquoted(const QString& value) {
    // "\"abc\"" gives abc; "'abc\"" and a lone quote stay as they are.
    const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                        (value.front() == u'"' || value.front() == u'\'');
    return quoted ? value.mid(1, value.size() - 2) : value;
}

QString TIniFile::Key(const QString& section, const QString& key) {
    // The NUL keeps section "a" with key "bc" apart from section "ab" with key "c".
    return section.trimmed().toLower() + QChar(0) + key.trimmed().toLower();
}

void TIniFile::Parse(const QString& text) {
    QString section;
    bool inSection = false;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // "[abc" has no ']', so its keys and all later ones are skipped until a valid header.
            // "[]" opens a section with an empty name.
            inSection = end > 0;
            section = inSection ? line.mid(1, end - 1) : QString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Skipped: lines before any header, ';' comments, lines without '=', and lines with an
        // empty name such as "=x".
        if (!inSection || line.startsWith(u';') || equals <= 0)
            continue;
        const QString key = Key(section, line.left(equals));
        // The first value stays; later duplicates are ignored.
        if (!FValues.contains(key))
            FValues.insert(key, Unquoted(line.mid(equals + 1).trimmed()));
    }
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    return FValues.value(Key(section, key), defaultValue);
}
