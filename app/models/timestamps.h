// Stored times are local ISO-8601 texts without a zone, with milliseconds and,
// when not zero, microseconds: 2024-03-05T14:07:09.123456. Their fixed form
// makes text order equal time order.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct Timestamp {
    QDateTime local;     // millisecond precision, local time
    int extraMicros = 0; // 0..999 below the millisecond

    qint64 microsSinceEpoch() const { return local.toMSecsSinceEpoch() * 1000 + extraMicros; }
    bool operator<(const Timestamp& o) const { return microsSinceEpoch() < o.microsSinceEpoch(); }
    bool operator==(const Timestamp& o) const { return microsSinceEpoch() == o.microsSinceEpoch(); }
};

namespace timestamps {

// The current local time in microseconds since the epoch.
qint64 nowMicros();
Timestamp now();
// The stored form of a time.
QString format(const Timestamp& t);
QString format(const QDateTime& local);
// The stored form of the current time.
QString nowText();
// The local time of a date and a wall-clock time. A time that the clock skips
// (the spring clock-change gap) becomes the first valid time after the gap,
// never an invalid one.
QDateTime localDateTime(const QDate& date, const QTime& time);

// Lenient parse of a stored (or older, looser) time text; std::nullopt when it
// does not parse. Times with a zone suffix are turned into local time.
std::optional<Timestamp> parse(const QString& text);

// dd/MM/yyyy HH:mm, the common display form.
QString displayDateTime(const QDateTime& local);
QString displayDate(const QDateTime& local);

}  // namespace timestamps

namespace ids {
// Event, media item and quick note ids: milliseconds since the epoch.
QString millis();
// Reminder ids: microseconds since the epoch.
QString micros();
// Project ids: random version-4 UUID, lower case.
QString newProjectId();
// True for the 8-4-4-4-12 hexadecimal form; only such ids name project files.
bool isProjectId(const QString& id);
}  // namespace ids
