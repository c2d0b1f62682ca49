// Typed forms of the things an event holds. Screens build a new record when an
// item changes and put its toJson() back into the event's list.
#pragma once

#include "models/json.h"

#include <QString>

#include <vector>

struct Photo {
    QString id, path, comment, takenAt, registeredAt;
    static Photo fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const Photo&) const = default;
};

struct Video {
    QString id, path, name, duration, comment, description, registeredAt;
    static Video fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const Video&) const = default;
};

struct Audio {
    QString id, path, name, duration, comment, registeredAt;
    static Audio fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const Audio&) const = default;
};

struct Document {
    QString id, path, name, extension, comment, registeredAt;
    static Document fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const Document&) const = default;
};

// A quick note.
struct Note {
    QString id, text, createdAt;
    static Note fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const Note&) const = default;
};

struct ConversationMessage {
    QString sender, content, dateTime;
    bool isMe = false;
    static ConversationMessage fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const ConversationMessage&) const = default;
};

struct Conversation {
    QString id, name, contact;
    QString source = QStringLiteral("other");  // "whatsapp", "sms" or "other"
    QString importedAt, firstMessageAt, lastMessageAt;
    qint64 messageCount = 0;
    std::vector<ConversationMessage> messages;
    static Conversation fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const Conversation&) const = default;
};
