#include "services/storage_service.h"

#include "services/project_text.h"

#include "models/timestamps.h"
#include "services/durable_files.h"
#include "services/user_error.h"
#include "services/storage_changes.h"
#include "services/version_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRecursiveMutex>
#include <QSemaphore>
#include <QStandardPaths>
#include <QCoreApplication>
#include <QThreadPool>

#include <simdjson.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <cstring>
#include <memory>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QMutex g_rootMutex;
QString g_root;
bool g_migrationTried = false;
bool g_repairQueued = false;
bool g_repairDeferred = false;  // until this process owns the folder
QMutex g_claimMutex;
std::set<QString> g_claims;
QMutex g_noticeMutex;
std::vector<UserError> g_notices;
// Atomic writes share one temporary name per target; two writers of the same
// target (the queue and an unqueued reader creating the index, say) must not
// interleave on it.
QRecursiveMutex g_writeMutex;

QString sanitizeFolderName(QString name) {
    static const QString bad = QStringLiteral("<>:\"/\\|?*");
    for (auto& ch : name)
        if (bad.contains(ch)) ch = QLatin1Char('_');
    return name;
}

QString userDataBase() {
#ifdef _WIN32
    const QString roaming = qEnvironmentVariable("APPDATA");
    if (!roaming.isEmpty()) return QDir::fromNativeSeparators(roaming);
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

void ensureDir(const QString& path) {
    if (!QDir().mkpath(path)) fail(QStringLiteral("cannot create folder %1").arg(path));
}

QByteArray readAll(const QString& path, bool* ok) {
    std::optional<QByteArray> bytes = durable::read(path);
    *ok = bytes.has_value();
    return bytes ? std::move(*bytes) : QByteArray();
}

// The index as it is stored. missing: no file there at all (nor a folder);
// entries is nullopt when what is there is damaged or a folder stands in
// its place, so the caller repairs or rebuilds it from bytes.
struct StoredIndex {
    bool missing = false;
    QByteArray bytes;
    std::optional<std::vector<Json>> entries;
};
StoredIndex readIndex(const QString& path) {
    StoredIndex out;
    bool ok = false;
    out.bytes = readAll(path, &ok);
    if (!ok) {
        out.missing = !QFileInfo(path).isDir();
        return out;
    }
    auto j = json::decode(out.bytes);
    if (j && j->is_array()) out.entries.emplace(j->begin(), j->end());
    return out;
}



void copyTree(const QString& from, const QString& to) {
    QDir src(from);
    ensureDir(to);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir())
            copyTree(fi.absoluteFilePath(), target);
        else if (!QFile::copy(fi.absoluteFilePath(), target))
            fail(QStringLiteral("cannot copy %1").arg(fi.absoluteFilePath()));
    }
}

// The desktop has no external storage: nothing to migrate from.
QString externalStorageFolder() { return {}; }

void migrateOnce(const QString& root) {
    try {
        const QString external = externalStorageFolder();
        if (external.isEmpty()) return;
        const QString old = external + QStringLiteral("/Ambrelith");
        if (!QFileInfo(old).isDir() || QFileInfo::exists(root + QStringLiteral("/projects_index.json"))) return;
        copyTree(old, root);
    } catch (...) {
    }
}

QString indexFile() {
    const QString path = StorageService::Blocking::storagePath() + QStringLiteral("/projects_index.json");
    if (QFileInfo::exists(path)) return path;
    // Checked again under the write lock: a reader must not put "[]" over an
    // index that a queued change has just written.
    QMutexLocker lock(&g_writeMutex);
    if (!QFileInfo::exists(path)) StorageService::Blocking::writeAtomic(path, QByteArrayLiteral("[]"));
    return path;
}

Json indexEntry(const Project& p, const QString& updatedAt) {
    Json e = Json::object();
    e["id"] = p.value("id", "");
    e["name"] = p.value("name", "");
    e["description"] = p.value("description", "");
    e["createdAt"] = p.value("createdAt", "");
    e["updatedAt"] = updatedAt.toStdString();
    return e;
}

bool idIs(const Json& entry, const std::string& id) {
    if (!entry.is_object()) return false;
    auto it = entry.find("id");
    return it != entry.end() && it->is_string() && it->get_ref<const std::string&>() == id;
}

}  // namespace

// ---------------------------------------------------------------- blocking

QString StorageService::Blocking::storageFolder() {
    QMutexLocker lock(&g_rootMutex);
    if (g_root.isEmpty()) {
        const VersionInfo& v = VersionInfo::current();
        g_root = userDataBase() + QLatin1Char('/') + sanitizeFolderName(v.companyName) + QLatin1Char('/') +
                 sanitizeFolderName(v.productName) + QStringLiteral("/Ambrelith");
    }
    return g_root;
}

QString StorageService::Blocking::storagePath() {
    const QString root = storageFolder();
    QMutexLocker lock(&g_rootMutex);
    if (!QFileInfo(root).isDir()) ensureDir(root);
    if (!g_migrationTried) {
        g_migrationTried = true;
        migrateOnce(root);
    }
    const bool repair = !g_repairQueued && !g_repairDeferred;
    if (repair) g_repairQueued = true;
    lock.unlock();
    // First of the queue's work in this run: whatever was left before it.
    if (repair) async::run(StorageService::_queuePool(), &StorageService::Blocking::startUpRepair);
    return root;
}

void StorageService::deferStartUpRepair() {
    QMutexLocker lock(&g_rootMutex);
    g_repairDeferred = true;
}

void StorageService::startDeferredRepair() {
    {
        QMutexLocker lock(&g_rootMutex);
        g_repairDeferred = false;
    }
    Blocking::storagePath();
}

StorageService::Blocking::TemporaryClaim::TemporaryClaim(QString path) : path_(std::move(path)) {
    QMutexLocker lock(&g_claimMutex);
    g_claims.insert(path_);
}

StorageService::Blocking::TemporaryClaim::~TemporaryClaim() {
    QMutexLocker lock(&g_claimMutex);
    g_claims.erase(path_);
}

bool StorageService::Blocking::TemporaryClaim::claimed(const QString& path) {
    QMutexLocker lock(&g_claimMutex);
    return g_claims.count(path) > 0;
}

void StorageService::Blocking::startUpRepair() {
    try {
        const QString root = storagePath();
        {
            // No atomic write runs while this is held: every ".tmp" is a left-over.
            QMutexLocker lock(&g_writeMutex);
            const QStringList folders{root, projectsPath()};
            for (const QString& folder : folders) {
                const QDir dir(folder);
                for (const QString& name : dir.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System))
                    QFile::remove(dir.filePath(name));
                // A replace that failed half-way kept the old file aside.
                for (const QString& name : dir.entryList({QStringLiteral("*.old")}, QDir::Files | QDir::Hidden)) {
                    const QString target = dir.filePath(name.chopped(4));
                    if (QFileInfo::exists(target))
                        QFile::remove(dir.filePath(name));
                    else
                        QFile::rename(dir.filePath(name), target);
                }
            }
        }
        for (const QString& kind : mediaKinds()) {
            const QDir dir(root + QStringLiteral("/media/") + kind);
            if (!dir.exists()) continue;
            for (const QString& name : dir.entryList({QStringLiteral(".restoring-*.part")}, QDir::Files | QDir::Hidden | QDir::System)) {
                const QString path = dir.filePath(name);
                if (!TemporaryClaim::claimed(path)) QFile::remove(path);
            }
        }

        StoredIndex stored = readIndex(indexFile());
        if (stored.missing) return;
        std::vector<Json> index = stored.entries ? std::move(*stored.entries) : repairIndex(stored.bytes);
        // A kill between a project file's write and the index's leaves the
        // list naming the project otherwise: the file, written first, holds.
        // Only the file's own values are read, never its events: this runs
        // over every project at start-up, beside the first search.
        bool changed = false;
        simdjson::dom::parser parser;
        QByteArray file;
        for (Json& e : index) {
            if (!e.is_object()) continue;
            std::optional<Json> p;
            try {
                if (projecttext::readProjectFile(json::textOr(e, "id"), file))
                    p = projecttext::ownValues(file, {"name", "description"}, parser);
            } catch (...) {
                // As a project that does not load.
            }
            if (!p) continue;
            for (const char* key : {"name", "description"}) {
                auto fromFile = p->find(key);
                if (fromFile == p->end() || !fromFile->is_string()) continue;
                auto inIndex = e.find(key);
                if (inIndex != e.end() && *inIndex == *fromFile) continue;
                e[key] = *fromFile;
                changed = true;
            }
        }
        if (changed) saveIndex(index);
    } catch (...) {
        // Nothing here may stop the program: the next start tries again.
    }
}

QString StorageService::Blocking::projectsPath() {
    const QString path = storagePath() + QStringLiteral("/projects");
    if (!QFileInfo(path).isDir()) ensureDir(path);
    return path;
}

QString StorageService::Blocking::mediaPath(const QString& kind) {
    const QString path = storagePath() + QStringLiteral("/media/") + kind;
    if (!QFileInfo(path).isDir()) ensureDir(path);
    return path;
}

void StorageService::Blocking::writeAtomic(const QString& file, const QByteArray& bytes) {
    writeAtomic(file, std::vector<QByteArray>{bytes});
}

void StorageService::Blocking::writeAtomic(const QString& file, const std::vector<QByteArray>& parts) {
    QMutexLocker lock(&g_writeMutex);
    const storagechanges::WriteNotice notice(file);
    const QString tmp = file + QStringLiteral(".tmp");
    durable::write(tmp, parts);
    // Readers of this process wait for the whole replace, last resort included.
    const durable::Replacing replacing(file);
    if (durable::replace(tmp, file)) {
        durable::syncFolderOf(file);
        return;
    }
    // Last resort when the platform refuses to replace: move the old file
    // aside first, so it is never lost if the second rename fails too.
    const QString aside = file + QStringLiteral(".old");
    QFile::remove(aside);
    const bool moved = QFileInfo::exists(file) && QFile::rename(file, aside);
    if (QFile::rename(tmp, file)) {
        if (moved) QFile::remove(aside);
        return;
    }
    const int error = errno ? errno : EIO;
    if (moved) QFile::rename(aside, file);
    QFile::remove(tmp);
    durable::writeFailure(file, error);
}

std::vector<Json> StorageService::Blocking::loadProjectsIndex() {
    try {
        StoredIndex stored = readIndex(indexFile());
        if (stored.missing) return {};
        // A damaged index (or a folder in its place) reads as the projects
        // whose files load; the start-up repair (or the next change) writes it so.
        if (!stored.entries) return rebuiltIndex();
        return std::move(*stored.entries);
    } catch (...) {
        return {};
    }
}

std::vector<Json> StorageService::Blocking::indexForChange(const QString& adding) {
    const QString path = indexFile();
    StoredIndex stored = readIndex(path);
    if (stored.missing) fail(QStringLiteral("cannot read %1").arg(path));
    if (!stored.entries) return repairIndex(stored.bytes, adding);
    return std::move(*stored.entries);
}

std::vector<Json> StorageService::Blocking::rebuiltIndex(const QString& leaveOut) {
    struct Found {
        QString createdAt, file;
        Json entry;
    };
    std::vector<Found> found;
    const QDir folder(projectsPath());
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QString id = name.chopped(5);
        if (id == leaveOut) continue;
        const auto p = loadProject(id);
        if (!p) continue;
        found.push_back({json::textOr(*p, "createdAt"), name, indexEntry(*p, json::textOr(*p, "updatedAt"))});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.createdAt < b.createdAt; });
    std::vector<Json> index;
    for (Found& f : found) index.push_back(std::move(f.entry));
    return index;
}

std::vector<Json> StorageService::Blocking::repairIndex(const QByteArray& damaged, const QString& leaveOut) {
    // The damaged file is kept beside itself under a name of its own, then
    // the index is written again from the project files. A folder in its
    // place is moved aside whole, never deleted.
    const QString path = storagePath() + QStringLiteral("/projects_index.json");
    QString aside;
    for (int n = 0;; ++n) {
        aside = path + QStringLiteral(".damaged-") + ids::millis() + (n ? QLatin1Char('-') + QString::number(n) : QString());
        if (!QFileInfo::exists(aside)) break;
    }
    const bool folder = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink();
    if (folder) {
        if (!QDir().rename(path, aside))
            throw UserError("writeFailedFolderInWay", {{QStringLiteral("{file}"), QDir::toNativeSeparators(path)}},
                            "cannot move the folder aside");
    } else {
        writeAtomic(aside, damaged);
    }
    std::vector<Json> index = rebuiltIndex(leaveOut);
    saveIndex(index);
    {
        QMutexLocker lock(&g_noticeMutex);
        g_notices.push_back(
            UserError(folder ? "indexFolderAside" : "indexRebuilt", {{QStringLiteral("{file}"), QFileInfo(aside).fileName()}}));
    }
    return index;
}

std::vector<UserError> StorageService::takeNotices() {
    QMutexLocker lock(&g_noticeMutex);
    std::vector<UserError> out = std::move(g_notices);
    g_notices.clear();
    return out;
}

QString StorageService::Blocking::projectFile(const QString& id) {
    return projectsPath() + QLatin1Char('/') + id + QStringLiteral(".json");
}

std::optional<Project> StorageService::Blocking::loadProject(const QString& id) {
    if (!ids::isProjectId(id)) return std::nullopt;
    try {
        // A missing file reads as missing; no test for it first: a replace
        // on Windows may be putting it back this moment.
        bool ok = false;
        const QByteArray bytes = readAll(projectFile(id), &ok);
        if (!ok) return std::nullopt;
        auto j = json::decode(bytes);
        if (!j || !j->is_object()) return std::nullopt;
        // The file is the project: a copied file carrying another project's
        // "id" must never be saved over that project's file.
        auto stored = j->find("id");
        if (stored == j->end() || !stored->is_string() || stored->get_ref<const std::string&>() != id.toStdString())
            (*j)["id"] = id.toStdString();
        return std::move(*j);
    } catch (...) {
        return std::nullopt;
    }
}

namespace {
// The ids of the index's entries, in its order.
std::vector<QString> listedIds() {
    std::vector<QString> out;
    for (const Json& entry : StorageService::Blocking::loadProjectsIndex()) {
        if (!entry.is_object()) continue;
        auto it = entry.find("id");
        if (it != entry.end() && it->is_string()) out.push_back(QString::fromStdString(it->get_ref<const std::string&>()));
    }
    return out;
}
}  // namespace

std::vector<Project> StorageService::Blocking::loadProjects() {
    std::vector<Project> out;
    for (const QString& id : listedIds())
        if (auto p = loadProject(id)) out.push_back(std::move(*p));
    return out;
}

std::vector<QString> StorageService::Blocking::unreadableProjectFiles() {
    std::vector<QString> out;
    for (const QString& id : listedIds()) {
        if (!ids::isProjectId(id)) continue;
        const QString path = projectFile(id);
        // There but not a project: truncated, not JSON, a folder in its place.
        if (QFileInfo::exists(path) && !loadProject(id)) out.push_back(QFileInfo(path).fileName());
    }
    return out;
}

void StorageService::Blocking::saveIndex(const std::vector<Json>& index) {
    const QByteArray bytes = json::encode(Json(index));
    // Most changes of a project leave its entry as it was: the same bytes are
    // not written (and flushed) again.
    bool ok = false;
    if (readAll(indexFile(), &ok) == bytes && ok) return;
    writeAtomic(indexFile(), bytes);
}

void StorageService::Blocking::saveProject(const Project& project) {
    const QString id = json::textOr(project, "id");
    if (!ids::isProjectId(id)) fail(QStringLiteral("not a project id: %1").arg(id));
    writeAtomic(projectFile(id), json::encodeParts(project));
}

// ---------------------------------------------------------------- async

QThreadPool* StorageService::_queuePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);  // one worker: changes run one at a time, in order
        p->setExpiryTimeout(-1);
        // A change in flight ends before the program does: its worker
        // outlives every static it uses otherwise.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, p, [p] { p->waitForDone(); }, Qt::DirectConnection);
        return p;
    }();
    return pool;
}

bool StorageService::finishQueuedChanges(int waitMs) {
    // A marker queued behind every change: once it has run, they all have.
    // (Not waitForDone, which also ends the worker.)
    auto reached = std::make_shared<QSemaphore>();
    _queuePool()->start([reached] { reached->release(); });
    return reached->tryAcquire(1, waitMs);
}

void StorageService::_resetForTesting() {
    QMutexLocker lock(&g_rootMutex);
    g_root.clear();
    g_migrationTried = false;
    g_repairQueued = false;
    g_repairDeferred = false;
}

QCoro::Task<QString> StorageService::getStoragePath() { co_return co_await async::run(&Blocking::storagePath); }

QCoro::Task<std::vector<QString>> StorageService::unreadableProjectFiles() {
    co_return co_await async::run(&Blocking::unreadableProjectFiles);
}

QCoro::Task<QString> StorageService::getProjectsPath() { co_return co_await async::run(&Blocking::projectsPath); }

QCoro::Task<void> StorageService::writeAtomic(QString file, QByteArray bytes) {
    auto job = [file, bytes] { Blocking::writeAtomic(file, bytes); };
    co_await async::run(std::move(job));
}

QCoro::Task<std::vector<Json>> StorageService::loadProjectsIndex() {
    co_return co_await async::run(&Blocking::loadProjectsIndex);
}

QCoro::Task<std::optional<Project>> StorageService::loadProject(QString id) {
    auto job = [id] { return Blocking::loadProject(id); };
    co_return co_await async::run(std::move(job));
}

QCoro::Task<std::vector<Project>> StorageService::loadProjects() {
    co_return co_await async::run(&Blocking::loadProjects);
}

QCoro::Task<QString> StorageService::saveProject(QString name, QString description) {
    auto job = [name, description] {
        const QString id = ids::newProjectId();
        const std::string now = timestamps::nowText().toStdString();
        Project p = Json::object();
        p["id"] = id.toStdString();
        p["name"] = name.toStdString();
        p["description"] = description.toStdString();
        p["createdAt"] = now;
        p["updatedAt"] = now;
        p["events"] = Json::array();
        Blocking::saveProject(p);
        auto index = Blocking::indexForChange(id);
        index.push_back(indexEntry(p, QString::fromStdString(now)));
        Blocking::saveIndex(index);
        return id;
    };
    co_return co_await _synchronized(std::move(job));
}

namespace {
// A change of a project's own values: made on the stored text where that
// gives the file the whole-document path would write, by that path
// otherwise. false when there is no such project.
bool changeProjectValues(const QString& id, const std::function<void(Json&)>& change) {
    if (const auto bytes = projecttext::readProjectFile(id)) {
        if (const auto done = projecttext::spliceProjectChange(*bytes, id, change)) {
            StorageService::Blocking::writeAtomic(StorageService::Blocking::projectFile(id), *done);
            return true;
        }
    }
    auto p = StorageService::Blocking::loadProject(id);
    if (!p) return false;
    change(*p);
    StorageService::Blocking::saveProject(*p);
    return true;
}
}  // namespace

QCoro::Task<void> StorageService::updateProject(QString id, QString name, QString description) {
    auto job = [id, name, description] {
        const std::string now = timestamps::nowText().toStdString();
        const bool found = changeProjectValues(id, [&](Json& p) {
            p["name"] = name.toStdString();
            p["description"] = description.toStdString();
            p["updatedAt"] = now;
        });
        if (!found) return;
        auto index = Blocking::indexForChange();
        for (Json& e : index)
            if (idIs(e, id.toStdString())) {
                e["name"] = name.toStdString();
                e["description"] = description.toStdString();
                e["updatedAt"] = now;
                break;
            }
        Blocking::saveIndex(index);
    };
    co_await _synchronized(std::move(job));
}

QCoro::Task<void> StorageService::deleteProject(QString id) {
    auto job = [id] {
        // An id of another form names no file of ours: nothing is touched.
        if (!ids::isProjectId(id)) return;
        const auto p = Blocking::loadProject(id);
        // The index and the file go first, the index before the file: a failed
        // index write then changes nothing, and no failure can leave media
        // without a project file that still names them, nor a project without
        // its media. Media and notifications are cleaned afterwards.
        auto index = Blocking::indexForChange();
        std::erase_if(index, [&](const Json& e) { return idIs(e, id.toStdString()); });
        Blocking::saveIndex(index);
        const QString file = Blocking::projectFile(id);
        if (QFileInfo::exists(file) && !QFile::remove(file)) fail(QStringLiteral("cannot delete %1").arg(file));
        if (p) {
            const auto it = p->find("events");
            const Json events = it != p->end() && it->is_array() ? *it : Json::array();
            try {
                Blocking::deleteUnsharedMedia(events, id);
            } catch (...) {
            }
            for (const Json& e : events) Blocking::cancelEventReminder(e);
        }
    };
    co_await _synchronized(std::move(job));
}

QCoro::Task<void> StorageService::setArchived(QString id, bool archived) {
    auto job = [id, archived] {
        const std::string now = timestamps::nowText().toStdString();
        const bool found = changeProjectValues(id, [&](Json& p) {
            if (archived) {
                p["archived"] = true;
                p["archivedAt"] = now;
            } else {
                p.erase("archived");
                p.erase("archivedAt");
            }
            p["updatedAt"] = now;
        });
        if (!found) return;
        auto index = Blocking::indexForChange();
        for (Json& e : index)
            if (idIs(e, id.toStdString())) {
                e["updatedAt"] = now;
                break;
            }
        Blocking::saveIndex(index);
    };
    co_await _synchronized(std::move(job));
}

bool StorageService::isArchived(const Project& project) {
    if (!project.is_object()) return false;
    auto it = project.find("archived");
    return it != project.end() && it->is_boolean() && it->get<bool>();
}

const std::vector<QString>& StorageService::mediaKinds() {
    static const std::vector<QString> kinds{QStringLiteral("photos"), QStringLiteral("videos"),
                                            QStringLiteral("audios"), QStringLiteral("documents")};
    return kinds;
}

QString StorageService::_samePathKey(const QString& path) {
    QString key = path;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key.toLower();
}
