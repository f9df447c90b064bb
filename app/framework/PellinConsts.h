// The framework's texts. Placeholders are filled with QString::arg.
#pragma once

#include "JobTexts.h"

namespace pellin_text {

// Shared with tolvane-cli.
using ::kAbortCloning;
using ::kCannotCreateDir;
using ::kFailToClone;
using ::kUserAborts;
using ::kWarningContinueRescue;
using ::kWarningExtension;
using ::kWarningFileExists;
using ::kWarningMissingPath;

// The program's name, set in FormCreate as the application name, the window title and the About
// page's title.
inline constexpr char kAppTitle[] = "Tolvane";
// An ampersand marks the letter of a control's keyboard shortcut, so texts shown together take
// different letters: the four page buttons hold C, B, O and A.
inline constexpr char kCloneTab[] = "&Clone";
inline constexpr char kBatchCloneTab[] = "&Batch Clone";
inline constexpr char kOptionsTab[] = "&Options";
inline constexpr char kAboutTab[] = "&About";
// The sub-page buttons take p and d because the &Options page button beside them already holds O.
inline constexpr char kOptionsSubTab[] = "O&ptions";
inline constexpr char kAdvOptionsSubTab[] = "A&dvanced Options";

// AlignSourceAndOutputFields widens both labels to the wider of the two, so the two fields start
// in one column.
inline constexpr char kSelSrcFile[] = "Create image for &drive or disk:";
inline constexpr char kSelDstFile[] = "O&utput image file as:";
inline constexpr char kRepairLogPrompt[] = "Cloning process log:";
// The clone page's start button shows this caption while idle and kStopCloning while its run goes;
// the two share S because only one of them is on screen at a time.
inline constexpr char kStartCloning[] = "&Start Cloning";
inline constexpr char kStopCloning[] = "&Stop Cloning";
inline constexpr char kSaveLog[] = "Save &Log";
// %1 takes the percentage: FormCreate fills in 0 for both pages, giving "0% completed".
inline constexpr char kProgress[] = "%1% completed";
inline constexpr char kConsumedTimePrompt[] = "Time consumed: ";
// The compressed kinds come after the first two entries, whose numbers a
// saved filter index keeps.
inline constexpr char kSaveFilter[] = "Disk/Drive image files (*.img)|*.img|All files (*.*)|*.*|"
                                      "gzip-compressed image files (*.img.gz)|*.img.gz|"
                                      "xz-compressed image files (*.img.xz)|*.img.xz|"
                                      "zstd-compressed image files (*.img.zst)|*.img.zst";

// Save &Log shares the page, so the list takes the next letter.
inline constexpr char kBatchListPrompt[] = "L&ist of drives or disks to be cloned:";
// The batch list's buttons and the headers of its three columns.
inline constexpr char kAddFiles[] = "Add &Drive/Disk";
inline constexpr char kRemoveFiles[] = "Re&move Selected";
inline constexpr char kRemoveAll[] = "Remo&ve All";
inline constexpr char kColumnSource[] = "Source Drive or Disk";
inline constexpr char kColumnOutput[] = "Output image file as";
inline constexpr char kColumnStatus[] = "Cloning Status";

// The batch run.
inline constexpr char kAddToListFirst[] = "Please add drives or disks to the list first!";
// The Cloning Status column shows one of these per row.
inline constexpr char kStatusNotCloned[] = "Not Cloned";
inline constexpr char kStatusSuccessful[] = "Successful";
inline constexpr char kStatusFailed[] = "Failed";
inline constexpr char kStatusAborted[] = "Aborted";
inline constexpr char kStatusSkipped[] = "Skipped";
inline constexpr char kBatchLogStart[] = "Start batch cloning process ...";
// %1 takes the number of rows the batch run will visit.
inline constexpr char kBatchLogTotal[] = "Total disk(s) or drive(s) to be cloned: %1.";
inline constexpr char kBatchLogCompletes[] = "Batch cloning process completes.";
inline constexpr char kBatchSummary[] = "%1 drive(s) or disk(s) cloned successfully.";
// %1 takes the source of the row that is skipped.
inline constexpr char kSkipCloning[] = "Skip cloning '%1'.";

// The saved log names the option by its long-standing caption; the label
// itself takes a letter that the &Clone page button does not hold.
inline constexpr char kTempDirLabel[] = "Dire&ctory for temporary files:";
inline constexpr char kTempDirCaption[] = "Directory for &temporary files:";
// The buffer size's unit, kBytes, labels the spin box beside it.
inline constexpr char kBufSizeLabel[] = "I&nternal Processing Buffer Size:";
inline constexpr char kBytes[] = "Bytes";
inline constexpr char kAutoUpdate[] =
    "A&uto check and apply product updates"; // &About is beside it
// The title of the directory chooser that btnMoreDir opens.
inline constexpr char kSelectTempDir[] = "Select directory for temporary files:";

// MainTabChange shows all three footer buttons on the Clone and Batch pages and only Help on the
// Options page.
inline constexpr char kHelp[] = "&Help";
// The social page button; its label avoids the letter L because of Save &Log.
inline constexpr char kLikeUs[] = "Li&ke us on Facebook"; // Save &Log is on the same pages
inline constexpr char kFeedback[] = "&Feedback";
inline constexpr char kVersionPrompt[] = "Version:";
inline constexpr char kHomepagePrompt[] = "Product Homepage:";
inline constexpr char kSupportCenterPrompt[] = "Support Center:";
inline constexpr char kEmailPrompt[] = "Support E-Mail:";

// Hints.
inline constexpr char kHintCloneTab[] = "Create image from single drive or disk";
inline constexpr char kHintBatchTab[] = "Create images from a batch of drives or disks";
inline constexpr char kHintOptionsTab[] = "Set clone options";
inline constexpr char kHintAboutTab[] = "Detailed information about the product";
inline constexpr char kHintDstFile[] = "Input output image file name";
inline constexpr char kHintDstMore[] = "Browse and select output image file name";
inline constexpr char kHintAddFiles[] = "Add one or multiple drives or disks to list";
inline constexpr char kHintRemoveFiles[] = "Remove selected drives or disks from list";
inline constexpr char kHintRemoveAll[] = "Remove all drives and disks in list";

// The run of a single job.
inline constexpr char kSelectSource[] = "Please select drive or disk to be cloned!";
inline constexpr char kInputOutput[] = "Please input the output image file name!";
// %1 takes the output file and %2 the source that already wrote it in the same run.
inline constexpr char kOutputWrittenThisRun[] =
    "'%1' was written by this run for '%2' already: it is not overwritten.";
// %1 takes the file name that could not be opened.
inline constexpr char kCannotOpenFile[] = "Cannot open file '%1'!";
inline constexpr char kStopRunAndClose[] = "A run is in progress. Stop it and close Tolvane?";

// The process log.
inline constexpr char kLogStart[] = "Start cloning process ...";
// %1 takes the source and %2 its size in bytes.
inline constexpr char kLogSource[] = "Drive or disk to be cloned: '%1'; Total size: %2 bytes";
inline constexpr char kLogOutput[] = "Output image file as: '%1'";
inline constexpr char kLogCompletes[] = "Cloning process completes.";
inline constexpr char kLogInfoHeading[] = "Version, system and setting information:";
inline constexpr char kLogHeading[] = "Log:";
// %1 takes the log file and %2 the reason the write failed.
inline constexpr char kCannotSaveLog[] = "Cannot save the log to '%1': %2";

// The maker's pages.
inline constexpr char kHomepageUrl[] = "https://www.tolvane.example/";
inline constexpr char kSupportCenterUrl[] = "https://www.tolvane.example/support/";
inline constexpr char kSupportEmail[] = "support@tolvane.example";
inline constexpr char kSocialPageUrl[] = "https://www.tolvane.example/social/";
inline constexpr char kContactPageUrl[] = "https://www.tolvane.example/contact/";
// Texts of the About page.
inline constexpr char kCopyright[] = "Copyright (C) Tolvane developers. All rights reserved.";
inline constexpr char kLegalWarning[] =
    "Warning: this computer program is protected by copyright law and international treaties.";

} // namespace pellin_text
