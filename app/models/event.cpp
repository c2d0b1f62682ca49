/*
 * Converts events between stored JSON and Event objects and tells whether one was entered late.
 * fromJson() accepts older layouts, filling missing dates from "createdAt" and gathering reminders
 * through remindersFromJson(). toJson() writes the current keys only: neither "createdAt" nor
 * reminders are among them.
 */
#include "models/event.h"

#include "models/timestamps.h"

Event::Event(QString id_, QString title_, QString description_, QString eventDate_, QString registeredAt_,
             QString updatedAt_, Optional o)
    : id(std::move(id_)), title(std::move(title_)), description(std::move(description_)),
      eventDate(std::move(eventDate_)), registeredAt(std::move(registeredAt_)), updatedAt(std::move(updatedAt_)),
      photos(std::move(o.photos)), documents(std::move(o.documents)), audios(std::move(o.audios)),
      mainNote(std::move(o.mainNote)), quickNotes(std::move(o.quickNotes)), videos(std::move(o.videos)),
      pinned(o.pinned), conversations(std::move(o.conversations)), reminders_(std::move(o.reminders)) {}

Event Event::fromJson(const Json& map) {
    if (!map.is_object()) throw TypeError("an event is not an object");
    Optional o;
    o.photos = json::list(map, "photos");
    o.documents = json::list(map, "documents");
    o.audios = json::list(map, "audios");
    o.mainNote = json::text(map, "mainNote");
    o.quickNotes = json::list(map, "quickNotes");
    o.videos = json::list(map, "videos");
    o.pinned = json::boolean(map, "pinned");
    o.conversations = json::list(map, "conversations");
    o.reminders = remindersFromJson(map);
    // Older events carry only "createdAt"; it is read only where a newer key is missing.
    const auto orCreatedAt = [&](const char* key) {
        // Each key falls back by itself. An event with only "createdAt" gets that text for both
        // dates, so addedLate() is false for it; with none of the three keys both dates are empty.
        if (auto v = json::optText(map, key)) return *v;
        return json::optText(map, "createdAt").value_or(QString());
    };
    const QString eventDate = orCreatedAt("eventDate");
    const QString registeredAt = orCreatedAt("registeredAt");
    return Event(json::text(map, "id"), json::text(map, "title"), json::text(map, "description"), eventDate,
                 registeredAt, json::text(map, "updatedAt"), std::move(o));
}

Json Event::toJson() const {
    Json j = Json::object();
    j["id"] = id.toStdString();
    j["title"] = title.toStdString();
    j["description"] = description.toStdString();
    j["eventDate"] = eventDate.toStdString();
    j["registeredAt"] = registeredAt.toStdString();
    j["updatedAt"] = updatedAt.toStdString();
    j["photos"] = photos;
    j["documents"] = documents;
    j["audios"] = audios;
    j["mainNote"] = mainNote.toStdString();
    j["quickNotes"] = quickNotes;
    j["videos"] = videos;
    j["pinned"] = pinned;
    j["conversations"] = conversations;
    return j;
}

std::vector<Json> Event::remindersFromJson(const Json& map) {
    std::vector<Json> out;
    if (!map.is_object()) return out;
    const Json list = json::list(map, "reminders");
    // Entries that are not objects are dropped silently rather than failing the whole event.
    for (const auto& r : list)
        if (r.is_object()) out.push_back(r);
    auto legacy = map.find("reminder");
    if (legacy != map.end() && legacy->is_object()) {
        Json r = Json::object();
        // Set before the copy so that the old reminder's own "id" wins: one with id "7" keeps "7",
        // one without becomes "legacy".
        r["id"] = "legacy";
        for (auto it = legacy->begin(); it != legacy->end(); ++it) r[it.key()] = it.value();
        out.push_back(std::move(r));
    }
    return out;
}

bool Event::addedLate() const {
    const auto happened = timestamps::parse(eventDate);
    const auto entered = timestamps::parse(registeredAt);
    // A date that is empty or cannot be parsed counts as not late.
    if (!happened || !entered) return false;
    // Strictly more than 24 hours, in microseconds: entered exactly one day after the event is
    // false, one minute later is true. Entered before the event, the difference is negative and
    // the result false. The LL keeps the product, 86,400,000,000, out of 32-bit arithmetic.
    return entered->microsSinceEpoch() - happened->microsSinceEpoch() > 86'400LL * 1'000'000;
}
