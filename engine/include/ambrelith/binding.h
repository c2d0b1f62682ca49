// The application side of the engine: what the code library that the engine
// loads uses to show its root widget and reach registered plug-ins.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "ambrelith/engine.h"

class QWidget;

extern "C" {
// Signature of an entry point exported by the application code library. The
// entry named "X" is exported as the symbol "amb_entry_X".
typedef void (*AmbEntryPoint)(int argc, const char** argv);
}

namespace amb {

class AMB_ENGINE_EXPORT Binding {
public:
    // Initialises the toolkit binding (creates the application object when the
    // process has none yet) and answers the process-wide binding.
    static Binding& ensureInitialized();

    // Hands the root widget to the engine's view; the view takes ownership.
    void runApp(QWidget* root);
    QWidget* root() const;

    // Entry-point arguments the host passed (the app reads none of them).
    QStringList arguments() const;
    // Absolute path of a file in the engine's asset folder ("" when no engine runs).
    QString assetPath(const QString& relative) const;
    // The facility a native plug-in registered under that name, or nullptr
    // ("missing": no engine, or nothing registered).
    void* facility(const char* pluginName) const;

    // Ends the program with code. Under the Windows host the host's message
    // loop runs the toolkit, so the toolkit's own exit would end nothing there.
    void quit(int code);
    // Runs handler once when the host ends, before the engine and its view
    // go. Under the Windows host no toolkit event loop runs, so the toolkit's
    // aboutToQuit never comes there: this does, on every way out.
    void onHostEnding(std::function<void()> handler);
    // Brings the host's window of w forward: restored, raised and active.
    void bringToFront(QWidget* w);

private:
    Binding() = default;
};

}  // namespace amb
