/*
 * Builds each image failure's message from an engine string-table template, filling its
 * placeholders with the path and with details converted from UTF-8, numbers first turned into
 * decimal text. The text is fixed at construction and handed out unchanged by GetErrorMessage.
 */
#include "ImageFailure.h"

#include "classlib/StringTable.h"
#include "classlib/Utf16.h"

namespace vorlik {

CImageFailure CImageFailure::Damaged(const std::u16string& path, const std::string& why,
                                     uint64_t offset) {
    return CImageFailure(FormatText(LoadEngineString(kTextImageDamaged),
                                    {path, FromUtf8(why), FromUtf8(std::to_string(offset))}));
}

CImageFailure CImageFailure::UnreadableThenDamaged(const std::u16string& path, uint64_t sectors,
                                                   uint64_t firstOffset, const std::string& why,
                                                   uint64_t offset) {
    const std::u16string unreadable =
        FormatText(LoadEngineString(kTextImageUnreadable), {path, FromUtf8(std::to_string(sectors)),
                                                            FromUtf8(std::to_string(firstOffset))});
    // The unreadable-sectors sentence comes first, then the damage sentence reused from Damaged,
    // joined by one space; for example, 3 sectors from offset 4096 and damage at 10000 read as
    // those two sentences in that order.
    return CImageFailure(unreadable + u" " + Damaged(path, why, offset).m_text);
}

CImageFailure CImageFailure::Unavailable(const std::u16string& path, codec::ImageFormat format) {
    return CImageFailure(FormatText(LoadEngineString(kTextImageFormatMissing),
                                    {path, FromUtf8(codec::FormatLabel(format))}));
}

CImageFailure CImageFailure::CodecFailed(const std::u16string& path, const std::string& why) {
    return CImageFailure(
        FormatText(LoadEngineString(kTextImageCodecFailed), {path, FromUtf8(why)}));
}

bool CImageFailure::GetErrorMessage(std::u16string& text) const {
    text = m_text;
    // The text always exists, so this never reports that no message is available.
    return true;
}

} // namespace vorlik
