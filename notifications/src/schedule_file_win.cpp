// The Windows side of the schedule file: its folder under the user's local
// application data, and the write through a temporary file.
#ifdef _WIN32

#include "schedule_file.h"

#include <windows.h>

namespace amb_notify {

namespace {

std::wstring wide(const std::string& utf8) {
    // An empty string returns early because the conversion call treats a length of 0 as an error.
    // Otherwise the first call measures and the second one fills; with an explicit length, no
    // terminator is counted.
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring environment(const wchar_t* name) {
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    const DWORD written = GetEnvironmentVariableW(name, value.data(), n);
    // The first call counts the terminating null and the second does not: a value of 5 characters
    // gives n = 6 and written = 5, and the resize cuts the extra null.
    value.resize(written);
    return value;
}

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string stateFolder(const std::string& appId) {
    std::wstring base = environment(L"LOCALAPPDATA");
    if (base.empty()) {
        const std::wstring profile = environment(L"USERPROFILE");
        if (profile.empty()) return {};
        base = profile + L"\\AppData\\Local";
    }
    return utf8(base) + "\\" + appId;
}

bool makeFolders(const std::string& path) {
    const std::wstring target = wide(path);
    if (target.empty()) return false;
    for (size_t i = 1; i <= target.size(); ++i) {
        // Both separators count. "C:\a\b" gives "C:" at i = 2, which is skipped below, then "C:\a"
        // at 4 and the whole path at 6.
        if (i < target.size() && target[i] != L'\\' && target[i] != L'/') continue;
        const std::wstring part = target.substr(0, i);
        if (part.size() == 2 && part[1] == L':') continue;  // a drive, not a folder to make
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    // The "already exists" error also comes up for a plain file, so the target itself is checked.
    return isFolder(target);
}

bool saveSchedule(const std::string& path, const Schedule& schedule) {
    const std::string bytes = scheduleText(schedule);
    const std::wstring target = wide(path);
    const std::wstring tmp = target + L".tmp";
    // Sharing mode 0 keeps others from opening the file while it is written, and CREATE_ALWAYS
    // empties one left by an earlier run.
    HANDLE file = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file);
    // The handle must be closed before the move, which its lack of sharing would otherwise block.
    // If writing, flushing or moving fails, the temporary file is deleted.
    CloseHandle(file);
    if (!ok || !MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace amb_notify

#endif
