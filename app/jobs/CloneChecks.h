// The product's checks of a Clone run's output, shared by the window and
// the command line.
#pragma once

#include <QString>

// True when the output file's name ends in one of the image extensions
// (".img", or a compressed image's ".img.gz", ".img.xz", ".img.zst"),
// compared without regard to case.
bool HasImageExtension(const QString& dstFile);

// How much the image file holds and how much space it takes, as zeros are
// left out of it as holes; for a compressed image a second line with its
// decompressed size. Empty when no regular file is there.
QString ImageSpaceText(const QString& imageFile);

// True when the output would be stored on the source it images: on the
// source volume itself or, for a whole-disk source, on any of its volumes,
// since the image would be read back into itself.
bool IsOutputOnSource(const QString& srcDevice, const QString& dstFile);

// Why the output cannot take an image at all: it names a drive or disk (a
// block device, or a link to one), which only Restore writes onto. Empty
// when it can; character devices such as /dev/null take an image as a file.
QString OutputRefusal(const QString& dstFile);
