// What an image file holds for a drive or disk: a raw image its own bytes,
// a compressed one (known by its name's ending: .gz, .xz, .zst) what its
// file records of its decompressed size, read without decompressing.
#pragma once

#include "codec/ImageFormat.h"
#include "codec/RecordedSize.h"

#include <QString>

#include <cstdint>

struct ImageContent {
    vorlik::codec::ImageFormat format = vorlik::codec::ImageFormat::Raw;
    uint64_t fileBytes = 0;
    vorlik::codec::RecordedSize decompressed; // a compressed image's

    bool Compressed() const { return format != vorlik::codec::ImageFormat::Raw; }
    // What a whole restore of it writes: a raw image's length; a compressed
    // image's recorded decompressed size, exact or at least; 0 when it is
    // not known.
    uint64_t RestoredBytes() const;
};

ImageContent ReadImageContent(const QString& imageFile);

// Whether a job compresses into, or decompresses from, this image file:
// known by its name alone.
bool IsCompressedImage(const QString& imageFile);

// The log line of a compressed image's sizes: the file's and, where the
// file records it, the decompressed size. Empty for a raw image.
QString CompressedSizeText(const QString& imageFile);
