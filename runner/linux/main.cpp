// The Linux host: opens the top-level window, starts the engine with the app
// library from "data" beside the program and runs the event loop.
#include "ambrelith/engine.h"
#include "version_values.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <climits>
#include <string>
#include <vector>

#include <unistd.h>

// The version block, read by the app at run time (the program exports it).
extern "C" __attribute__((visibility("default"))) const char* const amb_runner_version_block[] = {
    "CompanyName",      AMB_VERSION_COMPANY_NAME,      "FileDescription", AMB_VERSION_FILE_DESCRIPTION,
    "FileVersion",      AMB_VERSION_FILE_VERSION,      "InternalName",    AMB_VERSION_INTERNAL_NAME,
    "OriginalFilename", AMB_VERSION_ORIGINAL_FILENAME, "ProductName",     AMB_VERSION_PRODUCT_NAME,
    "ProductVersion",   AMB_VERSION_PRODUCT_VERSION,   nullptr,           nullptr};

extern "C" void RegisterNativePlugins(AmbEngineRef engine);

namespace {

// Asks the kernel for the running binary's path, which does not depend on the working directory;
// argv[0] serves only when that link cannot be read.
std::string programFolder(const char* argv0) {
    char buf[PATH_MAX];
    // readlink adds no terminator, so one byte is kept back for the one written below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        buf[n] = '\0';
        return QFileInfo(QString::fromLocal8Bit(buf)).absolutePath().toStdString();
    }
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath().toStdString();
}

class HostWindow : public QWidget {
public:
    AmbViewControllerRef controller = nullptr;
    // Runs before QWidget's own destructor deletes the child widgets, so the controller ends while
    // the window and its layout still exist.
    ~HostWindow() override {
        if (controller) AmbViewControllerDestroy(controller);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // These strings are named locals because props holds only their c_str() pointers, which must
    // stay valid through the create call.
    const std::string data = programFolder(argv[0]) + "/data";
    const std::string assets = data + "/assets";
    const std::string icu = data + "/icudtl.dat";
    const std::string library = data + "/app.so";

    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);

    AmbEngineProperties props{};
    props.assets_path = assets.c_str();
    props.icu_data_path = icu.c_str();
    props.aot_library_path = library.c_str();
    props.entrypoint = "";
    props.entrypoint_argc = static_cast<int>(args.size());
    props.entrypoint_argv = args.data();

    // A QWidget needs a QApplication and main makes none itself, so the engine has to come before
    // the window.
    AmbEngineRef engine = AmbEngineCreate(&props);
    if (!engine) return 1;

    auto* window = new HostWindow;
    window->setWindowTitle(QStringLiteral("Ambrelith"));
    // Closing deletes the window, and its destructor then ends the controller; hence the
    // allocation with new.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->move(10, 10);
    window->resize(1280, 720);

    window->controller = AmbViewControllerCreate(1280, 720, engine);
    if (!window->controller) {
        // Without a controller nothing else owns the engine, so it is ended here; in the next
        // failure branch, deleting the window destroys the controller instead.
        AmbEngineDestroy(engine);
        delete window;
        return 1;
    }
    AmbEngineRef owned = AmbViewControllerGetEngine(window->controller);
    auto* view = static_cast<QWidget*>(AmbViewGetNativeWindow(AmbViewControllerGetView(window->controller)));
    if (!owned || !view) {
        delete window;
        return 1;
    }
    RegisterNativePlugins(owned);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    // Shown once the app has drawn its first frame, so no empty window flashes;
    // after a few seconds without one it is shown anyway.
    AmbEngineSetNextFrameCallback(
        owned, [](void* w) { static_cast<QWidget*>(w)->show(); }, window);
    // The window is the timer's context object, so deleting it within the 4 seconds cancels the
    // call, which would otherwise use a dead pointer.
    QTimer::singleShot(4000, window, [window] {
        if (!window->isVisible()) window->show();
    });
    // Comes after the callback is set, so that the frame it asks for can be the one that shows the
    // window.
    AmbViewControllerForceRedraw(window->controller);

    QApplication::setQuitOnLastWindowClosed(true);
    return AmbRunEventLoop();
}
