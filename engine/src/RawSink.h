// The bytes go to the destination as they were read. Zero blocks become
// holes in a file that keeps them, or zeroing requests on a disk or volume.
#pragma once

#include "CacheWindow.h"
#include "ImageSink.h"
#include "classlib/File.h"

namespace vorlik {

class RawSink final : public ImageSink {
  public:
    enum class ZeroMode { Write, LeaveHoles, ZeroOut };

    RawSink(CFile& destination, CacheWindow& window, ZeroMode zeroMode);
    void Write(const unsigned char* data, size_t count) override;
    void Written() override;

  private:
    CFile& m_destination;
    CacheWindow& m_window;
    ZeroMode m_zeroMode;
    uint64_t m_writtenAt = 0; // where the last transfer began
};

} // namespace vorlik
