#include "engine_host_window.h"

namespace {
constexpr UINT_PTR kShowTimer = 1;
}

EngineHostWindow::EngineHostWindow(const EngineProject& project) : project_(project) {}

EngineHostWindow::~EngineHostWindow() { controller_.reset(); }

bool EngineHostWindow::WindowCreated() {
    if (!Win32Window::WindowCreated()) return false;

    const RECT frame = ClientBounds();
    controller_.reset();
    controller_ = std::make_unique<EngineViewController>(frame.right - frame.left, frame.bottom - frame.top, project_);
    if (!controller_->engine() || !controller_->view()) return false;

    RegisterNativePlugins(controller_->engine());
    AttachContent(controller_->viewWindow());

    AmbEngineSetNextFrameCallback(
        controller_->engine(), [](void* self) { static_cast<EngineHostWindow*>(self)->ShowOnce(); }, this);
    SetTimer(GetHandle(), kShowTimer, kFirstFrameTimeoutMs, nullptr);
    AmbViewControllerForceRedraw(controller_->handle());
    return true;
}

void EngineHostWindow::ShowOnce() {
    KillTimer(GetHandle(), kShowTimer);
    // A first frame after the timeout leaves the window as the user has it.
    if (!IsWindowVisible(GetHandle())) ShowNormal();
}

void EngineHostWindow::WindowDestroyed() {
    if (controller_) {
        auto controller = std::move(controller_);
        controller.reset();  // the engine and its view end here
    }
}

LRESULT EngineHostWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Our own timer, ahead of the engine: the fallback must not depend on it.
    if (message == WM_TIMER && wparam == kShowTimer) {
        ShowOnce();
        return 0;
    }
    if (controller_) {
        intptr_t result = 0;
        if (AmbViewControllerHandleTopLevelWindowProc(controller_->handle(), window, message, wparam, lparam, &result))
            return result;
    }
    if (message == WM_FONTCHANGE && controller_) AmbEngineReloadSystemFonts(controller_->engine());
    // Closing, the app finishes what it is saving while the window still
    // stands; at a session's end Windows may end the process as soon as this
    // returns. (WM_QUERYENDSESSION is answered yes.)
    if (controller_ && (message == WM_CLOSE || (message == WM_ENDSESSION && wparam)))
        AmbEngineNotifyHostEnding(controller_->engine());
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}
