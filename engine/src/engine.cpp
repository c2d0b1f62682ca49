/*
 * Loads the application's code library, runs its entry point and shows the root widget that the
 * app supplies in a view the host can embed. AmbEngineCreate publishes the engine in g_engine
 * before the entry runs, because the Binding calls made there find it through that pointer. A root
 * that arrives before the view waits in pendingRoot until AmbViewControllerCreate puts it in
 * place; from then on the controller owns the engine. Both ways of destroying run the ending
 * handlers first, then delete the widgets, then the engine with its plug-in facilities.
 */
#include "ambrelith/engine.h"
#include "ambrelith/binding.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// One plug-in's facility, held as an untyped pointer. destroy may be null, in which case the
// facility is dropped without a call.
struct AmbPluginRegistrar {
    std::string name;
    void* facility = nullptr;
    AmbVoidCallback destroy = nullptr;
};

namespace {

QString fromPath(const AmbPathChar* p) {
    if (!p) return {};
#if defined(_WIN32)
    return QString::fromWCharArray(p);
#else
    return QString::fromUtf8(p);
#endif
}

// The view: the native window the host shows; it holds the app's root widget
// and reports the first frame drawn after a next-frame request.
class EngineView : public QWidget {
public:
    explicit EngineView(AmbEngine* engine) : engine_(engine) {
        setAttribute(Qt::WA_NativeWindow, false);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // Adding the root to the layout makes it a child of the view, which then deletes it. A redraw
    // requested while there was no root is carried out now.
    void setRoot(QWidget* root) {
        layout()->addWidget(root);
        root->show();
        if (redrawPending_) forceRedraw();
    }
    bool hasRoot() const { return layout()->count() > 0; }
    void forceRedraw();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // Not owned. The view has to be deleted before the engine, as AmbViewControllerDestroy does.
    AmbEngine* engine_;
    bool redrawPending_ = false;
};

}  // namespace

struct AmbEngine {
    QString assets, icu, library, entry;
    std::vector<std::string> args;
    // Points into the strings of args, so args must not change once this is filled.
    std::vector<const char*> argv;
#if defined(_WIN32)
    HMODULE handle = nullptr;
#else
    void* handle = nullptr;
#endif
    std::map<std::string, std::unique_ptr<AmbPluginRegistrar>> registrars;
    AmbVoidCallback nextFrame = nullptr;
    void* nextFrameData = nullptr;
    // Stays set after the view has taken the widget. QPointer turns null when the widget is
    // destroyed, so it never dangles, and deleting it is harmless then.
    QPointer<QWidget> pendingRoot;
    EngineView* view = nullptr;
    // Set once a view controller has taken the engine. AmbEngineDestroy then refuses it, and so
    // does a second AmbViewControllerCreate.
    bool owned = false;
    bool ending = false;

    void notifyEnding();

    // The request is cleared before the call, so a callback that asks for another frame keeps its
    // new request. Two paints before the timer fires queue two calls; the second finds nothing and
    // returns.
    void fireNextFrame() {
        if (!nextFrame) return;
        auto cb = nextFrame;
        auto* data = nextFrameData;
        nextFrame = nullptr;
        nextFrameData = nullptr;
        cb(data);
    }
    ~AmbEngine() {
        for (auto& [name, reg] : registrars)
            if (reg->destroy && reg->facility) reg->destroy(reg->facility);
    }
};

namespace {
// The app registers its handlers from its entry, when the engine is being made.
std::vector<std::function<void()>>& endingHandlers() {
    // Process-wide rather than part of an engine, so a handler can be registered before any engine
    // exists.
    static std::vector<std::function<void()>> handlers;
    return handlers;
}
}  // namespace

void AmbEngine::notifyEnding() {
    if (ending) return;
    // Set before any handler runs: a handler that leads back here, for instance by notifying the
    // host's end again, returns at once.
    ending = true;
    // The handlers are taken out first, so one that registers another does not alter the list
    // being walked. The newcomer is not run in this pass.
    const auto handlers = std::move(endingHandlers());
    endingHandlers().clear();
    for (const auto& handler : handlers) handler();
}

struct AmbViewController {
    AmbEngine* engine = nullptr;
    EngineView* view = nullptr;
};

namespace {

AmbEngine* g_engine = nullptr;  // the running engine: one per process

void EngineView::paintEvent(QPaintEvent*) {
    // The view as context object cancels the queued call if the view is deleted first.
    if (!hasRoot() || !engine_->nextFrame) return;
    // Children paint after their parent in the same pass: report once it ends.
    QTimer::singleShot(0, this, [this] { engine_->fireNextFrame(); });
}

void EngineView::forceRedraw() {
    if (!hasRoot()) {
        // Remembered for setRoot, which repeats the request as soon as there is something to draw.
        redrawPending_ = true;
        return;
    }
    redrawPending_ = false;
#if defined(_WIN32)
    // By now the host has made this window a child of its own hidden one:
    // shown here, it appears with the host's window.
    if (!isVisible()) show();
#endif
    if (isVisible())
        repaint();
    else
        (void)grab();  // a hidden window paints nothing on its own; render it once
}

QApplication* ensureApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    // QApplication keeps references to argc and argv for its whole life, so they must be static
    // and not locals of this call.
    static int argc = 1;
    static char name[] = "ambrelith";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}

}  // namespace

extern "C" {

AmbEngineRef AmbEngineCreate(const AmbEngineProperties* p) {
    // A second engine is refused while one is running; the first has to be destroyed before
    // another can be created.
    if (!p || g_engine) return nullptr;
    auto engine = std::make_unique<AmbEngine>();
    engine->assets = QFileInfo(fromPath(p->assets_path)).absoluteFilePath();
    engine->icu = QFileInfo(fromPath(p->icu_data_path)).absoluteFilePath();
    engine->library = QFileInfo(fromPath(p->aot_library_path)).absoluteFilePath();
    engine->entry = (p->entrypoint && *p->entrypoint) ? QString::fromUtf8(p->entrypoint) : QStringLiteral("main");
    if (!QFileInfo(engine->assets).isDir() || !QFileInfo(engine->icu).isFile() ||
        !QFileInfo(engine->library).isFile()) {
        std::cerr << "engine: missing asset folder, ICU data or code library\n";
        return nullptr;
    }
    // A null argument becomes an empty string, so the count and the positions of the others stay
    // as the host passed them.
    for (int i = 0; i < p->entrypoint_argc; ++i)
        engine->args.emplace_back(p->entrypoint_argv && p->entrypoint_argv[i] ? p->entrypoint_argv[i] : "");
    // Done in a second loop because growing args can move its strings, which would leave pointers
    // taken earlier dangling.
    for (auto& a : engine->args) engine->argv.push_back(a.c_str());
    // Ends the list with a null pointer as main's argv does; the count passed to the entry leaves
    // it out.
    engine->argv.push_back(nullptr);

    ensureApplication();
    // The entry "main" gives the symbol "amb_entry_main".
    const QByteArray symbol = "amb_entry_" + engine->entry.toUtf8();
#if defined(_WIN32)
    engine->handle = LoadLibraryW(reinterpret_cast<const wchar_t*>(engine->library.utf16()));
    if (!engine->handle) return nullptr;
    auto entry = reinterpret_cast<AmbEntryPoint>(GetProcAddress(engine->handle, symbol.constData()));
#else
    // RTLD_NOW resolves the library's functions at once, so an unresolved one fails here with a
    // message and not at its first call. RTLD_LOCAL keeps its symbols from serving libraries
    // loaded later.
    engine->handle = dlopen(engine->library.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!engine->handle) {
        std::cerr << "engine: " << dlerror() << "\n";
        return nullptr;
    }
    auto entry = reinterpret_cast<AmbEntryPoint>(dlsym(engine->handle, symbol.constData()));
#endif
    if (!entry) {
        std::cerr << "engine: no entry point " << symbol.constData() << "\n";
        return nullptr;
    }
    // Must precede the entry: runApp does nothing while g_engine is null. The host receives its
    // reference only after the entry returns, so its plug-ins register later than that.
    g_engine = engine.release();
    entry(static_cast<int>(g_engine->args.size()), g_engine->argv.data());
    return g_engine;
}

int AmbEngineDestroy(AmbEngineRef engine) {
    if (!engine || engine->owned) return 0;
    // Handlers run while g_engine and the root still exist. The root is deleted next, since no
    // view ever took it over.
    engine->notifyEnding();
    if (g_engine == engine) g_engine = nullptr;
    delete engine->pendingRoot.data();
    delete engine;
    return 1;
}

AmbViewControllerRef AmbViewControllerCreate(int width, int height, AmbEngineRef engine) {
    if (!engine || engine->owned) return nullptr;
    auto* c = new AmbViewController;
    c->engine = engine;
    engine->owned = true;
    c->view = new EngineView(engine);
    c->view->resize(width, height);
    engine->view = c->view;
    // The entry has normally called runApp by now; a root supplied later goes straight to the view
    // through engine->view.
    if (engine->pendingRoot) c->view->setRoot(engine->pendingRoot.data());
    return c;
}

void AmbViewControllerDestroy(AmbViewControllerRef c) {
    if (!c) return;
    // The order matters: handlers may use the widgets, and the widgets may still look up
    // facilities in their destructors, so g_engine is cleared and the engine deleted only after
    // the view.
    if (c->engine) c->engine->notifyEnding();
    delete c->view;  // the root widget goes with it
    if (g_engine == c->engine) g_engine = nullptr;
    delete c->engine;
    delete c;
}

AmbEngineRef AmbViewControllerGetEngine(AmbViewControllerRef c) { return c ? c->engine : nullptr; }
AmbViewRef AmbViewControllerGetView(AmbViewControllerRef c) {
    // AmbView is only an opaque name for EngineView; AmbViewGetNativeWindow casts it back.
    return c ? reinterpret_cast<AmbViewRef>(c->view) : nullptr;
}
void AmbViewControllerForceRedraw(AmbViewControllerRef c) {
    if (c && c->view) c->view->forceRedraw();
}

int AmbViewControllerHandleTopLevelWindowProc(AmbViewControllerRef, void*, unsigned int, uintptr_t, intptr_t,
                                              intptr_t*) {
    // The toolkit receives its own window messages; nothing is handled for the host.
    return 0;
}

void* AmbViewGetNativeWindow(AmbViewRef view) {
    auto* w = reinterpret_cast<EngineView*>(view);
    if (!w) return nullptr;
#if defined(_WIN32)
    // The host re-parents this window into its own and sizes it: a frameless
    // child window, not a top-level one.
    if (!w->testAttribute(Qt::WA_WState_Created)) w->setWindowFlags(Qt::FramelessWindowHint);
    // winId creates the native window if there is none yet, which is why the flags are set before
    // it and the style is edited after it.
    const auto hwnd = reinterpret_cast<HWND>(w->winId());
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    SetWindowLongPtrW(hwnd, GWL_STYLE, (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME)) | WS_CHILD | WS_CLIPCHILDREN);
    return hwnd;
#else
    // Converted to QWidget before it becomes an untyped pointer, so the host can cast it back to
    // QWidget.
    return static_cast<QWidget*>(w);
#endif
}

void AmbEngineSetNextFrameCallback(AmbEngineRef engine, AmbVoidCallback cb, void* data) {
    if (!engine) return;
    // Replaces a request not yet served; a null callback withdraws it. No repaint is asked for
    // here, so the call waits for the next paint.
    engine->nextFrame = cb;
    engine->nextFrameData = data;
}

void AmbEngineReloadSystemFonts(AmbEngineRef engine) {
    if (!engine || !engine->view) return;
    // Re-resolve the application font so new system fonts are picked up everywhere.
    QApplication::setFont(QFont(QApplication::font().family(), QApplication::font().pointSize()));
    engine->view->update();
}

AmbPluginRegistrarRef AmbEngineGetPluginRegistrar(AmbEngineRef engine, const char* name) {
    if (!engine || !name) return nullptr;
    // Creates the slot on first use. The same name yields the same registrar later, and the
    // pointer stays valid until the engine is deleted.
    auto& slot = engine->registrars[name];
    if (!slot) {
        slot = std::make_unique<AmbPluginRegistrar>();
        slot->name = name;
    }
    return slot.get();
}

const char* AmbPluginRegistrarGetName(AmbPluginRegistrarRef r) { return r ? r->name.c_str() : nullptr; }

void AmbPluginRegistrarSetFacility(AmbPluginRegistrarRef r, void* facility, AmbVoidCallback destroy) {
    if (!r) return;
    // Registering the same object again only changes its destroy function; destroying it here
    // would leave the registrar with a dead pointer.
    if (r->destroy && r->facility && r->facility != facility) r->destroy(r->facility);
    r->facility = facility;
    r->destroy = destroy;
}

unsigned int AmbGetDpiForMonitor(intptr_t monitor) {
#if defined(_WIN32)
    // An HMONITOR here; its effective DPI (Windows 8.1 and later).
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // Looked up at run time, once, so the engine still loads where the function does not exist;
    // the answer is 96 then.
    static const auto getDpi = reinterpret_cast<GetDpiForMonitorFn>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor")));
    UINT x = 96, y = 96;
    if (getDpi && monitor && SUCCEEDED(getDpi(reinterpret_cast<HMONITOR>(monitor), 0, &x, &y))) return x;
    return 96;
#else
    const auto screens = QGuiApplication::screens();
    if (monitor < 0 || monitor >= screens.size()) return 96;
    // Adding 0.5 rounds to the nearest whole number: 95.6 becomes 96.
    return static_cast<unsigned int>(screens.at(static_cast<int>(monitor))->logicalDotsPerInch() + 0.5);
#endif
}

void AmbResyncOutputStreams(void) {
    std::ios::sync_with_stdio(true);
    std::fflush(stdout);
    std::fflush(stderr);
}

void AmbEngineNotifyHostEnding(AmbEngineRef engine) {
    if (engine) engine->notifyEnding();
}

int AmbRunEventLoop(void) { return QApplication::exec(); }

}  // extern "C"

namespace amb {

Binding& Binding::ensureInitialized() {
    static Binding binding;
    ensureApplication();
    return binding;
}

void Binding::runApp(QWidget* root) {
    if (!g_engine) return;  // no engine: the caller keeps its widget
    if (g_engine->view)
        g_engine->view->setRoot(root);
    else
        g_engine->pendingRoot = root;
}

QWidget* Binding::root() const {
    if (!g_engine) return nullptr;
    // Also covers a root already moved into the view, as pendingRoot is not cleared. The layout is
    // asked only for a root that came after the view.
    if (g_engine->pendingRoot) return g_engine->pendingRoot.data();
    if (g_engine->view && g_engine->view->hasRoot()) return g_engine->view->layout()->itemAt(0)->widget();
    return nullptr;
}

void Binding::quit(int code) {
#if defined(_WIN32)
    if (g_engine && g_engine->owned) {
        // The message goes to the calling thread's queue, so this must be called on the thread
        // that runs the host's loop.
        PostQuitMessage(code);
        return;
    }
#endif
    QCoreApplication::exit(code);
}

void Binding::onHostEnding(std::function<void()> handler) {
    // An empty function is dropped here, since calling it at the end would throw.
    if (handler) endingHandlers().push_back(std::move(handler));
}

void Binding::bringToFront(QWidget* w) {
    if (!w) return;
    w = w->window();
#if defined(_WIN32)
    // The toolkit's window is a child of the host's: the host's one comes forward.
    if (HWND top = GetAncestor(reinterpret_cast<HWND>(w->winId()), GA_ROOT)) {
        // SW_RESTORE is kept for a minimised window, because it would also shrink a maximised one
        // to its normal size.
        ShowWindow(top, IsIconic(top) ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow(top);
        return;
    }
#endif
    if (w->isMinimized()) w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

QStringList Binding::arguments() const {
    QStringList out;
    if (g_engine)
        for (auto& a : g_engine->args) out << QString::fromUtf8(a.c_str());
    return out;
}

QString Binding::assetPath(const QString& relative) const {
    return g_engine ? g_engine->assets + QLatin1Char('/') + relative : QString();
}

void* Binding::facility(const char* pluginName) const {
    if (!g_engine || !pluginName) return nullptr;
    // Uses find, so asking for an unknown name does not create an empty registrar.
    auto it = g_engine->registrars.find(pluginName);
    return it == g_engine->registrars.end() ? nullptr : it->second->facility;
}

}  // namespace amb
