// Events, reminder records, whole projects and media copies.
#include "services/storage_service.h"

#include "models/timestamps.h"
#include "services/project_text.h"
#include "services/reminder_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

namespace {

using Blocking = StorageService::Blocking;

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

std::string stdText(const QString& s) { return s.toStdString(); }

// The project's events without a copy: an empty list when missing or null.
const Json& eventsOf(const Project& p) {
    // A static list, so the reference returned for a missing or null key stays valid after the
    // call. In the other case the reference points into p and lasts as long as p keeps its events
    // in place.
    static const Json empty = Json::array();
    auto it = p.find("events");
    if (it == p.end() || it->is_null()) return empty;
    // Raising here instead of answering with an empty list keeps a later save from replacing a
    // value of an unexpected kind with a fresh list.
    if (!it->is_array()) throw TypeError("\"events\" is not a list");
    return *it;
}

// An entry that is no object, or whose id is missing or not a text, matches no id. Changes
// therefore pass over such entries and removals keep them.
bool idIs(const Json& object, const std::string& id) {
    if (!object.is_object()) return false;
    auto it = object.find("id");
    return it != object.end() && it->is_string() && it->get_ref<const std::string&>() == id;
}

// The common frame: load, change the events, stamp, save. No project: nothing.
template <typename F>
bool editEvents(const QString& projectId, F change) {
    auto p = Blocking::loadProject(projectId);
    if (!p) return false;
    eventsOf(*p);  // a wrong kind fails here, before anything changes
    // The list is moved out, not copied, so p holds no usable events until they are put back
    // below. If the change raises in between, p is dropped unsaved and the stored file stays as it
    // was.
    Json events = p->contains("events") ? std::move((*p)["events"]) : Json::array();
    if (events.is_null()) events = Json::array();
    // The result tells whether an event matched. It does not decide about saving: the project is
    // stamped and written in both cases.
    const bool result = change(events);
    (*p)["events"] = std::move(events);
    (*p)["updatedAt"] = stdText(timestamps::nowText());
    Blocking::saveProject(*p);
    return result;
}

// One change of the events: made on the stored text where that gives the
// file the whole-document path would write, by that path otherwise.
bool runEventChange(const QString& projectId, const projecttext::EventChange& change,
                    std::vector<Json>* removed = nullptr) {
    using Kind = projecttext::EventChange::Kind;
    // The text path needs the raw bytes of the file. When they cannot be had, or the splice gives
    // no result, control falls through to editEvents, which loads the project itself.
    if (const auto bytes = projecttext::readProjectFile(projectId)) {
        if (auto done = projecttext::spliceEventChange(*bytes, projectId, change, stdText(timestamps::nowText()))) {
            Blocking::writeAtomic(Blocking::projectFile(projectId), done->bytes);
            // Here the removed events are assigned as a whole, while the path below appends them
            // one by one. Callers pass an empty vector, so both give the same list.
            if (removed) *removed = std::move(done->removed);
            return done->found;
        }
    }
    return editEvents(projectId, [&](Json& events) {
        switch (change.kind) {
        case Kind::Append: events.push_back(change.appended); return true;
        case Kind::ChangeFirst:
            for (Json& stored : events)
                if (idIs(stored, change.eventId)) {
                    // The first match ends the search; a later event with the same id stays as it
                    // is.
                    change.change(stored);
                    return true;
                }
            return false;
        case Kind::RemoveAll: {
            Json kept = Json::array();
            bool found = false;
            // Every event is looked at, so duplicates of the id all go and the rest keep their
            // order. With ids a, b, a and a removed, kept is b, removed holds both a events and
            // found is true.
            for (Json& e : events) {
                const bool match = idIs(e, change.eventId);
                found = found || match;
                // A matching event without a removed list to receive it is dropped by falling
                // through both branches.
                if (match && removed) removed->push_back(std::move(e));
                else if (!match) kept.push_back(std::move(e));
            }
            events = std::move(kept);
            return found;
        }
        }
        return false;
    });
}

// Media paths that are ours: inside one of the storage folder's media folders.
bool insideMediaFolders(const QString& path) {
    // A relative path was not made here; resolved against the working folder
    // it could name anything.
    if (!QDir::isAbsolutePath(path)) return false;
    // Dot segments are folded before the comparison. Otherwise root/media/k/../../x.json would
    // pass a plain prefix test although it names root/x.json.
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString root = Blocking::storagePath();
#ifdef _WIN32
    // File names on Windows ignore case, so a path stored with other capitals still counts as
    // inside the folder.
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    for (const QString& kind : StorageService::mediaKinds()) {
        const QString folder = QDir::cleanPath(root + QStringLiteral("/media/") + kind);
        // The slash is part of the prefix: a folder named audio must not match a neighbour named
        // audio2, and the folder itself is not a file inside it.
        if (file.startsWith(folder + QLatin1Char('/'), cs)) return true;
    }
    return false;
}

// Lenient form for clean-up after a change is committed: never raises.
const Json& eventsOrEmpty(const Project& p) {
    // Unlike eventsOf, a value of the wrong kind reads as empty here, because the change is
    // already on disk and an error could no longer take it back.
    static const Json empty = Json::array();
    auto it = p.find("events");
    return it != p.end() && it->is_array() ? *it : empty;
}

// Path keys of every media file still referenced by a stored project other
// than the one named; a shared copy must outlive the project that goes. Every
// project file counts, listed in the index or not.
std::set<QString> keysReferencedElsewhere(const QString& exceptProjectId) {
    std::set<QString> keys;
    const QDir folder(Blocking::projectsPath());
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        // Cuts the five characters of ".json", so "abc.json" gives the id "abc".
        const QString id = name.chopped(5);
        if (id == exceptProjectId) continue;
        // A load that raises is deliberately outside the try below. It ends the whole search, and
        // the callers then delete nothing; a set with gaps would make a shared copy look unused.
        const auto p = Blocking::loadProject(id);
        if (!p) continue;
        try {
            // Keys are stored instead of raw paths, and the callers look up by the same key
            // function, so both sides of the comparison are formed alike.
            for (const QString& path : Blocking::mediaPaths(eventsOf(*p))) keys.insert(StorageService::_samePathKey(path));
        } catch (...) {
        }
    }
    return keys;
}

void deleteUnshared(const Json& events, const QString& projectId, const std::set<QString>& keep = {}) {
    Blocking::deleteUnsharedMedia(events, projectId, keep);
}

}  // namespace

// ---------------------------------------------------------------- blocking helpers

std::set<QString> StorageService::Blocking::mediaPaths(const Json& events) {
    // A set, so a path named by several items is handled once. Whatever has an unexpected kind on
    // the way down is skipped without raising, and one malformed item does not hide the others.
    std::set<QString> paths;
    if (!events.is_array()) return paths;
    for (const Json& e : events) {
        if (!e.is_object()) continue;
        for (const QString& kind : mediaKinds()) {
            auto list = e.find(stdText(kind));
            if (list == e.end() || !list->is_array()) continue;
            for (const Json& item : *list) {
                if (!item.is_object()) continue;
                auto path = item.find("path");
                if (path == item.end() || !path->is_string() || path->get_ref<const std::string&>().empty()) continue;
                paths.insert(QString::fromStdString(path->get_ref<const std::string&>()));
            }
        }
    }
    return paths;
}

// Media of the given events is deleted unless its key is in keep or another stored project refers
// to it. References of the excepted project do not count, so a caller that names one must put the
// paths it still needs into keep.
void StorageService::Blocking::deleteUnsharedMedia(const Json& events, const QString& exceptProjectId,
                                                   const std::set<QString>& keep) {
    std::vector<QString> candidates;
    for (const QString& path : mediaPaths(events))
        if (!keep.count(_samePathKey(path)) && insideMediaFolders(path)) candidates.push_back(path);
    // Reading every project is the costly part: only when something may go.
    if (candidates.empty()) return;
    const std::set<QString> shared = keysReferencedElsewhere(exceptProjectId);
    for (const QString& path : candidates)
        if (!shared.count(_samePathKey(path))) deleteFile(path);
}

// Other projects are not consulted here, only the folder test in deleteFile applies. Use
// deleteUnsharedMedia where a copy may still be referenced elsewhere.
void StorageService::Blocking::deleteMediaFiles(const Json& events) {
    for (const QString& path : mediaPaths(events)) deleteFile(path);
}

void StorageService::Blocking::deleteFile(const QString& path) {
    if (path.isEmpty()) return;
    // Paths an import or restore brought from elsewhere are not ours to delete.
    if (!insideMediaFolders(path)) return;
    QFile::remove(path);
}

// Best effort: unreadable reminders end the call quietly, and each cancellation has its own try,
// so one that fails does not keep the remaining ones from being cancelled.
void StorageService::Blocking::cancelEventReminder(const Json& event) {
    if (!event.is_object()) return;
    std::vector<Json> reminders;
    try {
        reminders = Event::remindersFromJson(event);
    } catch (...) {
        return;
    }
    for (const Json& r : reminders) {
        auto id = r.find("notificationId");
        if (id == r.end() || !id->is_number_integer()) continue;
        try {
            ReminderService::cancelReminderBlocking(static_cast<int>(id->get<qint64>()));
        } catch (...) {
        }
    }
}

QString StorageService::Blocking::copyFileToVault(const QString& sourcePath, const QString& kind) {
    const QString folder = mediaPath(kind);
    // The name is cut at both kinds of separator, since a path may mix them: C:\a/b\c.jpg becomes
    // b\c.jpg and then c.jpg. A backslash left in the name would act as a folder on Windows.
    QString base = sourcePath.section(QLatin1Char('/'), -1);
    base = base.section(QLatin1Char('\\'), -1);
    // The source is opened before a target name is claimed, so an unreadable source leaves no
    // empty file in the media folder.
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot copy %1: %2").arg(sourcePath, source.errorString()));
    const QString stamp = ids::millis();
    // Never replace an existing copy: the name is claimed with an exclusive
    // create, and a copy in the same millisecond gets a counter. This holds
    // for copies running at the same time too.
    QString target = folder + QLatin1Char('/') + stamp + QLatin1Char('_') + base;
    QFile out;
    // With stamp 500 and base a.jpg the names tried are 500_a.jpg, 500_2_a.jpg, 500_3_a.jpg and so
    // on, until the exclusive create succeeds.
    for (int n = 2;; ++n) {
        out.setFileName(target);
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
        // A failed create whose target does not exist is no name clash but a real error, such as a
        // missing folder, and another name would not help. The upper limit keeps the loop finite.
        if (!QFileInfo::exists(target) || n > 10000)
            fail(QStringLiteral("cannot copy %1 to %2: %3").arg(sourcePath, target, out.errorString()));
        target = folder + QLatin1Char('/') + stamp + QLatin1Char('_') + QString::number(n) + QLatin1Char('_') + base;
    }
    QString why;
    // Copies in pieces of 1 MiB, so a long video is not held in memory as a whole. The first error
    // text ends the loop.
    while (why.isEmpty() && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) why = source.errorString();
        else if (out.write(chunk) != chunk.size()) why = out.errorString();
    }
    // Written bytes may still sit in the buffer. Flushing before the close brings a full disk to
    // light while the copy can still be reported as failed and removed.
    if (why.isEmpty() && !out.flush()) why = out.errorString();
    out.close();
    if (why.isEmpty() && out.error() != QFileDevice::NoError) why = out.errorString();
    if (!why.isEmpty()) {
        out.remove();  // no half copy left behind
        fail(QStringLiteral("cannot copy %1 to %2: %3").arg(sourcePath, target, why));
    }
    // The copy takes the permissions of its source, plus reading and writing for the owner.
    // Without these a read-only original would give a copy that cannot be written and, on Windows,
    // cannot be deleted.
    out.setPermissions(source.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return target;
}

// ---------------------------------------------------------------- events

QCoro::Task<void> StorageService::saveEventToProject(QString projectId, Event event) {
    // The event becomes Json before the job is built, so the job carries its own data and does not
    // refer to the Event.
    projecttext::EventChange change;
    change.kind = projecttext::EventChange::Kind::Append;
    change.appended = event.toJson();
    auto job = [projectId, change = std::move(change)] { runEventChange(projectId, change); };
    co_await _synchronized(std::move(job));
}

QCoro::Task<void> StorageService::updateEventInProject(QString projectId, Event event) {
    projecttext::EventChange change;
    change.eventId = stdText(event.id);
    // Reminders in the store win over those in the passed event, which may have been read before
    // addEventReminder or removeEventReminder changed them. If the store holds one reminder and
    // the passed event none, the one stays. A missing or null stored value leaves what the passed
    // event brought.
    change.change = [object = event.toJson()](Json& stored) {
        Json next = object;
        auto r = stored.find("reminders");
        if (r != stored.end() && !r->is_null()) next["reminders"] = *r;
        // The single-reminder key is carried over as it stands; editEventReminders is where it is
        // dropped in favour of the list.
        auto legacy = stored.find("reminder");
        if (legacy != stored.end() && !legacy->is_null()) next["reminder"] = *legacy;
        stored = std::move(next);
    };
    auto job = [projectId, change = std::move(change)] { runEventChange(projectId, change); };
    co_await _synchronized(std::move(job));
}

QCoro::Task<void> StorageService::deleteEventFromProject(QString projectId, QString eventId) {
    projecttext::EventChange change;
    change.kind = projecttext::EventChange::Kind::RemoveAll;
    change.eventId = stdText(eventId);
    auto job = [projectId, change = std::move(change)] {
        std::vector<Json> removed;
        runEventChange(projectId, change, &removed);
        // The change is committed; media and notifications are best effort.
        try {
            // The empty id excepts no project, so the one just saved is searched too. A file that
            // another of its events still uses is thereby found as shared and stays.
            deleteUnshared(Json(removed), QString());
        } catch (...) {
        }
        // Outside the try above, so reminders are cancelled even when the search for shared media
        // failed.
        for (const Json& e : removed) Blocking::cancelEventReminder(e);
    };
    co_await _synchronized(std::move(job));
}

namespace {
// Runs one edit on the reminder list of an event and returns whether the event was found. The
// change holds references to the edit and to itself needs no copy, which works because
// runEventChange has finished with it before this call returns.
template <typename Edit>
bool editEventReminders(const QString& projectId, const std::string& eventId, Edit edit) {
    projecttext::EventChange change;
    change.eventId = eventId;
    change.change = [&](Json& stored) {
        // Work is done on a copy: if the reminders cannot be read or the edit raises, the stored
        // event is still whole.
        Json next = stored;
        std::vector<Json> reminders = Event::remindersFromJson(next);
        edit(reminders);
        // The reminders were read into the list above, so from here on "reminders" is the one key
        // that holds them. An empty list is stored as no key at all.
        next.erase("reminder");
        if (!reminders.empty())
            next["reminders"] = Json(reminders);
        else
            next.erase("reminders");
        stored = std::move(next);
    };
    return runEventChange(projectId, change);
}
}  // namespace

QCoro::Task<bool> StorageService::addEventReminder(QString projectId, QString eventId, Json reminder) {
    const std::string id = stdText(eventId);
    auto job = [projectId, id, reminder] {
        // The answer is false when no such project or event exists, and the reminder is then
        // stored nowhere.
        return editEventReminders(projectId, id, [&](std::vector<Json>& list) { list.push_back(reminder); });
    };
    co_return co_await _synchronized(std::move(job));
}

QCoro::Task<void> StorageService::removeEventReminder(QString projectId, QString eventId, QString reminderId) {
    const std::string id = stdText(eventId);
    const std::string rid = stdText(reminderId);
    auto job = [projectId, id, rid] {
        editEventReminders(projectId, id, [&](std::vector<Json>& list) {
            // All reminders with this id go. One without a text id cannot match and stays.
            std::erase_if(list, [&](const Json& r) { return idIs(r, rid); });
        });
    };
    co_await _synchronized(std::move(job));
}

// ---------------------------------------------------------------- whole projects

namespace {
// Builds the index row of a project. The id must already have passed requireId; other fields that
// are missing or of the wrong kind become an empty text, or the present moment for createdAt. The
// caller chooses updatedAt: a restore keeps the project's own stamp, a replace or import takes the
// current time.
Json entryFor(const Project& p, const std::string& updatedAt) {
    const std::string now = stdText(timestamps::nowText());
    Json e = Json::object();
    e["id"] = p.value("id", "");
    e["name"] = p.contains("name") && p["name"].is_string() ? p["name"] : Json("");
    e["description"] = p.contains("description") && p["description"].is_string() ? p["description"] : Json("");
    e["createdAt"] = p.contains("createdAt") && p["createdAt"].is_string() ? p["createdAt"] : Json(now);
    e["updatedAt"] = updatedAt;
    return e;
}

QString requireId(const Project& project) {
    if (!project.is_object()) throw TypeError("a project is not an object");
    auto it = project.find("id");
    if (it == project.end() || !it->is_string()) throw TypeError("\"id\" is not a text");
    const QString id = QString::fromStdString(it->get_ref<const std::string&>());
    // The id becomes part of a file name, so it is checked before a path is made from it.
    if (!ids::isProjectId(id)) throw std::runtime_error("not a project id");
    return id;
}

// A whole-project save writes the project file before the index: when the
// index cannot be written, the file goes back to what it held, so a failed
// save leaves neither a changed project nor a file the list does not name.
class ProjectFileUndo {
public:
    explicit ProjectFileUndo(const QString& id) : path_(Blocking::projectFile(id)), old_(path_) {
        // With no earlier file nothing is kept, and undo then removes the file the save created.
        if (!old_.exists()) return;
        if (!old_.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1: %2").arg(path_, old_.errorString()));
#ifdef _WIN32
        // A file held open cannot be replaced here: its bytes are kept instead.
        oldBytes_ = old_.readAll();
        old_.close();
#endif
        // Elsewhere the open file keeps the old content readable after the
        // save has put a new file in its place; it is read only for an undo.
    }
    // Called from a catch block that rethrows, so it must not raise: a second error here would
    // hide the one that made the save fail.
    void undo() noexcept {
        try {
#ifdef _WIN32
            if (oldBytes_) {
                Blocking::writeAtomic(path_, *oldBytes_);
                return;
            }
#else
            if (old_.isOpen()) {
                old_.seek(0);
                const QByteArray bytes = old_.readAll();
                // Old content that could not be read in full is not written back.
                if (old_.error() == QFileDevice::NoError) Blocking::writeAtomic(path_, bytes);
                return;
            }
#endif
            QFile::remove(path_);
        } catch (...) {
        }
    }

private:
    // Must stay declared before old_, whose initialiser uses it: members are built in the order of
    // declaration.
    QString path_;
    QFile old_;
#ifdef _WIN32
    std::optional<QByteArray> oldBytes_;
#endif
};

template <typename F>
void saveThenIndex(const Project& project, const QString& id, F changeIndex) {
    // Must be made before saveProject, while the old content is still in place.
    ProjectFileUndo undo(id);
    Blocking::saveProject(project);
    try {
        // From here on a failure puts the project file back and is passed on, so the caller still
        // learns of it.
        auto index = Blocking::indexForChange(id);
        changeIndex(index);
        Blocking::saveIndex(index);
    } catch (...) {
        undo.undo();
        throw;
    }
}

// An entry with the same id is replaced at its position, so the order of the list does not change;
// a new id goes to the end.
void putEntry(std::vector<Json>& index, Json entry) {
    const std::string id = entry["id"].get<std::string>();
    for (Json& e : index)
        if (idIs(e, id)) {
            e = std::move(entry);
            return;
        }
    index.push_back(std::move(entry));
}
}  // namespace

QCoro::Task<void> StorageService::replaceProject(Project project, std::optional<QString> replacingId) {
    auto job = [project = std::move(project), replacingId] {
        const QString id = requireId(project);
        const QString target = replacingId.value_or(id);
        // Read before the save: when the project replaces itself, the save overwrites this very
        // file, and the old events are needed below to find media no longer used.
        const auto old = Blocking::loadProject(target);
        saveThenIndex(project, id, [&](std::vector<Json>& index) {
            // When project B replaces A, the row of A goes and the row of B is put in within one
            // index change, so no saved index names both or neither.
            if (target != id) std::erase_if(index, [&](const Json& e) { return idIs(e, stdText(target)); });
            putEntry(index, entryFor(project, stdText(timestamps::nowText())));
        });
        // The index no longer names the replaced project: its file goes.
        if (target != id && ids::isProjectId(target)) QFile::remove(Blocking::projectFile(target));
        if (!old) return;
        // Committed; what follows is clean-up and never fails the replace.
        std::set<QString> keep;
        for (const QString& path : Blocking::mediaPaths(eventsOrEmpty(project))) keep.insert(_samePathKey(path));
        const Json& oldEvents = eventsOrEmpty(*old);
        std::set<QString> candidates;
        for (const QString& path : Blocking::mediaPaths(oldEvents))
            if (!keep.count(_samePathKey(path)) && insideMediaFolders(path)) candidates.insert(path);
        std::set<QString> shared;
        if (!candidates.empty()) {
            try {
                // The new project can be left out because its paths are already in keep. The
                // replaced one no longer counts, as its file is either overwritten or removed by
                // now.
                shared = keysReferencedElsewhere(id);
            } catch (...) {
                return;  // cannot tell what is shared: delete nothing
            }
        }
        for (const Json& e : oldEvents) {
            // mediaPaths expects a list of events, hence the array of one. A path used by two old
            // events comes up twice, and the second removal finds nothing to do.
            for (const QString& path : Blocking::mediaPaths(Json::array({e})))
                if (candidates.count(path) && !shared.count(_samePathKey(path))) Blocking::deleteFile(path);
            Blocking::cancelEventReminder(e);
        }
    };
    co_await _synchronized(std::move(job));
}

QCoro::Task<void> StorageService::saveRestoredProject(Project project) {
    // Mutable because a project without a usable id is given a new one in place, before its file
    // and its row are written.
    auto job = [project = std::move(project)]() mutable {
        if (!project.is_object()) throw TypeError("a project is not an object");
        auto it = project.find("id");
        if (it == project.end() || !it->is_string() || !ids::isProjectId(QString::fromStdString(it->get<std::string>())))
            project["id"] = stdText(ids::newProjectId());
        const std::string now = stdText(timestamps::nowText());
        const std::string updated =
            project.contains("updatedAt") && project["updatedAt"].is_string() ? project["updatedAt"].get<std::string>() : now;
        saveThenIndex(project, requireId(project),
                      [&](std::vector<Json>& index) { putEntry(index, entryFor(project, updated)); });
    };
    co_await _synchronized(std::move(job));
}

QCoro::Task<void> StorageService::saveImportedProject(Project project) {
    auto job = [project = std::move(project)] {
        // The row is appended without a search for the same id, so this expects an id the index
        // does not hold yet; putEntry is the form that replaces.
        saveThenIndex(project, requireId(project), [&](std::vector<Json>& index) {
            index.push_back(entryFor(project, stdText(timestamps::nowText())));
        });
    };
    co_await _synchronized(std::move(job));
}

// ---------------------------------------------------------------- media, reminders

QCoro::Task<QString> StorageService::copyFileToVault(QString sourcePath, QString kind) {
    // Runs without _synchronized, as it touches neither project files nor the index, and the
    // exclusive create keeps parallel copies apart.
    auto job = [sourcePath, kind] { return Blocking::copyFileToVault(sourcePath, kind); };
    co_return co_await async::run(std::move(job));
}

QCoro::Task<QString> StorageService::getMediaPath(QString kind) {
    auto job = [kind] { return Blocking::mediaPath(kind); };
    co_return co_await async::run(std::move(job));
}

QCoro::Task<std::vector<Json>> StorageService::loadAllReminders() {
    auto job = [] {
        // The projects of loadProjects(), each read only as far as its rows need.
        std::vector<Json> rows;
        // Rows follow the order of the index. Entries without a text id and projects that cannot
        // be read are passed over, so one damaged file does not cost the reminders of the others.
        for (const Json& entry : Blocking::loadProjectsIndex()) {
            if (!entry.is_object()) continue;
            auto it = entry.find("id");
            if (it == entry.end() || !it->is_string()) continue;
            std::optional<Json> view;
            try {
                if (const auto bytes = projecttext::readProjectFile(QString::fromStdString(it->get_ref<const std::string&>())))
                    view = projecttext::reminderView(*bytes);
            } catch (...) {
                continue;  // as a project that does not load
            }
            if (view) projecttext::appendReminderRows(std::move(*view), rows);
        }
        return rows;
    };
    co_return co_await async::run(std::move(job));
}
