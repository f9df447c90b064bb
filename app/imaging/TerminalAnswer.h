// What `tolvane --help` and `tolvane --version` print on the terminal, as
// every Linux program does, instead of starting the window.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The usage for "--help", the program's and the engine's versions for
// "--version" (the first of the two among the arguments wins); nothing when
// the window is to start.
std::optional<QString> TerminalAnswer(const QStringList& arguments);
