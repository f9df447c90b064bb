// A path as the user typed it into a field, read as a shell reads a word:
// nobody means a folder named "~" in the working folder.
#pragma once

#include <QString>

namespace host {

// On Linux, a leading "~" (alone or before "/") is the home folder ($HOME,
// or the user's entry in the user database when HOME is not set), and a
// leading "~name" the home folder of the user of that name; a name that no
// user has, and every "~" further on, stays as typed, as in a shell.
// Windows paths stay as typed.
QString TypedPath(const QString& typed);

} // namespace host
