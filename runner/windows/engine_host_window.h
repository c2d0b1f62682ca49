// The runner's one window: hosts the engine's view, registers the native
// plug-ins and shows itself once the app has drawn its first frame.
#pragma once

#include "engine_project.h"
#include "engine_view_controller.h"
#include "win32_window.h"

#include <memory>

class EngineHostWindow : public Win32Window {
public:
    explicit EngineHostWindow(const EngineProject& project);
    ~EngineHostWindow() override;

    // Shown after this long even when no first frame came, so the process
    // never lives on invisible.
    static constexpr UINT kFirstFrameTimeoutMs = 3000;

protected:
    bool WindowCreated() override;
    void WindowDestroyed() override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void ShowOnce();

    EngineProject project_;
    std::unique_ptr<EngineViewController> controller_;
};

// Registers the native plug-ins the program ships, in their fixed order.
void RegisterNativePlugins(AmbEngineRef engine);
