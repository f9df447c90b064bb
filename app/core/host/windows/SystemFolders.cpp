/*
 * Answers the Windows, system and temporary folders through one helper. The helper fills a
 * MAX_PATH buffer and turns the API's length convention into an answer carrying an error code.
 */
#include "host/HostQueries.h"

#include <windows.h>

namespace host {
namespace {

using FolderQuery = UINT(WINAPI*)(LPWSTR, UINT);

FolderAnswer AskFolder(FolderQuery query) {
    wchar_t buffer[MAX_PATH] = {};
    // These calls return the copied length, or the needed size including the terminator when the
    // buffer is too small, so a result of MAX_PATH or more means the path did not fit.
    const UINT length = query(buffer, MAX_PATH);
    if (length == 0)
        return {false, {}, static_cast<int>(::GetLastError())};
    if (length >= MAX_PATH)
        return {false, {}, ERROR_INSUFFICIENT_BUFFER};
    return {true, QString::fromWCharArray(buffer, static_cast<qsizetype>(length)), 0};
}

// Adapts GetTempPathW, which takes its arguments in the other order, to the shape of the query.
UINT WINAPI TempPath(LPWSTR buffer, UINT size) {
    return ::GetTempPathW(size, buffer);
}

} // namespace

FolderAnswer WindowsDirectory() {
    return AskFolder(&::GetWindowsDirectoryW);
}

FolderAnswer SystemDirectory() {
    return AskFolder(&::GetSystemDirectoryW);
}

FolderAnswer TemporaryDirectory() {
    return AskFolder(&TempPath);
}

QString LongTemporaryDirectory() {
    const FolderAnswer reported = TemporaryDirectory();
    if (!reported.ok)
        return {};
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length =
        ::GetLongPathNameW(reinterpret_cast<LPCWSTR>(reported.path.utf16()), buffer, MAX_PATH);
    // If the long form fails or does not fit, the reported path is returned instead, and it may
    // still contain short 8.3 names.
    if (length == 0 || length >= MAX_PATH)
        return reported.path;
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
}

} // namespace host
