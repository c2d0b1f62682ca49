/*
 * Runs backups when the application pauses and before it exits. attach() ties both signals to the
 * list widget; an exit request goes to confirmExit(), which asks, awaits a backup run and then
 * calls the replaceable quit action. A flag shared by all calls keeps a single exit flow open at a
 * time.
 */
#include "screens/backup_triggers.h"

#include "app_root.h"
#include "services/backup_service.h"
#include "services/translations.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace backup_triggers {

namespace {

bool g_exitOpen = false;

std::function<void()>& quitAction() {
    // Created on first use and returned by reference, so setQuitAction() can replace it in place.
    static std::function<void()> quit = [] {
        if (auto* app = AmbrelithApp::instance()) {
            // Must come before close(), because a window close is otherwise taken as an exit
            // request.
            app->allowClose();
            if (QWidget* w = app->window()) w->close();
        }
        QCoreApplication::exit(0);
    };
    return quit;
}

}  // namespace

void setQuitAction(std::function<void()> quit) { quitAction() = std::move(quit); }

void attach(QWidget* list) {
    AmbrelithApp* app = AmbrelithApp::instance();
    if (!app || !list) return;
    // With list as the context, both connections end when it is destroyed.
    QObject::connect(app, &AmbrelithApp::paused, list, [] { BackupService::runIfDue(); });
    QObject::connect(app, &AmbrelithApp::exitRequested, list, [list] { async::detach(confirmExit(list)); });
}

QCoro::Task<void> confirmExit(QWidget* parent) {
    if (g_exitOpen) co_return;
    g_exitOpen = true;
    QPointer<QWidget> guard = parent;
    const QString title = T::get("exitTitle"), message = T::get("exitMessage");
    const QString action = T::get("exit"), cancel = T::get("cancel");
    const bool yes = co_await ui::confirm(parent, title, message, action, cancel, true);
    if (!yes) {
        g_exitOpen = false;
        co_return;
    }
    // Shown or not, the run ends before the application does; its result is
    // not shown and a failure does not stop the exit.
    co_await BackupService::runNow(false);
    g_exitOpen = false;
    quitAction()();
}

}  // namespace backup_triggers
