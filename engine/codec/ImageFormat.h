// The kinds of image file, told apart by the name's last extension.
#pragma once

#include <string_view>

namespace vorlik::codec {

enum class ImageFormat { Raw, Gzip, Xz, Zstd };

// By the name's last extension, ASCII case-insensitive: ".gz" Gzip, ".xz" Xz,
// ".zst" Zstd; anything else Raw.
ImageFormat FormatOfName(std::string_view utf8Path);
ImageFormat FormatOfName(std::u16string_view path);

// Raw and Gzip always; Xz and Zstd where the build has their library.
bool FormatAvailable(ImageFormat format);

// "raw", "gzip", "xz", "zstd".
const char* FormatLabel(ImageFormat format);

} // namespace vorlik::codec
