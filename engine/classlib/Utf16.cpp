/*
 * Converts between UTF-16 text and UTF-8 bytes so that bytes which are not UTF-8 come back
 * unchanged. FromUtf8 decodes each well-formed sequence that SequenceAt recognizes and turns every
 * other byte into the unit kEscapeBase plus that byte. ToUtf8 joins surrogate pairs, turns those
 * units back into their bytes through EscapedByte, and encodes everything else with AppendUtf8.
 * Because an ASCII byte always decodes, only bytes 0x80 to 0xFF are ever escaped, landing in
 * U+DC80 to U+DCFF.
 */
#include "Utf16.h"

namespace vorlik {
namespace {

// Used only for lone surrogates outside the escape range, which have no byte form.
constexpr char32_t kReplacement = 0xFFFD;

// Expects cp at most 0x10FFFF, which ToUtf8 keeps. Example: U+00E9 takes the two-byte branch,
// giving 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Example: U+1F600 minus 0x10000 is 0xF600, split into 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (cp >> 10));
        out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    }
}

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at `at`, and its character;
// 0 when the bytes there are no such sequence. Overlong forms, surrogates
// and characters past U+10FFFF are not well-formed: they are bytes to carry.
size_t SequenceAt(std::string_view text, size_t at, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    size_t length = 0;
    char32_t least = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 to 0xFF or a stray continuation byte
    // begin nothing, so all of them reach the else and are escaped.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if ((lead >> 4) == 0xE) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // Example: E0 80 80 builds 0, which is below 0x800, so it fails; only E0 is escaped, and the
    // following bytes are examined on their own.
    return cp < least || surrogate || cp > 0x10FFFF ? 0 : length;
}

} // namespace

int EscapedByte(char16_t unit) {
    // Example: U+DCE9 gives 0xE9; U+DC7F and U+DD00 give -1.
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF ? unit - kEscapeBase : -1;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (const int byte = EscapedByte(text[i]); byte >= 0) {
            out += static_cast<char>(byte);
            continue;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        if (const size_t length = SequenceAt(text, i, cp); length > 0) {
            AppendUtf16(out, cp);
            i += length;
        } else {
            // Example: a lone 0xFF byte becomes U+DCFF; i moves on by one byte, so the next byte
            // starts a fresh scan.
            out += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(text[i]));
            ++i;
        }
    }
    return out;
}

} // namespace vorlik
