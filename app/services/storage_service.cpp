#include "services/storage_service.h"

#include "models/timestamps.h"
#include "services/durable_files.h"
#include "services/storage_changes.h"
#include "services/version_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRecursiveMutex>
#include <QStandardPaths>
#include <QThreadPool>

#include <cerrno>
#include <cstring>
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    *ok = true;
    return f.readAll();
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

QString StorageService::Blocking::storagePath() {
    QMutexLocker lock(&g_rootMutex);
    if (g_root.isEmpty()) {
        const VersionInfo& v = VersionInfo::current();
        g_root = userDataBase() + QLatin1Char('/') + sanitizeFolderName(v.companyName) + QLatin1Char('/') +
                 sanitizeFolderName(v.productName) + QStringLiteral("/Ambrelith");
    }
    const QString root = g_root;
    if (!QFileInfo(root).isDir()) ensureDir(root);
    if (!g_migrationTried) {
        g_migrationTried = true;
        migrateOnce(root);
    }
    return root;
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
    QMutexLocker lock(&g_writeMutex);
    const storagechanges::WriteNotice notice(file);
    const QString tmp = file + QStringLiteral(".tmp");
    durable::write(tmp, bytes);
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
    if (moved) QFile::rename(aside, file);
    fail(QStringLiteral("cannot replace %1").arg(file));
}

std::vector<Json> StorageService::Blocking::loadProjectsIndex() {
    try {
        bool ok = false;
        const QByteArray bytes = readAll(indexFile(), &ok);
        if (!ok) return {};
        auto j = json::decode(bytes);
        if (!j || !j->is_array()) return {};
        return std::vector<Json>(j->begin(), j->end());
    } catch (...) {
        return {};
    }
}

std::vector<Json> StorageService::Blocking::indexForChange() {
    bool ok = false;
    const QString path = indexFile();
    const QByteArray bytes = readAll(path, &ok);
    if (!ok) fail(QStringLiteral("cannot read %1").arg(path));
    auto j = json::decode(bytes);
    if (!j || !j->is_array()) return {};
    return std::vector<Json>(j->begin(), j->end());
}

QString StorageService::Blocking::projectFile(const QString& id) {
    return projectsPath() + QLatin1Char('/') + id + QStringLiteral(".json");
}

std::optional<Project> StorageService::Blocking::loadProject(const QString& id) {
    if (!ids::isProjectId(id)) return std::nullopt;
    try {
        const QString path = projectFile(id);
        if (!QFileInfo::exists(path)) return std::nullopt;
        bool ok = false;
        const QByteArray bytes = readAll(path, &ok);
        if (!ok) return std::nullopt;
        auto j = json::decode(bytes);
        if (!j || !j->is_object()) return std::nullopt;
        return std::move(*j);
    } catch (...) {
        return std::nullopt;
    }
}

std::vector<Project> StorageService::Blocking::loadProjects() {
    std::vector<Project> out;
    for (const Json& entry : loadProjectsIndex()) {
        if (!entry.is_object()) continue;
        auto it = entry.find("id");
        if (it == entry.end() || !it->is_string()) continue;
        if (auto p = loadProject(QString::fromStdString(it->get_ref<const std::string&>()))) out.push_back(std::move(*p));
    }
    return out;
}

void StorageService::Blocking::saveIndex(const std::vector<Json>& index) {
    writeAtomic(indexFile(), json::encode(Json(index)));
}

void StorageService::Blocking::saveProject(const Project& project) {
    const QString id = json::textOr(project, "id");
    if (!ids::isProjectId(id)) fail(QStringLiteral("not a project id: %1").arg(id));
    writeAtomic(projectFile(id), json::encode(project));
}

// ---------------------------------------------------------------- async

QThreadPool* StorageService::_queuePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);  // one worker: changes run one at a time, in order
        p->setExpiryTimeout(-1);
        return p;
    }();
    return pool;
}

void StorageService::_resetForTesting() {
    QMutexLocker lock(&g_rootMutex);
    g_root.clear();
    g_migrationTried = false;
}

QCoro::Task<QString> StorageService::getStoragePath() { co_return co_await async::run(&Blocking::storagePath); }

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
        auto index = Blocking::indexForChange();
        index.push_back(indexEntry(p, QString::fromStdString(now)));
        Blocking::saveIndex(index);
        return id;
    };
    co_return co_await _synchronized(std::move(job));
}

QCoro::Task<void> StorageService::updateProject(QString id, QString name, QString description) {
    auto job = [id, name, description] {
        auto p = Blocking::loadProject(id);
        if (!p) return;
        const std::string now = timestamps::nowText().toStdString();
        (*p)["name"] = name.toStdString();
        (*p)["description"] = description.toStdString();
        (*p)["updatedAt"] = now;
        Blocking::saveProject(*p);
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
        auto p = Blocking::loadProject(id);
        if (!p) return;
        const std::string now = timestamps::nowText().toStdString();
        if (archived) {
            (*p)["archived"] = true;
            (*p)["archivedAt"] = now;
        } else {
            p->erase("archived");
            p->erase("archivedAt");
        }
        (*p)["updatedAt"] = now;
        Blocking::saveProject(*p);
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
