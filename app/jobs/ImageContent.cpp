/*
 * Tells what an image file holds for a job from its name's ending and, for a compressed file, from
 * the decompressed size the file records, never by decompressing it. An image address takes
 * whatever ProbeImageAddress finds. CompressedSizeText builds its log line from what
 * ReadImageContent returns.
 */
#include "ImageContent.h"

#include "ImageAddress.h"
#include "JobTexts.h"
#include "PathBytes.h"
#include "ShownText.h"
#include "SizeText.h"
#include "host/PathFacts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

using vorlik::codec::ImageFormat;

uint64_t ImageContent::RestoredBytes() const {
    if (!Compressed())
        return fileBytes;
    // A compressed image whose file records no size gives 0, never its stored length.
    return decompressed.known ? decompressed.bytes : 0;
}

bool IsCompressedImage(const QString& imageFile) {
    // An address's ending is its path's, before any query.
    const QString name = IsImageAddress(imageFile) ? QUrl(imageFile).path() : imageFile;
    return vorlik::codec::FormatOfName(name.toStdU16String()) != ImageFormat::Raw;
}

ImageContent ReadImageContent(const QString& imageFile) {
    if (IsImageAddress(imageFile))
        return ProbeImageAddress(imageFile).content;
    ImageContent content;
    content.format = vorlik::codec::FormatOfName(imageFile.toStdU16String());
    // A length that cannot be read counts as 0 bytes.
    content.fileBytes = static_cast<uint64_t>(host::FileLength(imageFile).value_or(0));
    if (!content.Compressed())
        return content;
    // If the open fails, `decompressed` keeps its default, so the size reads as the file records
    // none.
    const int fd = ::open(PathToBytes(imageFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        content.decompressed = vorlik::codec::ReadRecordedSize(fd, content.format);
        ::close(fd);
    }
    return content;
}

QString CompressedSizeText(const QString& imageFile) {
    const ImageContent content = ReadImageContent(imageFile);
    if (!content.Compressed())
        return {};
    // The text for an unknown size has one placeholder fewer, so the decompressed size is filled
    // in below only when it is known.
    const char* text = !content.decompressed.known  ? kCompressedSizeUnknown
                       : content.decompressed.exact ? kCompressedSize
                                                    : kCompressedSizeAtLeast;
    const QString shown = IsImageAddress(imageFile)
                              ? ShownAddress(imageFile)
                              : ShownText(QFileInfo(imageFile).absoluteFilePath());
    // The three arguments fill the lowest three placeholders in order; the later arg call fills
    // the lowest one still left.
    QString line = QCoreApplication::translate("TMainForm", text)
                       .arg(shown, vorlik::codec::FormatLabel(content.format),
                            FormatSize(static_cast<int64_t>(content.fileBytes)));
    if (content.decompressed.known)
        line = line.arg(FormatSize(static_cast<int64_t>(content.decompressed.bytes)));
    return line;
}
