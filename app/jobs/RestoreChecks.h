// What must hold before a restore may start, asked in this order by every
// front end (the window and the command line), so that all of them refuse
// the same inputs with the same texts.
#pragma once

#include <QString>
#include <QStringList>

// The image file exists: a regular file under the path as typed (a folder
// or a device node is no image file).
bool ImageFileExists(const QString& imageFile);

// The refusal of a restore's inputs, or empty text when it may start:
// no image named, no such image file, no target chosen.
QString RestoreInputRefusal(const QString& imageFile, const QString& target);

// Why the chosen target must not be overwritten at all, or empty text: the
// running system lives on it, or the device refuses writes. Asked before
// anything else about the target, and before it is opened for writing.
QString RestoreTargetProtected(const QString& targetName, const QString& device);

// Why the chosen target cannot be overwritten now, or empty text: a volume
// on it is mounted, or another program holds it. `targetName` is the name
// the user chose, `device` the path the engine opens.
QString RestoreTargetInUse(const QString& targetName, const QString& device);

// The refusal of a compressed image of which not one byte decompresses
// (raw bytes under a compressed name), or empty text: such a file cannot be restored, and no
// question may be asked about it.
QString ImageDataRefusal(const QString& imageFile);

// The refusal of an image larger than its target, or empty text (also when
// the target cannot be measured): the disk would be overwritten whole
// before the restore failed with a full disk. A compressed image is held
// against the decompressed size its file records; one that records none
// runs, and fails at the target's end. A gzip file's recorded size is its
// last four bytes, which a damaged file fills with anything: before it
// refuses, the file is decompressed up to that size, and a damaged (or
// unreadable) one is refused as such.
QString RestoreSizeRefusal(const QString& targetName, const QString& device,
                           const QString& imageFile);

// The first reason the chosen target must not take the image, in the one
// order every front end keeps, after the inputs and before Warning 6: it is
// protected, then it cannot be opened for writing (for want of rights, or
// else), then in use, then the image's data is not restorable, then the
// target is too small. The window shows each as an error; the command line
// reports a protected target as refused.
struct RestoreTargetRefusal {
    enum class Reason { None, Protected, NeedsRights, NoAccess, InUse, ImageData, TooSmall };
    Reason reason = Reason::None;
    QString text;
};
RestoreTargetRefusal FirstRestoreTargetRefusal(const QString& targetName, const QString& device,
                                               const QString& imageFile);

// Several targets of one restore: the refusal of two that are the same
// disk, or a disk and a volume on it, or two volumes of one disk, or empty
// text. Two jobs writing one disk at once would each undo the other's
// writes. `names` are the names the user chose, `devices` the paths the
// engine opens, in the same order.
QString TargetsOverlapRefusal(const QStringList& names, const QStringList& devices);

// The bytes a whole restore of the image writes, as far as its file tells
// before the job (see ImageContent::RestoredBytes), for the progress to
// show; 0 when unknown. The verdict holds the job to the size the engine
// reports.
uint64_t RestoreExpectedBytes(const QString& imageFile);

// What a restore says of image sectors it could not read: the disk holds
// filler there.
QString UnreadableImageText(uint64_t sectors);

// The question every restore asks before the target is overwritten; only
// the answer Yes lets it go on.
QString RestoreOverwriteQuestion();

// The log line of a restore declined at that question.
QString RestoreDeclinedText(const QString& targetName);
