// The Windows host: opens the one window that shows the engine's view and runs
// the message loop until it is closed.
#include "engine_host_window.h"
#include "engine_project.h"
#include "entry_arguments.h"

#include "ambrelith/engine.h"

#include <windows.h>
#include <objbase.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

namespace {

// A console for a program started under a debugger, so log lines show.
void OpenDebugConsole() {
    if (!AllocConsole()) return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    AmbResyncOutputStreams();
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) OpenDebugConsole();

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    // "data" beside the program, wherever it was started from.
    EngineProject project = EngineProject::FromDataFolder(ProgramFolder() + L"\\data");
    project.entrypointArguments = CollectEntryArguments();

    auto window = std::make_unique<EngineHostWindow>(project);
    if (!window->Open(L"Ambrelith", {10, 10}, {1280, 720})) {
        window.reset();
        CoUninitialize();
        return 1;
    }
    window->SetQuitWhenClosed(true);

    MSG message;
    BOOL got = 0;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The quit message carries the code the app ended with (0 when the window was closed).
    const int code = got == 0 ? static_cast<int>(message.wParam) : 0;

    // The engine may hold COM objects: it ends before the apartment does.
    window.reset();
    CoUninitialize();
    return code;
}
