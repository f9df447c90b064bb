// The search window's texts. Placeholders are filled with QString::arg.
#pragma once

namespace search_text {

inline constexpr char kBanner[] = "Search for source image files to be restored ";
// A "&" marks the letter after it as the control's keyboard shortcut and is not shown.
inline constexpr char kFileNamePrompt[] = "Search &for files named:";
inline constexpr char kDirectoryPrompt[] = "Loo&k in:";
// The search window splits this at "|": the part before is the combo's item text, the part after
// its data, handed on as the file masks.
inline constexpr char kFileFilter[] =
    "Disk/Drive image files (*.img;*.img.gz;*.img.xz;*.img.zst)|*.img;*.img.gz;*.img.xz;*.img.zst";
// %1 is the list of drive roots, each followed by ";"; the window recognises this entry by
// comparing the combo's text with the filled-in text.
inline constexpr char kLocalHardDrives[] = "Local Harddrives (%1)";
inline constexpr char kSelectDir[] = "...";
inline constexpr char kRecurseSubDirs[] = "Search Su&bfolders";
// The search button switches between this and the stop caption, with the style names "startbutton"
// and "stopbutton"; only the stop style has its own colour.
inline constexpr char kStartSearch[] = "&Start Search";
inline constexpr char kStopSearch[] = "&Stop Search";
inline constexpr char kAdvOptionsPrompt[] = "Advanced O&ptions";
// The advanced options button shows this while the panel is collapsed and the collapse text while
// it is open.
inline constexpr char kExpand[] = "&+";
inline constexpr char kCollapse[] = "&-";

inline constexpr char kFileSize[] = "File Size";
inline constexpr char kMinSize[] = "A&t least";
inline constexpr char kMaxSize[] = "At &most";
// Sizes are entered in KB and multiplied by 1024 into bytes.
inline constexpr char kKB[] = "KB";
inline constexpr char kFileAttr[] = "File Attributes";
inline constexpr char kReadOnly[] = "Read &only";
inline constexpr char kHidden[] = "Hidde&n";
inline constexpr char kSystem[] = "S&ystem";
inline constexpr char kArchive[] = "Archi&ve";
inline constexpr char kFileTime[] = "File Time";
inline constexpr char kCreatedIn[] = "C&reated in";
inline constexpr char kLastAccessedIn[] = "Last Accessed &in";
inline constexpr char kModifiedIn[] = "Mo&dified in";
inline constexpr char kDays[] = "days";

// %1 is the number of rows listed; the label keeps room for a count of seven digits.
inline constexpr char kFilesFound[] = "%1 file(s) found";
// Followed by a space and the folder being walked.
inline constexpr char kSearchIn[] = "Search in";
inline constexpr char kConsumedTimePrompt[] = "Time consumed: ";
inline constexpr char kResultsPrompt[] = "Search Resu&lts:";
inline constexpr char kColumnName[] = "Name";
inline constexpr char kColumnDirectory[] = "Directory";
// The size column is kept at least as wide as this header and a fourteen-digit size.
inline constexpr char kColumnSize[] = "Size(bytes)";
inline constexpr char kColumnCreated[] = "Created";
inline constexpr char kColumnLastAccessed[] = "Last Accessed";
inline constexpr char kColumnLastModified[] = "Last Modified";

inline constexpr char kHelp[] = "&Help";
inline constexpr char kAddSelected[] = "&Add Selected";
inline constexpr char kSelectAll[] = "S&elect All";
inline constexpr char kUnselectAll[] = "&Unselect All";
inline constexpr char kClose[] = "&Close";
inline constexpr char kSelectDirCaption[] = "Select Directory:";

// Shown only when both bounds are ticked and the upper is below the lower; the search then does
// not start.
inline constexpr char kSizeBoundsReversed[] = "For file size, at least value must be less than or "
                                              "equal to at most value! Please correct the values!";
inline constexpr char kSearchCompleted[] = "Search is completed. %1 file(s) found.";
// Not shown when the search was ended by closing the window.
inline constexpr char kSearchCancelled[] = "Search is cancelled by the user!";
inline constexpr char kNothingSelected[] =
    "Please select the file(s) to be restored from the search results!";
// Asked when the window closes during a search; only a yes ends the search and closes.
inline constexpr char kCancelAndClose[] = "Cancel the current search and close the search window?";
// %1 is the path as ShownText renders it.
inline constexpr char kCannotOpenFile[] = "Cannot open file '%1'!";
// The status after a search that could not see everything.
inline constexpr char kCannotSearchFolder[] = "Cannot search '%1': %2.";
// %1 is the count; this follows the failed start folders, joined by a space.
inline constexpr char kUnreadableFolders[] = "%1 folder(s) could not be read.";

// Hints.
inline constexpr char kHintDirectory[] = "Select or input the folder where file is searched";
inline constexpr char kHintSelectDir[] = "Browse and select the folder where file is searched";
inline constexpr char kHintAdvOptions[] = "Show/Hide advanced search options";
inline constexpr char kHintFileSize[] = "Search criteria on file size";
inline constexpr char kHintMinSize[] = "If selected, file size must >= xxx KB";
inline constexpr char kHintMaxSize[] = "If selected, file size must <= xxx KB";
inline constexpr char kHintFileAttr[] = "Search criteria on file attributes";
inline constexpr char kHintReadOnly[] = "If selected, file must be read-only";
inline constexpr char kHintHidden[] = "If selected, only hidden file will be searched";
inline constexpr char kHintSystem[] = "If selected, only system file will be searched";
inline constexpr char kHintArchive[] = "If selected, only archive file will be searched";
inline constexpr char kHintFileTime[] = "Search criteria on file time";
inline constexpr char kHintCreatedTime[] = "If selected, file must be created in specified days";
inline constexpr char kHintLastAccessedTime[] =
    "If selected, file is last accessed in specified days";
inline constexpr char kHintModifiedTime[] = "If selected, file must be modified in specified days";
inline constexpr char kHintAddSelected[] = "Close search window and add selected found files";
inline constexpr char kHintSelectAll[] = "Select all found files";
inline constexpr char kHintUnselectAll[] = "Unselect all found files";
inline constexpr char kHintClose[] = "Close search window without adding any found files";

} // namespace search_text
