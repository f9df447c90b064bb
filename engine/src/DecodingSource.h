// An image file's bytes decompressed: read through the source reader in
// transfers, fed to a decoder. Damage found by the decoder fails the job
// once the bytes decompressed before it have been handed on.
#pragma once

#include "ImageSource.h"
#include "RawSource.h"
#include "codec/Decoder.h"

#include <memory>
#include <string>
#include <vector>

namespace vorlik {

class DecodingSource final : public ImageSource {
  public:
    DecodingSource(CFileEx& image, CacheWindow& window, std::unique_ptr<codec::Decoder> decoder);
    size_t Read(unsigned char* buffer, size_t count) override;
    void ConfirmEnd() override;

  private:
    void Refill();

    CFileEx& m_image;
    RawSource m_compressed;
    std::unique_ptr<codec::Decoder> m_decoder;
    std::vector<unsigned char> m_input;
    size_t m_inputAt = 0;
    size_t m_inputEnd = 0;
    bool m_inputEnded = false;
    bool m_streamEnded = false;
    std::string m_damage;
    uint64_t m_damageAt = 0;
    int m_idleCalls = 0;
};

} // namespace vorlik
