/*
 * Moves texts between plain form and the rich-text windows' markup: Qt's HTML escaping one way,
 * and tag removal plus entity decoding the other.
 */
#include "MarkupText.h"

#include "LogText.h"

QString EscapeMarkup(const QString& plain) {
    return plain.toHtmlEscaped();
}

QString MarkupToPlain(const QString& markup) {
    // Tags are removed before entities are decoded, so an escaped "&lt;b&gt;" comes back as the
    // text "<b>" and is not stripped.
    QString plain = StripHtmlTags(markup);
    // The ampersand last: "&amp;lt;" is the text "&lt;", not "<".
    plain.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    plain.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    plain.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    plain.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    plain.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return plain;
}
