// What tolvane-cli says when it lacks administrator rights: the window's
// own notice, and how to give the program the rights from a terminal.
#pragma once

#include <QString>

// The window's notice and the line that names sudo.
QString RightsNotice();

// A refusal for want of rights, with the line that names sudo.
QString WithSudoLine(const QString& refusal);
