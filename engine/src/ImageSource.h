// What the copy loop reads: the raw source gives the source's bytes as they
// are, the decoding source an image file's bytes decompressed.
#pragma once

#include <cstddef>

namespace vorlik {

class ImageSource {
  public:
    virtual ~ImageSource() = default;
    // Places up to `count` bytes at the start of `buffer`, in order; fewer
    // only at the end.
    virtual size_t Read(unsigned char* buffer, size_t count) = 0;
    // After the last, short read: raises what ended the data early.
    virtual void ConfirmEnd() {}
};

} // namespace vorlik
