// What the program does with the arguments it was started with.
#pragma once

#include <QStringList>

class TMainForm;

// A disk image as the file argument (from the file manager's Open With)
// opens the Restore page with that image as its source and no target
// chosen; any other argument runs the window's command line. True when the
// program is to end at once.
bool StartWithArguments(TMainForm& form, const QStringList& arguments);
