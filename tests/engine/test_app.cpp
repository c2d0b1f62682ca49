// A stand-in application library: records its entry arguments in the
// environment and shows a root widget; with ENGINE_TEST_QUIT_MS set it closes
// the host window after that many milliseconds.
#include "ambrelith/binding.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

extern "C" __attribute__((visibility("default"))) void amb_entry_main(int argc, const char** argv) {
    QByteArray seen;
    for (int i = 0; i < argc; ++i) seen += QByteArray(argv[i]) + '\n';
    qputenv("ENGINE_TEST_ARGS", seen);
    auto& binding = amb::Binding::ensureInitialized();
    auto* root = new QLabel(QStringLiteral("stand-in app"));
    binding.runApp(root);
    // Each notice of the host's end, and whether the root was still there.
    binding.onHostEnding([root = QPointer<QLabel>(root)] {
        qputenv("ENGINE_TEST_ENDED", qgetenv("ENGINE_TEST_ENDED") + (root ? "with root\n" : "without root\n"));
    });
    const int quitMs = qEnvironmentVariableIntValue("ENGINE_TEST_QUIT_MS");
    if (quitMs > 0)
        QTimer::singleShot(quitMs, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) w->close();
        });
}
