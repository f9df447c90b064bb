// A source that went away or shrank while it was being read. The job fails
// with it, whatever it has copied: what follows would be filler, not data.
#pragma once

#include "classlib/Exception.h"

#include <cstdint>
#include <string>

namespace vorlik {

class CSourceFailure : public CException {
  public:
    static CSourceFailure Gone(const std::u16string& path, uint64_t bytesRead);
    static CSourceFailure Shrunk(const std::u16string& path, uint64_t from, uint64_t to);

    bool GetErrorMessage(std::u16string& text) const override;

  private:
    explicit CSourceFailure(std::u16string text) : m_text(std::move(text)) {}

    std::u16string m_text;
};

} // namespace vorlik
