// Ends the running program the way Windows ends it, for the wine cases:
//   end_program.exe close|endsession FILE
// waits for the program's window and then for FILE to exist (a save under
// way), then asks the window to close (WM_CLOSE) or tells it the session
// ends (WM_QUERYENDSESSION, WM_ENDSESSION), and ends the process at once when
// the window starts to go (closing) or WM_ENDSESSION has been answered: from
// then on Windows may end it any moment (the rest of a program's end takes
// seconds under wine, where hiding a window waits for a window manager that
// Xvfb has not, long enough to hide a lost save). Exit code 0 when it did
// all that, 2 when the window or the file never came.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: end_program.exe close|endsession FILE\n");
        return 2;
    }
    const std::wstring how = argv[1];
    const wchar_t* file = argv[2];
    HWND window = nullptr;
    const ULONGLONG deadline = GetTickCount64() + 120000;
    while (!(window = FindWindowW(L"AMBRELITH_RUNNER_WINDOW", nullptr)) && GetTickCount64() < deadline) Sleep(10);
    if (!window) {
        std::fprintf(stderr, "end_program: no window\n");
        return 2;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    while (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() > deadline) {
            std::fprintf(stderr, "end_program: the file never came\n");
            return 2;
        }
        Sleep(1);
    }
    const ULONGLONG asked = GetTickCount64();
    if (how == L"close") {
        // Once the window starts to go the app has been told.
        PostMessageW(window, WM_CLOSE, 0, 0);
        while (IsWindowVisible(window) && GetTickCount64() - asked < 60000) Sleep(1);
    } else {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000, &answer);
        std::printf("end_program: the session end was %s\n", answer ? "agreed to" : "refused");
        SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 60000, &answer);
    }
    const bool saving = GetFileAttributesW(file) != INVALID_FILE_ATTRIBUTES;
    if (process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
    std::printf("end_program: %ls done after %llu ms, %s, process ended\n", how.c_str(), GetTickCount64() - asked,
                saving ? "the save still under way" : "no save under way");
    return 0;
}
