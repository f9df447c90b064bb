// Checksum files beside an image, in the format `sha256sum -c` reads: one
// line of 64 hexadecimal digits, two blanks (or a blank and "*") and the
// file's name.
#pragma once

#include <QString>

#include <optional>

// The checksum file a clone writes: the image's path with ".sha256" added.
QString ChecksumFilePath(const QString& image);

// Writes the image's checksum file, naming the image by its file name so
// that `sha256sum -c` finds it from the file's folder. Empty text on
// success, else what failed.
QString WriteChecksumFile(const QString& image, const QString& sha256);

struct ImageChecksum {
    QString file;   // the checksum file that gives it
    QString sha256; // lower case
};

// The SHA-256 that a checksum file gives for the image: IMAGE.sha256 or
// IMAGE.sha256sum beside it, or a SHA256SUMS in its folder that names it,
// in this order. None when no such file names it.
std::optional<ImageChecksum> FindImageChecksum(const QString& image);

// The digest a checksum file's `content` gives for a file named
// `fileName` (a bare name, or "./" and the name); a digest without a name
// counts only when `aloneCounts` (a file made for it alone). None when it
// gives none.
std::optional<QString> ListedSha256(const QByteArray& content, const QString& fileName,
                                    bool aloneCounts);

// The failure text of an image whose checksum file gives another SHA-256
// than `sha256`, the digest of its bytes; empty when it has none or the same.
// For a compressed image `sha256` is that of its decompressed bytes, and
// the digest of the file as stored is taken too: either may be given.
QString ChecksumMismatch(const QString& image, const QString& sha256);
// The same against a checksum file already found.
QString ChecksumMismatch(const QString& image, const ImageChecksum& checksum,
                         const QString& sha256);
