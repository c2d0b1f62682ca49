/*
 * Converts the items of an event between their stored JSON objects and typed records. Reading
 * checks that the value is an object, then takes its fields by key: a missing or null one gets its
 * default, one of the wrong kind throws TypeError. Writing builds a new object from the record's
 * fields alone, so keys the record doesn't know are lost on a round trip, and a text that was
 * missing comes back as "".
 */
#include "models/items.h"

namespace {
using json::text;
void put(Json& j, const char* key, const QString& value) { j[key] = value.toStdString(); }
// Needed because the json readers treat a non-object as having no keys: without this check a stray
// number or string in a list would become an item with empty fields.
void requireObject(const Json& map) {
    if (!map.is_object()) throw TypeError("an item is not an object");
}
}  // namespace

Photo Photo::fromJson(const Json& m) {
    requireObject(m);
    // Values are matched to the members by position, in the order items.h declares them. All are
    // QStrings, so a swapped pair would still compile.
    return {text(m, "id"), text(m, "path"), text(m, "comment"), text(m, "takenAt"), text(m, "registeredAt")};
}
Json Photo::toJson() const {
    Json j = Json::object();
    // Json keeps insertion order, so the order of these calls is the order of the keys in the
    // stored text.
    put(j, "id", id), put(j, "path", path), put(j, "comment", comment), put(j, "takenAt", takenAt);
    put(j, "registeredAt", registeredAt);
    return j;
}

Video Video::fromJson(const Json& m) {
    requireObject(m);
    return {text(m, "id"),      text(m, "path"),        text(m, "name"),        text(m, "duration"),
            text(m, "comment"), text(m, "description"), text(m, "registeredAt")};
}
Json Video::toJson() const {
    Json j = Json::object();
    put(j, "id", id), put(j, "path", path), put(j, "name", name), put(j, "duration", duration);
    put(j, "comment", comment), put(j, "description", description), put(j, "registeredAt", registeredAt);
    return j;
}

Audio Audio::fromJson(const Json& m) {
    requireObject(m);
    return {text(m, "id"),       text(m, "path"),    text(m, "name"),
            text(m, "duration"), text(m, "comment"), text(m, "registeredAt")};
}
Json Audio::toJson() const {
    Json j = Json::object();
    put(j, "id", id), put(j, "path", path), put(j, "name", name), put(j, "duration", duration);
    put(j, "comment", comment), put(j, "registeredAt", registeredAt);
    return j;
}

Document Document::fromJson(const Json& m) {
    requireObject(m);
    return {text(m, "id"),        text(m, "path"),    text(m, "name"),
            text(m, "extension"), text(m, "comment"), text(m, "registeredAt")};
}
Json Document::toJson() const {
    Json j = Json::object();
    put(j, "id", id), put(j, "path", path), put(j, "name", name), put(j, "extension", extension);
    put(j, "comment", comment), put(j, "registeredAt", registeredAt);
    return j;
}

Note Note::fromJson(const Json& m) {
    requireObject(m);
    // Qualified, because inside Note the member named text hides the using-declaration above.
    return {json::text(m, "id"), json::text(m, "text"), json::text(m, "createdAt")};
}
Json Note::toJson() const {
    Json j = Json::object();
    put(j, "id", id), put(j, "text", text), put(j, "createdAt", createdAt);
    return j;
}

ConversationMessage ConversationMessage::fromJson(const Json& m) {
    requireObject(m);
    return {text(m, "sender"), text(m, "content"), text(m, "dateTime"), json::boolean(m, "isMe")};
}
Json ConversationMessage::toJson() const {
    Json j = Json::object();
    put(j, "sender", sender), put(j, "content", content), put(j, "dateTime", dateTime);
    j["isMe"] = isMe;
    return j;
}

Conversation Conversation::fromJson(const Json& m) {
    requireObject(m);
    Conversation c;
    c.id = text(m, "id");
    c.name = text(m, "name");
    c.contact = text(m, "contact");
    // The default replaces only a missing or null source; a stored "" or an unknown word is kept
    // as it is.
    c.source = json::optText(m, "source").value_or(QStringLiteral("other"));
    c.importedAt = text(m, "importedAt");
    c.firstMessageAt = text(m, "firstMessageAt");
    c.lastMessageAt = text(m, "lastMessageAt");
    // Taken as stored and not compared with the list: a count of 5 beside 3 messages stays 5, and
    // toJson() writes 5 again.
    c.messageCount = json::integer(m, "messageCount");
    const Json list = json::list(m, "messages");
    c.messages.reserve(list.size());
    for (const auto& e : list) {
        // One bad message fails the whole conversation; checking here gives the error a text that
        // names a message, where fromJson would say "an item".
        if (!e.is_object()) throw TypeError("a message is not an object");
        c.messages.push_back(ConversationMessage::fromJson(e));
    }
    return c;
}
Json Conversation::toJson() const {
    Json j = Json::object();
    put(j, "id", id), put(j, "name", name), put(j, "contact", contact), put(j, "source", source);
    put(j, "importedAt", importedAt), put(j, "firstMessageAt", firstMessageAt);
    put(j, "lastMessageAt", lastMessageAt);
    j["messageCount"] = messageCount;
    Json list = Json::array();
    for (const auto& msg : messages) list.push_back(msg.toJson());
    // Written even when empty, as []; the move saves copying a long chat.
    j["messages"] = std::move(list);
    return j;
}
