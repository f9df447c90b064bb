#include "platform/Storage.h"

namespace vorlik::os {

// The Windows build has no reader of the records: a compressed image's size
// is not known there, and the job's own result judges its run.
uint64_t RecordedImageSize(Handle, codec::ImageFormat) {
    return 0;
}

} // namespace vorlik::os
