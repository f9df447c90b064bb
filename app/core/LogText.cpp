/*
 * Reduces log and caption texts to plain text: markup messages lose their tags, and captions lose
 * their accelerator marks.
 */
#include "LogText.h"

QString StripHtmlTags(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("<BR>"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    // After each removal the search starts again from the text's start; a "<" with no ">" after it
    // ends the loop.
    for (qsizetype open = plain.indexOf(u'<'); open >= 0; open = plain.indexOf(u'<')) {
        const qsizetype close = plain.indexOf(u'>', open);
        if (close < 0)
            break;
        plain.remove(open, close - open + 1);
    }
    return plain;
}

QString WithoutAccelerators(const QString& caption) {
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A trailing "&" has no next character, so it is kept.
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i; // the next character is shown, "&" included
        plain += caption[i];
    }
    return plain;
}
