// Reads strings of a Windows program's version block, with Win32 only (no Qt):
// the app's version reader uses it, and so do the runner's tests.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace winversion {

// The path of the running program (not of the library calling this).
inline std::wstring programPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The value of key in the module's string table for US English, code page
// 1252 ("040904e4") first, Unicode ("040904b0") second; "" when neither has it.
inline std::wstring readVersionString(const std::wstring& modulePath, const wchar_t* key) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(modulePath.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(modulePath.c_str(), 0, size, block.data())) return {};
    for (const wchar_t* table : {L"040904e4", L"040904b0"}) {
        const std::wstring subBlock = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + key;
        void* value = nullptr;
        UINT length = 0;  // in characters, the terminating null included
        if (VerQueryValueW(block.data(), subBlock.c_str(), &value, &length) && value && length > 0)
            return std::wstring(static_cast<const wchar_t*>(value), wcsnlen(static_cast<const wchar_t*>(value), length));
    }
    return {};
}

}  // namespace winversion

#endif
