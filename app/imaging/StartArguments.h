// What the program does with the arguments it was started with.
#pragma once

#include <QStringList>

class TMainForm;

// The arguments after the program's name, each decoded as a path: a name
// that is no UTF-8 comes through byte for byte (PathBytes.h), where Qt's
// own list would have lost its bytes.
QStringList StartArgumentsOf(int argc, const char* const* argv);

// A disk image as the file argument (from the file manager's Open With)
// opens the Restore page with that image as its source and no target
// chosen; any other argument runs the window's command line. True when the
// program is to end at once.
bool StartWithArguments(TMainForm& form, const QStringList& arguments);
