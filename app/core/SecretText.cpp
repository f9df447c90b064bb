#include "SecretText.h"

#include <QRegularExpression>
#include <QStringList>

bool IsSecretName(const QString& name) {
    static const QStringList kSecretWords{QStringLiteral("TOKEN"),   QStringLiteral("SECRET"),
                                          QStringLiteral("PASSW"),   QStringLiteral("PASSPHRASE"),
                                          QStringLiteral("KEY"),     QStringLiteral("AUTH"),
                                          QStringLiteral("COOKIE"),  QStringLiteral("CREDENTIAL"),
                                          QStringLiteral("PRIVATE"), QStringLiteral("SESSION")};
    if (name.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("OLDPWD"), Qt::CaseInsensitive) == 0)
        return false;
    for (const QString& word : kSecretWords) {
        if (name.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return name.endsWith(QStringLiteral("PWD"), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral("PAT"), Qt::CaseInsensitive);
}

// The password runs to the last "@" before a blank: a password with an "@"
// of its own is hidden whole, at the price of hiding more of an address
// that carries an "@" further on.
QString WithoutAddressPasswords(const QString& text) {
    static const QRegularExpression kPassword(
        QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^/?#@:\s]*:)\S*@)"));
    QString shown = text;
    shown.replace(kPassword, QStringLiteral("\\1") + QLatin1String(kHiddenValue) + u'@');
    return shown;
}
