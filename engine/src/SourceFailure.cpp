/*
 * Builds the messages of source failures. Each factory passes FormatText the engine string for its
 * case with the path and sizes, the sizes in decimal. GetErrorMessage returns the kept text and
 * always succeeds.
 */
#include "SourceFailure.h"

#include "classlib/StringTable.h"
#include "classlib/Utf16.h"

namespace vorlik {
namespace {

std::u16string Number(uint64_t n) {
    return FromUtf8(std::to_string(n));
}

} // namespace

CSourceFailure CSourceFailure::Gone(const std::u16string& path, uint64_t bytesRead) {
    return CSourceFailure(FormatText(LoadEngineString(kTextSourceGone), {path, Number(bytesRead)}));
}

CSourceFailure CSourceFailure::Shrunk(const std::u16string& path, uint64_t from, uint64_t to) {
    return CSourceFailure(
        FormatText(LoadEngineString(kTextSourceShrank), {path, Number(from), Number(to)}));
}

bool CSourceFailure::GetErrorMessage(std::u16string& text) const {
    text = m_text;
    return true;
}

} // namespace vorlik
