/*
 * Compares what an image file holds with the source's size and words the shortfall, measuring raw
 * images by file length and compressed ones by the bytes written.
 */
#include "UnfinishedImage.h"

#include "ImageContent.h"
#include "JobTexts.h"
#include "ShownText.h"
#include "SizeText.h"
#include "host/PathFacts.h"

#include <QFileInfo>
#include <QObject>

QString UnfinishedImageText(const QString& imageFile, uint64_t writtenBytes, uint64_t sourceBytes) {
    const auto length = host::FileLength(imageFile);
    if (sourceBytes == 0 || !length)
        return {};
    const uint64_t held =
        IsCompressedImage(imageFile) ? writtenBytes : static_cast<uint64_t>(*length);
    // A raw 40 MB file against a 64 MB source reports 40 MB of 64 MB.
    if (held >= sourceBytes)
        return {};
    return QObject::tr(kImageIncomplete)
        .arg(ShownText(QFileInfo(imageFile).absoluteFilePath()),
             FormatSize(static_cast<int64_t>(held)), FormatSize(static_cast<int64_t>(sourceBytes)));
}
