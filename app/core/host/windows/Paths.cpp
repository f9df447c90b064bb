/*
 * Finds the full paths of the running program and of the module that holds the engine, and splits
 * the file name off a Windows path.
 */
#include "host/HostQueries.h"

#include "vorlik/Vorlik.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace host {

QString ProgramFilePath() {
    // The 32768-character buffer leaves room for extended-length paths.
    std::vector<wchar_t> buffer(32768);
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    return QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
}

QString EngineFilePath() {
    HMODULE library = nullptr;
    // The engine's module is found from the address of one of its functions. The reference count
    // is left unchanged, so nothing needs to be released.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(&EngineGetDiskSize), &library))
        return {};
    std::vector<wchar_t> buffer(32768);
    const DWORD length =
        ::GetModuleFileNameW(library, buffer.data(), static_cast<DWORD>(buffer.size()));
    return QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
}

QString FileNamePart(const QString& path) {
    // "C:\dir\a.txt" and "C:a.txt" both give "a.txt". With no delimiter, -1 + 1 takes the whole
    // text.
    const qsizetype delimiter = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u':'));
    return path.mid(delimiter + 1);
}

} // namespace host
