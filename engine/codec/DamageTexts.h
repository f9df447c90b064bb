// The texts that say why a compressed image is damaged.
#pragma once

#include <string>

namespace vorlik::codec {

inline constexpr const char* kTextTruncated = "the image ends before its compressed data does";
inline constexpr const char* kTextTrailing = "trailing data after the compressed image";

inline std::string NotOfFormat(const std::string& formatName) {
    return "the image is not " + formatName + " data";
}

inline std::string Corrupt(const std::string& detail) {
    return "the compressed data is corrupt (" + detail + ")";
}

} // namespace vorlik::codec
