#include "services/event_changes.h"

#include "models/timestamps.h"
#include "services/project_text.h"
#include "services/storage_service.h"

namespace eventchanges {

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

}  // namespace eventchanges
