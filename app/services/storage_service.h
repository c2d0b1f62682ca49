// The storage folder and everything in it: projects index, project files,
// media copies. Every change of project data runs through one first-in
// first-out queue; reads are not queued. Projects are string-keyed JSON maps.
#pragma once

#include "models/event.h"
#include "models/json.h"
#include "models/project.h"
#include "services/user_error.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

class QThreadPool;


class StorageService {
public:
    // ---- folder, atomic writes, queue ----
    static QCoro::Task<QString> getStoragePath();
    // The start-up repair (left-over temporary files, a torn index) is for
    // the one process that owns the folder: deferred, it waits until
    // startDeferredRepair, so a second start that only hands its request to
    // the running program touches none of that program's files.
    static void deferStartUpRepair();
    static void startDeferredRepair();
    static QCoro::Task<QString> getProjectsPath();
    static QCoro::Task<void> writeAtomic(QString file, QByteArray bytes);
    // Runs action (a blocking callable) after every earlier queued action has
    // ended, whatever their outcome; its result or exception reaches the caller.
    template <typename F>
    static auto _synchronized(F action);

    // ---- projects ----
    static QCoro::Task<std::vector<Json>> loadProjectsIndex();
    static QCoro::Task<std::optional<Project>> loadProject(QString id);
    static QCoro::Task<std::vector<Project>> loadProjects();
    // File names of listed projects whose file is there but cannot be read
    // as a project; nothing is written to them.
    static QCoro::Task<std::vector<QString>> unreadableProjectFiles();
    static QCoro::Task<QString> saveProject(QString name, QString description);
    static QCoro::Task<void> updateProject(QString id, QString name, QString description);
    // Project file and index first, then media and notifications (best effort).
    // An id that is not of the UUID form names no project: nothing is touched.
    static QCoro::Task<void> deleteProject(QString id);
    static QCoro::Task<void> setArchived(QString id, bool archived);
    static bool isArchived(const Project& project);

    // ---- events, reminders, whole projects, media ----
    static QCoro::Task<void> saveEventToProject(QString projectId, Event event);
    static QCoro::Task<void> updateEventInProject(QString projectId, Event event);
    static QCoro::Task<void> deleteEventFromProject(QString projectId, QString eventId);
    // Answers whether the record was stored (false: no such project or event).
    static QCoro::Task<bool> addEventReminder(QString projectId, QString eventId, Json reminder);
    static QCoro::Task<void> removeEventReminder(QString projectId, QString eventId, QString reminderId);
    static QCoro::Task<void> replaceProject(Project project, std::optional<QString> replacingId = std::nullopt);
    static QCoro::Task<void> saveRestoredProject(Project project);
    static QCoro::Task<void> saveImportedProject(Project project);
    static QCoro::Task<QString> copyFileToVault(QString sourcePath, QString kind);
    static QCoro::Task<QString> getMediaPath(QString kind);
    // One row per reminder whose "at" parses, in project/event order:
    // "projectId", "projectName", "event", "reminderId", "at" (the parsed time
    // in the stored form, see timestamps::format), "note", "notificationId".
    static QCoro::Task<std::vector<Json>> loadAllReminders();

    // The four media kinds, in walking order.
    static const std::vector<QString>& mediaKinds();
    static QString _samePathKey(const QString& path);

    // Blocking forms for code that already runs off the UI thread (the queue,
    // backup and restore workers, tests, benchmarks).
    struct Blocking {
        static QString storagePath();
        // Where the storage folder is, without making it.
        static QString storageFolder();
        static QString projectsPath();
        static QString mediaPath(const QString& kind);
        static void writeAtomic(const QString& file, const QByteArray& bytes);
        // The same for bytes given as consecutive parts (json::encodeParts).
        static void writeAtomic(const QString& file, const std::vector<QByteArray>& parts);
        static std::vector<Json> loadProjectsIndex();
        // The index a change starts from. Malformed content reads as empty, as
        // for loadProjectsIndex, but an index that cannot be read fails the
        // change: saving over it would drop every project from the list.
        // A damaged index is repaired first; adding, the id of the project
        // whose entry the change appends, is left out of the rebuilt one.
        static std::vector<Json> indexForChange(const QString& adding = {});
        // The index made from the project files that load, in the order of
        // their "createdAt"; nothing is written.
        static std::vector<Json> rebuiltIndex(const QString& leaveOut = {});
        // Keeps a damaged index beside itself (a folder in its place is moved
        // aside), writes the rebuilt one and leaves a notice for the user.
        // Run inside the queue.
        static std::vector<Json> repairIndex(const QByteArray& damaged, const QString& leaveOut = {});
        // At start-up, inside the queue: removes the temporaries of writes
        // that did not end, mends a damaged index and index entries whose
        // name or description differ from the project file's.
        static void startUpRepair();
        // A temporary file a write of this run is filling: the start-up
        // clean-up leaves it alone while the claim lives.
        class TemporaryClaim {
        public:
            explicit TemporaryClaim(QString path);
            ~TemporaryClaim();
            TemporaryClaim(const TemporaryClaim&) = delete;
            TemporaryClaim& operator=(const TemporaryClaim&) = delete;
            static bool claimed(const QString& path);

        private:
            QString path_;
        };
        static std::optional<Project> loadProject(const QString& id);
        static std::vector<Project> loadProjects();
        static std::vector<QString> unreadableProjectFiles();
        static void saveIndex(const std::vector<Json>& index);
        static void saveProject(const Project& project);
        static QString projectFile(const QString& id);
        static std::set<QString> mediaPaths(const Json& events);
        // Deletes every media file of the events that lies in the media
        // folders, shared or not; deleteUnsharedMedia is the careful form.
        static void deleteMediaFiles(const Json& events);
        // Deletes the media of events that no other stored project (and no
        // key in keep) still refers to.
        static void deleteUnsharedMedia(const Json& events, const QString& exceptProjectId,
                                        const std::set<QString>& keep = {});
        static void deleteFile(const QString& path);
        static void cancelEventReminder(const Json& event);
        static QString copyFileToVault(const QString& sourcePath, const QString& kind);
        // Brings a media file back under its own plain name into the media
        // folder of kind: fill(temporary path) writes the content (false:
        // nothing to bring, nullopt). A taken name is never written over: the
        // file then gets a new unique name. Answers the file's path.
        static std::optional<QString> placeMediaFile(const QString& kind, const QString& name,
                                                     const std::function<bool(const QString&)>& fill);
    };

    // What the storage layer did on its own that the user should know (a
    // rebuilt index); each notice is handed out once.
    static std::vector<UserError> takeNotices();

    // Forgets the cached storage folder (tests point HOME elsewhere).
    static void _resetForTesting();
    // The queue's single worker.
    static QThreadPool* _queuePool();
    // Waits until the queued changes have ended, for at most waitMs; false
    // when some were still running. The program's end calls it.
    static bool finishQueuedChanges(int waitMs);
};

#include "services/async.h"

template <typename F>
auto StorageService::_synchronized(F action) {
    return async::run(_queuePool(), std::move(action));
}
