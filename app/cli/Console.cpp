/*
 * Writes the command's texts to standard output or standard error, each converted to the local
 * 8-bit encoding and flushed at once, so the two streams keep their order on a shared terminal.
 * Say is silent with --json, and Error also keeps every text for the result object. Ask takes its
 * answer from --yes first, then from the terminal, and otherwise answers No.
 */
#include "Console.h"

#include <QJsonDocument>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

void Write(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

Console::Console(bool json, bool yes) : m_json(json), m_yes(yes) {}

void Console::Say(const QString& text) const {
    if (!m_json)
        Write(stdout, text + u'\n');
}

void Console::Error(const QString& text) {
    m_errors << text;
    Write(stderr, text + u'\n');
}

void Console::Note(const QString& text) const {
    Write(stderr, text + u'\n');
}

bool Console::Ask(const QString& question, const QString& details) const {
    // What a Yes would destroy stands on its own line just above the
    // question, so that the question and its answer stay one line.
    const QString asked = (details.isEmpty() ? QString() : details + u'\n') + question + u' ';
    // --yes wins even when a terminal is there, and the automatic answer is still printed so the
    // record shows it.
    if (m_yes) {
        Write(stderr, asked + QStringLiteral("yes (--yes)\n"));
        return true;
    }
    if (::isatty(STDIN_FILENO) == 0) {
        Write(stderr, asked + QStringLiteral("no (no terminal to ask; --yes answers Yes)\n"));
        return false;
    }
    Write(stderr, asked + QStringLiteral("[y/N] "));
    std::string answer;
    // End of input at the prompt counts as No.
    if (!std::getline(std::cin, answer))
        return false;
    const QString word = QString::fromLocal8Bit(answer).trimmed().toLower();
    // Only "y" or "yes", in any letter case, is Yes; an empty line is No.
    return word == QStringLiteral("y") || word == QStringLiteral("yes");
}

void Console::Emit(const QJsonObject& object) const {
    Write(stdout, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + u'\n');
}

void Console::Status(const QString& text) const {
    Write(stderr, text);
}
