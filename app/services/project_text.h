// Project files read and changed as text: the readers that need only part of
// a file, and changes of single events that rewrite only the bytes they touch.
#pragma once

#include "models/json.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace simdjson::dom {
class parser;
}

namespace projecttext {

// The bytes of a stored project file; nullopt when id names no project file
// or the file cannot be read (never raises).
std::optional<QByteArray> readProjectFile(const QString& id);
// The same into buf, with room after the bytes for the fast parser to read
// past their end (no copy then); false for readProjectFile's nullopt.
bool readProjectFile(const QString& id, QByteArray& buf);
// The whole file at path into buf so; buf keeps its room for the next file.
bool readPadded(const QString& path, QByteArray& buf);

// ---- the project's own values

// The values under keys at the top of the project that bytes decode to, as
// its whole document holds them (a key given twice: its last value); keys
// the file lacks are missing. The events are never built. nullopt when the
// bytes do not decode to an object. parser's room is kept for the next file.
std::optional<Json> ownValues(const QByteArray& bytes, std::initializer_list<const char*> keys,
                              simdjson::dom::parser& parser);

// ---- reminders

// What the reminder rows need of a project file: its "id", its "name" and
// those events that hold a "reminders" or "reminder" key, each whole, in
// their order. The rows it gives are those of the whole document; nullopt
// when the bytes do not decode to an object.
std::optional<Json> reminderView(const QByteArray& bytes);
// Appends one row per reminder of project whose "at" parses (see
// StorageService::loadAllReminders). Wrong kinds skip that project or event.
// The rows take the events out of project.
void appendReminderRows(Json project, std::vector<Json>& rows);

// ---- changes of single events

// One change of a project's list of events.
struct EventChange {
    enum class Kind {
        Append,       // add appended at the end
        ChangeFirst,  // run change on the first event whose "id" is eventId
        RemoveAll,    // remove every event whose "id" is eventId
    };
    Kind kind = Kind::ChangeFirst;
    std::string eventId;
    Json appended;
    std::function<void(Json& stored)> change;
};

struct Changed {
    QByteArray bytes;          // the new file
    bool found = false;        // some event had the id (Append: always)
    std::vector<Json> removed; // RemoveAll: the events taken out, in order
};

// The file that decoding bytes, making the change, setting the project's
// "updatedAt" to now and encoding would give, made by rewriting only the
// bytes that change. nullopt when that cannot be known without decoding the
// whole file: bytes not exactly in json::encode's form, a project "id" other
// than projectId, no "events" list, no "updatedAt". Exceptions of change
// reach the caller.
std::optional<Changed> spliceEventChange(const QByteArray& bytes, const QString& projectId, const EventChange& change,
                                         const std::string& now);

// A change of the project's own values, its events left as they are: the
// file that decoding bytes, making the change and encoding would give, with
// the text of the events kept as it is. nullopt as for spliceEventChange
// (but "updatedAt" need not be there), and when change touches "events".
std::optional<QByteArray> spliceProjectChange(const QByteArray& bytes, const QString& projectId,
                                              const std::function<void(Json& project)>& change);

}  // namespace projecttext
