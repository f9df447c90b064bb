// An image given by its web address (https://, or http://) instead of a
// file: what the server tells of it before anything is written, and the
// checksum published beside it.
#pragma once

#include "ChecksumFile.h"
#include "HttpDownload.h"
#include "ImageContent.h"

#include <QString>

#include <optional>

// The address as the log and the screen show it: without user name and
// password, query string and fragment.
QString ShownAddress(const QString& url);

// The text names a web address (scheme "https://" or "http://").
bool IsImageAddress(const QString& text);
// The text names an address of another kind ("file://", "ftp://"): refused
// with this text; empty for anything else.
QString OtherAddressRefusal(const QString& text);

struct ImageAddressFacts {
    HttpFileFacts file;
    ImageContent content; // the format from the address's ending, its lengths
    QString problem;      // why the server gave no image; empty when it did
};

// Asks the server for the image's first and last bytes (range requests),
// as a restore needs them before Warning 6: its length, its validators,
// whether it takes ranges, and the decompressed size its format records.
ImageAddressFacts ProbeImageAddress(const QString& url);

// The SHA-256 published for the image: ADDRESS.sha256, or a SHA256SUMS in
// the same folder on the server that lists the file. None when neither is
// there (or says nothing of it).
std::optional<ImageChecksum> FindPublishedChecksum(const QString& url);
