#include "services/reminder_service.h"

#include "ambrelith/notifications.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>
#include <QtDebug>

#include <qcoro/qcorofuture.h>

#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace {

// Fixed for the life of the application: the notification centre knows the
// app by it on Windows.
constexpr char kActivatorGuid[] = "5b0c2e61-8f3a-4d7e-9c41-2a6d8e0f7b13";
constexpr char kLibraryName[] = "ambrelith_notifications";

using InitializeFn = int (*)(const char*, const char*, const char*, const char*);
using ScheduleFn = int (*)(int, const char*, const char*, int64_t);
using CancelFn = int (*)(int);

// Guards the plugin and the flag: storage cancels from its worker thread.
std::mutex& pluginLock() {
    static std::mutex m;
    return m;
}

QString& libraryPathForTesting() {
    static QString path;
    return path;
}

// The folder of the module this code is linked into (the app library, or a
// test program).
QString ownModuleFolder() {
#if defined(Q_OS_UNIX)
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownModuleFolder), &info) && info.dli_fname && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return {};
}

// The bundle keeps it in "lib" beside "data", which holds the app library.
QStringList libraryCandidates() {
    if (!libraryPathForTesting().isEmpty()) return {libraryPathForTesting()};
    QStringList out;
    const QString name = QString::fromLatin1(kLibraryName);
    if (const QString own = ownModuleFolder(); !own.isEmpty()) {
        out << QDir(own).filePath(QStringLiteral("../lib/") + name) << QDir(own).filePath(name);
    }
    if (QCoreApplication::instance()) {
        const QDir program(QCoreApplication::applicationDirPath());
        out << program.filePath(QStringLiteral("lib/") + name) << program.filePath(name);
    }
    out << name;
    out.removeDuplicates();
    return out;
}

std::exception_ptr cancelCaught(int id) {
    try {
        ReminderService::cancelReminderBlocking(id);
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

}  // namespace

struct ReminderService::Plugin {
    QLibrary library;
    bool loaded = false;
    InitializeFn initialize = nullptr;
    ScheduleFn schedule = nullptr;
    CancelFn cancel = nullptr;
};

ReminderService::Plugin* ReminderService::_plugin = nullptr;
std::atomic<bool> ReminderService::_initialized{false};

void ReminderService::setLibraryPathForTesting(const QString& path) {
    std::lock_guard lock(pluginLock());
    libraryPathForTesting() = path;
}

// Called with pluginLock held.
ReminderService::Plugin& ReminderService::_loadedPlugin() {
    if (!_plugin) _plugin = new Plugin;
    if (_plugin->loaded) return *_plugin;
    QString errors;
    for (const QString& candidate : libraryCandidates()) {
        QLibrary& lib = _plugin->library;
        lib.setFileName(candidate);
        if (!lib.load()) {
            errors += QStringLiteral("\n  ") + lib.errorString();
            continue;
        }
        _plugin->initialize = reinterpret_cast<InitializeFn>(lib.resolve("amb_notify_initialize"));
        _plugin->schedule = reinterpret_cast<ScheduleFn>(lib.resolve("amb_notify_schedule"));
        _plugin->cancel = reinterpret_cast<CancelFn>(lib.resolve("amb_notify_cancel"));
        if (_plugin->initialize && _plugin->schedule && _plugin->cancel) {
            _plugin->loaded = true;
            return *_plugin;
        }
        errors += QStringLiteral("\n  ") + candidate + QStringLiteral(": not the notifications library");
        lib.unload();
    }
    throw NotificationsUnavailable(("notifications library not loaded:" + errors).toStdString());
}

void ReminderService::_initBlocking() {
    std::lock_guard lock(pluginLock());
    if (_initialized) return;
    // Qt carries its own zone data; conversions go through UTC, which keeps
    // every instant as it is.
    if (!QTimeZone::utc().isValid()) throw std::runtime_error("time-zone data not available");
    Plugin& plugin = _loadedPlugin();
    const int rc = plugin.initialize("Ambrelith", kApplicationId, kActivatorGuid, nullptr);
    // Not remembered as done: a notification server that starts later is
    // picked up by the next call.
    if (rc != AMB_NOTIFY_OK)
        throw NotificationsUnavailable("notifications library not ready, code " + std::to_string(rc));
    _initialized = true;
}

int ReminderService::_schedule(int id, const QByteArray& title, const QByteArray& body, qint64 epochSeconds) {
    ScheduleFn fn = nullptr;
    {
        std::lock_guard lock(pluginLock());
        if (!_plugin || !_plugin->loaded) return AMB_NOTIFY_E_NOT_INITIALIZED;
        fn = _plugin->schedule;
    }
    return fn(id, title.constData(), body.constData(), epochSeconds);
}

int ReminderService::_cancel(int id) {
    CancelFn fn = nullptr;
    {
        std::lock_guard lock(pluginLock());
        if (!_plugin || !_plugin->loaded) return AMB_NOTIFY_E_NOT_INITIALIZED;
        fn = _plugin->cancel;
    }
    return fn(id);
}

QCoro::Task<void> ReminderService::init() {
    if (_initialized) co_return;
    const std::exception_ptr failure = co_await QtConcurrent::run([]() -> std::exception_ptr {
        try {
            _initBlocking();
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    });
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<ReminderResult> ReminderService::scheduleReminder(int id, QString title, QString body, QDateTime time) {
    if (!time.isValid() || !(time > QDateTime::currentDateTime())) co_return ReminderResult::pastDate;
    try {
        co_await init();
        // Rounded up to whole seconds: never shown before the time asked for.
        const qint64 ms = time.toUTC().toMSecsSinceEpoch();
        const qint64 at = ms / 1000 + (ms % 1000 > 0 ? 1 : 0);
        // Plain function and arguments: lambdas with init-captures inside
        // coroutines are miscompiled by GCC 12 (double destruction).
        const QByteArray utf8Title = title.toUtf8();
        const QByteArray utf8Body = body.toUtf8();
        const int rc = co_await QtConcurrent::run(&ReminderService::_schedule, id, utf8Title, utf8Body, at);
        if (rc != AMB_NOTIFY_OK) {
            qWarning() << "reminder" << id << "not scheduled, code" << rc;
            co_return ReminderResult::error;
        }
        co_return ReminderResult::scheduled;
    } catch (const std::exception& e) {
        qWarning() << "reminder" << id << "not scheduled:" << e.what();
    }
    co_return ReminderResult::error;
}

QCoro::Task<void> ReminderService::cancelReminder(int id) {
    const std::exception_ptr failure = co_await QtConcurrent::run(&cancelCaught, id);
    if (failure) std::rethrow_exception(failure);
}

void ReminderService::cancelReminderBlocking(int id) {
    std::exception_ptr unavailable;
    try {
        _initBlocking();
    } catch (const NotificationsUnavailable&) {
        // The library still takes the entry out of its schedule, so that it
        // does not ring at a start with a server.
        unavailable = std::current_exception();
    }
    const int rc = _cancel(id);
    if (rc == AMB_NOTIFY_OK) return;
    if (unavailable && rc == AMB_NOTIFY_E_NOT_INITIALIZED) std::rethrow_exception(unavailable);
    throw std::runtime_error("notification " + std::to_string(id) + " not cancelled, code " + std::to_string(rc));
}

int ReminderService::getEventReminderId(const QString& eventId, const QString& reminderId) {
    const QString s = eventId + QLatin1Char('|') + reminderId;
    quint32 h = 0x811C9DC5u;
    for (const QChar c : s) {
        h ^= c.unicode();
        h *= 16777619u;
        h &= 0x7FFFFFFFu;
    }
    return static_cast<int>(h % 1000000000u);
}
