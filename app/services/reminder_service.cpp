// Until the notifications library is wired in, every call answers as it
// does when that library is missing.
#include "services/reminder_service.h"

#include <stdexcept>

QCoro::Task<void> ReminderService::init() {
    throw std::runtime_error("notifications library not available");
    co_return;
}

QCoro::Task<ReminderResult> ReminderService::scheduleReminder(int, QString, QString, QDateTime time) {
    if (time <= QDateTime::currentDateTime()) co_return ReminderResult::pastDate;
    co_return ReminderResult::error;
}

QCoro::Task<void> ReminderService::cancelReminder(int) {
    throw std::runtime_error("notifications library not available");
    co_return;
}

void ReminderService::cancelReminderBlocking(int) { throw std::runtime_error("notifications library not available"); }

int ReminderService::getEventReminderId(const QString& eventId, const QString& reminderId) {
    const QString s = eventId + QLatin1Char('|') + reminderId;
    quint32 h = 2166136261u;
    for (QChar c : s) {
        h ^= c.unicode();
        h *= 16777619u;
        h &= 0x7FFFFFFFu;
    }
    return static_cast<int>(h % 1000000000u);
}
