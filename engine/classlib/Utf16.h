// Conversions between the engine's UTF-16 texts and the bytes that Linux
// system calls take. A Linux name may hold bytes that are no UTF-8 (names
// from old FAT cards and archives): each such byte is carried in the text
// as one unpaired surrogate, U+DC80 to U+DCFF, and goes back to the system
// as the byte it was, so that every name reaches the file it names. The
// program's side carries names the same way.
#pragma once

#include <string>
#include <string_view>

namespace vorlik {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// The byte that an unpaired surrogate of such a text stands for; -1 for
// any other unit.
int EscapedByte(char16_t unit);

} // namespace vorlik
