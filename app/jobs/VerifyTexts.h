// What the check after a job says, the same in the window and tolvane-cli.
#pragma once

// %1 is the count of unreadable sectors that were filled, so the check is not run and no
// difference is reported.
inline constexpr char kVerifySkipped[] =
    "Verification skipped: %1 unreadable sector(s) were filled with the replacement byte, so "
    "the copy differs from the source there by design, and reading failing media again can take "
    "hours.";
// %1 names the destination that cannot be read back.
inline constexpr char kVerifyNotReadable[] = "Verification skipped: '%1' cannot be read back.";
inline constexpr char kVerifyPassed[] = "Verified: the destination holds the same %1 bytes.";
inline constexpr char kVerifySha256[] = "SHA-256 of the image: %1";
inline constexpr char kVerifyStopped[] = "Verification stopped.";
// %1 is the checksum file and %2 the image it names.
inline constexpr char kImageChecksumMatched[] =
    "The bytes restored match the SHA-256 that the checksum file '%1' gives for '%2'.";
// %1 is the image, %2 the checksum file, %3 the SHA-256 computed and %4 the digest the file gives.
inline constexpr char kImageChecksumMismatch[] =
    "The image '%1' does not match its checksum file '%2': its SHA-256 is %3, the file gives %4.";

// Compressed images: the check compares their decompressed bytes.
inline constexpr char kImageDamaged[] =
    "The image file '%1' is damaged: %2, at decompressed byte offset %3.";
// %1 is the image file and %2 the name of its compression.
inline constexpr char kImageFormatMissing[] =
    "'%1' is a %2-compressed image, which this build of Tolvane cannot decompress.";
inline constexpr char kVerifySha256Decompressed[] = "SHA-256 of the image's decompressed bytes: %1";
// Names the file, since either side of a comparison may be a compressed image.
inline constexpr char kVerifySha256DecompressedOf[] =
    "SHA-256 of the decompressed bytes of '%1': %2";
inline constexpr char kVerifyStoredSha256[] =
    "SHA-256 of the compressed image file '%1' as stored: %2";
// Gives both digests, since a compressed image's file as stored and its decompressed bytes have
// different SHA-256s, and neither matched.
inline constexpr char kCompressedChecksumMismatch[] =
    "The image '%1' does not match its checksum file '%2': the SHA-256 of the compressed file is "
    "%3, of its decompressed bytes %4, the file gives %5.";
