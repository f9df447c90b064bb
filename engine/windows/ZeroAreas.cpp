// Zero areas. Files here are written whole: a hole needs the file marked
// sparse first, which this backend does not do yet; disks get zeros written.
#include "platform/Storage.h"

#include "WinHandles.h"

namespace vorlik::os {

using win::ToHandle;

bool KeepsHoles(Handle) {
    return false;
}

bool SetLength(Handle h, uint64_t length, int& error) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(length);
    if (SetFilePointerEx(ToHandle(h), position, nullptr, FILE_BEGIN) && SetEndOfFile(ToHandle(h)))
        return true;
    error = LastError();
    return false;
}

bool ZeroRange(Handle, uint64_t, uint64_t) {
    return false;
}

} // namespace vorlik::os
