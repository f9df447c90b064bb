// Paths as Linux stores them: any bytes but NUL, most often UTF-8 but not
// always (names from old FAT cards and archives carry other encodings).
// Qt decodes such a byte into U+FFFD and cannot give it back, so the
// program carries each byte that is no UTF-8 in its text as one unpaired
// low surrogate, U+DC80 to U+DCFF, as the engine does at its own system
// calls: a name goes from the system into the window and back byte for
// byte. Valid UTF-8 decodes as Qt decodes it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// The bytes the system takes for `path`.
QByteArray PathToBytes(const QString& path);

// The program's text of the bytes a system call gave.
QString PathFromBytes(QByteArrayView bytes);

// The byte that an unpaired surrogate of a path's text stands for; nothing
// for any other character.
std::optional<uint8_t> EscapedPathByte(char16_t c);
