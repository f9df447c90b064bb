// Reading a failing medium. Windows reads a disk past the cache only through
// a handle opened for it, which this backend does not use yet: every read
// goes through the one handle, and a medium is judged gone by its errors.
#include "platform/Storage.h"

#include "WinHandles.h"

namespace vorlik::os {

Handle OpenUncached(const std::u16string&, int& error) {
    error = static_cast<int>(ERROR_NOT_SUPPORTED);
    return kInvalidHandle;
}

bool IsAlignmentError(int error) {
    return error == static_cast<int>(ERROR_INVALID_PARAMETER);
}

bool IsBlockDevice(Handle) {
    return false;
}

uint32_t SectorSize(Handle) {
    return 512;
}

bool IsGoneError(int error) {
    const auto code = static_cast<DWORD>(error);
    return code == ERROR_DEVICE_NOT_CONNECTED || code == ERROR_DEV_NOT_EXIST ||
           code == ERROR_NO_MEDIA_IN_DRIVE;
}

Presence SourcePresence(Handle h, uint64_t length, uint64_t& now) {
    int ignored = 0;
    if (!Length(h, now, ignored))
        return Presence::Gone;
    return now < length ? Presence::Shrunk : Presence::Present;
}

} // namespace vorlik::os
