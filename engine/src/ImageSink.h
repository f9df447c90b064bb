// Where the copy loop puts each transfer it read: the raw sink writes the
// bytes as they are, the encoding sink compresses them into an image file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vorlik {

class ImageSink {
  public:
    virtual ~ImageSink() = default;
    // Writes one transfer; raises the destination's failure.
    virtual void Write(const unsigned char* data, size_t count) = 0;
    // After Write: hands written pages back to the system; raises when an
    // older range failed to reach the medium.
    virtual void Written() = 0;
    // After the last transfer of a job that was neither stopped nor failed:
    // writes what ends the image.
    virtual void Complete() {}
};

} // namespace vorlik
