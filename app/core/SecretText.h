// What a saved log must not give away: the log is sent to others, so the
// values of environment variables that hold secrets, and the passwords in
// addresses, are written as "<hidden>". Hiding too much is harmless; a
// leak is not.
#pragma once

#include <QString>

inline constexpr char kHiddenValue[] = "<hidden>";

// True when a variable of this name may hold a secret: its name, in any
// case, contains a word such as TOKEN, KEY, AUTH or SESSION, or ends in
// PWD or PAT. The working-folder variables PWD and OLDPWD are not secret.
bool IsSecretName(const QString& name);

// `text` with the password of every address ("scheme://user:password@")
// replaced by "<hidden>".
QString WithoutAddressPasswords(const QString& text);
