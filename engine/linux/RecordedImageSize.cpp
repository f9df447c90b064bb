/*
 * Asks the codec for the byte size the image records in its format, or 0 when unknown.
 */
#include "codec/RecordedSize.h"
#include "platform/Storage.h"

namespace vorlik::os {

uint64_t RecordedImageSize(Handle image, codec::ImageFormat format) {
    const codec::RecordedSize recorded = codec::ReadRecordedSize(static_cast<int>(image), format);
    return recorded.known ? recorded.bytes : 0;
}

} // namespace vorlik::os
