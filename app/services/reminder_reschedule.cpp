// Pending reminders of a project that came in whole are scheduled again.
#include "services/reminder_service.h"

#include "models/event.h"
#include "models/timestamps.h"
#include "services/translations.h"

#include <vector>

std::vector<ReminderService::Pending> ReminderService::pendingOf(const Json& project, const QDateTime& now) {
    std::vector<Pending> out;
    Event::eachWithReminders(project, [&](const Json& e, const std::vector<Json>& records) {
        for (const Json& r : records) {
            auto id = r.find("notificationId");
            // Records without an integer id are passed over, since that stored number is what the
            // notification is scheduled under; a missing key, a string or a fraction such as 5.0
            // all count as none.
            if (id == r.end() || !id->is_number_integer()) continue;
            const auto at = timestamps::parse(json::textOr(r, "at"));
            // The comparison is strict: a reminder due exactly at now is left out, just as
            // scheduleReminder would answer pastDate for it.
            if (!at || !(at->local > now)) continue;
            const QString note = json::textOr(r, "note");
            out.push_back({static_cast<int>(id->get<qint64>()), T::get("reminder") + QStringLiteral(": ") + json::textOr(e, "title"),
                           note.isEmpty() ? QStringLiteral("Ambrelith") : note, at->local});
        }
        return true;
    });
    return out;
}

QCoro::Task<int> ReminderService::schedulePendingOf(Json project) {
    // One clock reading judges the whole project. scheduleReminder reads the clock again, so a
    // reminder that falls due in between is refused there and not counted.
    std::vector<Pending> pending = pendingOf(project, QDateTime::currentDateTime());
    co_return co_await schedulePending(std::move(pending));
}

// Taken by value so that the coroutine owns the list while p refers into it across each co_await.
QCoro::Task<int> ReminderService::schedulePending(std::vector<Pending> pending) {
    int scheduled = 0;
    for (const Pending& p : pending) {
        // One at a time; a failure comes back as a result, so the remaining reminders still get
        // their turn.
        const ReminderResult r = co_await scheduleReminder(p.id, p.title, p.body, p.at);
        if (r == ReminderResult::scheduled || r == ReminderResult::scheduledInexact) ++scheduled;
    }
    co_return scheduled;
}
