// The times and texts of an event's reminders: the sheet's presets, the
// pending and done groups, the time-left text and the scheduling message.
#pragma once

#include "models/json.h"
#include "services/reminder_service.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace reminders {

struct Preset {
    const char* key;  // translation key of the chip
    QDateTime at;     // local time, seconds 0
};

// In order; now's seconds and smaller units are dropped first. The third
// ("reminderIn1h") is the sheet's first choice.
std::vector<Preset> presets(const QDateTime& now);
inline constexpr int kDefaultPreset = 2;

// "1 d 1 h", "1 h 30 min", "59 min"; never less than "1 min".
QString timeLeft(qint64 microsLeft);
QString timeLeft(const QDateTime& at, const QDateTime& now);

// dd/MM/yyyy HH:mm, the year not padded.
QString format(const QDateTime& local);
// d/M/yyyy HH:mm: day and month not padded (the scheduling message).
QString whenText(const QDateTime& local);

enum class Tone { success, warning, error };
struct Outcome {
    QString text;
    Tone tone;
    bool store;  // whether the record is to be stored
};
Outcome outcomeFor(ReminderResult result, const QDateTime& when);

// A stored record with its parsed time.
struct Entry {
    Json record;
    QDateTime at;
    qint64 atMicros = 0;
};
struct Groups {
    std::vector<Entry> pending;  // soonest first
    std::vector<Entry> done;     // latest first
};
// Records whose "at" does not parse are in neither group; one due exactly
// now is done.
Groups split(const std::vector<Json>& records, qint64 nowMicros);

// The record's "at" parsed; std::nullopt when missing or not a time.
std::optional<Entry> entryOf(const Json& record);

}  // namespace reminders
