// The texts of the update check and the installer download. Placeholders
// are filled with QString::arg.
#pragma once

namespace update_text {

// Where the update information is published.
inline constexpr char kUpdateInfoUrl[] = "https://www.tolvane.example/update/vorlik/vorlik.inf";

inline constexpr char kCheckUpdateTitle[] = "Check for Update...";
inline constexpr char kCheckUpdateWait[] = "Check for product updates. Please wait ...";
inline constexpr char kClose[] = "&Close";

inline constexpr char kNewVersionTitle[] = "New Version Available";
inline constexpr char kNewVersionPrompt[] =
    "<B>A new version(%1) is available. Please find the what's new information below:</B>";
inline constexpr char kUpgradePrompt[] = "<B>Would you like to upgrade to the latest version?</B>";
inline constexpr char kNoWhatsNew[] = "Sorry but no what's new information available!";
// Ends a what's-new text that was too long to show whole.
inline constexpr char kWhatsNewCut[] =
    "[The what's new information goes on; only its first %1 is shown.]";
inline constexpr char kYes[] = "&Yes";
inline constexpr char kNo[] = "&No";

inline constexpr char kDownloadTitle[] = "Download File...";
inline constexpr char kDownloadProgress[] =
    "Download file from %1 ...<BR><BR><B>%2 bytes downloaded</B>";
inline constexpr char kAbort[] = "&Abort";
inline constexpr char kAskAbortDownload[] = "Would you like to abort the download process?";
inline constexpr char kDownloadFailed[] = "Error: Download failed!";
// The log's lines for a download that did not end with the installer.
inline constexpr char kDownloadFailedLog[] = "The installer download failed: %1.";
inline constexpr char kDownloadCancelled[] = "The download was cancelled.";
// The log's line for update information whose version is no plain number.
inline constexpr char kVersionRefused[] =
    "The update information announces the version \"%1\", which is no plain version number: "
    "no upgrade is offered.";
inline constexpr char kAskInstall[] =
    "Download completed successfully. Would you like to install the latest version now?";
inline constexpr char kCannotLaunch[] = "Error: Cannot launch the installer!";

} // namespace update_text
