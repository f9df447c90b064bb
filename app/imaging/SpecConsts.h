// The product's texts: its pages, dialogs and runs.
#pragma once

#include "DriveTexts.h"
#include "JobTexts.h"

// The Clone page and its run.
inline constexpr char kDstFileNote[] = "NOTE: NOT OUTPUT IMAGE FILE TO SOURCE DISK/DRIVE!";
// The Replace data caption without its accelerator, as the Clone page shows it.
inline constexpr char kReplaceDataLabel[] = "Replace damaged data with:";
// The label takes a letter free on the Options page; the saved log's
// settings block keeps the caption without it.
inline constexpr char kReplaceDataCaption[] = "Replace damaged data &with:";
// The tooltip of the batch dialog's source drop-down; the next is its refresh button's.
inline constexpr char kHintSrcDrives[] = "Select drive or disk to be cloned";
inline constexpr char kHintSrcRefresh[] = "Refresh drive and disk list";
// Each Caption carries an '&' before its keyboard letter, and its Label twin has none and ends in
// a colon.
inline constexpr char kVerifyCaption[] = "&Verify after writing";
inline constexpr char kVerifyLabel[] = "Verify after writing:";
inline constexpr char kRescueRetriesCaption[] = "Retr&y bad sectors (times):";
inline constexpr char kRescueRetriesLabel[] = "Retry bad sectors (times):";
inline constexpr char kUsedAreasOnlyCaption[] = "Only the &used areas of known file systems";
inline constexpr char kUsedAreasOnlyLabel[] = "Only the used areas of known file systems:";
// Shown as the tooltip of the used-areas option; it names the file systems whose free space the
// image fills with zeros.
inline constexpr char kHintUsedAreasOnly[] =
    "Clone and Batch Clone read only what ext2/3/4, FAT and NTFS file systems and swap areas "
    "use; their free space is zeros in the image. Partition tables, gaps, boot areas, "
    "metadata and unknown, damaged or mounted partitions are copied whole.";
// %1 is the percentage done, and the '%' after it is literal text.
inline constexpr char kVerifyingProgress[] = "Verifying ... %1%";
// %1 is the amount handled and %2 the speed per minute; the Cloned and Restored texts below take
// the same two.
inline constexpr char kVerified[] = "%1 verified. Speed: %2/min.";
inline constexpr char kVerifyFailed[] = "Verification failed: %1";
inline constexpr char kCloned[] = "%1 cloned. Speed: %2/min.";
inline constexpr char kRestored[] = "%1 restored. Speed: %2/min.";
// %1 is the image file's name and %2 the source's size.
inline constexpr char kImageUnchecked[] =
    "The image file '%1' holds all %2 of the source, but its check after writing was stopped: "
    "nothing shows yet that it is correct.";
// These two lines enclose the settings block in the saved log.
inline constexpr char kSettingInfo[] = "Setting Information:";
inline constexpr char kSettingInfoEnd[] = "End of Setting Information";

// The Restore page and its run.
inline constexpr char kRestoreTab[] = "&Restore";
inline constexpr char kRestoreSelSrcFile[] = "Select source &image file:";
inline constexpr char kRestoreSelDstFile[] = "Restore image to &drive or disk:";
inline constexpr char kRestoreDstNote[] =
    "NOTE: ALL DATA ON DESTINATION DISK/DRIVE WILL BE OVERWRITTEN!";
inline constexpr char kStartRestore[] = "&Start Restore";
inline constexpr char kStopRestore[] = "&Stop Restore";
inline constexpr char kRestoreLogPrompt[] = "Restore process log:";
// Pairs of a filter name and its patterns, separated by '|', with several patterns in one pair
// joined by ';'. The three filters are images, all files and compressed images.
inline constexpr char kRestoreFilter[] =
    "Disk/Drive image files (*.img)|*.img|All files (*.*)|*.*|"
    "Compressed image files (*.img.gz *.img.xz *.img.zst)|*.img.gz;*.img.xz;*.img.zst";
inline constexpr char kHintRestoreSrcMore[] = "Browse and select source image file";
inline constexpr char kHintRestoreSrcSearch[] = "Search the local disks for image files";
// %1 is the target as it was chosen.
inline constexpr char kRestoreTargetChanged[] =
    "'%1' is no longer the disk you chose: it was removed, or another disk took its place. "
    "Choose the target again.";
inline constexpr char kLogRestoreStart[] = "Start restore process ...";
inline constexpr char kLogRestoreSource[] = "Source image file: '%1'; Total size: %2 bytes";
inline constexpr char kLogRestoreTarget[] = "Restore to drive or disk: '%1'";
inline constexpr char kLogRestoreCompletes[] = "Restore process completes.";
inline constexpr char kDownloadedFigure[] = "Downloaded: %1.";
inline constexpr char kRestoreMoreTargets[] = "Also write the image onto &more drives or disks:";
inline constexpr char kHintRestoreMoreTargets[] =
    "Tick each further drive or disk; the image is read once and written onto all at once";
// %1 is a target, %2 the amount written; the two texts after take the target and, for a stop, the
// amount done.
inline constexpr char kRestoreTargetWritten[] = "'%1': %2 written; the disk holds the image.";
inline constexpr char kRestoreTargetVerified[] = "'%1' was read back and holds the image's bytes.";
inline constexpr char kRestoreTargetStopped[] = "'%1': stopped after %2.";
// %1 is the amount, %2 the image file and %3 the count of targets.
inline constexpr char kRestoreManySuccess[] =
    "%1 in image file '%2' have been restored to %3 disks/drives successfully!";
// %1 of %2 targets succeeded, and %3 names those that failed.
inline constexpr char kRestoreManyPartial[] =
    "The image was written onto %1 of %2 disks/drives; it failed on: '%3'.";

// The batch entry dialog.
inline constexpr char kSelDriveTitle[] = "Add Drive/Disk";
// The bold instruction at the top of the batch entry dialog.
inline constexpr char kSelDriveInstruction[] =
    "Choose the drive or disk to be imaged and the image file to create from it:";
inline constexpr char kSelDriveOk[] = "&OK";
inline constexpr char kSelDriveCancel[] = "&Cancel";
inline constexpr char kHintSelDriveOk[] = "Add drive/disk and output file name to batch clone list";
inline constexpr char kHintCloseWindow[] = "Close window";
inline constexpr char kDriveAlreadyListed[] = "Drive or disk already exists in the list!";
// %1 is the output file and %2 the drive or disk already holding it in the list.
inline constexpr char kOutputAlreadyListed[] =
    "'%1' is already the output image file of '%2' in the list!";
inline constexpr char kChosenDiskReplaced[] = "'%1' is no longer the disk chosen for this row.";
// %1 is the old name and %2 the name the same disk has now.
inline constexpr char kChosenDiskRenamed[] =
    "'%1' is now listed as '%2': this row follows the disk chosen for it.";
// %1 is the name the row showed for the disk.
inline constexpr char kChosenDiskGone[] =
    "'%1' is gone: the disk chosen for this row is no longer attached.";
