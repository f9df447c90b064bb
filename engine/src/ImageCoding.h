// Whether a job compresses or decompresses on the way. A disk or volume
// cloned into a file whose name ends in a compressed format's extension is
// compressed into it; such a file restored onto a disk or volume is
// decompressed. Anything else, a copy between two files included, copies
// the bytes as they are.
#pragma once

#include "codec/ImageFormat.h"

#include <string>

namespace vorlik {

struct ImageCoding {
    enum class Way { AsIs, Compress, Decompress };
    Way way = Way::AsIs;
    codec::ImageFormat format = codec::ImageFormat::Raw;
};

ImageCoding CodingOf(const std::u16string& source, const std::u16string& destination);

} // namespace vorlik
