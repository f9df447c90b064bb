/*
 * Turns the engine's record of one partition into a VolumeUse and puts it into words for the log,
 * the command-line lines and the --json result. DecodeVolumeUse copies the numbers, converts the
 * engine's UTF-16 texts and maps its code to a Whole value. VolumeUseLine then builds one line per
 * partition and calls WholeReason when the partition is read whole. WholeReasonKey gives a fixed
 * key for machine output. When Whole gains a value, WholeReason and WholeReasonKey each need a
 * case for it, or the new value falls through to an empty reason and key.
 */
#include "VolumeUse.h"

#include "ShownText.h"
#include "SizeText.h"

namespace {

using Whole = VolumeUse::Whole;

// Any code not listed here maps to Unreadable, so an unlisted code still counts as copied whole
// and never as mapped.
Whole WholeOf(uint32_t code) {
    switch (code) {
    case VORLIK_VOLUME_MAPPED:
        return Whole::No;
    case VORLIK_VOLUME_NO_FILE_SYSTEM:
        return Whole::NoFileSystem;
    case VORLIK_VOLUME_UNKNOWN_FILE_SYSTEM:
        return Whole::UnknownFileSystem;
    case VORLIK_VOLUME_NEEDS_RECOVERY:
        return Whole::NeedsRecovery;
    case VORLIK_VOLUME_LARGER_THAN_PARTITION:
        return Whole::LargerThanPartition;
    case VORLIK_VOLUME_OVERLAPPING:
        return Whole::Overlapping;
    case VORLIK_VOLUME_NOT_MAPPED_HERE:
        return Whole::NotMappedHere;
    case VORLIK_VOLUME_MOUNTED_WRITABLE:
        return Whole::MountedWritable;
    default: // what this program does not know is read whole for a reason it cannot name
        return Whole::Unreadable;
    }
}

// A null pointer from the engine gives an empty QString, which the fields read as no known file
// system or no detail.
QString TextOf(const char16_t* text) {
    return text ? QString::fromUtf16(text) : QString();
}

QString Size(uint64_t bytes) {
    return FormatSize(static_cast<int64_t>(bytes));
}

} // namespace

VolumeUse DecodeVolumeUse(const VorlikVolumeMap& map) {
    VolumeUse volume;
    volume.number = map.number;
    volume.offset = map.offset;
    volume.size = map.size;
    volume.usedBytes = map.usedBytes;
    volume.skippedBytes = map.skippedBytes;
    volume.fileSystem = TextOf(map.fileSystem);
    volume.detail = TextOf(map.detail);
    volume.whole = WholeOf(map.whole);
    return volume;
}

QString UsedOnlyStateLine(bool on) {
    return on ? QStringLiteral("Only the used areas of known file systems: on; what they leave "
                               "unused is not read and is zeros in the image.")
              : QStringLiteral("Only the used areas of known file systems: off; every byte is "
                               "copied.");
}

QString WholeReason(const VolumeUse& volume) {
    switch (volume.whole) {
    case Whole::No:
        return {};
    case Whole::NoFileSystem:
        return QStringLiteral("no file system was recognised");
    case Whole::UnknownFileSystem:
        return QStringLiteral("its file system's use is not known to Tolvane");
    case Whole::Unreadable:
        // The engine's detail is added in parentheses only when it is given, and it passes through
        // ShownText first.
        return volume.detail.isEmpty()
                   ? QStringLiteral("its file system's map could not be read")
                   : QStringLiteral("its file system's map could not be read (%1)")
                         .arg(ShownText(volume.detail));
    case Whole::NeedsRecovery:
        return QStringLiteral("its file system was not cleanly closed (its journal awaits "
                              "recovery or it is marked dirty), so its map may not be current");
    case Whole::LargerThanPartition:
        return QStringLiteral("its file system claims more than the partition holds");
    case Whole::Overlapping:
        return QStringLiteral("it overlaps another partition");
    case Whole::NotMappedHere:
        return QStringLiteral("this build of Tolvane does not read file systems");
    case Whole::MountedWritable:
        return QStringLiteral("it is mounted for writing, so what its file system uses may change "
                              "while it is read (unmount it to copy only the used areas)");
    }
    // Reached only if whole holds a value outside the enumeration; it then gives an empty reason,
    // as for No.
    return {};
}

// The keys stay the same whatever the detail; unlike WholeReason, they never include the engine's
// text.
QString WholeReasonKey(Whole whole) {
    switch (whole) {
    case Whole::No:
        return {};
    case Whole::NoFileSystem:
        return QStringLiteral("noFileSystem");
    case Whole::UnknownFileSystem:
        return QStringLiteral("unknownFileSystem");
    case Whole::Unreadable:
        return QStringLiteral("unreadable");
    case Whole::NeedsRecovery:
        return QStringLiteral("needsRecovery");
    case Whole::LargerThanPartition:
        return QStringLiteral("largerThanPartition");
    case Whole::Overlapping:
        return QStringLiteral("overlapping");
    case Whole::NotMappedHere:
        return QStringLiteral("notMappedHere");
    case Whole::MountedWritable:
        return QStringLiteral("mountedWritable");
    }
    return {};
}

QString VolumeUseLine(const VolumeUse& volume) {
    // Number 0 means the source has no partition table, so the line names the whole source.
    const QString name = volume.number > 0 ? QStringLiteral("Partition %1").arg(volume.number)
                                           : QStringLiteral("The whole source");
    // For example, a file system of "ext4" and 3 GB gives "ext4, 3.00 GB"; with no file system
    // known, only the size is shown.
    const QString holds =
        volume.fileSystem.isEmpty()
            ? Size(volume.size)
            : QStringLiteral("%1, %2").arg(ShownText(volume.fileSystem), Size(volume.size));
    // For a partition read whole, the reason replaces the used and skipped figures.
    if (volume.whole != Whole::No)
        return QStringLiteral("%1 (%2): copied whole: %3.").arg(name, holds, WholeReason(volume));
    return QStringLiteral("%1 (%2): %3 used, %4 skipped.")
        .arg(name, holds, Size(volume.usedBytes), Size(volume.skippedBytes));
}
