// Each transfer goes through an encoder into the image file, so the file is
// a compressed image: no holes, and the stream's end is written only when
// the whole source went in, so that a stopped or failed clone leaves a file
// that does not decompress as if it were complete.
#pragma once

#include "CacheWindow.h"
#include "ImageSink.h"
#include "classlib/File.h"
#include "codec/Encoder.h"

#include <memory>
#include <vector>

namespace vorlik {

class EncodingSink final : public ImageSink {
  public:
    EncodingSink(CFile& destination, CacheWindow& window, std::unique_ptr<codec::Encoder> encoder);
    void Write(const unsigned char* data, size_t count) override;
    void Written() override;
    void Complete() override;

  private:
    // Writes an encoder step's output; raises a library failure.
    void Take(const codec::CodecStep& step);

    CFile& m_destination;
    CacheWindow& m_window;
    std::unique_ptr<codec::Encoder> m_encoder;
    std::vector<unsigned char> m_output;
    uint64_t m_handedBack = 0; // written bytes before this went to the cache window
};

} // namespace vorlik
