/*
 * Turns an archive's project JSON into a stored project. The static helpers check the text, read
 * the name and find projects of the same name. run() depends on its order: the id is chosen
 * against the index, media is extracted and its new paths are written into the JSON, the project
 * is saved, and then the replaced projects and their backup copies are deleted. The extracted
 * files are listed as it goes, so that a failed item or save can remove them.
 */
#include "services/project_import.h"

#include "models/timestamps.h"
#include "services/backup_service.h"
#include "services/omni_reader.h"
#include "services/reminder_service.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "services/user_error.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <tuple>

QString importTargetId(const std::optional<QString>& fileId, const std::set<QString>& existingIds,
                       const std::vector<QString>& overwriteIds) {
    // An unusable id with overwriteIds A, B yields A, so run() later deletes B alone.
    if (!fileId || fileId->isEmpty() || !ids::isProjectId(*fileId))
        return overwriteIds.empty() ? ids::newProjectId() : overwriteIds.front();
    // Comes before the existingIds test, because a project being overwritten is normally in the
    // index as well and would otherwise get a new id instead of being replaced in place.
    if (std::find(overwriteIds.begin(), overwriteIds.end(), *fileId) != overwriteIds.end()) return *fileId;
    if (existingIds.count(*fileId)) return ids::newProjectId();
    // The set compares by exact case, so ids that differ just in the case of a letter need this
    // scan: with "...ab" stored, "...AB" gets a new id.
    const bool clashes = std::any_of(existingIds.begin(), existingIds.end(), [&](const QString& id) {
        return id.compare(*fileId, Qt::CaseInsensitive) == 0;
    });
    return clashes ? ids::newProjectId() : *fileId;
}

Json ProjectImport::parse(const QString& text) {
    auto j = json::decode(text.toUtf8());
    if (!j) throw UserError("omniNotJson", {}, "project.json is not JSON");
    if (!j->is_object()) throw UserError("omniNotProject", {}, "project.json is not an object");
    return std::move(*j);
}

// An explicit null name is present but no text, so it raises, while run() takes a null "id" as
// absent.
QString ProjectImport::nameOf(const Json& project) {
    auto it = project.find("name");
    if (it == project.end()) return T::get("document");
    if (!it->is_string()) throw UserError("omniNotProject", {}, "\"name\" is not a text");
    return QString::fromStdString(it->get_ref<const std::string&>());
}

std::vector<QString> ProjectImport::sameName(const std::vector<Json>& index, const QString& name) {
    std::vector<QString> out;
    const QString wanted = name.toLower();
    for (const Json& e : index) {
        if (!e.is_object()) continue;
        if (json::textOr(e, "name").toLower() == wanted) out.push_back(json::textOr(e, "id"));
    }
    return out;
}

QString ProjectImport::renamed(const QString& name) { return name + QStringLiteral(" (") + T::get("import") + QLatin1Char(')'); }

namespace {

// Where each media pair's item lies: event index, kind, item index.
using ItemPlace = std::tuple<std::size_t, std::string, std::size_t>;

// Fills pairs and places in step: entry k of both describes the same item, which lets run() write
// an extracted path back without searching. A missing or null list holds nothing; another wrong
// kind raises, before anything is extracted.
void collectMedia(const Json& project, std::vector<OmniMediaPair>& pairs, std::vector<ItemPlace>& places) {
    auto events = project.find("events");
    if (events == project.end() || events->is_null()) return;
    if (!events->is_array()) throw UserError("omniNotProject", {}, "\"events\" is not a list");
    for (std::size_t e = 0; e < events->size(); ++e) {
        const Json& event = (*events)[e];
        if (!event.is_object()) throw UserError("omniNotProject", {}, "an event is not an object");
        for (const QString& kind : StorageService::mediaKinds()) {
            const std::string key = kind.toStdString();
            auto list = event.find(key);
            if (list == event.end() || list->is_null()) continue;
            if (!list->is_array()) throw UserError("omniNotProject", {}, "a media list is not a list");
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Json& item = (*list)[i];
                if (!item.is_object()) throw UserError("omniNotProject", {}, "a media item is not an object");
                pairs.emplace_back(json::textOr(item, "path"), kind);
                places.emplace_back(e, key, i);
            }
        }
    }
}

// QFile::remove reports failure by its return value, so a file that will not go does not stop the
// rest.
void removeFiles(const std::vector<QString>& files) {
    for (const QString& f : files) QFile::remove(f);
}

}  // namespace

// The arguments are taken by value because the coroutine can suspend: its frame then owns them,
// whatever becomes of the caller's objects.
QCoro::Task<Json> ProjectImport::run(QString archivePath, Json project, std::vector<QString> overwriteIds,
                                     std::function<void(int, int)> progress) {
    const std::vector<Json> index = co_await StorageService::loadProjectsIndex();
    std::set<QString> existing;
    for (const Json& e : index)
        if (e.is_object()) existing.insert(json::textOr(e, "id"));
    std::optional<QString> fileId;
    if (auto it = project.find("id"); it != project.end() && !it->is_null()) {
        if (!it->is_string()) throw UserError("omniNotProject", {}, "\"id\" is not a text");
        fileId = QString::fromStdString(it->get_ref<const std::string&>());
    }
    const QString target = importTargetId(fileId, existing, overwriteIds);
    project["id"] = target.toStdString();
    project["importedAt"] = timestamps::nowText().toStdString();
    project.erase("archived");
    project.erase("archivedAt");

    std::vector<OmniMediaPair> pairs;
    std::vector<ItemPlace> places;
    collectMedia(project, pairs, places);
    const QString root = co_await StorageService::getStoragePath();
    const int total = static_cast<int>(pairs.size());
    auto onItem = [progress, total](int n) {
        if (progress) progress(n, total);
    };
    const OmniExtraction extraction =
        co_await extractOmniMediaChecked(archivePath, root, std::move(pairs), std::move(onItem));
    const OmniMediaResult& extracted = extraction.paths;

    std::vector<QString> brought;
    for (std::size_t k = 0; k < extracted.size() && k < places.size(); ++k) {
        // An item that was not extracted keeps its old path; k still moves on, so later items stay
        // matched to their places.
        if (!extracted[k]) continue;
        brought.push_back(*extracted[k]);
        const auto& [e, key, i] = places[k];
        project["events"][e][key][i]["path"] = extracted[k]->toStdString();
    }
    // An entry the archive has but that did not come out (damaged, a full
    // disk) fails the import: a project missing media it carries is no copy.
    if (!extraction.failures.empty()) {
        removeFiles(brought);
        const OmniMediaFailure& f = extraction.failures.front();
        // The reader's own words when it has them (damaged, no disk space).
        if (!userReason(f.error).isEmpty()) std::rethrow_exception(f.error);
        throw UserError("importMediaFailed", {{QStringLiteral("{file}"), f.entry}},
                        (f.entry + QStringLiteral(": ") + f.reason).toStdString());
    }

    // Until the save is complete nothing of the import may stay behind.
    try {
        // A target already in the index is an overwritten id, since importTargetId() answers other
        // clashes with a new one.
        if (existing.count(target))
            co_await StorageService::replaceProject(project);
        else
            co_await StorageService::saveImportedProject(project);
    } catch (...) {
        removeFiles(brought);
        throw;
    }

    // Runs after the save, so the old projects go once the new one is stored, and an error from
    // here on leaves the import in place. The target is left out because it now holds the imported
    // project, and repeated ids are dropped: A, B, A with target A leaves B.
    std::vector<QString> replaced;
    for (const QString& id : overwriteIds)
        if (id != target && std::find(replaced.begin(), replaced.end(), id) == replaced.end()) replaced.push_back(id);
    for (const QString& id : replaced) co_await StorageService::deleteProject(id);
    if (!replaced.empty()) co_await BackupService::deleteCopiesOfReplaced(replaced);
    co_await ReminderService::schedulePendingOf(project);
    co_return project;
}
