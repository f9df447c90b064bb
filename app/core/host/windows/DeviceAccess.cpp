#include "host/DeviceAccess.h"

#include "host/HostQueries.h"

#include <windows.h>

namespace host {

namespace {

// The system's text for an error, without its closing period and line break.
QString ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString reason = length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length))
                                : QStringLiteral("Error %1").arg(error);
    ::LocalFree(text);
    while (reason.endsWith(u'\n') || reason.endsWith(u'\r') || reason.endsWith(u'.'))
        reason.chop(1);
    return reason;
}

} // namespace

// Opened as the job opens it, shared, and closed at once: Windows tells
// the rights only to an open.
DeviceAccess CheckDeviceAccess(const QString& device, DeviceUse use) {
    const DWORD access = use == DeviceUse::Write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    const HANDLE handle =
        ::CreateFileW(reinterpret_cast<LPCWSTR>(device.utf16()), access,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return {};
    }
    const DWORD error = ::GetLastError();
    return {false, error == ERROR_ACCESS_DENIED && !HasAdministratorRights(), ErrorText(error)};
}

} // namespace host
