/*
 * Appends the class name of a Screen to a file whenever one receives a show event, using an event
 * filter on the whole application. Without a path no filter is installed.
 */
#include "widgets/screen_trace.h"

#include <QApplication>
#include <QEvent>
#include <QFile>

#include "widgets/screen.h"

namespace {

class ScreenTrace : public QObject {
public:
    ScreenTrace(const QString& path, QObject* parent) : QObject(parent), path_(path) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<Screen*>(watched)) {
            // Opened and closed for each name, so a reader sees it without waiting for exit.
            QFile f(path_);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
                f.write(watched->metaObject()->className());
                f.write("\n");
            }
        }
        return false;
    }

private:
    QString path_;
};

}  // namespace

void traceScreens(QApplication* app) {
    const QString path = qEnvironmentVariable("AMBRELITH_SCREEN_TRACE");
    if (path.isEmpty() || !app) return;
    app->installEventFilter(new ScreenTrace(path, app));
}
