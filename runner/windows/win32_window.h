// A top-level window with per-monitor DPI scaling, a title bar that follows
// the user's light or dark app mode, and one child that fills its client area.
#pragma once

#include <windows.h>

#include <string>

class Win32Window {
public:
    struct Point {
        unsigned int x, y;
    };
    struct Size {
        unsigned int width, height;
    };

    Win32Window();
    virtual ~Win32Window();

    // Creates the window hidden; origin and size are logical, scaled by the
    // DPI of the monitor nearest the origin. False when it cannot be made.
    bool Open(const std::wstring& title, const Point& origin, const Size& size);
    void Teardown();

    HWND GetHandle() const { return window_; }
    RECT ClientBounds() const;
    void AttachContent(HWND content);
    void SetQuitWhenClosed(bool quitWhenClosed) { quitWhenClosed_ = quitWhenClosed; }
    bool ShowNormal();

    // Dark title bar when the user's apps run dark; nothing when unknown.
    static void ApplyTitleBarTheme(HWND window);
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Window objects alive in the process; the class goes with the last.
    static int LiveWindowCount();

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool WindowCreated() { return true; }
    virtual void WindowDestroyed() {}

private:
    bool quitWhenClosed_ = false;
    HWND window_ = nullptr;
    HWND content_ = nullptr;
};
