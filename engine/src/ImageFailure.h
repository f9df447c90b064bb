// A compressed image that cannot be read or written: damaged, of a format
// this build lacks, or refused by its compression library.
#pragma once

#include "classlib/Exception.h"
#include "codec/ImageFormat.h"

#include <cstdint>
#include <string>

namespace vorlik {

class CImageFailure : public CException {
  public:
    // `why` is the decoder's damage text, `offset` how many bytes it had
    // decompressed when it found the damage.
    static CImageFailure Damaged(const std::u16string& path, const std::string& why,
                                 uint64_t offset);
    // Damage the decoder found in an image whose file had unreadable
    // sectors, filled: those come first, since they are what garbled the
    // data, and the decoder may find it only at the stream's end.
    static CImageFailure UnreadableThenDamaged(const std::u16string& path, uint64_t sectors,
                                               uint64_t firstOffset, const std::string& why,
                                               uint64_t offset);
    static CImageFailure Unavailable(const std::u16string& path, codec::ImageFormat format);
    static CImageFailure CodecFailed(const std::u16string& path, const std::string& why);

    bool GetErrorMessage(std::u16string& text) const override;

  private:
    explicit CImageFailure(std::u16string text) : m_text(std::move(text)) {}

    std::u16string m_text;
};

} // namespace vorlik
