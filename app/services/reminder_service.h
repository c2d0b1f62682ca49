// Reminders as local notifications, through the notifications library that is
// loaded by name at run time.
#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

// The application's reverse-domain identifier (also the storage channel's prefix).
inline constexpr const char* kApplicationId = "com.ambrelith.vault";

// Order matters: the reminder sheet picks its message by value.
enum class ReminderResult { scheduled, scheduledInexact, permissionDenied, pastDate, error };

class ReminderService {
public:
    static QCoro::Task<void> init();
    static QCoro::Task<ReminderResult> scheduleReminder(int id, QString title, QString body, QDateTime time);
    // Raises an error when the library cannot cancel.
    static QCoro::Task<void> cancelReminder(int id);
    // For code already off the UI thread (the storage queue).
    static void cancelReminderBlocking(int id);
    static int getEventReminderId(const QString& eventId, const QString& reminderId);
};
