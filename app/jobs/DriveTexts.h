// The texts that name drives and disks and tell them apart, as the window's
// lists and tolvane-cli show them.
#pragma once

inline constexpr const char* kHardDiskName = "Hard disk %1"; // numbered from 1
inline constexpr const char* kHardDiskPrefix = "Hard disk";
inline constexpr const char* kUnknownSize = "Unknown size";

inline constexpr const char* kFloppyDriveText = "Floppy Drive";
inline constexpr const char* kFixedDriveText = "Fixed Drive";
inline constexpr const char* kNetworkDriveText = "Network Drive";
inline constexpr const char* kCdRomDriveText = "CDROM Drive";
inline constexpr const char* kRamDriveText = "RAM Drive";

// Said at start-up without the rights to open drives and disks, and with a
// drive or disk that cannot be opened for want of them.
inline constexpr char kNoAdministratorRights[] =
    "Tolvane is running without administrator rights: drives and disks cannot be listed or "
    "opened. Start Tolvane as administrator to clone or restore them.";

// What tells a drive or disk apart: its identity line.
inline constexpr char kIdentityUnknownModel[] = "Unknown model";
inline constexpr char kIdentitySerial[] = "serial %1";
inline constexpr char kIdentityNoSerial[] = "no serial number";
inline constexpr char kIdentityLoop[] = "loop on %1";
inline constexpr char kIdentityAttachmentUnknown[] = "attachment unknown";
inline constexpr char kIdentityRemovable[] = "removable";
inline constexpr char kIdentityFixed[] = "fixed";
inline constexpr char kIdentityBytes[] = "%1 bytes";
inline constexpr char kIdentityNothingMounted[] = "nothing mounted";
inline constexpr char kIdentityMounted[] = "mounted: %1";
inline constexpr char kIdentityMountedOn[] = "%1 on %2";
inline constexpr char kIdentityReadOnly[] = "read-only";
inline constexpr char kIdentityHoldsSystem[] = "holds the running system";
// The target of a restore: its node first, then what it is.
inline constexpr char kIdentityOfNode[] = "%1: %2";
inline constexpr char kIdentityOfPartition[] =
    "%1: partition %2 of the disk %3, %4 bytes; the disk: %5";
