// Pending reminders of a project that came in whole are scheduled again.
#include "services/reminder_service.h"

#include "models/event.h"
#include "models/timestamps.h"
#include "services/translations.h"

#include <vector>

namespace {
struct Pending {
    int id;
    QString title, body;
    QDateTime at;
};

// Reminders whose "notificationId" is an integer and whose "at" lies ahead.
std::vector<Pending> pendingOf(const Json& project, const QDateTime& now) {
    std::vector<Pending> out;
    if (!project.is_object()) return out;
    auto events = project.find("events");
    if (events == project.end() || !events->is_array()) return out;
    for (const Json& e : *events) {
        if (!e.is_object()) continue;
        std::vector<Json> records;
        try {
            records = Event::remindersFromJson(e);
        } catch (const TypeError&) {
            continue;
        }
        for (const Json& r : records) {
            auto id = r.find("notificationId");
            if (id == r.end() || !id->is_number_integer()) continue;
            const auto at = timestamps::parse(json::textOr(r, "at"));
            if (!at || !(at->local > now)) continue;
            const QString note = json::textOr(r, "note");
            out.push_back({static_cast<int>(id->get<qint64>()), T::get("reminder") + QStringLiteral(": ") + json::textOr(e, "title"),
                           note.isEmpty() ? QStringLiteral("Ambrelith") : note, at->local});
        }
    }
    return out;
}
}  // namespace

QCoro::Task<int> ReminderService::schedulePendingOf(Json project) {
    const std::vector<Pending> pending = pendingOf(project, QDateTime::currentDateTime());
    int scheduled = 0;
    for (const Pending& p : pending) {
        const ReminderResult r = co_await scheduleReminder(p.id, p.title, p.body, p.at);
        if (r == ReminderResult::scheduled || r == ReminderResult::scheduledInexact) ++scheduled;
    }
    co_return scheduled;
}
