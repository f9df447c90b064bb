// A rescue's figures in one line, the same in the log, in tolvane-cli and
// in the window (where it is also the map's text for screen readers).
#pragma once

#include "RescueStatus.h"

#include <QString>

// "Rescue: scraping, rescued 63.50 MB, not tried 0.00 KB, failed 1.00 MB,
// bad areas 4, bad 512.00 KB, last good read 1.2 s ago"; failed counts the
// bytes not yet trimmed and not yet scraped together.
QString RescueFiguresText(const RescueStatus& status);
