// The rescue a clone asks of the engine: where its map is kept and whether
// it goes on from an earlier one. The window and tolvane-cli decide the
// same way here.
#pragma once

#include "JobRequest.h"

#include <QString>

#include <optional>

// The map beside the image: IMAGE.map.
QString RescueMapPath(const QString& image);

// A map file stands at the path (a plain file, not a folder or device).
bool RescueMapExists(const QString& mapPath);

// A raw image can be written out of order, and so rescued with a map; a
// compressed one is written in one pass.
bool ImageTakesRescue(const QString& image);

// None for a compressed image, which is written in one pass and has no
// map; otherwise a rescue with the map at `mapPath` (made absolute).
std::optional<RescueRequest> CloneRescueRequest(const QString& image, const QString& mapPath,
                                                uint32_t retries, bool resume);
