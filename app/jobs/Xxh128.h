// A 128-bit XXH3 digest: many times faster than SHA-256, and as sure to
// tell apart two reads of the same bytes that a medium garbled, which is
// all the check after a copy asks of it. Not a digest to publish: the
// checksum files and the log give SHA-256.
#pragma once

#include <QString>

#include <cstddef>

struct XXH3_state_s;

class Xxh128 {
  public:
    Xxh128();
    ~Xxh128();
    Xxh128(const Xxh128&) = delete;
    Xxh128& operator=(const Xxh128&) = delete;

    void Update(const void* data, size_t size);
    // The digest as 32 lower-case hexadecimal digits.
    QString HexDigest() const;

  private:
    XXH3_state_s* m_state;
};
