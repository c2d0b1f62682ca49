// An event of a project's timeline. Its item lists hold the items' JSON
// objects as stored; the item classes (models/items.h) give them a typed form.
#pragma once

#include "models/json.h"

#include <QString>

#include <vector>

// The optional fields of an event, with their defaults.
struct EventOptional {
    Json photos = Json::array();
    Json documents = Json::array();
    Json audios = Json::array();
    QString mainNote;
    Json quickNotes = Json::array();
    Json videos = Json::array();
    bool pinned = false;
    Json conversations = Json::array();
    std::vector<Json> reminders;
};

class Event {
public:
    using Optional = EventOptional;

    Event(QString id, QString title, QString description, QString eventDate, QString registeredAt,
          QString updatedAt, Optional optional = {});

    static Event fromJson(const Json& map);
    // The 14 keys of an event object, without reminders: storage carries those over.
    Json toJson() const;
    static std::vector<Json> remindersFromJson(const Json& map);
    // visit(event, its reminder records) for each event of a project
    // document, in order, while it answers true. Values of the wrong kind
    // skip that project or event. J: Json or const Json.
    template <typename J, typename F>
    static void eachWithReminders(J& project, F&& visit);

    // Entered more than a day (86,400 s) after it happened.
    bool addedLate() const;

    QString id, title, description, eventDate, registeredAt, updatedAt;
    Json photos, documents, audios;
    QString mainNote;
    Json quickNotes, videos;
    bool pinned = false;
    Json conversations;

    // Read-only: code that adds reminders works on a copy.
    const std::vector<Json>& reminders() const { return reminders_; }

private:
    std::vector<Json> reminders_;
};

template <typename J, typename F>
void Event::eachWithReminders(J& project, F&& visit) {
    if (!project.is_object()) return;
    auto events = project.find("events");
    if (events == project.end() || !events->is_array()) return;
    for (auto& e : *events) {
        if (!e.is_object()) continue;
        std::vector<Json> records;
        try {
            records = remindersFromJson(e);
        } catch (const TypeError&) {
            continue;  // a "reminders" of the wrong kind holds no reminder
        }
        if (!visit(e, records)) return;
    }
}
