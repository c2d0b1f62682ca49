#include "services/event_changes.h"

#include "models/timestamps.h"
#include "services/storage_service.h"

namespace eventchanges {

bool changeBlocking(const QString& projectId, const QString& eventId, const std::function<void(Json&)>& change) {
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
        const std::string now = timestamps::nowText().toStdString();
        stored["updatedAt"] = now;
        (*project)["updatedAt"] = now;
        StorageService::Blocking::saveProject(*project);
        return true;
    }
    return false;
}

QCoro::Task<bool> change(QString projectId, QString eventId, std::function<void(Json& stored)> change) {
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
    std::function<void(Json&)> edit = [=](Json& e) {
        e["title"] = title;
        e["description"] = description;
        e["eventDate"] = date;
    };
    co_return co_await change(projectId, edited.id, std::move(edit));
}

QCoro::Task<bool> setMainNote(QString projectId, QString eventId, QString text) {
    const std::string value = text.toStdString();
    std::function<void(Json&)> set = [value](Json& e) { e["mainNote"] = value; };
    co_return co_await change(projectId, eventId, std::move(set));
}

namespace {
bool isNote(const Json& n, const std::string& id) {
    if (!n.is_object()) return false;
    auto it = n.find("id");
    return it != n.end() && it->is_string() && it->get_ref<const std::string&>() == id;
}
}  // namespace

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
        auto notes = e.find("quickNotes");
        if (notes == e.end() || !notes->is_array()) return;
        for (Json& n : *notes)
            if (isNote(n, id)) n["text"] = value;
    };
    co_return co_await change(projectId, eventId, std::move(edit));
}

QCoro::Task<bool> deleteQuickNote(QString projectId, QString eventId, QString noteId) {
    const std::string id = noteId.toStdString();
    std::function<void(Json&)> remove = [id](Json& e) {
        auto notes = e.find("quickNotes");
        if (notes == e.end() || !notes->is_array()) return;
        Json kept = Json::array();
        for (Json& n : *notes)
            if (!isNote(n, id)) kept.push_back(std::move(n));
        *notes = std::move(kept);
    };
    co_return co_await change(projectId, eventId, std::move(remove));
}

}  // namespace eventchanges
