/*
 * Builds the messages of rescue failures. Each factory passes FormatText the engine string loaded
 * for its case, with its paths, reasons and sizes in a fixed order. The private constructor keeps
 * the resulting text, and GetErrorMessage hands it back.
 */
#include "RescueFailure.h"

#include "classlib/StringTable.h"
#include "classlib/Utf16.h"

namespace vorlik {
namespace {

// Sizes appear in decimal: std::to_string digits converted to the UTF-16 the messages use.
std::u16string Number(uint64_t n) {
    return FromUtf8(std::to_string(n));
}

} // namespace

CRescueFailure CRescueFailure::Unreadable(const std::u16string& map, const std::u16string& why) {
    return CRescueFailure(FormatText(LoadEngineString(kTextMapUnreadable), {map, why}));
}

CRescueFailure CRescueFailure::OtherSource(const std::u16string& map, uint64_t mapSize,
                                           const std::u16string& source, uint64_t sourceSize) {
    // The values go in as map, map size, source, source size, so the two sizes stay beside the
    // paths they belong to.
    return CRescueFailure(FormatText(LoadEngineString(kTextMapOfOtherSource),
                                     {map, Number(mapSize), source, Number(sourceSize)}));
}

CRescueFailure CRescueFailure::ImageNotContinuable(const std::u16string& image,
                                                   const std::u16string& map,
                                                   const std::u16string& why) {
    return CRescueFailure(
        FormatText(LoadEngineString(kTextImageNotContinuable), {image, map, why}));
}

CRescueFailure CRescueFailure::InPlaceOf(const std::u16string& map, const std::u16string& other) {
    return CRescueFailure(FormatText(LoadEngineString(kTextMapInPlaceOf), {map, other}));
}

CRescueFailure CRescueFailure::NotAFile(const std::u16string& map) {
    return CRescueFailure(FormatText(LoadEngineString(kTextMapNotAFile), {map}));
}

CRescueFailure CRescueFailure::NotWritten(const std::u16string& map, const std::u16string& why) {
    return CRescueFailure(FormatText(LoadEngineString(kTextMapNotWritten), {map, why}));
}

// Always succeeds, since the text was fixed when the failure was made.
bool CRescueFailure::GetErrorMessage(std::u16string& text) const {
    text = m_text;
    return true;
}

} // namespace vorlik
