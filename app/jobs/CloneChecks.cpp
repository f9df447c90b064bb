/*
 * Checks for the output of a Clone run, with the user's texts taken from the window's translation
 * context.
 */
#include "CloneChecks.h"

#include "ImageContent.h"
#include "JobTexts.h"
#include "ShownText.h"
#include "SizeText.h"
#include "host/HostQueries.h"
#include "host/OutputLocation.h"
#include "host/PathFacts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

QString ImageSpaceText(const QString& imageFile) {
    const auto length = host::FileLength(imageFile);
    const auto allocated = host::AllocatedFileSize(imageFile);
    // Both figures are needed for the line, so a missing one gives no line at all.
    if (!allocated || !length)
        return {};
    const QString space = QCoreApplication::translate("TMainForm", kImageSpace)
                              .arg(ShownText(QFileInfo(imageFile).absoluteFilePath()),
                                   FormatSize(*length), FormatSize(*allocated));
    const QString compressed = CompressedSizeText(imageFile);
    return compressed.isEmpty() ? space : space + u'\n' + compressed;
}

bool HasImageExtension(const QString& dstFile) {
    const QString name = QFileInfo(dstFile).fileName();
    // Empty entries are skipped, since an empty suffix would match every name.
    for (const QString& accepted : QString(kImageExtensions).split(';', Qt::SkipEmptyParts)) {
        if (name.endsWith(accepted.trimmed(), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool IsOutputOnSource(const QString& srcDevice, const QString& dstFile) {
    const QString output = QFileInfo(dstFile).absoluteFilePath();
    switch (host::DevicePathKind(srcDevice)) {
    case host::PathKind::WholeDisk:
        return host::FileLiesOnDisk(output, srcDevice);
    case host::PathKind::Volume:
        return host::FileLiesOnVolume(output, srcDevice);
    // Any other kind of source has no volumes that the output could lie on.
    default:
        return false;
    }
}

QString OutputRefusal(const QString& dstFile) {
    // Only a path whose kind is a plain file passes; anything else is refused, shown by its name
    // part.
    if (host::DevicePathKind(dstFile) == host::PathKind::File)
        return {};
    return QCoreApplication::translate("TMainForm", kOutputIsDevice)
        .arg(ShownText(host::FileNamePart(dstFile)));
}
