#include "UnfinishedImage.h"

#include "ImageContent.h"
#include "JobTexts.h"
#include "SizeText.h"

#include <QFileInfo>
#include <QObject>

QString UnfinishedImageText(const QString& imageFile, uint64_t writtenBytes, uint64_t sourceBytes) {
    const QFileInfo image(imageFile);
    if (sourceBytes == 0 || !image.isFile())
        return {};
    const uint64_t held =
        IsCompressedImage(imageFile) ? writtenBytes : static_cast<uint64_t>(image.size());
    if (held >= sourceBytes)
        return {};
    return QObject::tr(kImageIncomplete)
        .arg(image.absoluteFilePath(), FormatSize(static_cast<int64_t>(held)),
             FormatSize(static_cast<int64_t>(sourceBytes)));
}
