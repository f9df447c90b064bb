/*
 * Decides where a clone's rescue map lies and builds the engine's rescue request, which only an
 * image that is not compressed takes.
 */
#include "RescuePlan.h"

#include "ImageContent.h"
#include "host/PathFacts.h"

#include <QFileInfo>

QString RescueMapPath(const QString& image) {
    return QFileInfo(image).absoluteFilePath() + QStringLiteral(".map");
}

bool RescueMapExists(const QString& mapPath) {
    return !mapPath.isEmpty() && host::IsFilePath(mapPath);
}

bool ImageTakesRescue(const QString& image) {
    return !IsCompressedImage(image);
}

std::optional<RescueRequest> CloneRescueRequest(const QString& image, const QString& mapPath,
                                                uint32_t retries, bool resume) {
    if (!ImageTakesRescue(image))
        return std::nullopt;
    // Resolved against the current directory now, so the request holds no relative path.
    return RescueRequest{QFileInfo(mapPath).absoluteFilePath(), retries, resume};
}
