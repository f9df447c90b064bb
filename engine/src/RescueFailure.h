// A rescue map that cannot be used or kept: unreadable, of another source,
// belonging to an image that cannot be continued, or not written.
#pragma once

#include "classlib/Exception.h"

#include <cstdint>
#include <string>

namespace vorlik {

class CRescueFailure : public CException {
  public:
    static CRescueFailure Unreadable(const std::u16string& map, const std::u16string& why);
    static CRescueFailure OtherSource(const std::u16string& map, uint64_t mapSize,
                                      const std::u16string& source, uint64_t sourceSize);
    static CRescueFailure ImageNotContinuable(const std::u16string& image,
                                              const std::u16string& map, const std::u16string& why);
    static CRescueFailure InPlaceOf(const std::u16string& map, const std::u16string& other);
    static CRescueFailure NotAFile(const std::u16string& map);
    static CRescueFailure NotWritten(const std::u16string& map, const std::u16string& why);

    bool GetErrorMessage(std::u16string& text) const override;

  private:
    explicit CRescueFailure(std::u16string text) : m_text(std::move(text)) {}

    std::u16string m_text;
};

} // namespace vorlik
