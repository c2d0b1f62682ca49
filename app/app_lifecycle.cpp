#include "app_lifecycle.h"

#include "ambrelith/binding.h"
#include "app_root.h"
#include "screens/screen_factories.h"
#include "services/backup_service.h"
#include "services/translations.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/screen.h"
#include "widgets/user_action.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace {
QPointer<AppLifecycle> g_lifecycle;
}

AppLifecycle::AppLifecycle(AmbrelithApp* app) : QObject(app), app_(app) {
    g_lifecycle = this;
    connect(app, &AmbrelithApp::paused, this, [this] { async::detach(_runIfDue()); });
    // The window's close button is the exit request: the same confirmation.
    connect(app, &AmbrelithApp::exitRequested, this, [this] { ui::runAction(requestExit()); });
    connect(&pendingSharedFile(), &PendingSharedFile::changed, this, [this] { ui::runAction(_onSharedFile()); });
    async::detach(_runIfDue());
}

AppLifecycle::~AppLifecycle() = default;

AppLifecycle* AppLifecycle::instance() { return g_lifecycle.data(); }

std::function<void()>& AppLifecycle::exitHook() {
    static std::function<void()> hook = [] {
        if (AmbrelithApp* app = AmbrelithApp::instance()) {
            app->allowClose();
            app->window()->hide();
        }
        amb::Binding::ensureInitialized().quit(0);
    };
    return hook;
}

void AppLifecycle::homeReady() {
    if (homeReady_) return;
    homeReady_ = true;
    // A path handed before the home screen was up is filed now.
    QTimer::singleShot(0, this, [this] { ui::runAction(_onSharedFile()); });
}

void AppLifecycle::_report(const std::optional<BackupResult>& result) {
    if (!result) return;
    if (result->ok) {
        // A run that went through but left something to know (media gone
        // from the storage, a copy it could not read) says so; a clean one
        // stays quiet.
        if (result->warning) ui::showMessage(result->message, ui::MessageKind::warning, 6000);
        return;
    }
    // The run's message is in the user's words; it says what failed when it
    // does not begin by saying so.
    const QString failed = T::get("backupFailed");
    const QString message = result->message.startsWith(failed) ? result->message : failed + QLatin1Char(' ') + result->message;
    qWarning() << "backup run failed:" << result->message;
    ui::showMessage(message, ui::MessageKind::error, 6000);
}

QCoro::Task<void> AppLifecycle::_runIfDue() {
    // A folder set and 24 hours since the last run.
    const bool due = co_await BackupService::shouldBackup();
    if (!due) co_return;
    const BackupResult result = co_await BackupService::performBackup();
    _report(result);
}

QCoro::Task<void> AppLifecycle::leave() {
    // Only with a stored folder.
    const std::optional<BackupResult> result = co_await BackupService::runNow(true);
    _report(result);
}

QCoro::Task<void> AppLifecycle::requestExit() {
    if (exiting_ || !app_) co_return;
    exiting_ = true;
    QPointer<AppLifecycle> self = this;
    // "Changes are saved automatically" holds: a form with typed text asks first.
    if (QPointer<Screen> top = app_->navigator()->top(); top && top->hasUnsavedChanges()) {
        const bool discard = co_await top->mayDiscardChanges();
        if (!self) co_return;
        if (!discard || !app_) {
            exiting_ = false;
            co_return;
        }
    }
    const bool sure = co_await ui::confirm(app_, T::get("exitTitle"), T::get("exitMessage"), T::get("exit"),
                                           T::get("cancel"), true);
    if (!self) co_return;
    if (!sure) {
        exiting_ = false;
        co_return;
    }
    try {
        // The default folder when none is stored; a failed run does not stop the exit.
        const std::optional<BackupResult> result = co_await BackupService::runNow(false);
        if (result && !result->ok) qWarning() << "exit backup failed:" << result->message;
    } catch (const std::exception& e) {
        qWarning() << "exit backup failed:" << e.what();
    }
    if (!self) co_return;
    exiting_ = false;
    exitHook()();
}

QCoro::Task<void> AppLifecycle::_onSharedFile() {
    QPointer<AppLifecycle> self = this;
    const std::optional<QString> path = pendingSharedFile().value();
    if (!path || !homeReady_ || openingSharedFile_ || !app_) co_return;
    Screen* s = makeShareTargetScreen(*path);
    if (!s) co_return;  // nowhere to file it in this build: leave it pending
    openingSharedFile_ = true;
    pendingSharedFile().setValue(std::nullopt);
    // Over whatever screen is on top. None of the screens under it opened it,
    // so none reloads on its own when it closes: after a save each is told.
    const QVariant saved = co_await app_->navigator()->push(s);
    if (!self) co_return;
    openingSharedFile_ = false;
    if (!saved.toBool() || !app_) co_return;
    Navigator* nav = app_->navigator();
    for (int i = 0; i < nav->count(); ++i)
        if (auto* below = qobject_cast<Screen*>(nav->widget(i))) below->reloadStored();
}
