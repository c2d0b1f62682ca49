// The folder lock, the restore and the copy operations of the backup folder.
#include "services/backup_service.h"

#include "models/timestamps.h"
#include "services/async.h"
#include "services/omni_reader.h"
#include "services/reminder_service.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "services/user_error.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

// The restore reads every project its backups wrote.
static_assert(static_cast<std::uint64_t>(BackupService::kMaxProjectEntryBytes) == omni::kMaxProjectJsonBytes);

namespace {

// ---------------------------------------------------------------- lock

// The end of the queue of holders; each holder's future finishes when it
// lets go. Only the UI thread touches it.
QFuture<void> g_lockTail = QtFuture::makeReadyFuture();

const QString kOmni = QStringLiteral(".omni");

// Callers compare stamps as plain text, so "2024-05-10" counts as later than "2024-05-09" and an
// empty stamp sorts before every other. This ordering holds as long as the stamps share one
// format.
QString stamp(const Json& p) { return json::textOr(p, "updatedAt"); }

// The match respects case: "a.omni" is an archive, "a.OMNI" is passed over. The restore, the
// search for copies and the deletion all go by this test, so they agree on what an archive is.
bool isArchiveName(const QString& name) { return name.endsWith(kOmni); }

// Another id of the set that names the same project file where case is ignored.
bool clashesIgnoringCase(const QString& id, const std::vector<QString>& ids) {
    // An identical id does not count: two archives with "abc" hold copies of one project, while
    // "abc" beside "ABC" is a clash.
    return std::any_of(ids.begin(), ids.end(),
                       [&](const QString& other) { return other != id && other.compare(id, Qt::CaseInsensitive) == 0; });
}

// A project of the folder and the archive it came from.
struct FolderProject {
    Json project;
    // The archive's name in the root, kept so that a problem found long after the reading can
    // still name the archive.
    QString file;
};

QString withFile(const char* key, const QString& file) { return T::get(key).replace(QStringLiteral("{file}"), file); }

// Every project of the root's archives, in listing and entry order. A copy
// that fails part-way keeps what it gave before and is named in problems.
std::vector<FolderProject> readFolderProjects(BackupStore& store, bool& anyCopy, QStringList& problems) {
    // A failed listing throws out of here and ends the restore, whereas a failure inside one
    // archive is caught below and costs just the rest of that archive.
    std::vector<FolderProject> out;
    anyCopy = false;
    for (const StoreEntry& e : store.listNow(QString())) {
        if (!isArchiveName(e.name)) continue;
        // A folder with an archive's name is reported but does not set anyCopy. If nothing else is
        // there, restoreFrom answers that there are no copies and appends this problem.
        if (e.isDir) {
            problems << withFile("restoreCopyFolder", e.name);
            continue;
        }
        // Set before the archive is opened, so an unreadable one still counts as a copy and the
        // user is told it was skipped, not that the folder has none.
        anyCopy = true;
        bool whole = true;
        // Compared with the size afterwards, this tells an archive that was read to its end
        // without giving a project from one that gave some.
        const std::size_t before = out.size();
        try {
            store.withFileNow(e.name, [&out, &whole, &e](const QString& file) {
                omni::forEachProjectEntry(
                    file,
                    [&out, &whole, &e](const QByteArray& bytes) {
                        auto p = json::decode(bytes);  // rejects malformed UTF-8
                        // An id may be absent, null or a string; a number, for instance, marks the
                        // archive as not whole. When the entry is no object the iterator is a mere
                        // placeholder, and the test below stops before it looks at it.
                        auto id = p && p->is_object() ? p->find("id") : Json::iterator{};
                        if (!p || !p->is_object() || (id != p->end() && !id->is_null() && !id->is_string())) {
                            whole = false;
                            return false;
                        }
                        out.push_back({std::move(*p), e.name});
                        return true;
                    });
                return true;
            });
        } catch (...) {
            whole = false;
        }
        // The two messages exclude each other: an archive that failed is reported as skipped even
        // when it gave nothing, and "empty" is kept for one that was read without trouble.
        if (!whole)
            problems << withFile("restoreCopySkipped", e.name);
        else if (out.size() == before)  // no root "project.json" file entry: unsafe names, folders
            problems << withFile("restoreCopyEmpty", e.name);
    }
    return out;
}

// The media files of an app project that went from the storage folder and
// that the backup folder still has, put back where the project points,
// never over a file. Answers how many came back.
int bringBackMissingMedia(const Json& project, BackupStore& store, const BackupService::MediaSizes& sizes,
                          BackupService::RestoreReport& report) {
    // Runs for projects that are up to date, with the app's own project and not the backup's,
    // because the paths to fill are those the app uses now. The project itself is not changed.
    const QString root = StorageService::Blocking::storagePath();
    const Qt::CaseSensitivity names = BackupService::_caseInsensitiveNames() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    int back = 0;
    BackupService::_forEachMediaPath(project, [&](const QString& kind, const QString& path) {
        const QString name = BackupService::_baseName(path);
        if (!BackupService::_isPlainName(name)) return;
        // Only the app's own copies: a path elsewhere is none of ours to fill.
        const QString local = root + QStringLiteral("/media/") + kind + QLatin1Char('/') + name;
        // Both sides are cleaned first, so a path with backslashes on Windows or with a doubled
        // slash still matches. Case counts only where the file system tells names apart by it.
        if (QDir::cleanPath(QDir::fromNativeSeparators(path)).compare(QDir::cleanPath(local), names) != 0) return;
        const QFileInfo info(local);
        // exists() follows links and answers false for a link whose target is gone, so the link
        // test is needed to leave such a link alone.
        if (info.exists() || info.isSymLink()) return;
        // The key has to be built just as mediaSizes builds it, kind, slash, name key. A file the
        // folder lacks is passed over here without being reported as a failure.
        if (!sizes.count(kind + QLatin1Char('/') + BackupService::_nameKey(name))) return;
        const QString storePath = QStringLiteral("media/") + kind + QLatin1Char('/') + name;
        try {
            const auto placed = StorageService::Blocking::placeMediaFile(
                kind, name, [&](const QString& temporary) { return store.copyToNow(storePath, temporary); });
            // The answer may name another path than the one asked for, when that name was taken
            // between the check above and the placing. The project points at local, so a copy
            // under another name would be used by nobody.
            if (!placed) return;
            // A file came to that name meanwhile: it stays, the copy goes.
            if (*placed != local) {
                QFile::remove(*placed);
                return;
            }
            ++back;
        } catch (const UserError& e) {
            // A skipped entry is only listed in the message, while writeFailed turns the whole
            // restore into a failure in restoreFrom. One file's error does not stop the others.
            if (e.key() == "restoreEntrySkipped")
                report.skipped.push_back(storePath);
            else
                report.writeFailed = true;
        } catch (...) {
            report.writeFailed = true;
        }
    });
    return back;
}

// " House " and "house" both become "house" and so can form a pair. An empty result is no name:
// restoreFrom leaves such projects out of the pairing.
QString normalName(const Json& p) { return json::textOr(p, "name").trimmed().toLower(); }

}  // namespace

// Holders queue in the order of their calls: each puts its own future at the tail and waits for
// the one that was there. With A holding, B waits for A and C for B. The lock does not nest: a
// holder that calls this again waits for itself forever, which is why the helpers that work under
// the lock do not take it.
QCoro::Task<BackupService::FolderLock> BackupService::_lockFolder() {
    auto mine = std::make_shared<QPromise<void>>();
    mine->start();
    // Reading the old tail and setting the new one must stay together with no co_await between
    // them. Otherwise two callers could wait for the same holder and then run at the same time.
    QFuture<void> before = g_lockTail;
    g_lockTail = mine->future();
    if (!before.isFinished()) co_await before;
    // The deleter owns the promise, so it lives as long as the lock, and finishing it wakes the
    // next in the queue. The lock ends with the variable that holds it, on a return as on an
    // exception.
    co_return FolderLock(mine.get(), [mine](void*) { mine->finish(); });
}

// ---------------------------------------------------------------- records

QString RestoreConflict::dateLabel(const QString& text) {
    const auto t = timestamps::parse(text);
    if (!t) return QStringLiteral("—");
    // The day is the one in the parsed time's local form. Day and month are padded to two digits:
    // 5 March 2024 gives "05/03/2024".
    const QDate d = t->local.date();
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

QString BackupCopy::sizeLabelOf(qint64 bytes) {
    constexpr qint64 kib = 1024, mib = 1048576;
    // Rounded to the nearest whole: 10.5 MiB gives "11 MB". The check against 10 MiB uses the
    // exact bytes, so one byte less goes to the last line and shows as "10.0 MB".
    if (bytes >= 10 * mib) return QString::number(std::llround(static_cast<double>(bytes) / mib)) + QStringLiteral(" MB");
    // Adding 1023 before the division rounds up: 1 byte gives "1 KB", 1025 bytes give "2 KB" and 0
    // stays "0 KB". The largest value here, 1048575 bytes, gives "1024 KB".
    if (bytes < mib) return QString::number((bytes + kib - 1) / kib) + QStringLiteral(" KB");
    return QString::number(static_cast<double>(bytes) / mib, 'f', 1) + QStringLiteral(" MB");
}

QString BackupCopy::sizeLabel() const { return sizeLabelOf(size); }

QString BackupCopy::dateLabel() const {
    // findCopies has already turned the time into local time, so this is the day on the user's
    // calendar.
    const QDate d = modified.date();
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

QString BackupCopy::deleteBoxText() const {
    return T::get("deleteAlsoBackup").replace(QStringLiteral("{date}"), dateLabel()).replace(QStringLiteral("{size}"), sizeLabel());
}

// ---------------------------------------------------------------- restore

QString BackupService::_foreignProjectId(const QString& foreignId) {
    // A version 5 UUID depends on nothing but this namespace and the foreign id, so a second
    // restore finds the project of the first one and updates it. With another namespace the same
    // backups would get other ids and be added again beside the projects already restored.
    static const QUuid kForeignIds(QStringLiteral("6f1c3a52-8e0b-4d7e-9a41-2c5b7d9e0f13"));
    return QUuid::createUuidV5(kForeignIds, foreignId).toString(QUuid::WithoutBraces);
}

bool BackupService::_backupIsNewer(const Json& backup, const Json* local) {
    if (!local) return true;
    const QString localStamp = stamp(*local);
    // Equal stamps count as not newer, so restoring the same backup twice changes nothing the
    // second time. A local project without a stamp gives way to any backup, while a backup without
    // one loses to a local project that has one.
    return localStamp.isEmpty() || stamp(backup) > localStamp;
}

BackupService::MediaSizes BackupService::RestoreBlocking::mediaSizes(BackupStore& store, RestoreReport* report) {
    // Keys are kind, slash, name key. A kind whose folder could not be listed has no entries,
    // which copyMediaFile reads as "size unknown" and bringBackMissingMedia as "not in the
    // folder". Without a report the failure goes unmentioned.
    MediaSizes sizes;
    for (const QString& kind : kinds()) {
        const QString folder = QStringLiteral("media/") + kind;
        // A folder that cannot be listed (a link loop) stops only its own kind.
        try {
            for (const StoreEntry& e : store.listNow(folder))
                if (!e.isDir) sizes[kind + QLatin1Char('/') + _nameKey(e.name)] = e.size;
        } catch (...) {
            if (report) report->skipped.push_back(folder);
        }
    }
    return sizes;
}

QString BackupService::RestoreBlocking::copyMediaFile(const QString& path, BackupStore& store, const QString& kind,
                                                      const MediaSizes& sizes, RestoreReport* report) {
    // Answers the path the restored item shall carry: the app's file already there, the newly
    // placed copy, the app's place for a file still missing, or the path as it came. Errors end up
    // in the report and are not thrown, so one bad file does not cost the project.
    if (path.isEmpty()) return path;
    const QString name = _baseName(path);
    // The backup run never writes such names, so the folder holds no file of it.
    if (!_isPlainName(name)) {
        if (report) report->missing.push_back(path);
        return path;
    }
    // Declared outside the try because the last return needs them after a failure too: how far the
    // lookup got decides which path is answered.
    QString local;
    bool localTaken = false;
    try {
        local = StorageService::Blocking::storagePath() + QStringLiteral("/media/") + kind + QLatin1Char('/') + name;
        StorageService::Blocking::mediaPath(kind);  // created when missing
        const QFileInfo info(local);
        localTaken = info.exists();
        // -1 stands for "no regular file", so a folder of that name is not mistaken for the media
        // file.
        const qint64 localLength = info.isFile() ? info.size() : -1;
        auto size = sizes.find(kind + QLatin1Char('/') + _nameKey(name));
        // Lengths are compared, not contents. A local file of 5000 bytes is reused when the
        // folder's has 5000, has 0 or is not listed; with 7000 in the folder the copy is fetched.
        // An empty local file is not reused.
        if (localLength > 0 && (size == sizes.end() || size->second == 0 || size->second == localLength)) return local;
        // The app's file of that name, if any, stays as it is.
        const QString storePath = QStringLiteral("media/") + kind + QLatin1Char('/') + name;
        const auto placed = StorageService::Blocking::placeMediaFile(
            kind, name, [&](const QString& temporary) { return store.copyToNow(storePath, temporary); });
        // Not necessarily local: when a different file already has that name, the copy gets
        // another one, and the item must point to that.
        if (placed) return *placed;
    } catch (const UserError& e) {
        if (report && e.key() == "restoreEntrySkipped")
            report->skipped.push_back(QStringLiteral("media/") + kind + QLatin1Char('/') + name);
        else if (report)
            report->writeFailed = true;
    } catch (...) {
        if (report) report->writeFailed = true;
    }
    // Reached when nothing was placed and after each caught error, so an entry listed as skipped
    // is counted as missing as well. If a file that does not match sits at the local place, the
    // old path is kept, since the local one would show the wrong file.
    if (report) report->missing.push_back(name);
    // Missing: the app's own place for it, where no file is; a later restore
    // that finds the file brings it there. Never the other machine's path.
    return local.isEmpty() || localTaken ? path : local;
}

Json BackupService::RestoreBlocking::restoreMediaFiles(const Json& project, BackupStore& store, const MediaSizes& sizes,
                                                       RestoreReport* report) {
    // Works on a copy: fields other than the events pass through unchanged, and the list of events
    // is built anew. A missing or null list becomes an empty one. Any other type throws TypeError,
    // which restoreFrom reports under the archive's name.
    Json r = project;
    Json events = Json::array();
    auto it = project.find("events");
    if (it != project.end() && !it->is_null()) {
        if (!it->is_array()) throw TypeError("\"events\" is not a list");
        for (const Json& event : *it) {
            if (!event.is_object()) throw TypeError("an event is not a map");
            Json e = event;
            for (const QString& kind : kinds()) {
                const std::string key = kind.toStdString();
                // Every kind ends up as a list in every event, empty where the backup had none or
                // null, so later readers find the same shape everywhere.
                Json items = Json::array();
                auto list = event.find(key);
                if (list != event.end() && !list->is_null()) {
                    if (!list->is_array()) throw TypeError("a media list is not a list");
                    for (const Json& item : *list) {
                        if (!item.is_object()) throw TypeError("a media item is not a map");
                        Json copy = item;
                        // Only the path changes; the item's other fields stay as the backup had
                        // them.
                        copy["path"] = copyMediaFile(json::textOr(item, "path"), store, kind, sizes, report).toStdString();
                        items.push_back(std::move(copy));
                    }
                }
                e[key] = std::move(items);
            }
            events.push_back(std::move(e));
        }
    }
    r["events"] = std::move(events);
    return r;
}

QCoro::Task<Json> BackupService::_restoreMediaFiles(Json project, std::shared_ptr<BackupStore> store, MediaSizes sizes) {
    // The job owns the project and the sizes and shares the store, so nothing it reads can go away
    // while it runs. No report is passed, so files that fail show only in the paths of the result.
    auto job = [project = std::move(project), store, sizes = std::move(sizes)] {
        return RestoreBlocking::restoreMediaFiles(project, *store, sizes);
    };
    co_return co_await async::run(std::move(job));
}

QCoro::Task<QString> BackupService::_copyMediaFile(QString path, std::shared_ptr<BackupStore> store, QString kind,
                                                   MediaSizes sizes) {
    auto job = [path, store, kind, sizes = std::move(sizes)] { return RestoreBlocking::copyMediaFile(path, *store, kind, sizes); };
    co_return co_await async::run(std::move(job));
}

QCoro::Task<BackupResult> BackupService::restoreBackup(SameNameCallback onSameName) {
    try {
        // The lock is not taken here, because restoreFrom takes it and a second one would wait for
        // the first. A folder that is not set, not reachable or not there is answered before the
        // restore starts.
        const QString folder = co_await _resolveFolder(false);
        if (folder.isEmpty()) co_return BackupResult{false, T::get("noBackupFolder")};
        if (SafService::isSafUri(folder)) {
            if (!co_await SafService::hasAccess(folder)) co_return BackupResult{false, T::get("backupFolderNoAccess")};
            co_await SafService::resetCache(folder);
        } else {
            auto isDir = [folder] { return QFileInfo(folder).isDir(); };
            if (!co_await async::run(std::move(isDir))) co_return BackupResult{false, T::get("noBackupFolder")};
        }
        co_return co_await restoreFrom(BackupStore::forFolder(folder), std::move(onSameName));
    } catch (...) {
        co_return BackupResult{false, userMessage(std::current_exception(), "importError", "restore failed:")};
    }
}

QCoro::Task<BackupResult> BackupService::restoreFrom(std::shared_ptr<BackupStore> store, SameNameCallback onSameName) {
    // Held until the coroutine ends, including the time the user takes to answer about projects
    // with the same name. A deletion of copies asked for meanwhile waits that long.
    const FolderLock held = co_await _lockFolder();
    try {
        auto read = [store] {
            bool anyCopy = false;
            QStringList problems;
            std::vector<FolderProject> projects = readFolderProjects(*store, anyCopy, problems);
            return std::make_tuple(anyCopy, std::move(projects), std::move(problems));
        };
        auto [anyCopy, folderProjects, problems] = co_await async::run(std::move(read));
        if (!anyCopy) {
            QString message = T::get("backupNoCopies");
            for (const QString& problem : problems) message += QStringLiteral(" · ") + problem;
            co_return BackupResult{false, message};
        }

        // appById points into this vector, so it must stay unchanged and alive until the last
        // candidate is done. If two app projects shared an id, the first would be the one found.
        const std::vector<Json> app = plainDocuments(co_await StorageService::loadProjects());
        std::vector<QString> appIds;
        std::map<QString, const Json*> appById;
        for (const Json& a : app) {
            const QString id = json::textOr(a, "id");
            appIds.push_back(id);
            appById.emplace(id, &a);
        }

        // The newest copy per id, in order of each id's first appearance. An
        // id of another form, or one that equals another only ignoring case,
        // would name a file it does not own: such a project counts as one
        // without id and gets a new one.
        std::vector<QString> order;
        // Values are moved out when the candidates are built; until then the pairing below reads
        // names and stamps from here.
        std::map<QString, FolderProject> byId;
        std::vector<FolderProject> noId;
        for (FolderProject& fp : folderProjects) {
            Json& p = fp.project;
            QString id = json::textOr(p, "id");
            // With the id erased the project can match no app project and is saved as a new one.
            // Several such projects are all kept, since nothing tells whether they are copies of
            // each other.
            if (id.isEmpty()) {
                p.erase("id");
                noId.push_back(std::move(fp));
                continue;
            }
            // An id of another form names no file of ours, and one that
            // equals another only ignoring case would share its file: such a
            // project takes the id derived from its own, the same on every
            // restore.
            if (!ids::isProjectId(id) || clashesIgnoringCase(id, appIds) || clashesIgnoringCase(id, order)) {
                // The new id is written into the project as well, because the loop that saves
                // reads it from there. Two archives with the same foreign id derive the same one
                // and so still compete below as copies of one project.
                id = _foreignProjectId(id);
                p["id"] = id.toStdString();
            }
            // A later copy wins only with a greater stamp; on a tie the first one listed stays.
            // The place in the order remains that of the id's first appearance.
            auto q = byId.find(id);
            if (q == byId.end()) {
                order.push_back(id);
                byId.emplace(id, std::move(fp));
            } else if (stamp(p) > stamp(q->second.project)) {
                q->second = std::move(fp);
            }
        }

        // Shared by all the jobs below. They are awaited one after another, so no two of them
        // write to it at once.
        auto report = std::make_shared<RestoreReport>();
        auto list = [store, report] { return RestoreBlocking::mediaSizes(*store, report.get()); };
        // Listed once for the whole restore. Later jobs hold a reference to it, which is valid
        // because each is awaited before this coroutine can end.
        const MediaSizes sizes = co_await async::run(std::move(list));

        // Same-name pairs: a folder project the app lacks by id, and the first
        // app project of its name that the folder lacks and no pair took.
        std::vector<RestoreConflict> conflicts;
        // An app project is offered once at most. If the folder has two projects named "House" and
        // the app one, the first is paired with it and the second is restored as a project of its
        // own.
        std::set<QString> pairedLocal;
        for (const QString& id : order) {
            if (appById.count(id)) continue;
            const Json& p = byId.at(id).project;
            const QString name = normalName(p);
            if (name.isEmpty()) continue;
            for (const Json& a : app) {
                const QString aid = json::textOr(a, "id");
                // An app project whose id the folder also has is updated from its own copy, so it
                // is not offered for replacement.
                if (byId.count(aid) || pairedLocal.count(aid) || normalName(a) != name) continue;
                conflicts.push_back({json::textOr(p, "name"), id, aid, stamp(p), stamp(a)});
                pairedLocal.insert(aid);
                break;
            }
        }
        // Without a callback nothing is chosen, and the folder's projects are added beside the
        // app's of the same name.
        std::set<QString> chosen;
        if (!conflicts.empty() && onSameName) chosen = co_await onSameName(conflicts);
        // Maps the backup's id to the app project it replaces. It is built from the conflicts, so
        // an id the callback answers that was in no pair has no effect.
        std::map<QString, QString> replacing;
        for (const RestoreConflict& c : conflicts)
            if (chosen.count(c.backupId)) replacing[c.backupId] = c.localId;

        std::vector<FolderProject> candidates;
        for (const QString& id : order) candidates.push_back(std::move(byId.at(id)));
        for (FolderProject& fp : noId) candidates.push_back(std::move(fp));

        int restored = 0, upToDate = 0, broughtBack = 0;
        bool allSaved = true;
        for (FolderProject& fp : candidates) {
            Json& p = fp.project;
            // Read before the project is moved into the media job, because the failure message
            // needs it afterwards.
            const QString projectName = json::textOr(p, "name");
            try {
                const QString id = json::textOr(p, "id");
                auto local = appById.find(id);
                // The test for an empty id keeps a project without one from matching an app
                // project that has none either.
                const Json* localProject = id.isEmpty() || local == appById.end() ? nullptr : local->second;
                if (!_backupIsNewer(p, localProject)) {
                    // An existing app project is certain here, since a project the app lacks
                    // always counts as newer.
                    ++upToDate;
                    // Up to date, but media files removed by hand come back.
                    auto back = [localProject, store, &sizes, report] {
                        return bringBackMissingMedia(*localProject, *store, sizes, *report);
                    };
                    if (localProject) broughtBack += co_await async::run(std::move(back));
                    continue;
                }
                auto media = [project = std::move(p), store, &sizes, report] {
                    return RestoreBlocking::restoreMediaFiles(project, *store, sizes, report.get());
                };
                // The inner try keeps two cases apart: events of a wrong form skip this project
                // with a note, while other errors reach the outer catch, which also makes the
                // whole result a failure.
                Json r;
                try {
                    r = co_await async::run(std::move(media));
                } catch (const TypeError&) {
                    problems << withFile("restoreEventsNotList", fp.file);
                    continue;
                }
                // Scheduled after the save: replacing cancels the old project's.
                std::vector<ReminderService::Pending> pending = ReminderService::pendingOf(r, QDateTime::currentDateTime());
                // Three ways to save: over the app project the user chose, over the one with the
                // same id, or as a new one. A chosen pair has an id the app lacks, so the first
                // two cannot both apply.
                auto rep = replacing.find(id);
                if (rep != replacing.end())
                    co_await StorageService::replaceProject(std::move(r), rep->second);
                else if (localProject)
                    co_await StorageService::replaceProject(std::move(r));
                else
                    co_await StorageService::saveRestoredProject(std::move(r));
                ++restored;
                co_await ReminderService::schedulePending(std::move(pending));
            } catch (...) {
                // A project that could not be written is no restored one.
                allSaved = false;
                problems << T::get("restoreProjectFailed").replace(QStringLiteral("{name}"), projectName);
            }
        }

        QString message = QString::number(restored) + QLatin1Char(' ') + T::get("backupRestored");
        if (upToDate > 0)
            message += QStringLiteral(" · ") + QString::number(upToDate) + QLatin1Char(' ') + T::get("restoreUpToDate");
        if (broughtBack > 0)
            message += QStringLiteral(" · ") +
                       T::get("restoreMediaBack").replace(QStringLiteral("{n}"), QString::number(broughtBack));
        // These notes join the problems before the message is put together below; added any later
        // they would not be shown.
        for (const QString& entry : report->skipped)
            problems << T::get("restoreEntrySkipped").replace(QStringLiteral("{file}"), entry);
        if (!report->missing.empty())
            problems << T::get("restoreMediaMissing")
                            .replace(QStringLiteral("{n}"), QString::number(report->missing.size()))
                            .replace(QStringLiteral("{files}"), QStringList(report->missing.begin(), report->missing.end()).join(QStringLiteral(", ")));
        // Problems alone do not make the restore a failure: an unreadable archive or a missing
        // media file is named here while the answer may still be a success.
        for (const QString& problem : problems) message += QStringLiteral(" · ") + problem;
        // Media that the folder has but that could not be written here did
        // not arrive: no success either.
        co_return BackupResult{allSaved && !report->writeFailed, message};
    } catch (...) {
        co_return BackupResult{false, userMessage(std::current_exception(), "importError", "restore failed:")};
    }
}

// ---------------------------------------------------------------- copies

std::vector<BackupCopy> BackupService::RestoreBlocking::findCopies(BackupStore& store, const std::vector<Json>& app,
                                                                  const std::optional<QString>& projectId) {
    // Keeps each readable archive with its project and the names of the media it uses. All of them
    // are needed, not just the wanted ones, because the sizes depend on which files other copies
    // share.
    struct Recorded {
        StoreEntry entry;
        Json project;
        std::set<QString> names;
    };
    std::vector<Recorded> recorded;
    for (StoreEntry& e : store.listNow(QString())) {
        if (e.isDir || !isArchiveName(e.name)) continue;
        try {
            auto project = store.withFileNow(e.name, [](const QString& f) { return _readOmniProject(f); });
            // Two levels can be empty, the store's answer and the reader's; either way the archive
            // is left out, like one that throws.
            if (!project || !*project) continue;
            Recorded r{std::move(e), std::move(**project), {}};
            _collectMediaNames(r.project, r.names);
            recorded.push_back(std::move(r));
        } catch (...) {
        }
    }

    std::set<QString> appIds;
    std::set<QString> appUsed;
    for (const Json& a : app) {
        const QString id = json::textOr(a, "id");
        appIds.insert(id);
        // With a project id, that project's own media are left out of those in use, because it is
        // to be deleted together with the copy and its files would be freed too.
        if (!projectId || id != *projectId) _collectMediaNames(a, appUsed);
    }
    std::map<QString, qint64> sizes;
    // A linked media folder is none of the folder's own: it frees nothing.
    for (const auto& [kind, byKey] : Blocking::listMedia(store))
        for (const auto& [key, e] : byKey) sizes[key] = e.size;
    // How many recorded copies use each name.
    std::map<QString, int> copiesUsing;
    // The names form a set, so an archive that uses a file twice counts once, and a count above 1
    // means that another copy needs it.
    for (const Recorded& r : recorded)
        for (const QString& n : r.names) ++copiesUsing[n];

    std::vector<BackupCopy> out;
    for (const Recorded& r : recorded) {
        const QString id = json::textOr(r.project, "id");
        // Without a project id this takes the copies whose project the app no longer has, with one
        // just the copies of that project. A copy without an id is not taken in either case, as
        // nothing links it to a project.
        const bool taken = !id.isEmpty() && (projectId ? id == *projectId : !appIds.count(id));
        if (!taken) continue;
        qint64 size = r.entry.size;
        for (const QString& n : r.names) {
            // A 2 MB archive with a 5 MB file of its own and a 3 MB file the app also uses counts
            // as 7 MB. A file shared by two copies is added to neither, even if both are to be
            // deleted.
            if (appUsed.count(n) || copiesUsing[n] > 1) continue;
            auto s = sizes.find(n);
            if (s != sizes.end()) size += s->second;
        }
        out.push_back({r.entry.name, json::textOr(r.project, "name"), r.entry.modified.toLocalTime(), size});
    }
    // Newest first; copyOfProject relies on this when it takes the first element. Copies of equal
    // time keep their listing order.
    std::stable_sort(out.begin(), out.end(), [](const BackupCopy& a, const BackupCopy& b) { return a.modified > b.modified; });
    return out;
}

BackupService::PruneReport BackupService::RestoreBlocking::deleteCopies(BackupStore& store,
                                                                        const std::vector<BackupCopy>& copies,
                                                                        const std::vector<Json>& app) {
    // The archives go first and the media after, because the pruning judges by the copies that
    // remain. An exception leaves the loop at once, and then no media file is touched.
    for (const BackupCopy& c : copies) {
        // Only archives of the root: a name with folder parts is none of ours.
        if (!_isPlainName(c.fileName) || !isArchiveName(c.fileName))
            throw std::invalid_argument("not an archive of the backup folder: " + c.fileName.toStdString());
        store.deleteNow(c.fileName);
    }
    // Media go only when every copy that remains was read.
    PruneReport report;
    BackupService::Blocking::pruneOrphanMedia(store, app, {}, nullptr, &report);
    return report;
}

// Answers null when there is no folder to work in. It takes no lock, so the deletions call it
// under their own.
QCoro::Task<std::shared_ptr<BackupStore>> BackupService::_storeForCopies() {
    const QString folder = co_await _resolveFolder(false);
    if (folder.isEmpty()) co_return std::shared_ptr<BackupStore>{};
    if (SafService::isSafUri(folder)) {
        if (!co_await SafService::hasAccess(folder)) co_return std::shared_ptr<BackupStore>{};
        co_await SafService::resetCache(folder);
        co_return BackupStore::forFolder(folder);
    }
    auto isDir = [folder] { return QFileInfo(folder).isDir(); };
    if (!co_await async::run(std::move(isDir))) co_return std::shared_ptr<BackupStore>{};
    co_return BackupStore::forFolder(folder);
}

QCoro::Task<std::vector<BackupCopy>> BackupService::findCopies(std::shared_ptr<BackupStore> store, std::vector<Json> app,
                                                              std::optional<QString> projectId) {
    // Without a project id this finds the copies of projects the app lacks. The job keeps its own
    // list of projects and a share of the store until it ends.
    auto job = [store, app = std::move(app), projectId] { return RestoreBlocking::findCopies(*store, app, projectId); };
    co_return co_await async::run(std::move(job));
}

QCoro::Task<std::vector<BackupCopy>> BackupService::oldCopies() {
    try {
        std::shared_ptr<BackupStore> store = co_await _storeForCopies();
        if (!store) co_return std::vector<BackupCopy>{};
        std::vector<Json> app = plainDocuments(co_await StorageService::loadProjects());
        co_return co_await findCopies(store, std::move(app));
    } catch (...) {
        // A failure looks the same to the caller as a folder without old copies.
        co_return std::vector<BackupCopy>{};
    }
}

QCoro::Task<std::optional<BackupCopy>> BackupService::copyOfProject(QString projectId) {
    try {
        std::shared_ptr<BackupStore> store = co_await _storeForCopies();
        if (!store) co_return std::nullopt;
        std::vector<Json> app = plainDocuments(co_await StorageService::loadProjects());
        // The project should still be in the app's list or not, either works: its own media are
        // left out of those in use by its id.
        const std::vector<BackupCopy> copies = co_await findCopies(store, std::move(app), projectId);
        if (copies.empty()) co_return std::nullopt;
        co_return copies.front();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> BackupService::deleteCopiesIn(std::shared_ptr<BackupStore> store, std::vector<BackupCopy> copies,
                                                std::vector<Json> app) {
    // Takes no lock, so the caller has to hold it. The answer is true or an exception, as the
    // report is dropped here.
    auto job = [store, copies = std::move(copies), app = std::move(app)] { RestoreBlocking::deleteCopies(*store, copies, app); };
    co_await async::run(std::move(job));
    co_return true;
}

QCoro::Task<std::optional<BackupService::PruneReport>> BackupService::deleteCopiesReporting(std::vector<BackupCopy> copies) {
    using Answer = std::optional<PruneReport>;
    try {
        // Waits for a running backup run (or restore) to end first.
        const FolderLock held = co_await _lockFolder();
        std::shared_ptr<BackupStore> store = co_await _storeForCopies();
        if (!store) co_return Answer{};
        // Loaded after the lock is held, so projects that a restore has just added are in the
        // list. An older list would let the pruning take their media for unused.
        std::vector<Json> app = plainDocuments(co_await StorageService::loadProjects());
        auto job = [store, copies = std::move(copies), app = std::move(app)] {
            return RestoreBlocking::deleteCopies(*store, copies, app);
        };
        PruneReport report = co_await async::run(std::move(job));
        co_return Answer(std::move(report));
    } catch (...) {
        co_return Answer{};
    }
}

QCoro::Task<bool> BackupService::deleteCopies(std::vector<BackupCopy> copies) {
    const std::optional<PruneReport> answer = co_await deleteCopiesReporting(std::move(copies));
    // True means the deletion ran to its end; false covers an error as well as a folder that is
    // missing or not reachable.
    co_return answer.has_value();
}

QCoro::Task<bool> BackupService::deleteCopiesOfReplacedIn(std::shared_ptr<BackupStore> store, std::vector<QString> wanted,
                                                          std::vector<Json> app) {
    // Everything is collected first and deleted in one go, so the media are pruned once. The ids
    // must differ from each other: a repeated one would put the same archive in the list twice.
    std::vector<BackupCopy> collected;
    for (const QString& id : wanted) {
        std::vector<BackupCopy> found = co_await findCopies(store, app, id);
        collected.insert(collected.end(), found.begin(), found.end());
    }
    if (collected.empty()) co_return true;
    co_return co_await deleteCopiesIn(store, std::move(collected), std::move(app));
}

QCoro::Task<bool> BackupService::deleteCopiesOfReplaced(std::vector<QString> ids) {
    std::vector<QString> wanted;
    // Drops empty and repeated ids and keeps the order of the rest, as deleteCopiesOfReplacedIn
    // needs. If none is left, the answer is true without taking the lock.
    for (const QString& id : ids)
        if (!id.isEmpty() && std::find(wanted.begin(), wanted.end(), id) == wanted.end()) wanted.push_back(id);
    if (wanted.empty()) co_return true;
    try {
        const FolderLock held = co_await _lockFolder();
        std::shared_ptr<BackupStore> store = co_await _storeForCopies();
        // With no folder there is no copy to remove, so this counts as done, unlike in
        // deleteCopiesReporting, which answers without a value.
        if (!store) co_return true;
        std::vector<Json> app = plainDocuments(co_await StorageService::loadProjects());
        co_return co_await deleteCopiesOfReplacedIn(store, std::move(wanted), std::move(app));
    } catch (...) {
        co_return false;
    }
}
