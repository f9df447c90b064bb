// A name or a value as the log and the message boxes show it. A file name
// may hold any byte but "/" and NUL: a line break in it would forge a line
// of the log, and a byte that is no UTF-8 would show as a blot that cannot
// be told from any other. Each such character is written as a visible
// escape instead.
#pragma once

#include <QString>

// `text` with line breaks and tabs shown as "\n", "\r", "\t", every other
// control character and every byte a path could not decode (PathBytes.h)
// as "\xHH", and the characters that reorder or break text invisibly
// (bidirectional controls, line and paragraph separators) as "\u{HHHH}".
// A backslash stays as it is: it is a plain character of Linux names and
// the folder separator of Windows paths.
QString ShownText(const QString& text);
