// A stand-in for the engine library, for the runner's tests under wine. It
// logs every call and is steered by environment variables:
//   AMB_STANDIN_LOG             log file (Windows path)
//   AMB_STANDIN_FAIL            "engine": no engine; "view": no view controller;
//                               "noview": a controller without a view
//   AMB_STANDIN_DPI             what the per-monitor DPI query answers (96)
//   AMB_STANDIN_FIRST_FRAME_MS  delay of the first frame after a redraw
//                               request (100), or "never"
//   AMB_STANDIN_HANDLE          message numbers the engine claims as handled,
//                               comma separated (answer 0x1234)
//   AMB_STANDIN_SCRIPT          steps run one by one once the window shows,
//                               separated by ";" (see RunStep); the window is
//                               closed after the last
#define AMB_ENGINE_BUILD
#include "ambrelith/engine.h"

#include "services/win_version_block.h"
#include "standin_log.h"

#include <objbase.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Answers the engine's C interface with real windows and timers but no engine, and logs calls so a
// test can check their order. A host creates an engine, hands it to a view controller, which from
// then on owns it, and puts the view into its own window. A redraw request starts timers on the
// view: one delivers the next-frame callback, another waits until the host's window is visible.
// Then a third runs the script's steps one per tick and closes the window. The timers reach this
// state through g_controller, so one controller is served at a time.
struct AmbPluginRegistrar {
    std::string name;
    void* facility = nullptr;
    AmbVoidCallback destroy = nullptr;
};

// Owns the registrars and cleans up for them: a facility is released through its destroy callback,
// and only when both are set. The registrars are still allocated while the callbacks run, since
// members are destroyed after the destructor's body.
struct AmbEngine {
    std::vector<std::string> args;
    std::map<std::string, std::unique_ptr<AmbPluginRegistrar>> registrars;
    AmbVoidCallback nextFrame = nullptr;
    void* nextFrameData = nullptr;
    // Set once a view controller takes the engine over; AmbEngineDestroy then refuses it, and
    // AmbViewControllerDestroy deletes it.
    bool owned = false;
    ~AmbEngine() {
        for (auto& [name, r] : registrars)
            if (r->destroy && r->facility) r->destroy(r->facility);
    }
};

struct AmbViewController {
    AmbEngine* engine = nullptr;
    HWND holder = nullptr;  // the view's first parent, until the host adopts it
    HWND view = nullptr;
    bool withView = true;
};

namespace {

constexpr UINT_PTR kFrameTimer = 1, kPollTimer = 2, kScriptTimer = 3;
constexpr wchar_t kViewClass[] = L"AmbStandinView";

AmbViewController* g_controller = nullptr;
DWORD g_redrawTick = 0;
bool g_shown = false;
std::vector<std::string> g_steps;
// Index of the step to run next. Equal to the size, the script is done and the window is to be
// closed; one more than the size, the quit step has ended things and no close follows.
size_t g_nextStep = 0;

std::string Env(const wchar_t* name) { return StandinUtf8(StandinEnv(name).c_str()); }

// Empty parts are dropped, so "rect;;close;" gives rect and close, and an empty text gives no
// parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Worked out on each call because the answer changes: the hidden holder at first, the host's
// window once the view has been moved into it. Null without a controller.
HWND TopWindow() { return g_controller && g_controller->view ? GetAncestor(g_controller->view, GA_ROOT) : nullptr; }

bool PathExists(const AmbPathChar* path, bool folder) {
    if (!path) return false;
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    return ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
}

// Logs every CoUninitialize of the host's thread, so a test can tell whether
// the engine ended before the apartment did.
class UninitializeSpy final : public IInitializeSpy {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IInitializeSpy) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE PreInitialize(DWORD, DWORD) override { return S_OK; }
    // Passes hr through, because a spy's answer becomes the result that the caller of
    // CoInitializeEx sees.
    HRESULT STDMETHODCALLTYPE PostInitialize(HRESULT hr, DWORD, DWORD) override { return hr; }
    HRESULT STDMETHODCALLTYPE PreUninitialize(DWORD) override {
        StandinLog("CoUninitialize");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PostUninitialize(DWORD) override { return S_OK; }
};

// Registers for the calling thread, as COM spies belong to a thread. Once that has worked, later
// engines add no second registration, which would log each CoUninitialize twice; after a failure
// the next engine tries again.
void WatchCoUninitialize() {
    static UninitializeSpy spy;
    static bool registered = false;
    ULARGE_INTEGER cookie;
    if (!registered) registered = SUCCEEDED(CoRegisterInitializeSpy(&spy, &cookie));
}

void LogRects() {
    HWND top = TopWindow();
    RECT w{}, c{}, v{};
    GetWindowRect(top, &w);
    GetClientRect(top, &c);
    GetWindowRect(g_controller->view, &v);
    // Two points are mapped, so the view's screen rectangle becomes one in the window's client
    // coordinates. A view that fills the client area then reads 0,0 followed by the client size.
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&v), 2);
    StandinLog("rect window=%ld,%ld,%ld,%ld client=%ld,%ld view=%ld,%ld,%ld,%ld parent_is_top=%d", w.left, w.top,
               w.right - w.left, w.bottom - w.top, c.right - c.left, c.bottom - c.top, v.left, v.top,
               v.right - v.left, v.bottom - v.top, GetParent(g_controller->view) == top);
}

// Changes only the registry. The window is not told of it from here; a script needs a send step
// for that.
void SetAppsUseLightTheme(const std::string& value) {
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    if (value == "none") {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
    } else {
        const DWORD v = static_cast<DWORD>(std::stoul(value));
        RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &v, sizeof v);
    }
    StandinLog("light=%s", value.c_str());
}

// One step of the script.
//   rect | send:MSG | light:0|1|none | dpichanged:X,Y,W,H | resize:W,H
//   activate | version | close | quit | endsession
void RunStep(const std::string& step) {
    HWND top = TopWindow();
    // Splits at the first colon: "resize:800,600" gives resize and 800,600. Without a colon the
    // whole step is the verb and the argument is empty.
    const auto colon = step.find(':');
    const std::string verb = step.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
    if (verb == "rect") {
        LogRects();
    } else if (verb == "send") {
        const UINT message = static_cast<UINT>(std::stoul(arg, nullptr, 0));
        const LRESULT result = SendMessageW(top, message, 0, 0);
        StandinLog("sent message=0x%04x result=0x%llx", message, static_cast<unsigned long long>(result));
    } else if (verb == "light") {
        SetAppsUseLightTheme(arg);
    } else if (verb == "dpichanged") {
        const auto n = Split(arg, ',');
        // Width and height become right and bottom edges: 10,20,800,600 gives 10, 20, 810, 620.
        // The DPI of 144 sent along is 150 percent of the usual 96.
        RECT r{std::stol(n[0]), std::stol(n[1]), std::stol(n[0]) + std::stol(n[2]), std::stol(n[1]) + std::stol(n[3])};
        SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&r));
        StandinLog("sent dpichanged");
    } else if (verb == "resize") {
        const auto n = Split(arg, ',');
        SetWindowPos(top, nullptr, 0, 0, std::stoi(n[0]), std::stoi(n[1]), SWP_NOMOVE | SWP_NOZORDER);
        StandinLog("resized");
    } else if (verb == "activate") {
        // Takes the focus away first, so that the check below is true only if the host gives the
        // view the focus while handling WM_ACTIVATE.
        SetFocus(nullptr);
        SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, 0);
        StandinLog("focus_is_view=%d", GetFocus() == g_controller->view);
    } else if (verb == "version") {
        // What the app does at run time: the running program's block.
        const std::wstring program = winversion::programPath();
        for (const wchar_t* key : {L"CompanyName", L"ProductName", L"ProductVersion", L"FileVersion"})
            StandinLog("version %s=%s", StandinUtf8(key).c_str(),
                       StandinUtf8(winversion::readVersionString(program, key).c_str()).c_str());
    } else if (verb == "close") {
        // Posted rather than sent: the step runs inside the view's timer message, which should
        // return before the window and its view are torn down.
        PostMessageW(top, WM_CLOSE, 0, 0);
    } else if (verb == "endsession") {
        // What Windows sends as the user logs off.
        const LRESULT agreed = SendMessageW(top, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        StandinLog("sent queryendsession result=%lld", static_cast<long long>(agreed));
        SendMessageW(top, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        StandinLog("sent endsession");
    } else if (verb == "quit") {
        // The app asking to end while its window still stands.
        g_nextStep = g_steps.size() + 1;
        PostQuitMessage(0);
    } else {
        StandinLog("unknown step %s", step.c_str());
    }
}

LRESULT CALLBACK ViewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER && g_controller) {
        AmbEngine* engine = g_controller->engine;
        if (wparam == kFrameTimer) {
            KillTimer(window, kFrameTimer);
            if (engine->nextFrame) {
                StandinLog("first_frame visible_before=%d", IsWindowVisible(TopWindow()) ? 1 : 0);
                auto callback = engine->nextFrame;
                // Cleared before the call, so that a new callback registered from inside this one
                // is not wiped out, and each registration is used once.
                engine->nextFrame = nullptr;
                callback(engine->nextFrameData);
                StandinLog("first_frame visible_after=%d", IsWindowVisible(TopWindow()) ? 1 : 0);
            }
        } else if (wparam == kPollTimer) {
            // The holder is never shown, so a visible top window means that the host has adopted
            // the view and shown its own window.
            if (!g_shown && IsWindowVisible(TopWindow())) {
                g_shown = true;
                KillTimer(window, kPollTimer);
                StandinLog("window_shown after_ms=%lu", GetTickCount() - g_redrawTick);
                SetTimer(window, kScriptTimer, 50, nullptr);
            }
        } else if (wparam == kScriptTimer) {
            // One step per tick lets the host handle its posted messages in between. With no steps
            // the first tick closes the window.
            if (g_nextStep < g_steps.size()) {
                RunStep(g_steps[g_nextStep++]);
            } else if (g_nextStep == g_steps.size()) {
                KillTimer(window, kScriptTimer);
                PostMessageW(TopWindow(), WM_CLOSE, 0, 0);
            }
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

extern "C" {

AmbEngineRef AmbEngineCreate(const AmbEngineProperties* p) {
    StandinLog("AmbEngineCreate assets=%s icu=%s library=%s entrypoint='%s' argc=%d preferences=%d,%d,%d",
               StandinUtf8(p->assets_path).c_str(), StandinUtf8(p->icu_data_path).c_str(),
               StandinUtf8(p->aot_library_path).c_str(), p->entrypoint ? p->entrypoint : "(null)",
               p->entrypoint_argc, p->preferences[0], p->preferences[1], p->preferences[2]);
    for (int i = 0; i < p->entrypoint_argc; ++i) StandinLog("arg[%d]=%s", i, p->entrypoint_argv[i]);
    if (Env(L"AMB_STANDIN_FAIL") == "engine") {
        StandinLog("AmbEngineCreate -> null (asked to fail)");
        return nullptr;
    }
    if (!PathExists(p->assets_path, true) || !PathExists(p->icu_data_path, false) ||
        !PathExists(p->aot_library_path, false)) {
        StandinLog("AmbEngineCreate -> null (missing project files)");
        return nullptr;
    }
    WatchCoUninitialize();
    auto* engine = new AmbEngine;
    for (int i = 0; i < p->entrypoint_argc; ++i) engine->args.emplace_back(p->entrypoint_argv[i]);
    return engine;
}

// Returns 1 only if the engine was deleted here. Null or an engine held by a view controller gives
// 0.
int AmbEngineDestroy(AmbEngineRef engine) {
    StandinLog("AmbEngineDestroy");
    if (!engine || engine->owned) return 0;
    delete engine;
    return 1;
}

AmbViewControllerRef AmbViewControllerCreate(int width, int height, AmbEngineRef engine) {
    StandinLog("AmbViewControllerCreate width=%d height=%d", width, height);
    const std::string fail = Env(L"AMB_STANDIN_FAIL");
    // Leaves before the engine is marked as owned, so after this failure the caller still has to
    // destroy it.
    if (!engine || fail == "view") return nullptr;

    WNDCLASSW wc{};
    wc.lpfnWndProc = ViewProcedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kViewClass;
    RegisterClassW(&wc);
    auto* c = new AmbViewController;
    c->engine = engine;
    c->withView = fail != "noview";
    engine->owned = true;
    // A child window needs a parent from the start, so the view begins in this holder, which lacks
    // WS_VISIBLE and stays hidden.
    c->holder = CreateWindowExW(0, kViewClass, L"holder", WS_OVERLAPPED, 0, 0, width, height, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    c->view = CreateWindowExW(0, kViewClass, L"view", WS_CHILD | WS_VISIBLE, 0, 0, width, height, c->holder,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    g_controller = c;
    for (const auto& step : Split(Env(L"AMB_STANDIN_SCRIPT"), ';')) g_steps.push_back(step);
    return c;
}

void AmbViewControllerDestroy(AmbViewControllerRef c) {
    StandinLog("AmbViewControllerDestroy");
    if (!c) return;
    // The view goes first: destroying a parent destroys its children, so a view still in the
    // holder would leave a stale handle behind. Once adopted it is no child of the holder and has
    // to be destroyed on its own.
    if (c->view) DestroyWindow(c->view);
    if (c->holder) DestroyWindow(c->holder);
    delete c->engine;
    if (g_controller == c) g_controller = nullptr;
    delete c;
}

AmbEngineRef AmbViewControllerGetEngine(AmbViewControllerRef c) { return c ? c->engine : nullptr; }

// The view has no object of its own: its handle is the controller's pointer, which
// AmbViewGetNativeWindow casts back.
AmbViewRef AmbViewControllerGetView(AmbViewControllerRef c) {
    return c && c->withView ? reinterpret_cast<AmbViewRef>(c) : nullptr;
}

void AmbViewControllerForceRedraw(AmbViewControllerRef c) {
    StandinLog("AmbViewControllerForceRedraw");
    if (!c || !c->view) return;
    g_redrawTick = GetTickCount();
    SetTimer(c->view, kPollTimer, 20, nullptr);
    const std::string delay = Env(L"AMB_STANDIN_FIRST_FRAME_MS");
    // With "never" the poll timer still runs, so a test can see whether the host shows its window
    // without a frame. Setting a timer that is already running restarts it.
    if (delay != "never") SetTimer(c->view, kFrameTimer, delay.empty() ? 100 : std::stoul(delay), nullptr);
}

int AmbViewControllerHandleTopLevelWindowProc(AmbViewControllerRef, void*, unsigned int message, uintptr_t,
                                              intptr_t, intptr_t* result) {
    for (const auto& handled : Split(Env(L"AMB_STANDIN_HANDLE"), ','))
        if (std::stoul(handled, nullptr, 0) == message) {
            StandinLog("engine_handled message=0x%04x", message);
            *result = 0x1234;
            return 1;
        }
    return 0;
}

void* AmbViewGetNativeWindow(AmbViewRef view) {
    auto* c = reinterpret_cast<AmbViewController*>(view);
    StandinLog("AmbViewGetNativeWindow");
    return c ? c->view : nullptr;
}

void AmbEngineSetNextFrameCallback(AmbEngineRef engine, AmbVoidCallback callback, void* data) {
    StandinLog("AmbEngineSetNextFrameCallback");
    if (!engine) return;
    engine->nextFrame = callback;
    engine->nextFrameData = data;
}

void AmbEngineReloadSystemFonts(AmbEngineRef) { StandinLog("AmbEngineReloadSystemFonts"); }

void AmbEngineNotifyHostEnding(AmbEngineRef engine) { StandinLog("AmbEngineNotifyHostEnding engine=%d", engine != nullptr); }

AmbPluginRegistrarRef AmbEngineGetPluginRegistrar(AmbEngineRef engine, const char* name) {
    StandinLog("AmbEngineGetPluginRegistrar name=%s", name ? name : "(null)");
    if (!engine || !name) return nullptr;
    // The first request for a name creates its registrar and later ones get the same pointer. It
    // stays valid until the engine is deleted, since the map holds each registrar in a unique_ptr
    // and nothing removes entries.
    auto& slot = engine->registrars[name];
    if (!slot) {
        slot = std::make_unique<AmbPluginRegistrar>();
        slot->name = name;
    }
    return slot.get();
}

const char* AmbPluginRegistrarGetName(AmbPluginRegistrarRef r) { return r ? r->name.c_str() : nullptr; }

void AmbPluginRegistrarSetFacility(AmbPluginRegistrarRef r, void* facility, AmbVoidCallback destroy) {
    StandinLog("AmbPluginRegistrarSetFacility name=%s facility=%d", r ? r->name.c_str() : "(null)", facility != nullptr);
    if (!r) return;
    r->facility = facility;
    r->destroy = destroy;
}

unsigned int AmbGetDpiForMonitor(intptr_t monitor) {
    const std::string dpi = Env(L"AMB_STANDIN_DPI");
    StandinLog("AmbGetDpiForMonitor monitor=%s", monitor ? "given" : "null");
    return dpi.empty() ? 96 : static_cast<unsigned int>(std::stoul(dpi));
}

void AmbResyncOutputStreams(void) { StandinLog("AmbResyncOutputStreams"); }

int AmbRunEventLoop(void) {
    StandinLog("AmbRunEventLoop");
    return 0;
}

}  // extern "C"
