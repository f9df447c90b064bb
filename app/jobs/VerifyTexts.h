// What the check after a job says, the same in the window and tolvane-cli.
#pragma once

inline constexpr char kVerifySkipped[] =
    "Verification skipped: %1 unreadable sector(s) were filled with the replacement byte, so "
    "the copy differs from the source there by design, and reading failing media again can take "
    "hours.";
inline constexpr char kVerifyNotReadable[] = "Verification skipped: '%1' cannot be read back.";
inline constexpr char kVerifyPassed[] = "Verified: the destination holds the same %1 bytes.";
inline constexpr char kVerifySha256[] = "SHA-256 of the image: %1";
inline constexpr char kVerifyStopped[] = "Verification stopped.";
inline constexpr char kImageChecksumMismatch[] =
    "The image '%1' does not match its checksum file '%2': its SHA-256 is %3, the file gives %4.";
