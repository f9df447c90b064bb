/*
 * Picks compression when a device is cloned into a file whose name gives a non-raw format, and
 * decompression for the reverse direction.
 */
#include "ImageCoding.h"

#include "platform/Storage.h"

namespace vorlik {

ImageCoding CodingOf(const std::u16string& source, const std::u16string& destination) {
    const bool sourceIsDevice = os::IsDevicePath(source);
    const bool destinationIsDevice = os::IsDevicePath(destination);
    if (sourceIsDevice && !destinationIsDevice) {
        const codec::ImageFormat format = codec::FormatOfName(destination);
        if (format != codec::ImageFormat::Raw)
            return {ImageCoding::Way::Compress, format};
    }
    if (!sourceIsDevice && destinationIsDevice) {
        const codec::ImageFormat format = codec::FormatOfName(source);
        if (format != codec::ImageFormat::Raw)
            return {ImageCoding::Way::Decompress, format};
    }
    // Device to device, file to file, or a name that FormatOfName maps to Raw on the file side all
    // end here as an as-is copy.
    return {};
}

} // namespace vorlik
