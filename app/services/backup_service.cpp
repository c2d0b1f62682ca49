#include "services/backup_service.h"

#include "services/platform_plugins.h"

#include "models/timestamps.h"
#include "services/async.h"
#include "services/backup_settings.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "services/user_error.h"

#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QMutex>
#include <QPromise>

#include <algorithm>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::optional<QFuture<BackupResult>> g_running;

QMutex g_pickerMutex;
BackupService::FolderPicker g_picker;

struct RunOutcome {
    int projects = 0;
    int copied = 0;
    int removed = 0;
    std::vector<QString> failed;   // media files that did not reach the folder
    std::vector<QString> missing;  // media files the storage no longer has
    BackupService::PruneReport prune;
};

bool endsWithName(const QString& name, const QString& tail) {
    return name.endsWith(tail, BackupService::_caseInsensitiveNames() ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// Steps after the projects are loaded; everything here is file work.
RunOutcome runSteps(const QString& folder, BackupStore& store, const std::vector<Json>& projects) {
    const std::optional<QDateTime> started = BackupSettings::Blocking::getMediaStepStartedAt();
    const std::optional<QDateTime> previous = started ? started : BackupSettings::Blocking::getLastBackupAt();

    Json files = BackupService::_loadWritten(folder);
    const Json recorded = files;
    BackupService::KnownArchives known;
    const std::set<QString> ids = BackupService::Blocking::writeProjectFilesTo(projects, store, files, &known);
    // The ledger as it stands needs no write (and no flush to the disk).
    if (!(files == recorded)) BackupService::_saveWritten(folder, files);

    // Files edited from here on are newer than this mark and go again next time.
    const QDateTime mediaStart = QDateTime::currentDateTime();
    RunOutcome out;
    // The one listing of the media folders in this run: pruning works from it too.
    const BackupService::MediaListings listings = BackupService::Blocking::listMedia(store, &out.prune.linked);
    out.copied =
        BackupService::Blocking::backupProjectFiles(projects, store, listings, previous, &out.failed, &out.missing).copied;
    out.removed = BackupService::Blocking::pruneOrphanMedia(store, projects, known, &listings, &out.prune);
    // A run that left a file behind is no complete backup: the next run,
    // due at once, tries again.
    if (out.failed.empty()) BackupSettings::Blocking::updateLastBackupAt(mediaStart);
    out.projects = static_cast<int>(ids.size());
    return out;
}

// Local files' sizes and modification times (ms since the epoch), nothing
// for a file that is not there; the media step asks it of every item, on
// several threads. QFileInfo's local-time conversion would cost more than the
// look-up itself, and where there are folder handles each folder is walked to
// once, not once per file.
struct LocalStatus {
    qint64 size = 0;
    qint64 modifiedMs = 0;
};
class LocalFiles {
public:
    LocalFiles() = default;
    LocalFiles(const LocalFiles&) = delete;
    LocalFiles& operator=(const LocalFiles&) = delete;
#ifdef _WIN32
    void prepare(const QString&) {}
    std::optional<LocalStatus> status(const QString& path) const {
        const QFileInfo fi(path);
        if (!fi.exists()) return std::nullopt;
        return LocalStatus{fi.size(), fi.lastModified().toMSecsSinceEpoch()};
    }
#else
    ~LocalFiles() {
        for (const auto& [folder, fd] : folders_)
            if (fd >= 0) ::close(fd);
    }
    // Opens path's folder; on one thread, before status is asked.
    void prepare(const QString& path) {
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
        if (cut <= 0) return;
        const QString folder = path.left(cut);
        if (!folders_.count(folder))
            folders_.emplace(folder, ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    std::optional<LocalStatus> status(const QString& path) const {
        struct stat st {};
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
        auto folder = cut > 0 ? folders_.find(path.left(cut)) : folders_.end();
        const int done = folder != folders_.end() && folder->second >= 0
                             ? ::fstatat(folder->second, QFile::encodeName(path.mid(cut + 1)).constData(), &st, 0)
                             : ::stat(QFile::encodeName(path).constData(), &st);
        if (done != 0) return std::nullopt;
        return LocalStatus{static_cast<qint64>(st.st_size),
                           static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000};
    }

private:
    std::map<QString, int> folders_;  // open handles by folder path (-1: could not be opened)
#endif
};

// What the media step is to do: every item that names a file, in order, then
// the copies it decided on.
struct MediaPlan {
    struct Item {
        QString kind, name, key, path;
        std::optional<LocalStatus> local;
    };
    struct Copy {
        QString name;
        BackupStore::FileCopy copy;
    };
    std::vector<Item> items;
    std::vector<Copy> copies;
    LocalFiles local;
};

// The event's items that name a file.
void collectEventFiles(const Json& event, MediaPlan& plan) {
    BackupService::_forEachEventMediaPath(event, [&plan](const QString& kind, const QString& path) {
        QString name = BackupService::_baseName(path);
        if (!BackupService::_isPlainName(name)) return;  // not a file name: no file to look for
        QString key = BackupService::_nameKey(name);
        plan.items.push_back({kind, std::move(name), std::move(key), path, std::nullopt});
    });
}

// The decision for each collected item: skipped (counted), missing (named
// once), or copied (planned).
void planCopies(MediaPlan& plan, const BackupService::MediaListings& listings, const std::optional<qint64>& previous,
                BackupService::MediaCounts& counts, std::vector<QString>* missing) {
    for (MediaPlan::Item& item : plan.items) plan.local.prepare(item.path);
    constexpr std::size_t kLookUpThreads = 8;
    async::forEachIndex(plan.items.size(), kLookUpThreads, [&plan](std::size_t i) {
        plan.items[i].local = plan.local.status(plan.items[i].path);
    });
    std::set<QString> planned;      // kind + "/" + name key of each copy
    std::set<QString> namedMissing;  // the same for files named missing
    for (const MediaPlan::Item& item : plan.items) {
        const QString runKey = item.kind + QLatin1Char('/') + item.key;
        // A file that is not there is missing, not failed; one that is there
        // but is no regular file fails when it is copied, named.
        if (!item.local) {
            if (missing && namedMissing.insert(runKey).second) missing->push_back(item.name);
            continue;
        }
        if (planned.count(runKey)) {
            ++counts.skipped;  // another item of this run already brings it
            continue;
        }
        auto listing = listings.find(item.kind);
        if (listing != listings.end() && previous) {
            auto e = listing->second.find(item.key);
            // Strictly before the previous media step began: a file changed
            // while that step ran goes again.
            if (e != listing->second.end() && e->second.size == item.local->size && item.local->modifiedMs < *previous) {
                ++counts.skipped;
                continue;
            }
        }
        planned.insert(runKey);
        plan.copies.push_back({item.name, {QStringLiteral("media/") + item.kind + QLatin1Char('/') + item.name, item.path}});
    }
}

std::optional<qint64> msecsOf(const std::optional<QDateTime>& t) {
    return t ? std::optional<qint64>(t->toMSecsSinceEpoch()) : std::nullopt;
}

// Writes the planned copies together; failures are named, not raised.
void writePlanned(BackupStore& store, const MediaPlan& plan, BackupService::MediaCounts& counts,
                  std::vector<QString>* failed) {
    std::vector<BackupStore::FileCopy> copies;
    copies.reserve(plan.copies.size());
    for (const MediaPlan::Copy& c : plan.copies) copies.push_back(c.copy);
    const std::vector<std::exception_ptr> errors = store.writeFilesNow(copies);
    for (std::size_t i = 0; i < plan.copies.size(); ++i) {
        if (!errors[i])
            ++counts.copied;
        else if (failed)
            failed->push_back(plan.copies[i].name);
    }
}

// Up to this many names are listed in a message; the count says the rest.
QString namesOf(const std::vector<QString>& names) {
    constexpr std::size_t kShown = 20;
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) shown << names[i];
    QString text = shown.join(QStringLiteral(", "));
    if (names.size() > kShown) text += QStringLiteral(", …");
    return text;
}

QString countedNames(const char* key, const std::vector<QString>& names) {
    return QStringLiteral(" · ") + T::get(key)
                                       .replace(QStringLiteral("{n}"), QString::number(names.size()))
                                       .replace(QStringLiteral("{files}"), namesOf(names));
}

}  // namespace

// ---------------------------------------------------------------- settings

QCoro::Task<bool> BackupService::shouldBackup() {
    const bool has = co_await BackupSettings::hasBackupFolder();
    if (!has) co_return false;
    const auto last = co_await BackupSettings::getLastBackupAt();
    co_return backup_rules::isDue(true, last, QDateTime::currentDateTime());
}

QCoro::Task<QString> BackupService::_getDefaultBackupFolder() {
#ifdef _WIN32
    constexpr bool windows = true;
#else
    constexpr bool windows = false;
#endif
    co_return backup_rules::defaultBackupFolder(windows, [](const char* name) { return qEnvironmentVariable(name); });
}

QCoro::Task<QString> BackupService::_resolveFolder(bool saveDefault) {
    const QString stored = co_await BackupSettings::getBackupFolder();
    if (!stored.isEmpty() && !backup_rules::isForeignFolder(stored)) co_return stored;
    const QString folder = co_await _getDefaultBackupFolder();
    if (saveDefault && !folder.isEmpty()) co_await BackupSettings::setBackupFolder(folder);
    co_return folder;
}

QCoro::Task<QString> BackupService::folderLabel() {
    const QString stored = co_await BackupSettings::getBackupFolder();
    if (stored.isEmpty()) co_return QString();
    if (SafService::isSafUri(stored)) co_return co_await SafService::displayName(stored);
    co_return stored;
}

void BackupService::setFolderPicker(FolderPicker picker) {
    QMutexLocker lock(&g_pickerMutex);
    g_picker = std::move(picker);
}

QCoro::Task<bool> BackupService::chooseFolder() {
    FolderPicker picker;
    {
        QMutexLocker lock(&g_pickerMutex);
        picker = g_picker;
    }
    std::optional<QString> chosen;
    if (picker) {
        chosen = co_await picker();
    } else {
        // The platform's folder picker, from the file-dialog plug-in.
        auto* selector = PlatformPlugins::plugin<amb::plugins::FileSelector>();
        if (!selector) co_return false;
        chosen = selector->pickFolder();
    }
    if (!chosen || chosen->isEmpty()) co_return false;
    co_await BackupSettings::setBackupFolder(*chosen);
    co_return true;
}

// ---------------------------------------------------------------- runs

bool BackupService::isRunning() { return g_running.has_value(); }

QCoro::Task<void> BackupService::waitForRunningRun() {
    if (!g_running) co_return;
    QFuture<BackupResult> f = *g_running;
    co_await f;
}

QCoro::Task<BackupResult> BackupService::performBackup() {
    // Held here, not read back from g_running: a run whose steps all finish
    // before they are awaited ends (and empties g_running) before detach returns.
    QFuture<BackupResult> f;
    if (g_running) {
        f = *g_running;
    } else {
        auto promise = std::make_shared<QPromise<BackupResult>>();
        promise->start();
        f = promise->future();
        g_running = f;
        async::detach([](std::shared_ptr<QPromise<BackupResult>> p) -> QCoro::Task<void> {
            BackupResult r;
            try {
                // Restores and copy deletions in progress end first.
                const FolderLock held = co_await _lockFolder();
                r = co_await _performBackup();
            } catch (...) {
                r = BackupResult{false, userMessage(std::current_exception(), "backupFailed", "backup run failed:")};
            }
            // Emptied first: a caller woken by the result may start a new run.
            g_running.reset();
            p->addResult(r);
            p->finish();
        }(promise));
    }
    co_await f;
    co_return f.result();
}

QCoro::Task<BackupResult> BackupService::_performBackup() {
    try {
        const QString folder = co_await _resolveFolder(true);
        if (folder.isEmpty()) co_return BackupResult{false, T::get("noBackupFolder")};
        if (SafService::isSafUri(folder)) {
            const bool access = co_await SafService::hasAccess(folder);
            if (!access) co_return BackupResult{false, T::get("backupFolderNoAccess")};
            co_await SafService::resetCache(folder);
        } else {
            // Jobs are named before co_await: GCC 12 destroys closure temporaries there twice.
            auto makeFolder = [folder] {
                if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
                    throw UserError("folderCreateFailed", {{QStringLiteral("{file}"), QDir::toNativeSeparators(folder)}});
            };
            co_await async::run(std::move(makeFolder));
        }
        std::shared_ptr<BackupStore> store = BackupStore::forFolder(folder);
        std::vector<Json> projects = plainDocuments(co_await StorageService::loadProjects());
        if (projects.empty()) co_return BackupResult{true, T::get("backupNoProjects")};
        auto steps = [folder, store, projects = std::move(projects)] { return runSteps(folder, *store, projects); };
        const RunOutcome out = co_await async::run(std::move(steps));
        const QString message =
            _successMessage(out.projects, out.copied, out.removed) + _problemMessage(out.failed, out.missing, out.prune);
        co_return BackupResult{out.failed.empty(), message, !out.missing.empty() || !out.prune.clean()};
    } catch (...) {
        co_return BackupResult{false, userMessage(std::current_exception(), "backupFailed", "backup run failed:")};
    }
}

QString BackupService::_successMessage(int projects, int copied, int removed) {
    QString message = QString::number(projects) + QLatin1Char(' ') + T::get("backupSuccess");
    if (copied >= 1) message += QStringLiteral(" · ") + QString::number(copied) + QLatin1Char(' ') + T::get("backupNewFiles");
    if (removed > 0)
        message += QStringLiteral(" · ") + QString::number(removed) + QLatin1Char(' ') + T::get("backupRemovedFiles");
    return message;
}

QString BackupService::_problemMessage(const std::vector<QString>& failedFiles, const std::vector<QString>& missingFiles,
                                      const PruneReport& prune) {
    QString message;
    if (!failedFiles.empty()) message += countedNames("backupFilesFailed", failedFiles);
    if (!missingFiles.empty()) message += countedNames("backupMediaMissing", missingFiles);
    return message + _pruneMessage(prune);
}

QString BackupService::_pruneMessage(const PruneReport& prune) {
    QString message;
    if (!prune.unreadable.empty())
        message += QStringLiteral(" · ") +
                   T::get("pruneCopyUnreadable").replace(QStringLiteral("{files}"), namesOf(prune.unreadable));
    for (const QString& folder : prune.linked)
        message += QStringLiteral(" · ") + T::get("pruneFolderLinked").replace(QStringLiteral("{folder}"), folder);
    return message;
}

// ---------------------------------------------------------------- triggers

void BackupService::runIfDue() {
    async::detach([]() -> QCoro::Task<void> {
        const bool due = co_await shouldBackup();
        if (due) co_await performBackup();
    }());
}

QCoro::Task<std::optional<BackupResult>> BackupService::runNow(bool requireFolder) {
    if (requireFolder) {
        // Awaited on its own line: GCC 12 mishandles co_await inside && and ||.
        const bool has = co_await BackupSettings::hasBackupFolder();
        if (!has) co_return std::nullopt;
    }
    co_return co_await performBackup();
}

// ---------------------------------------------------------------- steps

QCoro::Task<std::set<QString>> BackupService::writeProjectFilesTo(std::vector<Json> projects,
                                                                 std::shared_ptr<BackupStore> store, Json& files) {
    auto job = [&projects, store, &files] { return Blocking::writeProjectFilesTo(projects, *store, files); };
    co_return co_await async::run(std::move(job));
}

QCoro::Task<std::map<QString, int>> BackupService::backupEventFilesIncremental(Json event, std::shared_ptr<BackupStore> store,
                                                                              MediaListings listings,
                                                                              std::optional<QDateTime> previous) {
    auto job = [&event, store, &listings, &previous] {
        return Blocking::backupEventFilesIncremental(event, *store, listings, previous);
    };
    const MediaCounts c = co_await async::run(std::move(job));
    co_return std::map<QString, int>{{QStringLiteral("copied"), c.copied}, {QStringLiteral("skipped"), c.skipped}};
}

QCoro::Task<int> BackupService::pruneOrphanMedia(std::shared_ptr<BackupStore> store, std::vector<Json> projects) {
    auto job = [store, &projects] { return Blocking::pruneOrphanMedia(*store, projects); };
    co_return co_await async::run(std::move(job));
}

std::set<QString> BackupService::Blocking::writeProjectFilesTo(const std::vector<Json>& projects, BackupStore& store,
                                                               Json& files, KnownArchives* known) {
    if (!files.is_object()) files = Json::object();
    // Root files by name key; entries deleted below leave this map.
    std::map<QString, StoreEntry> root;
    for (StoreEntry& e : store.listNow(QString()))
        if (!e.isDir) root.emplace(_nameKey(e.name), std::move(e));

    std::set<QString> names;  // keys of this run's archive names
    std::set<QString> ids;
    for (const Json& project : projects) {
        if (!project.is_object()) continue;
        const QString id = json::textOr(project, "id");
        if (id.isEmpty()) continue;
        const QString fileName = _backupFileName(json::textOr(project, "name"), id);
        const QString key = _nameKey(fileName);
        names.insert(key);
        const QByteArray bytes = json::encode(project);
        const std::string digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString();

        const std::string fileKey = fileName.toStdString();
        auto listed = root.find(key);
        auto recorded = files.find(fileKey);
        if (recorded != files.end() && recorded->is_object() && listed != root.end()) {
            auto h = recorded->find("h");
            auto s = recorded->find("s");
            if (h != recorded->end() && h->is_string() && h->get_ref<const std::string&>() == digest && s != recorded->end() &&
                s->is_number_integer() && s->get<qint64>() == listed->second.size) {
                ids.insert(id);
                if (known) (*known)[key] = listed->second.size;
                continue;
            }
        }

        const QByteArray archive = _buildArchive(bytes, QDateTime::currentDateTime());
        store.writeBytesNow(fileName, archive);
        // One record per file: drop spellings that name the same file here.
        for (auto it = files.begin(); it != files.end();) {
            if (it.key() != fileKey && _nameKey(QString::fromStdString(it.key())) == key)
                it = files.erase(it);
            else
                ++it;
        }
        files[fileKey] = Json{{"h", digest}, {"s", archive.size()}};
        if (known) (*known)[key] = archive.size();

        // The same project under its previous name. Another project whose id
        // gives the same tag keeps its archive.
        const QString tail = QLatin1Char('_') + _idTag(id) + QStringLiteral(".omni");
        for (auto it = root.begin(); it != root.end();) {
            if (it->first == key || !endsWithName(it->second.name, tail)) {
                ++it;
                continue;
            }
            const auto inside = store.withFileNow(it->second.name, [](const QString& f) { return _readOmniProjectId(f); });
            if (inside && *inside && **inside != id) {
                ++it;
                continue;
            }
            if (inside) store.deleteNow(it->second.name);
            it = root.erase(it);
        }
        root.erase(key);
        ids.insert(id);
    }

    for (auto it = files.begin(); it != files.end();) {
        if (!names.count(_nameKey(QString::fromStdString(it.key()))))
            it = files.erase(it);
        else
            ++it;
    }

    // Archives of this run's projects under names of an older form.
    for (const auto& [key, entry] : root) {
        if (!entry.name.endsWith(QStringLiteral(".omni")) || _hasCurrentForm(entry.name) || names.count(key)) continue;
        const auto inside = store.withFileNow(entry.name, [](const QString& f) { return _readOmniProjectId(f); });
        if (inside && *inside && ids.count(**inside)) store.deleteNow(entry.name);
    }
    return ids;
}

BackupService::MediaListings BackupService::Blocking::listMedia(BackupStore& store, std::vector<QString>* linked) {
    MediaListings out;
    for (const QString& kind : kinds()) {
        const QString folder = QStringLiteral("media/") + kind;
        std::vector<StoreEntry> entries;
        try {
            entries = store.listNow(folder);
        } catch (const UserError& e) {
            // A link on the way: its files are another place's, never ours to list.
            if (e.key() != "restoreEntrySkipped") throw;
            const QString at = e.values().empty() ? folder : e.values().front().second;
            if (linked && std::find(linked->begin(), linked->end(), at) == linked->end()) linked->push_back(at);
            continue;
        }
        auto& byName = out[kind];
        for (StoreEntry& e : entries)
            if (!e.isDir && e.isFile) byName.emplace(_nameKey(e.name), std::move(e));
    }
    return out;
}

BackupService::MediaCounts BackupService::Blocking::backupEventFilesIncremental(const Json& event, BackupStore& store,
                                                                                const MediaListings& listings,
                                                                                const std::optional<QDateTime>& previous,
                                                                                std::vector<QString>* failed,
                                                                                std::vector<QString>* missing) {
    MediaCounts c;
    MediaPlan plan;
    collectEventFiles(event, plan);
    planCopies(plan, listings, msecsOf(previous), c, missing);
    writePlanned(store, plan, c, failed);
    return c;
}

BackupService::MediaCounts BackupService::Blocking::backupProjectFiles(const std::vector<Json>& projects,
                                                                       BackupStore& store, const MediaListings& listings,
                                                                       const std::optional<QDateTime>& previous,
                                                                       std::vector<QString>* failed,
                                                                       std::vector<QString>* missing) {
    MediaCounts c;
    MediaPlan plan;
    for (const Json& project : projects) {
        if (json::textOr(project, "id").isEmpty()) continue;
        auto events = project.find("events");
        if (events == project.end() || !events->is_array()) continue;
        for (const Json& event : *events) collectEventFiles(event, plan);
    }
    planCopies(plan, listings, msecsOf(previous), c, missing);
    writePlanned(store, plan, c, failed);
    return c;
}

int BackupService::Blocking::pruneOrphanMedia(BackupStore& store, const std::vector<Json>& projects,
                                              const KnownArchives& known, const MediaListings* listed,
                                              PruneReport* report) {
    std::set<QString> keep;
    for (const Json& p : projects) _collectMediaNames(p, keep);

    const std::vector<StoreEntry> root = store.listNow(QString());
    std::vector<QString> parts;
    // Left-overs of interrupted writes: media copies and archives alike.
    for (const StoreEntry& e : root)
        if (e.isFile && (e.name.endsWith(QStringLiteral(".part")) || e.name.endsWith(QStringLiteral(".omni.tmp"))))
            parts.push_back(e.name);
    const MediaListings own = listed ? MediaListings{} : listMedia(store, report ? &report->linked : nullptr);
    const MediaListings& media = listed ? *listed : own;
    auto hasCandidates = [&] {
        for (const auto& [kind, byKey] : media)
            for (const auto& [key, e] : byKey)
                if (!keep.count(key)) return true;
        return false;
    };
    // Archives only add to keep: with nothing outside it, nothing goes.
    if (parts.empty() && !hasCandidates()) return 0;

    std::vector<QString> unreadable;
    for (const StoreEntry& e : root) {
        if (e.isDir || !e.name.endsWith(QStringLiteral(".omni"))) continue;
        auto k = known.find(_nameKey(e.name));
        if (k != known.end() && k->second == e.size) continue;  // holds an app project: its names are in keep
        bool read = false;
        try {
            const auto project = store.withFileNow(e.name, [](const QString& f) { return _readOmniProject(f); });
            if (project && *project) {
                _collectMediaNames(**project, keep);
                read = true;
            }
        } catch (...) {
        }
        if (!read) unreadable.push_back(e.name);
    }
    // What a copy that could not be read uses is not known: nothing goes.
    if (!unreadable.empty()) {
        if (report) report->unreadable.insert(report->unreadable.end(), unreadable.begin(), unreadable.end());
        return 0;
    }

    for (const QString& name : parts) {
        try {
            store.deleteNow(name);
        } catch (...) {
        }
    }
    int removed = 0;
    for (const QString& kind : kinds()) {
        auto byKey = media.find(kind);
        if (byKey == media.end()) continue;
        for (const auto& [key, e] : byKey->second) {
            if (keep.count(key) || !e.isFile) continue;
            try {
                store.deleteNow(QStringLiteral("media/") + kind + QLatin1Char('/') + e.name);
                // Left-overs of interrupted copies were never the user's files.
                if (!e.name.endsWith(QStringLiteral(".part"))) ++removed;
            } catch (...) {
            }
        }
    }
    return removed;
}
