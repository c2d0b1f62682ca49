/*
 * Derives the engine's file paths from the data folder, and finds the folder of the running
 * program.
 */
#include "engine_project.h"

#include <windows.h>

namespace {
// The engine's asset folder inside "data" (the same name on every host).
constexpr wchar_t kAssetFolderName[] = L"assets";
}

EngineProject EngineProject::FromDataFolder(const std::wstring& dataFolder) {
    EngineProject project;
    project.assetsPath = dataFolder + L"\\" + kAssetFolderName;
    project.icuDataPath = dataFolder + L"\\icudtl.dat";
    project.codeLibraryPath = dataFolder + L"\\app.so";
    return project;
}

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return L".";
        // On truncation the call returns the full buffer size, so only a smaller count means a
        // whole path; otherwise the buffer doubles, from 260 to 520 and so on.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);  // truncated: a long path
    }
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}
