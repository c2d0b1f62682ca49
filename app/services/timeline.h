// The rows of a project's timeline and what is computed on them: building,
// ordering (pinned events first), filtering, searching, date labels, marks
// and counters. Pure computation on loaded events; no storage access.
#pragma once

#include "models/event.h"
#include "models/json.h"

#include <QDateTime>
#include <QHash>
#include <QtGlobal>
#include <QString>

#include <limits>
#include <map>
#include <memory>
#include <vector>

// One row of the timeline. Rows share their event: a project of 10,000
// events has many more rows than events.
struct TimelineItem {
    QString type;        // "event", "photo", "document", "audio", "video" or "note"
    QString title;
    QString searchText;  // lower case
    QDateTime date;      // invalid when no readable date exists
    qint64 moment = std::numeric_limits<qint64>::min();  // microseconds since the epoch, for ordering
    std::shared_ptr<const Event> event;
    bool isPinned = false;  // an event row whose event is pinned

    bool hasDate() const { return date.isValid(); }
    bool pinned() const { return isPinned; }
};

using EventList = std::vector<std::shared_ptr<const Event>>;

struct EventCounters {
    int photos = 0, videos = 0, audios = 0, documents = 0, notes = 0;
    bool empty() const { return photos + videos + audios + documents + notes == 0; }
};

namespace timeline {

// The events of a project in file order. An element that is not an object is
// skipped; one with a value of the wrong kind keeps every field that can be
// read, so one odd entry never stops a project from opening.
EventList readEvents(const Json& project);
Event readEventLeniently(const Json& map);

// A stored time text as a moment: local texts keep their local fields, texts
// with a zone designator keep the fields of UTC. Invalid when unreadable.
QDateTime readDate(const QString& text, qint64* micros = nullptr);

// readDate for many texts: remembers each day's offset from UTC, since asking
// the system for local time is slow. The dates it answers carry that offset.
class DateReader {
public:
    QDateTime read(const QString& text, qint64* micros);

private:
    struct Day {
        bool uniform;
        int offset;
    };
    QHash<qint64, Day> days_;
};

// The rows of the events, in build order (not sorted). Fall-back titles are
// in languageCode (empty: the current language); workers pass the code they
// were given rather than reading the controller.
std::vector<TimelineItem> buildUnsorted(const EventList& events, const QString& languageCode = {});
// Pinned event rows first, then by date in the asked direction; rows without
// a readable date go last. Ties keep their order.
void sortItems(std::vector<TimelineItem>& items, bool newestFirst);
std::vector<TimelineItem> buildTimelineItems(const EventList& events, bool newestFirst,
                                             const QString& languageCode = {});

// Indexes into items of the rows that pass the filter key ("all" or a row
// type) and contain the lower-cased query (not trimmed) in their search text.
std::vector<int> filteredItems(const std::vector<TimelineItem>& items, const QString& filter, const QString& query);

// "today"/"yesterday" texts, the capitalised short weekday, or dd/MM/yyyy,
// then " HH:mm". Days are counted on the calendar, so a night with a clock
// change is still one day.
QString formatDate(const QDateTime& date, const QDateTime& now, const QString& languageCode);
QString formatDate(const QDateTime& date);

bool hasPendingReminder(const Event& event, qint64 nowMicros);
bool hasPendingReminder(const Event& event);
EventCounters eventCounters(const Event& event);

// The kind table: label key's text, icon name (ui::icon) and colour.
QString labelKey(const QString& type);
QString label(const QString& type);
QString iconName(const QString& type);
quint32 color(const QString& type);  // 0xAARRGGBB

struct FilterDefinition {
    const char* key;
    const char* labelKey;
    const char* icon;
};
const std::vector<FilterDefinition>& filters();

// Events by local day (year, month, day of their stored time), file order
// kept; events without a readable date are on no day.
struct DayIndex {
    std::map<QDate, EventList> days;
    const EventList& eventsOn(const QDate& day) const;
};
DayIndex eventsByDay(const EventList& events);
// HH:mm of a stored time text, or "" when it is not one.
QString formatTime(const QString& text);

}  // namespace timeline
