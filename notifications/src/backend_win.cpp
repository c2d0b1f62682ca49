// The Windows notification area: one icon of the app's, whose balloons
// Windows 10 and later show as toasts. It replaces the libnotify backend;
// the scheduler above it is the same on both systems.
#ifdef _WIN32

#include "backend.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace amb_notify {

namespace {

constexpr UINT kIconId = 1;
constexpr UINT kCallbackMessage = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"AmbrelithNotificationsWindow";

// One notifier per process, so one icon: its state lives here, on the
// scheduler's thread.
struct Tray {
    HWND window = nullptr;
    bool iconAdded = false;
    void* shown = nullptr;  // the handle whose balloon is up
} g_tray;

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// Copies at most the field's room, never splitting a surrogate pair.
template <size_t N>
void copyField(wchar_t (&field)[N], const std::wstring& text) {
    size_t n = text.size() < N - 1 ? text.size() : N - 1;
    if (n > 0 && n < text.size() && IS_HIGH_SURROGATE(text[n - 1])) --n;
    text.copy(field, n);
    field[n] = L'\0';
}

NOTIFYICONDATAW iconData() {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = g_tray.window;
    data.uID = kIconId;
    return data;
}

HICON appIcon() {
    // The program's own icon (resource 101), else the system's.
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Clicks are not handled: the app asks for nothing on a tap.
    return DefWindowProcW(window, message, wparam, lparam);
}

struct Handle {
    int unused = 0;
};

}  // namespace

bool Backend::load() { return true; }  // the shell is always there

void Backend::beginThread() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
    // Message-only: it receives the icon's callbacks and no broadcasts, so a
    // scheduler asleep between notifications holds up no one.
    g_tray.window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
}

void Backend::endThread() {
    dispatchPending();
    if (g_tray.window) DestroyWindow(g_tray.window);
    g_tray.window = nullptr;
}

bool Backend::init(const std::string& appName) {
    if (!g_tray.window) return false;
    NOTIFYICONDATAW data = iconData();
    data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = appIcon();
    copyField(data.szTip, wide(appName));
    g_tray.iconAdded = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    if (g_tray.iconAdded) {
        data.uVersion = NOTIFYICON_VERSION_4;
        Shell_NotifyIconW(NIM_SETVERSION, &data);
    }
    return true;
}

void Backend::uninit() {
    if (g_tray.iconAdded) {
        NOTIFYICONDATAW data = iconData();
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
    g_tray.iconAdded = false;
    g_tray.shown = nullptr;
}

// No notification area (no shell running): nothing can be shown.
bool Backend::serverAnswers() { return g_tray.iconAdded; }

void* Backend::show(const std::string& title, const std::string& body, const std::string&, const std::string&,
                    std::string* error) {
    NOTIFYICONDATAW data = iconData();
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON;
    data.hBalloonIcon = appIcon();
    copyField(data.szInfoTitle, wide(title));
    // An empty text would remove the balloon instead of showing one.
    copyField(data.szInfo, body.empty() ? std::wstring(L" ") : wide(body));
    if (!Shell_NotifyIconW(NIM_MODIFY, &data)) {
        if (error) *error = "the notification area refused the balloon";
        return nullptr;
    }
    auto* handle = new Handle;
    g_tray.shown = handle;
    return handle;
}

void Backend::close(void* handle) {
    if (!handle || handle != g_tray.shown) return;  // an older balloon is gone already
    NOTIFYICONDATAW data = iconData();
    data.uFlags = NIF_INFO;
    data.szInfo[0] = L'\0';
    Shell_NotifyIconW(NIM_MODIFY, &data);
    g_tray.shown = nullptr;
}

void Backend::release(void* handle) {
    if (handle == g_tray.shown) g_tray.shown = nullptr;
    delete static_cast<Handle*>(handle);
}

void Backend::dispatchPending() {
    MSG message;
    while (g_tray.window && PeekMessageW(&message, g_tray.window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace amb_notify

#endif
