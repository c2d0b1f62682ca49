/*
 * Picks the projects to offer for archiving and keeps the record of those the user declined.
 * candidates loads the record through async::run and passes it to candidatesFrom, which does the
 * filtering without touching any file. dismiss stores a project's last-change text under its id,
 * and the filter compares that text with the present one, so a changed project can be offered
 * again once it has been idle long enough. The functions in Blocking do their file work on the
 * calling thread; the coroutines move it to a worker.
 */
#include "services/archive_service.h"

#include "models/event.h"
#include "models/timestamps.h"
#include "services/durable_files.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString dismissedPath() { return StorageService::Blocking::storagePath() + QStringLiteral("/.archive_dismissed"); }

// A string is taken without its quotes, anything else as its JSON text, so the number 5 becomes
// "5". The replace handler keeps dump from throwing on invalid UTF-8.
QString asText(const Json& v) {
    if (v.is_string()) return QString::fromStdString(v.get_ref<const std::string&>());
    return QString::fromStdString(v.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

QString ArchiveService::lastChangeText(const Project& project) {
    if (project.is_object())
        if (auto it = project.find("updatedAt"); it != project.end() && it->is_string())
            return QString::fromStdString(it->get_ref<const std::string&>());
    return json::textOr(project, "createdAt");
}

QString ArchiveService::idText(const Project& project) { return json::textOr(project, "id"); }

// A reminder counts only if its "at" can be parsed and lies strictly after nowMicros; one due at
// this very moment is no longer pending.
bool ArchiveService::hasPendingReminder(const Project& project, qint64 nowMicros) {
    bool pending = false;
    Event::eachWithReminders(project, [&](const Json&, const std::vector<Json>& reminders) {
        for (const Json& r : reminders) {
            const auto at = timestamps::parse(json::textOr(r, "at"));
            if (at && at->microsSinceEpoch() > nowMicros) pending = true;
        }
        return !pending;
    });
    return pending;
}

std::vector<Project> ArchiveService::candidatesFrom(const std::vector<Project>& projects, const Dismissed& dismissed,
                                                    qint64 nowMicros) {
    const qint64 limit = nowMicros - kIdleMicros;
    std::vector<Project> out;
    for (const Project& p : projects) {
        if (!p.is_object() || StorageService::isArchived(p)) continue;
        const QString last = lastChangeText(p);
        const auto when = timestamps::parse(last);
        // Without a readable change time the idle time is unknown, so the project is not offered.
        // A change exactly 90 days old equals the limit and still qualifies.
        if (!when || when->microsSinceEpoch() > limit) continue;
        if (hasPendingReminder(p, nowMicros)) continue;
        auto d = dismissed.find(idText(p));
        // Compares the texts, not the times: any difference in the stored text lifts the refusal.
        if (d != dismissed.end() && d->second == last) continue;
        out.push_back(p);
    }
    return out;
}

namespace {
// The file's object with every value as text, in the file's order; empty when
// missing, unreadable or not an object.
Json readDismissed() {
    Json all = Json::object();
    try {
        const std::optional<QByteArray> bytes = durable::read(dismissedPath());
        if (!bytes) return all;
        const auto j = json::decode(*bytes);
        if (!j || !j->is_object()) return all;
        for (auto it = j->begin(); it != j->end(); ++it) all[it.key()] = asText(it.value()).toStdString();
    } catch (...) {
        // A failure midway would leave only some of the entries, so the result starts over as
        // empty.
        all = Json::object();
    }
    return all;
}
}  // namespace

ArchiveService::Dismissed ArchiveService::Blocking::loadDismissed() {
    Dismissed out;
    const Json all = readDismissed();
    for (auto it = all.begin(); it != all.end(); ++it)
        out[QString::fromStdString(it.key())] = QString::fromStdString(it.value().get<std::string>());
    return out;
}

// Merges into the stored record: entries of other projects stay, and an id already present gets
// the new text.
void ArchiveService::Blocking::dismiss(const std::vector<Project>& projects) {
    Json all = readDismissed();
    for (const Project& p : projects) all[idText(p).toStdString()] = lastChangeText(p).toStdString();
    StorageService::Blocking::writeAtomic(dismissedPath(), json::encode(all));
}

QCoro::Task<QString> ArchiveService::_dismissedFile() { co_return co_await async::run(&dismissedPath); }

QCoro::Task<ArchiveService::Dismissed> ArchiveService::_loadDismissed() {
    co_return co_await async::run(&Blocking::loadDismissed);
}

// projects is taken by value because the coroutine still needs it after the await, when a caller's
// temporary could be gone.
QCoro::Task<std::vector<Project>> ArchiveService::candidates(std::vector<Project> projects) {
    const Dismissed dismissed = co_await _loadDismissed();
    co_return candidatesFrom(projects, dismissed, timestamps::nowMicros());
}

QCoro::Task<void> ArchiveService::dismiss(std::vector<Project> projects) {
    auto job = [projects] { Blocking::dismiss(projects); };
    co_await async::run(std::move(job));
}
