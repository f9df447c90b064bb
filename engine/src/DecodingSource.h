// An image file's bytes decompressed: read through the source reader in
// transfers on the job's thread and decoded ahead on a thread of their own.
// Damage found by the decoder fails the job once the bytes decompressed
// before it have been handed on.
#pragma once

#include "DecodeAhead.h"
#include "ImageSource.h"
#include "RawSource.h"

#include <memory>

namespace vorlik {

class DecodingSource final : public ImageSource {
  public:
    DecodingSource(CFileEx& image, CacheWindow& window, std::unique_ptr<codec::Decoder> decoder);
    size_t Read(unsigned char* buffer, size_t count) override;
    void ConfirmEnd() override;

  private:
    void Feed();

    CFileEx& m_image;
    RawSource m_compressed;
    DecodeAhead m_ahead;
    bool m_ended = false;
};

} // namespace vorlik
