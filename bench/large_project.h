// The large project the benchmarks share: 5,000 events and 200,000 chat
// messages in 100 conversations.
#pragma once

#include "models/event.h"
#include "models/items.h"
#include "services/storage_service.h"

#include <QString>

namespace {

constexpr int kEvents = 5000;
constexpr int kMessages = 200000;
// Should divide both counts above: 5000 / 100 puts a chat on every 50th event, and 200000 / 100
// gives each chat 2000 messages. A remainder would make the totals differ from the constants.
constexpr int kChatEvents = 100;  // events holding one conversation each

// Fills the events through the model classes' own toJson. Apart from the id the content is fixed,
// so runs can be compared.
Project bigProject(const QString& id) {
    Project p = Json::object();
    p["id"] = id.toStdString();
    p["name"] = "Big project";
    p["description"] = "Benchmark";
    p["createdAt"] = "2020-01-01T00:00:00.000";
    p["updatedAt"] = "2020-01-01T00:00:00.000";
    Json events = Json::array();
    const int perChat = kMessages / kChatEvents;
    for (int i = 0; i < kEvents; ++i) {
        // Child ids append digits to the event's 13-digit id, which keeps them distinct: event 50
        // is 1600000000050, its photos end in 0 and 1, its conversation in 7 and its note in 9.
        const QString eid = QString::number(1600000000000LL + i);
        Event::Optional o;
        o.mainNote = QStringLiteral("Main note of event %1 with some words in it").arg(i);
        for (int k = 0; k < 2; ++k)
            o.photos.push_back(Photo{eid + QString::number(k), "/vault/media/photos/" + eid + "_" + QString::number(k) + ".jpg",
                                     "A caption", "2024-01-01T10:00:00.000", "2024-01-01T10:00:00.000"}
                                   .toJson());
        o.quickNotes.push_back(Note{eid + "9", "quick note", "2024-01-01T10:00:00.000"}.toJson());
        if (i % (kEvents / kChatEvents) == 0) {
            Conversation c;
            c.id = eid + "7";
            c.name = "Chat";
            c.contact = "Ana";
            c.source = "whatsapp";
            c.messageCount = perChat;
            for (int m = 0; m < perChat; ++m)
                c.messages.push_back({m % 2 ? "Ana" : "Me", QStringLiteral("Message number %1, hola qué tal").arg(m),
                                      "01/01/2024 10:00", m % 2 == 0});
            o.conversations.push_back(c.toJson());
        }
        Json e = Event(eid, QStringLiteral("Event %1").arg(i), "Description", "2024-01-01T10:00:00.000",
                       "2024-01-01T10:00:00.000", "2024-01-01T10:00:00.000", std::move(o))
                     .toJson();
        // Gives 100 reminders, on events 0, 50, 100 and so on. The 50 is written out and does not
        // follow kEvents or kChatEvents when they change.
        if (i % 50 == 0)
            e["reminders"] = Json::array({Json{{"id", "1"}, {"at", "2030-01-01T10:00:00.000"}, {"note", ""},
                                               {"notificationId", i}, {"createdAt", "2024-01-01T10:00:00.000"}}});
        events.push_back(std::move(e));
    }
    p["events"] = std::move(events);
    return p;
}

}  // namespace
