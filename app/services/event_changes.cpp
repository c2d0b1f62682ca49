/*
 * Changes one event inside a stored project and saves the project, mostly by handing a small edit
 * of the event's JSON to changeBlocking(). That function finds the event by id, runs the edit on
 * it, stamps the time and writes the file. The coroutines copy what the edit needs into a callback
 * and pass the whole read, change and write as one job to StorageService::_synchronized;
 * loadItems() only reads and goes through async::run instead. Since the edit is applied to what is
 * stored at that moment, keys it doesn't touch keep their stored values.
 */
#include "services/event_changes.h"

#include "models/timestamps.h"
#include "services/async.h"
#include "services/project_text.h"
#include "services/storage_service.h"

#include <set>
#include <stdexcept>

namespace eventchanges {

namespace {

// The type is tested before get_ref, which throws on a mismatch. An entry with a missing or
// non-string id matches nothing: {"id": 7} is not "7".
bool idIs(const Json& object, const std::string& id) {
    if (!object.is_object()) return false;
    auto it = object.find("id");
    return it != object.end() && it->is_string() && it->get_ref<const std::string&>() == id;
}

// The stored list under key, made a list when it is missing or null.
Json& listIn(Json& event, const std::string& key) {
    // operator[] puts a null under a missing key, so the one test below covers missing and null,
    // and also replaces a value of any other type with an empty list.
    Json& list = event[key];
    if (!list.is_array()) list = Json::array();
    return list;
}

}  // namespace

// Answers false, with nothing written, when the project or the event is not found. An exception
// thrown by change on the whole-project path leaves before saveProject, so the file stays as it
// was; editItem() relies on an exception to call off a save.
bool changeBlocking(const QString& projectId, const QString& eventId, const std::function<void(Json&)>& change) {
    // On the stored text where that gives the same file; whole otherwise.
    const std::string stamp = timestamps::nowText().toStdString();
    projecttext::EventChange edit;
    edit.eventId = eventId.toStdString();
    edit.change = [&](Json& stored) {
        change(stored);
        stored["updatedAt"] = stamp;
    };
    if (const auto bytes = projecttext::readProjectFile(projectId)) {
        // An empty result falls through to the whole-project path below. A result with found unset
        // is final: the event is not searched for again.
        if (const auto done = projecttext::spliceEventChange(*bytes, projectId, edit, stamp)) {
            if (!done->found) return false;
            StorageService::Blocking::writeAtomic(StorageService::Blocking::projectFile(projectId), done->bytes);
            return true;
        }
    }
    auto project = StorageService::Blocking::loadProject(projectId);
    if (!project) return false;
    auto events = project->find("events");
    if (events == project->end() || !events->is_array()) return false;
    const std::string id = eventId.toStdString();
    for (Json& stored : *events) {
        if (!stored.is_object()) continue;
        auto it = stored.find("id");
        if (it == stored.end() || !it->is_string() || it->get_ref<const std::string&>() != id) continue;
        change(stored);
        // One value for both stamps, so the event and its project carry the same time. Only the
        // first event with the id is changed, as the loop returns here.
        const std::string now = timestamps::nowText().toStdString();
        stored["updatedAt"] = now;
        (*project)["updatedAt"] = now;
        StorageService::Blocking::saveProject(*project);
        return true;
    }
    return false;
}

QCoro::Task<bool> change(QString projectId, QString eventId, std::function<void(Json& stored)> change) {
    // The job holds its own copies of the ids and the callback, so it depends on no reference to
    // the caller's arguments.
    auto job = [projectId, eventId, change] { return changeBlocking(projectId, eventId, change); };
    co_return co_await StorageService::_synchronized(std::move(job));
}

QCoro::Task<bool> setPinned(QString projectId, QString eventId, bool pinned) {
    std::function<void(Json&)> pin = [pinned](Json& e) { e["pinned"] = pinned; };
    co_return co_await change(projectId, eventId, std::move(pin));
}

QCoro::Task<bool> applyEdit(QString projectId, Event edited) {
    const std::string title = edited.title.toStdString(), description = edited.description.toStdString(),
                      date = edited.eventDate.toStdString();
    // Only these three fields of the edited event reach the file. Its lists and other fields are
    // ignored, so an older copy of the event can't overwrite items stored since it was loaded.
    std::function<void(Json&)> edit = [=](Json& e) {
        e["title"] = title;
        e["description"] = description;
        e["eventDate"] = date;
    };
    co_return co_await change(projectId, edited.id, std::move(edit));
}

// ---------------------------------------------------------------- media items

QCoro::Task<std::optional<std::vector<Json>>> loadItems(QString projectId, QString eventId, QString key) {
    // Read and picked out on a worker: a long list never crosses the UI thread whole.
    auto job = [projectId, eventId, key]() -> std::optional<std::vector<Json>> {
        auto project = StorageService::Blocking::loadProject(projectId);
        if (!project) return std::nullopt;
        auto events = project->find("events");
        if (events == project->end() || !events->is_array()) return std::nullopt;
        const std::string id = eventId.toStdString();
        for (Json& stored : *events) {
            if (!idIs(stored, id)) continue;
            // An event without a list under key gives an empty vector, while nullopt means that
            // the project or event wasn't found. Entries that aren't objects are skipped, so an
            // index here can differ from the stored one. Moving the items out is fine because this
            // loaded project is never saved.
            std::vector<Json> items;
            auto list = stored.find(key.toStdString());
            if (list != stored.end() && list->is_array())
                for (Json& item : *list)
                    if (item.is_object()) items.push_back(std::move(item));
            return items;
        }
        return std::nullopt;
    };
    co_return co_await async::run(std::move(job));
}

QCoro::Task<bool> appendItem(QString projectId, QString eventId, QString key, Json item) {
    const std::string k = key.toStdString();
    std::function<void(Json&)> append = [k, item](Json& e) { listIn(e, k).push_back(item); };
    co_return co_await change(projectId, eventId, std::move(append));
}

QCoro::Task<std::optional<Json>> editItem(QString projectId, QString eventId, QString key, Json shown, Json edited) {
    const std::string k = key.toStdString();
    const std::string itemId = shown.is_object() && shown.contains("id") && shown["id"].is_string()
                                   ? shown["id"].get<std::string>()
                                   : std::string();
    // Only keys that differ from what was shown are written. With shown {"id": "a", "x": 1, "y":
    // 2} and edited {"id": "a", "x": 1, "y": 3}, changes is {"y": 3}, and a stored "x" changed
    // meanwhile survives. A key absent from edited is not removed from the stored item.
    Json changes = Json::object();
    if (edited.is_object())
        for (auto it = edited.begin(); it != edited.end(); ++it)
            if (!shown.is_object() || !shown.contains(it.key()) || shown[it.key()] != it.value())
                changes[it.key()] = it.value();
    // The id finds the item and must stay as stored, even if edited carries another.
    changes.erase("id");
    auto job = [projectId, eventId, k, itemId, changes]() -> std::optional<Json> {
        // Only a stored item is edited: nothing is written when it is gone.
        std::optional<Json> after;
        const bool stored = changeBlocking(projectId, eventId, [&](Json& e) {
            for (Json& m : listIn(e, k)) {
                if (!idIs(m, itemId)) continue;
                for (auto it = changes.begin(); it != changes.end(); ++it) m[it.key()] = it.value();
                // Every item with the id gets the changes; the first one, as it stands after them,
                // is the answer.
                if (!after) after = m;
            }
            // Leaves changeBlocking() before its write, so neither a new time stamp nor the empty
            // list that listIn() may have added is saved. The catch below turns it into nullopt.
            if (!after) throw std::logic_error("no such item");
        });
        return stored ? after : std::nullopt;
    };
    try {
        co_return co_await StorageService::_synchronized(std::move(job));
    } catch (const std::logic_error&) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> removeItem(QString projectId, QString eventId, QString key, QString itemId) {
    const std::string k = key.toStdString(), id = itemId.toStdString();
    auto job = [projectId, eventId, k, id] {
        Json removed = Json::array();
        const bool stored = changeBlocking(projectId, eventId, [&](Json& e) {
            Json& list = listIn(e, k);
            Json kept = Json::array();
            // Splits the list in one pass, keeping the order of the remaining items. Duplicates of
            // the id all go.
            for (Json& m : list) (idIs(m, id) ? removed : kept).push_back(std::move(m));
            list = std::move(kept);
        });
        // An id that matched no item still answers true, since the event was found and saved;
        // there are just no files to look at.
        if (!stored || removed.empty()) return stored;
        // The files go after the save, and only those nothing else names:
        // this project's other items are read from what was just stored.
        std::set<QString> keep;
        if (const auto project = StorageService::Blocking::loadProject(projectId)) {
            auto events = project->find("events");
            if (events != project->end())
                for (const QString& path : StorageService::Blocking::mediaPaths(*events))
                    keep.insert(StorageService::_samePathKey(path));
        }
        // The removed items are wrapped as a one-event list holding only the key k, the same shape
        // as the events list given to mediaPaths above.
        Json gone = Json::object();
        gone[k] = std::move(removed);
        try {
            StorageService::Blocking::deleteUnsharedMedia(Json::array({gone}), projectId, keep);
        } catch (const std::exception&) {
            // The entry is gone; a file that cannot go stays behind.
        }
        return true;
    };
    co_return co_await StorageService::_synchronized(std::move(job));
}

QCoro::Task<bool> setMainNote(QString projectId, QString eventId, QString text) {
    const std::string value = text.toStdString();
    // An empty text is stored as an empty string; the key is not removed.
    std::function<void(Json&)> set = [value](Json& e) { e["mainNote"] = value; };
    co_return co_await change(projectId, eventId, std::move(set));
}

QCoro::Task<bool> addQuickNote(QString projectId, QString eventId, Note note) {
    const Json value = note.toJson();
    std::function<void(Json&)> add = [value](Json& e) {
        Json& notes = e["quickNotes"];
        if (!notes.is_array()) notes = Json::array();
        notes.push_back(value);
    };
    co_return co_await change(projectId, eventId, std::move(add));
}

QCoro::Task<bool> editQuickNote(QString projectId, QString eventId, QString noteId, QString text) {
    const std::string id = noteId.toStdString(), value = text.toStdString();
    std::function<void(Json&)> edit = [id, value](Json& e) {
        // find() is used so that a missing list isn't created by an edit. When no note has the id,
        // the event is still stamped and saved, and the answer is true.
        auto notes = e.find("quickNotes");
        if (notes == e.end() || !notes->is_array()) return;
        for (Json& n : *notes)
            if (idIs(n, id)) n["text"] = value;
    };
    co_return co_await change(projectId, eventId, std::move(edit));
}

namespace {
// Drops every entry with the id from the stored list under key; the other
// entries keep their order and their keys.
QCoro::Task<bool> removeEntry(QString projectId, QString eventId, const char* key, QString entryId) {
    const std::string id = entryId.toStdString();
    // key is captured as a bare pointer, so it must outlive the job. The callers below pass string
    // literals, which do.
    std::function<void(Json&)> remove = [id, key](Json& e) {
        auto list = e.find(key);
        if (list == e.end() || !list->is_array()) return;
        Json kept = Json::array();
        for (Json& n : *list)
            if (!idIs(n, id)) kept.push_back(std::move(n));
        *list = std::move(kept);
    };
    co_return co_await change(projectId, eventId, std::move(remove));
}
}  // namespace

QCoro::Task<bool> deleteQuickNote(QString projectId, QString eventId, QString noteId) {
    co_return co_await removeEntry(std::move(projectId), std::move(eventId), "quickNotes", std::move(noteId));
}

// Removes the entry alone; unlike removeItem(), it deletes no media files.
QCoro::Task<bool> removeConversation(QString projectId, QString eventId, QString conversationId) {
    co_return co_await removeEntry(std::move(projectId), std::move(eventId), "conversations", std::move(conversationId));
}

}  // namespace eventchanges
