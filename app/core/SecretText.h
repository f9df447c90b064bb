// What a saved log must not give away: the log is attached to support
// requests, so an environment variable's value is shown only when its name
// is known to hold nothing secret. No list of suspicious names is ever
// complete; a list of harmless ones only errs towards hiding, and hiding
// too much is harmless where a leak is not.
#pragma once

#include <QString>

inline constexpr char kHiddenValue[] = "<hidden>";

// True when a variable of this name may be shown: one of the names known to
// hold only folders, names, terminal and desktop facts, or of the families
// LC_*, XDG_* and QT_* unless the name carries a word such as TOKEN, KEY,
// AUTH or SESSION.
bool IsHarmlessName(const QString& name);

// `text` with the user information ("user:password@") and the query string
// and fragment ("?…", "#…") of every address removed: a harmless variable
// may still name an address that carries a key.
QString WithoutAddressSecrets(const QString& text);
