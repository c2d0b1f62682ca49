// The stand-ins' log: one line per call, appended to the file named by
// AMB_STANDIN_LOG (a Windows path). Opened per line so the engine, the
// plug-ins and the DWM stand-in, all in one process, keep their order.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

inline std::wstring StandinEnv(const wchar_t* name) {
    wchar_t buffer[4096];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
    return n > 0 && n < 4096 ? std::wstring(buffer, n) : std::wstring();
}

inline std::string StandinUtf8(const wchar_t* wide) {
    if (!wide) return "(null)";
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
    return out;
}

inline void StandinLog(const char* format, ...) {
    const std::wstring path = StandinEnv(L"AMB_STANDIN_LOG");
    if (path.empty()) return;
    char line[8192];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (FILE* f = _wfopen(path.c_str(), L"ab")) {
        fputs(line, f);
        fputc('\n', f);
        fclose(f);
    }
}
