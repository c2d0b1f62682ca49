// Reminders as the system's local notifications, through the notifications
// library that is loaded by name at run time.
#pragma once

#include "models/json.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <vector>
#include <stdexcept>

// The application's reverse-domain identifier; the storage-access channel's
// name starts with it too.
inline constexpr const char* kApplicationId = "com.ambrelith.vault";

// No notifications on this system now: the library or the notification
// server is missing.
class NotificationsUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The order matters: the reminder sheet picks its message by value.
enum class ReminderResult { scheduled, scheduledInexact, permissionDenied, pastDate, error };

class ReminderService {
public:
    ReminderService() = delete;

    // Initialises the library once per process, off the UI thread: it re-arms
    // the schedule kept from earlier runs and shows at once what fell due while
    // the app was closed. Throws when the library cannot be loaded or reports
    // a failure (no notification server); then the next call tries again.
    static QCoro::Task<void> init();

    // pastDate when time is not after now (nothing else is done then), error
    // for any failure, scheduled otherwise. Never throws.
    static QCoro::Task<ReminderResult> scheduleReminder(int id, QString title, QString body, QDateTime time);

    // Takes the notification out of the library's schedule, also when no
    // notification server answers now, so that it cannot ring at a later
    // start. Throws NotificationsUnavailable when the library cannot be
    // loaded (nothing could be taken out), std::runtime_error on any other
    // failure.
    static QCoro::Task<void> cancelReminder(int id);
    // The same, for code that already runs off the UI thread. Thread-safe.
    static void cancelReminderBlocking(int id);

    // 32-bit FNV-1a over the UTF-16 code units of eventId + "|" + reminderId,
    // top bit cleared after every step, then reduced to 0..999,999,999.
    static int getEventReminderId(const QString& eventId, const QString& reminderId);

    // A reminder of a project that arrived whole (import, restore), to be
    // scheduled again under its stored id.
    struct Pending {
        int id;
        QString title, body;
        QDateTime at;
    };
    // The project's reminders still ahead of now with an integer
    // "notificationId"; past ones stay as they are.
    static std::vector<Pending> pendingOf(const Json& project, const QDateTime& now);
    // Schedules them; answers how many were scheduled. Never throws.
    static QCoro::Task<int> schedulePending(std::vector<Pending> pending);
    static QCoro::Task<int> schedulePendingOf(Json project);

    // Tests only, before first use: load the library from this file instead.
    static void setLibraryPathForTesting(const QString& path);

private:
    struct Plugin;
    static Plugin* _plugin;  // made on first use, kept for the life of the process
    static std::atomic<bool> _initialized;

    static void _initBlocking();
    static Plugin& _loadedPlugin();
    static int _schedule(int id, const QByteArray& title, const QByteArray& body, qint64 epochSeconds);
    static int _cancel(int id);
};
