#include "SecretText.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// Names whose values are folders, user and host names, terminal and desktop
// facts: what a support request needs to know, and never a secret.
const QSet<QString>& HarmlessNames() {
    static const QSet<QString> kNames{
        QStringLiteral("PATH"), QStringLiteral("HOME"), QStringLiteral("SHELL"),
        QStringLiteral("TERM"), QStringLiteral("USER"), QStringLiteral("LOGNAME"),
        QStringLiteral("LANG"), QStringLiteral("LANGUAGE"), QStringLiteral("TZ"),
        QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
        QStringLiteral("DESKTOP_SESSION"), QStringLiteral("PWD"), QStringLiteral("OLDPWD"),
        QStringLiteral("EDITOR"), QStringLiteral("PAGER"), QStringLiteral("HOSTNAME"),
        // The terminal's colour support and the nesting of shells: how the
        // program was started.
        QStringLiteral("COLORTERM"), QStringLiteral("SHLVL"),
        // The second editor variable, read like EDITOR.
        QStringLiteral("VISUAL"),
        // Where temporary files go: the Options page's folder defaults to it.
        QStringLiteral("TMPDIR"),
        // Which libraries the program and its engine were loaded from.
        QStringLiteral("LD_LIBRARY_PATH"),
        // Who started the program when it runs as root through polkit or
        // sudo: numbers and a user name, like USER.
        QStringLiteral("PKEXEC_UID"), QStringLiteral("SUDO_USER"), QStringLiteral("SUDO_UID"),
        QStringLiteral("SUDO_GID"),
        // Windows spells the same facts its own way: the folders of the
        // system, the user and temporary files, and the user and machine.
        QStringLiteral("Path"), QStringLiteral("SystemRoot"), QStringLiteral("windir"),
        QStringLiteral("USERPROFILE"), QStringLiteral("USERNAME"), QStringLiteral("COMPUTERNAME"),
        QStringLiteral("TEMP"), QStringLiteral("TMP")};
    return kNames;
}

// Prefixes of families that hold locale, desktop and toolkit settings.
const QStringList& HarmlessFamilies() {
    static const QStringList kPrefixes{QStringLiteral("LC_"), QStringLiteral("XDG_"),
                                       QStringLiteral("QT_")};
    return kPrefixes;
}

bool HasSecretWord(const QString& name) {
    static const QStringList kSecretWords{QStringLiteral("TOKEN"),      QStringLiteral("SECRET"),
                                          QStringLiteral("PASS"),       QStringLiteral("KEY"),
                                          QStringLiteral("AUTH"),       QStringLiteral("COOKIE"),
                                          QStringLiteral("CREDENTIAL"), QStringLiteral("PRIVATE"),
                                          QStringLiteral("SESSION"),    QStringLiteral("SIG")};
    for (const QString& word : kSecretWords) {
        if (name.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool IsOfHarmlessFamily(const QString& name) {
    for (const QString& prefix : HarmlessFamilies()) {
        if (name.startsWith(prefix) && name.size() > prefix.size())
            return !HasSecretWord(name);
    }
    return false;
}

// Windows keeps each drive's current folder as "=C:": the folder the user
// works in, like PWD.
bool IsDriveFolder(const QString& name) {
    static const QRegularExpression kDriveFolder(QStringLiteral("^=[A-Za-z]:$"));
    return kDriveFolder.match(name).hasMatch();
}

} // namespace

bool IsHarmlessName(const QString& name) {
    return HarmlessNames().contains(name) || IsOfHarmlessFamily(name) || IsDriveFolder(name);
}

// An address runs from its scheme to the next blank. Its user information
// runs to the last "@" in it, so that a password with an "@" of its own is
// removed whole, at the price of removing more of an address that carries
// an "@" further on; its query and fragment run to its end.
QString WithoutAddressSecrets(const QString& text) {
    static const QRegularExpression kAddress(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.\-]*://\S*)"));
    QString shown;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = kAddress.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString address = match.captured();
        const qsizetype rest = address.indexOf(QStringLiteral("://")) + 3;
        if (const qsizetype at = address.lastIndexOf(u'@'); at >= rest)
            address.remove(rest, at + 1 - rest);
        if (const qsizetype query = address.indexOf(QRegularExpression(QStringLiteral("[?#]")));
            query >= 0)
            address.truncate(query);
        shown += text.mid(done, match.capturedStart() - done) + address;
        done = match.capturedEnd();
    }
    return shown + text.mid(done);
}
