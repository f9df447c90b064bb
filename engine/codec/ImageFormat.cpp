/*
 * Picks an image format from the last extension of a UTF-8 or UTF-16 path, tells which formats
 * this build supports, and labels each. Both FormatOfName overloads reduce the path to a
 * lower-case ASCII extension with LastExtension and map it with FormatOfExtension, so they agree
 * for the same name.
 */
#include "ImageFormat.h"

#include "Backends.h"

#include <string>

namespace vorlik::codec {

namespace {

char AsciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char>(c - u'A' + u'a') : static_cast<char>(c);
}

// The name's last extension in ASCII lower case; non-ASCII units never match.
template <typename Char> std::string LastExtension(std::basic_string_view<Char> path) {
    // Example: "Card.IMG.GZ" gives "gz"; "disk.d/image" gives nothing because the text after the
    // dot holds a slash; a name with no dot gives nothing, and so Raw.
    const size_t dot = path.find_last_of(Char('.'));
    if (dot == path.npos)
        return {};
    std::string extension;
    for (const Char c : path.substr(dot + 1)) {
        // Goes through the unsigned type first, so UTF-8 bytes of 0x80 and above stay above 0x7f
        // instead of turning negative.
        const auto unit = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
        if (unit > 0x7f || unit == u'/' || unit == u'\\')
            return {};
        extension += AsciiLower(unit);
    }
    return extension;
}

ImageFormat FormatOfExtension(const std::string& extension) {
    if (extension == "gz")
        return ImageFormat::Gzip;
    if (extension == "xz")
        return ImageFormat::Xz;
    if (extension == "zst")
        return ImageFormat::Zstd;
    return ImageFormat::Raw;
}

} // namespace

ImageFormat FormatOfName(std::string_view utf8Path) {
    return FormatOfExtension(LastExtension(utf8Path));
}

ImageFormat FormatOfName(std::u16string_view path) {
    return FormatOfExtension(LastExtension(path));
}

bool FormatAvailable(ImageFormat format) {
    switch (format) {
    case ImageFormat::Raw:
    case ImageFormat::Gzip:
        return true;
    case ImageFormat::Xz:
        return XzBuilt();
    case ImageFormat::Zstd:
        return ZstdBuilt();
    }
    // Reached only for a value outside the enumerators.
    return false;
}

const char* FormatLabel(ImageFormat format) {
    switch (format) {
    case ImageFormat::Raw:
        return "raw";
    case ImageFormat::Gzip:
        return "gzip";
    case ImageFormat::Xz:
        return "xz";
    case ImageFormat::Zstd:
        return "zstd";
    }
    return "raw";
}

} // namespace vorlik::codec
