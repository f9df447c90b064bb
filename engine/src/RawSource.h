// The source's bytes as they are, through the source reader.
#pragma once

#include "CacheWindow.h"
#include "FileEx.h"
#include "ImageSource.h"

namespace vorlik {

class RawSource final : public ImageSource {
  public:
    RawSource(CFileEx& source, CacheWindow& window) : m_source(source), m_window(window) {}
    size_t Read(unsigned char* buffer, size_t count) override;

  private:
    CFileEx& m_source;
    CacheWindow& m_window;
};

} // namespace vorlik
