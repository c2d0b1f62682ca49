// Win32Window without an engine: teardown, the window class, the quit
// message, the child that fills the client area, and messages after
// WM_DESTROY.
#include "check.h"
#include "win32_window.h"

namespace {

// Sends one more message from inside WM_DESTROY and keeps the result for the test. A length still
// at -1 means WM_DESTROY never came through here, as a text length is not negative.
class ProbeWindow : public Win32Window {
public:
    LRESULT lengthAfterDestroy = -1;
    int destroyedCalls = 0;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
        if (message == WM_DESTROY) {
            // The base class goes first so that its own teardown is done before the extra message.
            // Its answer is kept and returned, so the probe doesn't change what the sender sees.
            const LRESULT answer = Win32Window::HandleMessage(window, message, wparam, lparam);
            // The stored handle is gone now; default handling must still reach this window.
            lengthAfterDestroy = Win32Window::HandleMessage(window, WM_GETTEXTLENGTH, 0, 0);
            return answer;
        }
        return Win32Window::HandleMessage(window, message, wparam, lparam);
    }
    void WindowDestroyed() override { ++destroyedCalls; }
};

bool ClassRegistered() {
    WNDCLASSW wc;
    return GetClassInfoW(GetModuleHandleW(nullptr), L"AMBRELITH_RUNNER_WINDOW", &wc) != 0;
}

// Takes messages off the queue without dispatching them, up to and including a WM_QUIT. Removing
// it keeps one case's quit from being seen by the next.
bool QuitPosted() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_QUIT) return true;
    return false;
}

void destroyingTheWindow() {
    ProbeWindow window;
    CHECK(window.Open(L"Probe", {10, 10}, {300, 200}));
    HWND handle = window.GetHandle();
    CHECK(handle != nullptr);
    CHECK(!IsWindowVisible(handle));  // created hidden
    window.SetQuitWhenClosed(true);

    // WM_DESTROY is handled before this call returns, so the results can be checked at once.
    DestroyWindow(handle);
    // The title "Probe" has five characters.
    CHECK_EQ(window.lengthAfterDestroy, LRESULT(5));
    CHECK(window.GetHandle() == nullptr);
    CHECK(window.destroyedCalls >= 1);
    CHECK(QuitPosted());
}

void theClassGoesWithTheLastWindow() {
    // Holds only if the cases before this one have let go of their windows.
    CHECK_EQ(Win32Window::LiveWindowCount(), 0);
    {
        // On the heap so that it can be deleted while the second lives; as locals, the second
        // would go first.
        auto* first = new Win32Window;
        Win32Window second;
        CHECK(first->Open(L"one", {0, 0}, {100, 100}));
        CHECK(second.Open(L"two", {0, 0}, {100, 100}));
        CHECK_EQ(Win32Window::LiveWindowCount(), 2);
        delete first;
        CHECK(ClassRegistered());  // still in use by the second
        CHECK(IsWindow(second.GetHandle()));
        QuitPosted();  // neither quits: nothing to drain but stray messages
    }
    CHECK_EQ(Win32Window::LiveWindowCount(), 0);
    // The second window was destroyed at the end of the block, and the class must have gone with
    // it.
    CHECK(!ClassRegistered());

    // And it comes back for the next window.
    Win32Window again;
    CHECK(again.Open(L"again", {0, 0}, {100, 100}));
    CHECK(IsWindow(again.GetHandle()));
}

void theChildFillsTheClientArea() {
    Win32Window window;
    CHECK(window.Open(L"host", {10, 10}, {400, 300}));
    // A WS_CHILD window can't be created without a parent, so this one holds the child until
    // AttachContent takes it over.
    HWND holder = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, holder, nullptr, nullptr,
                                 nullptr);
    window.AttachContent(child);
    CHECK(GetParent(child) == window.GetHandle());

    auto fills = [&] {
        RECT client{}, c{};
        GetClientRect(window.GetHandle(), &client);
        GetWindowRect(child, &c);
        // The child's rectangle is in screen coordinates; its two corners are mapped as two
        // points. The client rectangle starts at 0,0, so comparing right and bottom then compares
        // sizes too.
        MapWindowPoints(HWND_DESKTOP, window.GetHandle(), reinterpret_cast<POINT*>(&c), 2);
        return c.left == 0 && c.top == 0 && c.right == client.right && c.bottom == client.bottom;
    };
    CHECK(fills());
    // The size is handled before the call returns, so no message loop is needed before the next
    // check.
    SetWindowPos(window.GetHandle(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    CHECK(fills());

    // Focus is cleared first, so the check below passes only if the activation message gives it to
    // the child.
    SetFocus(nullptr);
    SendMessageW(window.GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    CHECK(GetFocus() == child);
    DestroyWindow(holder);
}

}  // namespace

int wmain() {
    destroyingTheWindow();
    theClassGoesWithTheLastWindow();
    theChildFillsTheClientArea();
    return check::finish();
}
