// The decompressed size an image file records about itself, read without
// decompressing it.
#pragma once

#include "ImageFormat.h"

#include <cstdint>

namespace vorlik::codec {

struct RecordedSize {
    bool known = false; // false: not recorded, or the file is unreadable or not of that format
    bool exact = false; // false: `bytes` is only a lower bound
    uint64_t bytes = 0;
};

// xz: the streams' indexes. zstd: the frames' content sizes (unknown when a
// frame lacks one). gzip: the last member's ISIZE, exact only while the file
// is too small for it to have wrapped around 2^32, otherwise a lower bound;
// not known when it claims more than deflate could have made of the file.
// Only decompressing tells whether a gzip trailer belongs to a member at all.
// Reads with pread; the file position stays where it is.
RecordedSize ReadRecordedSize(int fd, ImageFormat format);

} // namespace vorlik::codec
