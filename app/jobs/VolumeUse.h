// One partition of a clone's source as the engine mapped it when only the
// used areas of known file systems are copied: what it holds, what of it is
// read and, when it is read whole, why. The log, tolvane-cli's lines and
// its --json result all show these.
#pragma once

#include "vorlik/Vorlik.h"

#include <QString>

#include <cstdint>

struct VolumeUse {
    enum class Whole {
        No,                  // its unused areas were left unread
        NoFileSystem,        // no file system was recognised in it
        UnknownFileSystem,   // one whose map is not read
        Unreadable,          // its map could not be read
        NeedsRecovery,       // a journal awaiting recovery, or marked dirty
        LargerThanPartition, // its file system claims more than the partition holds
        Overlapping,         // it overlaps another partition
        NotMappedHere,       // this build reads no file systems
        MountedWritable      // mounted read-write: it may change while it is read
    };

    uint32_t number = 0; // in the partition table; 0 without one
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t usedBytes = 0;    // read
    uint64_t skippedBytes = 0; // left unread, zeros in the image
    QString fileSystem;        // empty when none is known
    QString detail;            // why the map could not be read; may be empty
    Whole whole = Whole::No;
};

VolumeUse DecodeVolumeUse(const VorlikVolumeMap& map);

// The option's state, as the log states it at the start of every run.
QString UsedOnlyStateLine(bool on);
// "Partition 2 (ext4, 3.00 GB): 310.55 MB used, 2.70 GB skipped." or, read
// whole, "Partition 5 (100.00 MB): copied whole: no file system was
// recognised."
QString VolumeUseLine(const VolumeUse& volume);
// The reason a partition is copied whole, in words; empty when it is not.
QString WholeReason(const VolumeUse& volume);
// The reason's key for the --json result ("unknownFileSystem"); "" when mapped.
QString WholeReasonKey(VolumeUse::Whole whole);
