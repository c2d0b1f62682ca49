/*
 * Turns stored events into the rows, filters, labels, counts and day lists that a timeline and a
 * calendar show. readEvents makes shared, unchangeable events from a project, reading field by
 * field where the strict way raises. buildUnsorted spreads each event into rows for itself, its
 * media and its notes, sortItems orders them, and filteredItems answers with positions in that
 * list, which hold until it is sorted or rebuilt. Dates go through a DateReader that remembers day
 * offsets, with readDate as the general way. Type texts such as "photo" tie the rows, the kind
 * table and the filters together.
 */
#include "services/timeline.h"

#include "models/timestamps.h"
#include "services/settings_controllers.h"
#include "services/translations.h"

#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <optional>

namespace timeline {

namespace {

// The fallback's type fixes the result type, so what the read returns is converted to it.
// Exceptions derived from std::exception become the fallback; others pass through.
template <typename V, typename F>
V orDefault(F read, V fallback) {
    try {
        return read();
    } catch (const std::exception&) {
        return fallback;
    }
}

// A text field of an item object; absent when missing, null, of another kind,
// or when the item itself is not an object.
std::optional<QString> field(const Json& item, const char* key) {
    if (!item.is_object()) return std::nullopt;
    auto it = item.find(key);
    if (it == item.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string&>());
}

QString fieldOrEmpty(const Json& item, const char* key) { return field(item, key).value_or(QString()); }

// Tells whether a date text names its own zone, by a closing Z or by a sign after the time
// separator. In "2024-03-01 10:00-03:00" the separator is at 10 and the minus at 16, so the answer
// is yes; "2024-03-01" has no separator and gives no.
bool hasZoneDesignator(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    const QChar last = t.back();
    if (last == QLatin1Char('Z') || last == QLatin1Char('z')) return true;
    // A sign after the time separator; the date's own hyphens come before it.
    int sep = t.indexOf(QLatin1Char('T'));
    if (sep < 0) sep = t.indexOf(QLatin1Char(' '));
    if (sep < 0) return false;
    // indexOf gives -1 for a sign that is absent, which is not greater than sep.
    return t.indexOf(QLatin1Char('+'), sep) > sep || t.indexOf(QLatin1Char('-'), sep) > sep;
}

int listSize(const Json& list) { return list.is_array() ? static_cast<int>(list.size()) : 0; }

}  // namespace

// Each field is read under its own guard, so one bad value costs that field and not the event. A
// project with a damaged entry can thus still be shown.
Event readEventLeniently(const Json& map) {
    EventOptional o;
    o.photos = orDefault([&] { return json::list(map, "photos"); }, Json::array());
    o.documents = orDefault([&] { return json::list(map, "documents"); }, Json::array());
    o.audios = orDefault([&] { return json::list(map, "audios"); }, Json::array());
    o.mainNote = orDefault([&] { return json::text(map, "mainNote"); }, QString());
    o.quickNotes = orDefault([&] { return json::list(map, "quickNotes"); }, Json::array());
    o.videos = orDefault([&] { return json::list(map, "videos"); }, Json::array());
    o.pinned = orDefault([&] { return json::boolean(map, "pinned"); }, false);
    o.conversations = orDefault([&] { return json::list(map, "conversations"); }, Json::array());
    o.reminders = orDefault([&] { return Event::remindersFromJson(map); }, std::vector<Json>{});
    auto opt = [&](const char* key) {
        return orDefault([&] { return json::optText(map, key); }, std::optional<QString>{});
    };
    const auto createdAt = opt("createdAt");
    // Both dates fall back to createdAt and then to an empty text. With eventDate missing and
    // createdAt "2024-01-05T08:00:00", the event is placed on 5 January.
    const QString eventDate = opt("eventDate").value_or(createdAt.value_or(QString()));
    const QString registeredAt = opt("registeredAt").value_or(createdAt.value_or(QString()));
    auto text = [&](const char* key) { return orDefault([&] { return json::text(map, key); }, QString()); };
    return Event(text("id"), text("title"), text("description"), eventDate, registeredAt, text("updatedAt"),
                 std::move(o));
}

EventList readEvents(const Json& project) {
    EventList out;
    if (!project.is_object()) return out;
    auto it = project.find("events");
    if (it == project.end() || !it->is_array()) return out;
    out.reserve(it->size());
    for (const Json& e : *it) {
        // Entries that are no objects are left out, so positions in the result need not match
        // those in the stored list.
        if (!e.is_object()) continue;
        try {
            // Events are shared and const: the rows built from one can all point to it without a
            // copy.
            out.push_back(std::make_shared<const Event>(Event::fromJson(e)));
        } catch (const std::exception&) {
            out.push_back(std::make_shared<const Event>(readEventLeniently(e)));
        }
    }
    return out;
}

QDateTime readDate(const QString& text, qint64* micros) {
    if (text.isEmpty()) return {};
    const auto t = timestamps::parse(text);
    if (!t) return {};
    // Written only on success. On failure the caller's value stays, which buildUnsorted relies on
    // for events without a readable date.
    if (micros) *micros = t->microsSinceEpoch();
    // A text with a zone comes back in UTC, one without as the local time it names.
    return hasZoneDesignator(text) ? t->local.toUTC() : t->local;
}

namespace {
// Reads n plain ASCII digits, or gives -1 at the first other character. The caller makes sure that
// n characters are there.
int digits(const QChar* c, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const ushort u = c[i].unicode();
        if (u < '0' || u > '9') return -1;
        v = v * 10 + (u - '0');
    }
    return v;
}
}  // namespace

QDateTime DateReader::read(const QString& text, qint64* micros) {
    // The stored form, yyyy-MM-ddTHH:mm:ss with an optional fraction; anything
    // else goes the general way.
    const int n = text.size();
    const QChar* c = text.constData();
    // The length test comes first because it guards the fixed positions read after it.
    if (n >= 19 && c[4] == u'-' && c[7] == u'-' && c[10] == u'T' && c[13] == u':' && c[16] == u':') {
        const int year = digits(c, 4), month = digits(c + 5, 2), day = digits(c + 8, 2);
        const int hour = digits(c + 11, 2), minute = digits(c + 14, 2), second = digits(c + 17, 2);
        int fraction = 0, fractionDigits = 0;
        bool plain = year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0;
        if (plain && n > 19) {
            // After the seconds there may be nothing, or a point with at least one digit. A
            // closing Z or an offset is not plain and goes to readDate.
            plain = c[19] == u'.' && n > 20;
            // Digits after the sixth are checked but not used. A shorter fraction is padded with
            // zeros below: ".5" gives 5 with one digit and becomes 500000 microseconds.
            for (int i = 20; plain && i < n; ++i) {
                const ushort u = c[i].unicode();
                if (u < '0' || u > '9') plain = false;
                else if (fractionDigits < 6) fraction = fraction * 10 + (u - '0'), ++fractionDigits;
            }
        }
        // QDate refuses days that do not exist, such as 30 February, and the text then takes the
        // general way.
        const QDate date(year, month, day);
        if (plain && date.isValid() && hour < 24 && minute < 60 && second < 60) {
            while (fractionDigits < 6) fraction *= 10, ++fractionDigits;
            auto it = days_.find(date.toJulianDay());
            if (it == days_.end()) {
                // The local offset is looked up at the start and the end of a day, once per day
                // for this reader. If both agree, the offset serves all times of that day; if they
                // differ, as when summer time begins, the day is marked and its texts go to
                // readDate.
                const int start = QDateTime(date, QTime(0, 0)).offsetFromUtc();
                const int end = QDateTime(date, QTime(23, 59, 59)).offsetFromUtc();
                it = days_.insert(date.toJulianDay(), Day{start == end, start});
            }
            if (it->uniform) {
                const QDateTime dt(date, QTime(hour, minute, second, fraction / 1000), Qt::OffsetFromUTC, it->offset);
                // QTime holds milliseconds, so the rest is added here: a fraction of 123456 puts
                // 123 into the time and 456 into the moment.
                if (micros) *micros = dt.toMSecsSinceEpoch() * 1000 + fraction % 1000;
                return dt;
            }
        }
    }
    return readDate(text, micros);
}

std::vector<TimelineItem> buildUnsorted(const EventList& events, const QString& languageCode) {
    std::vector<TimelineItem> items;
    // The rows are counted first so that the vector is allocated once. This count follows the same
    // rules as the loops below and should change with them.
    size_t total = 0;
    for (const auto& e : events)
        total += 1 + listSize(e->photos) + listSize(e->documents) + listSize(e->audios) + listSize(e->videos) +
                 (e->mainNote.isEmpty() ? 0 : 1) + listSize(e->quickNotes);
    items.reserve(total);

    const std::string lang = (languageCode.isEmpty() ? languageController().locale() : languageCode).toStdString();
    const QString photoWord = T::get("photo", lang), docWord = T::get("doc", lang), audioWord = T::get("audio", lang),
                  videoWord = T::get("video", lang);
    const QString untitled = QStringLiteral("(") + T::get("eventTitle", lang) + QStringLiteral(")");
    const QString space = QStringLiteral(" ");

    // Shared type texts: one allocation for all rows of a kind.
    const QString kEvent = QStringLiteral("event"), kPhoto = QStringLiteral("photo"), kDocument = QStringLiteral("document"),
                  kAudio = QStringLiteral("audio"), kVideo = QStringLiteral("video"), kNote = QStringLiteral("note");
    DateReader dates;
    for (const auto& e : events) {
        // The lowest value stands for no moment; it remains when the event's date is missing or
        // unreadable.
        qint64 eventMoment = std::numeric_limits<qint64>::min();
        const QDateTime eventDate = dates.read(e->eventDate, &eventMoment);
        auto add = [&](const QString& type, QString title, QString search, QDateTime date, qint64 moment) {
            TimelineItem item;
            item.type = type;
            // Compares addresses, not texts: the row is pinned only when kEvent itself was passed.
            // Photos and notes of a pinned event are therefore not pinned, and a copy of the text
            // passed as type would not be either.
            item.isPinned = &type == &kEvent && e->pinned;
            item.title = std::move(title);
            item.searchText = std::move(search);
            if (date.isValid()) {
                item.date = std::move(date);
                item.moment = moment;
            }
            item.event = e;
            items.push_back(std::move(item));
        };
        // An item's own date when it reads as one, else its event's.
        auto dated = [&](const Json& object, const char* key, auto&& then) {
            qint64 m = 0;
            QDateTime d;
            if (auto text = field(object, key)) d = dates.read(*text, &m);
            if (d.isValid()) then(d, m);
            else then(eventDate, eventMoment);
        };

        // The search text is built from the real title and not from the placeholder, so a search
        // for the placeholder's word does not find every untitled event. It is lowered once here,
        // and filteredItems then lowers just the query.
        add(kEvent, e->title.isEmpty() ? untitled : e->title, (e->title + space + e->description).toLower(),
            eventDate, eventMoment);
        if (e->photos.is_array())
            for (const Json& p : e->photos) {
                const QString comment = fieldOrEmpty(p, "comment");
                dated(p, "registeredAt", [&](const QDateTime& d, qint64 m) {
                    add(kPhoto, comment.isEmpty() ? photoWord : comment, comment.toLower(), d, m);
                });
            }
        if (e->documents.is_array())
            for (const Json& doc : e->documents) {
                // Kept optional, since value_or replaces an absent name but not an empty one.
                const auto name = field(doc, "name");
                dated(doc, "registeredAt", [&](const QDateTime& d, qint64 m) {
                    add(kDocument, name.value_or(docWord),
                        (name.value_or(QString()) + space + fieldOrEmpty(doc, "comment")).toLower(), d, m);
                });
            }
        if (e->audios.is_array())
            for (const Json& a : e->audios) {
                const auto name = field(a, "name");
                dated(a, "registeredAt", [&](const QDateTime& d, qint64 m) {
                    add(kAudio, name.value_or(audioWord),
                        (name.value_or(QString()) + space + fieldOrEmpty(a, "comment")).toLower(), d, m);
                });
            }
        if (e->videos.is_array())
            for (const Json& v : e->videos) {
                const auto name = field(v, "name");
                dated(v, "registeredAt", [&](const QDateTime& d, qint64 m) {
                    add(kVideo, name.value_or(videoWord),
                        (name.value_or(QString()) + space + fieldOrEmpty(v, "comment") + space +
                         fieldOrEmpty(v, "description"))
                            .toLower(),
                        d, m);
                });
            }
        if (!e->mainNote.isEmpty()) {
            // The main note carries the event's last change; an unreadable one
            // falls back to the event's date like the items do.
            qint64 m = 0;
            QDateTime d = e->updatedAt.isEmpty() ? QDateTime() : dates.read(e->updatedAt, &m);
            // Date and moment are replaced together, as sorting uses the moment while display uses
            // the date.
            if (!d.isValid()) d = eventDate, m = eventMoment;
            add(kNote, e->mainNote, e->mainNote.toLower(), d, m);
        }
        if (e->quickNotes.is_array())
            for (const Json& n : e->quickNotes) {
                const QString text = fieldOrEmpty(n, "text");
                dated(n, "createdAt", [&](const QDateTime& d, qint64 m) { add(kNote, text, text.toLower(), d, m); });
            }
    }
    return items;
}

void sortItems(std::vector<TimelineItem>& items, bool newestFirst) {
    // Stable: rows of one moment (an album shot at once) keep the order they
    // were built in, in both directions, since a flip sorts the sorted rows.
    std::stable_sort(items.begin(), items.end(), [newestFirst](const TimelineItem& a, const TimelineItem& b) {
        // Pinned rows come first, then dated before undated ones, whichever direction is chosen;
        // newestFirst turns round just the order of the moments.
        const bool pa = a.pinned(), pb = b.pinned();
        if (pa != pb) return pa;
        const bool da = a.hasDate(), db = b.hasDate();
        if (da != db) return da;
        return newestFirst ? a.moment > b.moment : a.moment < b.moment;
    });
}

std::vector<TimelineItem> buildTimelineItems(const EventList& events, bool newestFirst, const QString& languageCode) {
    auto items = buildUnsorted(events, languageCode);
    sortItems(items, newestFirst);
    return items;
}

// Gives ascending positions in items, so the sort order carries over and no row is copied. The
// filter "all" lets every type through, and an empty query matches every row.
std::vector<int> filteredItems(const std::vector<TimelineItem>& items, const QString& filter, const QString& query) {
    std::vector<int> out;
    out.reserve(items.size());
    const bool all = filter == QLatin1String("all");
    const QString q = query.toLower();
    for (int i = 0, n = static_cast<int>(items.size()); i < n; ++i) {
        const TimelineItem& item = items[i];
        if (!all && item.type != filter) continue;
        if (!q.isEmpty() && !item.searchText.contains(q)) continue;
        out.push_back(i);
    }
    return out;
}

QString formatDate(const QDateTime& date, const QDateTime& now, const QString& languageCode) {
    if (!date.isValid()) return {};
    const std::string lang = languageCode.toStdString();
    // Counts calendar days, not spans of 24 hours: from 23:50 to 00:10 the next day is 1 and reads
    // as yesterday. A distance of 2 to 6 gives a weekday name, and from 7 on, where that name
    // would repeat, the full date is used.
    const qint64 n = date.date().daysTo(now.date());
    QString day;
    if (n == 0) {
        day = T::get("today", lang);
    } else if (n == 1) {
        day = T::get("yesterday", lang);
    } else if (n >= 7) {
        day = date.toString(QStringLiteral("dd/MM/")) + QString::number(date.date().year());
    } else {
        day = QLocale(languageCode).dayName(date.date().dayOfWeek(), QLocale::ShortFormat);
        if (!day.isEmpty()) day[0] = day[0].toUpper();
    }
    return day + QLatin1Char(' ') + date.toString(QStringLiteral("HH:mm"));
}

QString formatDate(const QDateTime& date) {
    return formatDate(date, QDateTime::currentDateTime(), languageController().locale());
}

bool hasPendingReminder(const Event& event, qint64 nowMicros) {
    // Reminders without a readable time are passed over, and one due exactly now no longer counts
    // as pending. With the moment passed in, a caller can test many events against the same
    // instant.
    for (const Json& r : event.reminders()) {
        const auto at = field(r, "at");
        if (!at) continue;
        const auto t = timestamps::parse(*at);
        if (t && t->microsSinceEpoch() > nowMicros) return true;
    }
    return false;
}

bool hasPendingReminder(const Event& event) { return hasPendingReminder(event, timestamps::nowMicros()); }

EventCounters eventCounters(const Event& event) {
    EventCounters c;
    c.photos = listSize(event.photos);
    c.videos = listSize(event.videos);
    c.audios = listSize(event.audios);
    c.documents = listSize(event.documents);
    // The main note counts as one more note, matching the rows of buildUnsorted: three quick notes
    // and a main note give 4.
    c.notes = listSize(event.quickNotes) + (event.mainNote.isEmpty() ? 0 : 1);
    return c;
}

namespace {
struct Kind {
    const char* type;
    const char* labelKey;
    const char* icon;
    quint32 color;
};
// The type texts must equal those given to rows in buildUnsorted; a type missing here gets an
// empty label, the circle icon and the default colour from the functions below.
const Kind kKinds[] = {
    {"event", "event", "calendar", 0xFFC9A84C}, {"photo", "photo", "photo", 0xFF9C27B0},
    {"document", "doc", "document", 0xFFF44336}, {"audio", "audio", "audio", 0xFFFF9800},
    {"video", "video", "video", 0xFF009688},     {"note", "note", "note", 0xFFFFA000},
};
const Kind* kindOf(const QString& type) {
    for (const Kind& k : kKinds)
        if (type == QLatin1String(k.type)) return &k;
    return nullptr;
}
}  // namespace

QString labelKey(const QString& type) {
    const Kind* k = kindOf(type);
    return k ? QString::fromLatin1(k->labelKey) : QString();
}
QString label(const QString& type) {
    const Kind* k = kindOf(type);
    return k ? T::get(k->labelKey) : QString();
}
QString iconName(const QString& type) {
    const Kind* k = kindOf(type);
    return k ? QString::fromLatin1(k->icon) : QStringLiteral("circle");
}
quint32 color(const QString& type) {
    const Kind* k = kindOf(type);
    return k ? k->color : 0xFF9E9E9E;
}

// The first field is what filteredItems compares, so apart from "all" it must be a row type:
// "photo" and not "photos", which is just the label key.
const std::vector<FilterDefinition>& filters() {
    static const std::vector<FilterDefinition> list = {
        {"all", "allItems", "list"},       {"event", "events", "calendar"}, {"photo", "photos", "photo"},
        {"video", "videos", "video"},      {"document", "documents", "document"},
        {"audio", "audios", "audio"},      {"note", "notes", "note"},
    };
    return list;
}

const EventList& DayIndex::eventsOn(const QDate& day) const {
    // One lasting empty list, so a day without events can also be answered by reference.
    static const EventList none;
    auto it = days.find(day);
    return it == days.end() ? none : it->second;
}

DayIndex eventsByDay(const EventList& events) {
    DayIndex index;
    DateReader dates;
    for (const auto& e : events) {
        const QDateTime d = dates.read(e->eventDate, nullptr);
        // Events without a readable date belong to no day and are left out. Those of one day keep
        // the order of the given list.
        if (!d.isValid()) continue;
        index.days[d.date()].push_back(e);
    }
    return index;
}

QString formatTime(const QString& text) {
    const QDateTime d = readDate(text);
    // An unreadable text gives an empty one, so nothing is shown in place of a wrong time.
    return d.isValid() ? d.toString(QStringLiteral("HH:mm")) : QString();
}

}  // namespace timeline
