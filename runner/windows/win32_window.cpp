/*
 * Registers one window class for the process, creates top-level windows from it and routes their
 * messages to the C++ object behind each. Open passes `this` through CreateWindowExW; WM_NCCREATE
 * stores it in the window's user data, where WindowProcedure finds it for later messages and hands
 * them to HandleMessage. Open, the destructor and WM_DESTROY all go through Teardown, which can
 * therefore be entered again from inside its own DestroyWindow call. The count of live objects,
 * not of open windows, decides when the class is unregistered.
 */
#include "win32_window.h"

#include "ambrelith/engine.h"
#include "resource.h"

#include <dwmapi.h>

#ifndef WM_DWMCOLORIZATIONCOLORCHANGED
#define WM_DWMCOLORIZATIONCOLORCHANGED 0x0320
#endif

namespace {

constexpr wchar_t kWindowClassName[] = L"AMBRELITH_RUNNER_WINDOW";
constexpr DWORD kImmersiveDarkModeAttribute = 20;
constexpr wchar_t kThemeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

int g_liveWindows = 0;

// Made on first use and never freed: the class outlives any one window.
struct WindowClassRegistry {
    bool registered = false;

    const wchar_t* Name() {
        if (!registered) {
            WNDCLASSW wc{};
            wc.style = CS_HREDRAW | CS_VREDRAW;
            wc.lpfnWndProc = Win32Window::WindowProcedure;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(IDI_APP_ICON));
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = kWindowClassName;
            RegisterClassW(&wc);  // a failure shows as a failed CreateWindowExW
            registered = true;
        }
        return kWindowClassName;
    }
    void Unregister() {
        // UnregisterClassW fails while a window of the class still exists, so an attempt made
        // during WM_DESTROY removes nothing; the one after DestroyWindow has returned does.
        UnregisterClassW(kWindowClassName, nullptr);
        registered = false;
    }
};

WindowClassRegistry& Registry() {
    static auto* registry = new WindowClassRegistry;
    return *registry;
}

// Title bar and borders follow the DPI too (older Windows 10 versions need
// this call; later ones do it for PerMonitorV2 programs anyway).
void EnableFullDpiSupportIfAvailable(HWND window) {
    HMODULE user32 = LoadLibraryA("User32.dll");
    if (!user32) return;
    using EnableNonClientDpiScaling = BOOL(WINAPI*)(HWND);
    // Looked up at run time, not linked, so the program still starts where User32 lacks the
    // function.
    auto enable = reinterpret_cast<EnableNonClientDpiScaling>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable) enable(window);
    FreeLibrary(user32);
}

// The fraction is cut off, not rounded: 10 at a scale of 1.25 gives 12.
int Scale(unsigned int value, double scale) { return static_cast<int>(value * scale); }

}  // namespace

Win32Window::Win32Window() { ++g_liveWindows; }

Win32Window::~Win32Window() {
    // Lowered before Teardown, so that the last object sees a count of zero there and unregisters
    // the class.
    --g_liveWindows;
    // By now the derived part is gone, so virtual calls made from here reach this class's own
    // versions; a derived class has to release what it holds in its own destructor.
    Teardown();
}

int Win32Window::LiveWindowCount() { return g_liveWindows; }

bool Win32Window::Open(const std::wstring& title, const Point& origin, const Size& size) {
    // A window left from an earlier Open goes first; this object counts as live, so the class
    // stays registered.
    Teardown();
    const wchar_t* className = Registry().Name();

    const POINT target{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = MonitorFromPoint(target, MONITOR_DEFAULTTONEAREST);
    // 96 DPI is a scale of 1. On a 144 DPI monitor the scale is 1.5, so 1280 by 720 becomes 1920
    // by 1080.
    const double scale = AmbGetDpiForMonitor(reinterpret_cast<intptr_t>(monitor)) / 96.0;

    HWND window = CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, Scale(origin.x, scale),
                                  Scale(origin.y, scale), Scale(size.width, scale), Scale(size.height, scale),
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) return false;
    ApplyTitleBarTheme(window);
    return WindowCreated();
}

void Win32Window::Teardown() {
    // Runs before the handle is cleared, so an override can still use the window. It is called a
    // second time when DestroyWindow sends WM_DESTROY, so overrides must tolerate repeated calls.
    WindowDestroyed();
    if (window_) {
        HWND window = window_;
        window_ = nullptr;  // WM_DESTROY, sent from here, then finds nothing left to do
        DestroyWindow(window);
    }
    if (g_liveWindows == 0) Registry().Unregister();
}

RECT Win32Window::ClientBounds() const {
    RECT frame{};
    GetClientRect(window_, &frame);
    return frame;
}

void Win32Window::AttachContent(HWND content) {
    content_ = content;
    SetParent(content, window_);
    // Sized here as well as in WM_SIZE, because a size message that came before content_ was set
    // moved nothing.
    const RECT frame = ClientBounds();
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
    SetFocus(content_);
}

bool Win32Window::ShowNormal() { return ShowWindow(window_, SW_SHOWNORMAL); }

void Win32Window::ApplyTitleBarTheme(HWND window) {
    DWORD light = 1;
    DWORD size = sizeof(light);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (status != ERROR_SUCCESS) return;  // no app mode stored: keep the system's title bar
    // The stored value says "light", the attribute wants "dark", hence the inversion: 0 gives
    // TRUE.
    const BOOL dark = light == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkModeAttribute, &dark, sizeof(dark));
}

LRESULT CALLBACK Win32Window::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* self = static_cast<Win32Window*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        EnableFullDpiSupportIfAvailable(window);
        // Set while CreateWindowExW is still running, so messages sent during creation already
        // find the handle.
        self->window_ = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        return self->HandleMessage(window, message, wparam, lparam);
    // Reached by messages that arrive before WM_NCCREATE has stored the object.
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY:
        // The window is already being destroyed; with the handle cleared, Teardown does not call
        // DestroyWindow on it again.
        window_ = nullptr;
        Teardown();
        if (quitWhenClosed_) PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (content_) {
            const RECT frame = ClientBounds();
            MoveWindow(content_, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (content_) SetFocus(content_);
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        // Windows proposes a rectangle that fits the new DPI. Taking it changes the size, and the
        // WM_SIZE that follows refits the content.
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        ApplyTitleBarTheme(window);
        return 0;
    }
    // The handle this procedure was given: the stored one is gone after WM_DESTROY.
    return DefWindowProcW(window, message, wparam, lparam);
}
