// The texts of a job that the window and tolvane-cli both say: the checks
// before it, the questions about its output and its result.
#pragma once

// The checks of a Clone run's output.
// The raw image's and the compressed images' (gzip, xz, zstd) endings.
inline constexpr char kImageExtensions[] = ".img;.img.gz;.img.xz;.img.zst";
// QString::arg fills %1, %2 and so on by their number, not by their position, so a text or its
// translation may place them in any order.
inline constexpr char kOutputOnSource[] =
    "Error 1: Destination file '%1' cannot be outputted to the source disk/drive, you must "
    "output it to another disk/drive!";
inline constexpr char kOutputIsDevice[] =
    "'%1' is a drive or disk, not an image file. Use Restore to write an image onto a drive or "
    "disk.";
inline constexpr char kSourceNeedsRights[] =
    "'%1' cannot be opened for reading: %2 needs administrator rights.";
inline constexpr char kSourceNotReadable[] = "'%1' cannot be opened for reading: %2: %3.";
// Two sizes that can differ: what the image holds, and the space its file takes on disk.
inline constexpr char kImageSpace[] = "The image file '%1' holds %2 and uses %3 on disk.";
// A compressed image's sizes, where its file records the decompressed one.
inline constexpr char kCompressedSize[] =
    "The image file '%1' is %2-compressed: %3 in the file, %4 decompressed.";
// The three compressed-size texts differ only in what the file records of its decompressed size:
// all of it, a lower bound, or nothing; %2 names the compression.
inline constexpr char kCompressedSizeAtLeast[] =
    "The image file '%1' is %2-compressed: %3 in the file, at least %4 decompressed.";
inline constexpr char kCompressedSizeUnknown[] =
    "The image file '%1' is %2-compressed: %3 in the file; it does not record its decompressed "
    "size.";

// The checks of a Restore run.
inline constexpr char kWarningOverwrite[] =
    "Warning 6: All data on destination disk/drive will be overwritten! Are you sure?";
inline constexpr char kSelectSourceImage[] = "Please select source image file!";
inline constexpr char kImageFileMissing[] =
    "'%1' does not exist! Please select an existing image file!";
inline constexpr char kSelectTarget[] = "Please select target drive or disk!";
inline constexpr char kTargetHoldsSystem[] =
    "'%1' holds the running system: restoring onto it would destroy the system Tolvane runs on. "
    "Choose another drive or disk.";
inline constexpr char kTargetReadOnly[] =
    "'%1' is read-only: %2 refuses to be written (write-protected or set read-only). Remove the "
    "write protection before restoring onto it.";
inline constexpr char kTargetNeedsRights[] =
    "'%1' cannot be opened for writing: %2 needs administrator rights. Nothing was written.";
inline constexpr char kTargetNotWritable[] =
    "'%1' cannot be opened for writing: %2: %3. Nothing was written.";
inline constexpr char kTargetMounted[] =
    "'%1' is in use: %2 is mounted on %3. Unmount it before restoring onto it.";
inline constexpr char kTargetHeld[] =
    "'%1' is in use: another program holds %2. Close that program before restoring onto it.";
// Each byte count comes with its shown size in parentheses; the decompressed and at-least forms
// follow the compressed-size texts above.
inline constexpr char kTargetTooSmall[] =
    "'%1' is too small for this image: the image file holds %2 bytes (%3), the drive or disk %4 "
    "bytes (%5). Nothing was written.";
inline constexpr char kTargetTooSmallDecompressed[] =
    "'%1' is too small for this image: decompressed, the image file holds %2 bytes (%3), the "
    "drive or disk %4 bytes (%5). Nothing was written.";
inline constexpr char kTargetTooSmallAtLeast[] =
    "'%1' is too small for this image: decompressed, the image file holds at least %2 bytes "
    "(%3), the drive or disk %4 bytes (%5). Nothing was written.";
// %1 is a count of sectors; the text states that the target holds filler bytes there.
inline constexpr char kUnreadableImage[] =
    "%1 sector(s) of the image file could not be read: the drive or disk holds filler bytes "
    "there, not the image's data.";
inline constexpr char kImageIncomplete[] =
    "The image file '%1' is incomplete: it holds %2 of the source's %3.";
// Tells which part of the target holds the image after a restore that stopped early.
inline constexpr char kRestoreLeftover[] =
    "'%1' holds the image's first %2; the rest is its earlier contents.";
// Has no placeholders.
inline constexpr char kDamageFoundLate[] =
    "The damage was found at the offset given, which can come long after it began: the last of "
    "the bytes written before it may be wrong too.";
inline constexpr char kRestoreDeclined[] = "Abort restoring onto '%1': nothing was written.";
// Filled by the many-target run: %1 the shown address, %2 the checksum file, %3 the downloaded
// SHA-256, %4 the published one.
inline constexpr char kPublishedChecksumMismatch[] =
    "The disk now holds an image that does not match its published checksum: the bytes "
    "downloaded from '%1' have the SHA-256 %3, but '%2' gives %4.";
inline constexpr char kPublishedChecksumMatched[] =
    "Published checksum: '%1' matches the bytes downloaded.";
inline constexpr char kPublishedChecksumNone[] = "Published checksum: none found beside '%1'.";
inline constexpr char kTargetsOverlap[] =
    "'%1' and '%2' are the same disk, or lie on the same disk: choose each disk once. "
    "Nothing was written.";

// The questions before a job writes its output file.
inline constexpr char kWarningExtension[] =
    "Warning 2: Extension of destination file '%1' is invalid! Still proceed?";
// Filled by PrepareOutputFolder with the folder as %1 and the file's name as %2; a Yes creates the
// folder with every missing parent.
inline constexpr char kWarningMissingPath[] =
    "Warning 4: The path '%1' for destination file '%2' does not exist. Create it?";
// Asked with the file's name as %1, through askOverwrite when a front end sets it.
inline constexpr char kWarningFileExists[] =
    "Warning 1: A file named '%1' already exists. Overwrite it?";
inline constexpr char kCannotCreateDir[] = "Cannot create the directory '%1'!";
// Filled with the output's name and the map's path; a Yes sets continueRescue, and the overwrite
// question is then not asked.
inline constexpr char kWarningContinueRescue[] =
    "Warning 7: The image file '%1' has a rescue map, '%2', left by an earlier clone that "
    "stopped or met unreadable sectors. Continue that rescue? Areas it finished are not read "
    "again. No starts over.";
// A clone's rescue.
inline constexpr char kContinuingRescue[] = "Continuing the rescue recorded in '%1'.";
inline constexpr char kRescueMapKept[] = "Rescue map: '%1'";

// Results.
inline constexpr char kAbortCloning[] = "Abort cloning '%1'.";
inline constexpr char kUserAborts[] = "User aborts the cloning process.";
inline constexpr char kFailToClone[] = "Fail to clone '%1'!";
// Carries an HTML line break between its two sentences; %3 is the count of bad source sectors.
inline constexpr char kCloneSuccess[] =
    "%1 in drive/disk '%2' have been cloned to the image file successfully!<BR>%3 bad source "
    "sectors encountered.";
inline constexpr char kUserAbortsRestore[] = "User aborts the restore process";
inline constexpr char kFailToRestore[] = "Fail to restore image data to '%1'!";
inline constexpr char kRestoreSuccess[] =
    "%1 in image file '%2' have been restored to the disk/drive successfully!";
