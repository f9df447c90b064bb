// Texts shown by the rich-text windows (the result window, the update
// windows) carry markup of the program's own: bold and line breaks. Paths,
// drive names and engine texts put into them are plain text and are
// escaped, so that no name turns into markup or a link; the log gets the
// plain form back.
#pragma once

#include <QString>

// A plain text made safe to place into markup: "<", ">", "&" and quotes
// become entities.
QString EscapeMarkup(const QString& plain);

// The text of a markup text as the log writes it: "<BR>" a line break,
// tags removed (StripHtmlTags), entities turned back into their characters.
QString MarkupToPlain(const QString& markup);
