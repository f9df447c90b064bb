// Texts of the process log: the separator line and markup-free messages.
#pragma once

#include <QString>

// 56 hyphens, around the blocks of the log and of the saved reports.
inline constexpr const char* kSeparatorLine =
    "--------------------------------------------------------";

// The line end of a saved log: the platform's own, so that the file reads
// cleanly in the platform's tools (cat, grep and diff on Linux show a CR as
// part of the line).
#ifdef _WIN32
inline constexpr char kLogLineEnd[] = "\r\n";
#else
inline constexpr char kLogLineEnd[] = "\n";
#endif

// A control's caption as plain text: the accelerator marks removed ("&c"
// becomes "c"), and "&&", the way a caption shows one "&", becomes "&".
QString WithoutAccelerators(const QString& caption);

// "<BR>" (any case) becomes CR LF and every other tag is removed. A "<" with
// no ">" after it is no tag and stays, with the rest of the text.
QString StripHtmlTags(const QString& text);
