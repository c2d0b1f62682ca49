/*
 * Works out reminder times, words them for display and sorts stored records by whether they are
 * due. Records pass through entryOf, which parses "at" once into a local time for display and a
 * microsecond count for comparing; split then groups and orders them by that count. The functions
 * keep no state, and now is handed in by the caller, so the same arguments give the same times and
 * groups. Message texts are looked up through T::get at each call.
 */
#include "services/reminder_texts.h"

#include "models/timestamps.h"
#include "services/translations.h"

#include <algorithm>

namespace reminders {

std::vector<Preset> presets(const QDateTime& now) {
    const QTime minute(now.time().hour(), now.time().minute());
    // With now at 10:15:42 the base is 10:15:00, so the ten-minute preset is 10:25:00, a little
    // under ten minutes away.
    const QDateTime base = timestamps::localDateTime(now.date(), minute);
    // Calendar days, not multiples of 24 h: a day with a clock change has 23
    // or 25 hours.
    const QDateTime tomorrow9 = timestamps::localDateTime(now.date().addDays(1), QTime(9, 0));
    // Keeps the wall-clock minute seven dates on, even when a clock change lies between.
    const QDateTime nextWeek = timestamps::localDateTime(now.date().addDays(7), minute);
    return {
        {"reminderIn10m", base.addSecs(600)},     {"reminderIn30m", base.addSecs(1800)},
        {"reminderIn1h", base.addSecs(3600)},     {"reminderIn3h", base.addSecs(10800)},
        {"reminderTomorrow9", tomorrow9},         {"reminderNextWeek", nextWeek},
    };
}

// Takes microseconds and rounds down. hours is the total, not the rest after days: 90,000,000,000
// gives days 1 and hours 25, and 25 % 24 makes "1 d 1 h".
QString timeLeft(qint64 d) {
    const qint64 days = d / 86'400'000'000LL;
    const qint64 hours = d / 3'600'000'000LL;
    if (days >= 1) return QStringLiteral("%1 d %2 h").arg(days).arg(hours % 24);
    const qint64 minutes = d / 60'000'000LL;
    if (hours >= 1) return QStringLiteral("%1 h %2 min").arg(hours).arg(minutes % 60);
    // Less than a minute, zero and negative spans all end here and read "1 min".
    return QStringLiteral("%1 min").arg(std::max<qint64>(minutes, 1));
}

QString timeLeft(const QDateTime& at, const QDateTime& now) {
    return timeLeft((at.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) * 1000);
}

namespace {
QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
}  // namespace

QString format(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return two(d.day()) + QLatin1Char('/') + two(d.month()) + QLatin1Char('/') + QString::number(d.year()) +
           QLatin1Char(' ') + two(h.hour()) + QLatin1Char(':') + two(h.minute());
}

QString whenText(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return QString::number(d.day()) + QLatin1Char('/') + QString::number(d.month()) + QLatin1Char('/') +
           QString::number(d.year()) + QLatin1Char(' ') + two(h.hour()) + QLatin1Char(':') + two(h.minute());
}

// when is used only for the two scheduled results, which are also the only ones whose record is to
// be stored.
Outcome outcomeFor(ReminderResult result, const QDateTime& when) {
    switch (result) {
    case ReminderResult::scheduled:
        return {T::get("reminderScheduled") + QLatin1Char(' ') + whenText(when), Tone::success, true};
    case ReminderResult::scheduledInexact:
        return {T::get("reminderScheduled") + QLatin1Char(' ') + whenText(when) + QStringLiteral(". ") +
                    T::get("reminderMayDelay"),
                Tone::success, true};
    case ReminderResult::permissionDenied: return {T::get("reminderPermissionDenied"), Tone::warning, false};
    case ReminderResult::pastDate: return {T::get("reminderPastDate"), Tone::warning, false};
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case ReminderResult::error: break;
    }
    return {T::get("reminderError"), Tone::error, false};
}

// The entry holds its own copy of the record, so it stays valid after the source list is gone.
std::optional<Entry> entryOf(const Json& record) {
    if (!record.is_object()) return std::nullopt;
    auto it = record.find("at");
    if (it == record.end() || !it->is_string()) return std::nullopt;
    const auto t = timestamps::parse(QString::fromStdString(it->get_ref<const std::string&>()));
    if (!t) return std::nullopt;
    return Entry{record, t->local, t->microsSinceEpoch()};
}

Groups split(const std::vector<Json>& records, qint64 nowMicros) {
    Groups g;
    for (const Json& r : records) {
        auto e = entryOf(r);
        if (!e) continue;
        (e->atMicros > nowMicros ? g.pending : g.done).push_back(std::move(*e));
    }
    // Stable, so reminders with the same time keep their stored order.
    std::stable_sort(g.pending.begin(), g.pending.end(),
                     [](const Entry& a, const Entry& b) { return a.atMicros < b.atMicros; });
    // Sorted by the opposite comparison rather than reversed, which would also turn round the
    // order of equal times.
    std::stable_sort(g.done.begin(), g.done.end(), [](const Entry& a, const Entry& b) { return a.atMicros > b.atMicros; });
    return g;
}

}  // namespace reminders
