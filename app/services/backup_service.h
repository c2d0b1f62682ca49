// Backups of every project into one folder: a ".omni" archive per project in
// the folder's root and each media file once in its "media/<kind>" folder.
// Runs are incremental (a ledger of what was written, and the listed sizes)
// and only one runs at a time: a caller during a run joins it.
#pragma once

#include "models/json.h"
#include "services/backup_records.h"
#include "services/backup_store.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

struct BackupResult {
    bool ok = false;
    QString message;
    // A run that did its work but left something for the user to look at
    // (a copy it could not read, files missing from the storage): no plain
    // success, though no failure either.
    bool warning = false;
};

class BackupService {
public:
    // ---- settings and the due test ----
    static QCoro::Task<bool> shouldBackup();
    // The folder a run, restore or copy operation uses; with saveDefault the
    // default folder is stored when none usable is. Touches no folder.
    static QCoro::Task<QString> _resolveFolder(bool saveDefault = false);
    static QCoro::Task<QString> _getDefaultBackupFolder();
    static QCoro::Task<QString> folderLabel();
    // Asks the platform's folder picker and stores the folder picked.
    static QCoro::Task<bool> chooseFolder();
    // The picker; none installed (the default) picks nothing.
    using FolderPicker = std::function<QCoro::Task<std::optional<QString>>()>;
    static void setFolderPicker(FolderPicker picker);

    // ---- runs ----
    static QCoro::Task<BackupResult> performBackup();
    static QCoro::Task<BackupResult> _performBackup();
    // Whether a run is going, and a wait for its end (its result unused).
    static bool isRunning();
    static QCoro::Task<void> waitForRunningRun();

    // ---- triggers of the project list ----
    // Opening the list, and the application paused: a run when one is due;
    // not awaited, the result not shown.
    static void runIfDue();
    // The back request (requireFolder true: nullopt, no run, when no folder
    // is stored) and the exit (false: the default folder is used and stored).
    static QCoro::Task<std::optional<BackupResult>> runNow(bool requireFolder);

    // ---- steps of a run (blocking forms run on a worker) ----
    static QCoro::Task<std::set<QString>> writeProjectFilesTo(std::vector<Json> projects, std::shared_ptr<BackupStore> store,
                                                             Json& files);
    static QCoro::Task<std::map<QString, int>> backupEventFilesIncremental(
        Json event, std::shared_ptr<BackupStore> store, std::map<QString, std::map<QString, StoreEntry>> listings,
        std::optional<QDateTime> previous);
    static QCoro::Task<int> pruneOrphanMedia(std::shared_ptr<BackupStore> store, std::vector<Json> projects);

    // Media listings by kind, each keyed by _nameKey of the entry's name.
    using MediaListings = std::map<QString, std::map<QString, StoreEntry>>;
    // Archives of this run whose content is known to equal an app project
    // (name key -> listed size): pruning need not read them.
    using KnownArchives = std::map<QString, qint64>;
    struct MediaCounts {
        int copied = 0;
        int skipped = 0;
    };
    // What pruning could not look into, and so left as it was.
    struct PruneReport {
        std::vector<QString> unreadable;  // copies not read: no media file was removed at all
        std::vector<QString> linked;      // media folders that are links: nothing in them was touched
        bool clean() const { return unreadable.empty() && linked.empty(); }
    };
    struct Blocking {
        static std::set<QString> writeProjectFilesTo(const std::vector<Json>& projects, BackupStore& store, Json& files,
                                                     KnownArchives* known = nullptr);
        // Regular files only. A media folder that is a link is left out and
        // named ("media/photos", or "media" when that is the link) in linked.
        static MediaListings listMedia(BackupStore& store, std::vector<QString>* linked = nullptr);
        // A file that exists but could not be copied (not a regular file, a
        // write that failed) is named in failed when given; one that is not
        // in the storage at all, in missing.
        static MediaCounts backupEventFilesIncremental(const Json& event, BackupStore& store, const MediaListings& listings,
                                                       const std::optional<QDateTime>& previous,
                                                       std::vector<QString>* failed = nullptr,
                                                       std::vector<QString>* missing = nullptr);
        // The same over every event of the projects (those with an id), with
        // the copies written together (BackupStore::writeFilesNow); a file
        // that several items name goes once.
        static MediaCounts backupProjectFiles(const std::vector<Json>& projects, BackupStore& store,
                                              const MediaListings& listings, const std::optional<QDateTime>& previous,
                                              std::vector<QString>* failed = nullptr,
                                              std::vector<QString>* missing = nullptr);
        // listed: the media listings a run took before its media step; what
        // that step wrote is referred to by the projects, so those listings
        // still name every file that may go (one listing less per kind).
        // When any archive cannot be read, nothing at all is deleted: the
        // media only it uses may be all that is left of a project. Left-over
        // ".part" files go but are not counted among the user's files.
        static int pruneOrphanMedia(BackupStore& store, const std::vector<Json>& projects,
                                    const KnownArchives& known = {}, const MediaListings* listed = nullptr,
                                    PruneReport* report = nullptr);
    };

    // ---- the folder lock ----
    // Backup runs, restores and copy deletions each hold it for their whole
    // length, so none of them sees the folder or the storage change under it.
    // Held until the answered token is dropped; waiters go in order of asking.
    using FolderLock = std::shared_ptr<void>;
    static QCoro::Task<FolderLock> _lockFolder();

    // ---- restore ----
    // Given the same-name pairs (never empty), answers the backup ids whose
    // project replaces the app's; an empty set keeps both of every pair.
    using SameNameCallback = std::function<QCoro::Task<std::set<QString>>(std::vector<RestoreConflict>)>;
    static QCoro::Task<BackupResult> restoreBackup(SameNameCallback onSameName);
    // The restore proper over an open store (waits for the folder lock).
    static QCoro::Task<BackupResult> restoreFrom(std::shared_ptr<BackupStore> store, SameNameCallback onSameName);
    // The stable id of a project whose id is not of the app's form: the same
    // foreign id always maps to the same project (a name-based UUID).
    static QString _foreignProjectId(const QString& foreignId);
    // Whether the folder's project is to be written over (or beside) the app's.
    static bool _backupIsNewer(const Json& backup, const Json* local);
    // kind + "/" + file name -> size, over the folder's four media folders.
    using MediaSizes = std::map<QString, qint64>;
    static QCoro::Task<Json> _restoreMediaFiles(Json project, std::shared_ptr<BackupStore> store, MediaSizes sizes);
    static QCoro::Task<QString> _copyMediaFile(QString path, std::shared_ptr<BackupStore> store, QString kind,
                                               MediaSizes sizes);

    // ---- copies ----
    static QCoro::Task<std::shared_ptr<BackupStore>> _storeForCopies();
    // Newest first. Without projectId: copies of projects the app lacks;
    // with it: the copies of that project.
    static QCoro::Task<std::vector<BackupCopy>> findCopies(std::shared_ptr<BackupStore> store, std::vector<Json> app,
                                                           std::optional<QString> projectId = std::nullopt);
    static QCoro::Task<std::vector<BackupCopy>> oldCopies();
    static QCoro::Task<std::optional<BackupCopy>> copyOfProject(QString projectId);
    static QCoro::Task<bool> deleteCopies(std::vector<BackupCopy> copies);
    // The same, answering what the pruning after it left alone; nullopt for
    // a failure.
    static QCoro::Task<std::optional<PruneReport>> deleteCopiesReporting(std::vector<BackupCopy> copies);
    static QCoro::Task<bool> deleteCopiesIn(std::shared_ptr<BackupStore> store, std::vector<BackupCopy> copies,
                                            std::vector<Json> app);
    static QCoro::Task<bool> deleteCopiesOfReplaced(std::vector<QString> ids);
    static QCoro::Task<bool> deleteCopiesOfReplacedIn(std::shared_ptr<BackupStore> store, std::vector<QString> wanted,
                                                      std::vector<Json> app);

    // What a restore could not bring back, for its result.
    struct RestoreReport {
        std::vector<QString> missing;  // media files that did not come back
        std::vector<QString> skipped;  // folder entries refused (links, FIFOs, loops)
        bool writeFailed = false;      // a file the folder has could not be written here
    };
    struct RestoreBlocking {
        static MediaSizes mediaSizes(BackupStore& store, RestoreReport* report = nullptr);
        // A media file that does not come back is marked missing: its item
        // points at the app's own media folder, where the file is not, and
        // never at the other machine's path.
        static Json restoreMediaFiles(const Json& project, BackupStore& store, const MediaSizes& sizes,
                                      RestoreReport* report = nullptr);
        static QString copyMediaFile(const QString& path, BackupStore& store, const QString& kind, const MediaSizes& sizes,
                                     RestoreReport* report = nullptr);
        static std::vector<BackupCopy> findCopies(BackupStore& store, const std::vector<Json>& app,
                                                  const std::optional<QString>& projectId);
        // Answers what the pruning after the deletion left alone.
        static PruneReport deleteCopies(BackupStore& store, const std::vector<BackupCopy>& copies,
                                        const std::vector<Json>& app);
    };

    // ---- names and formats ----
    static const std::vector<QString>& kinds();  // photos, videos, audios, documents
    static QString _backupFileName(const QString& name, const QString& id);
    static QString _idTag(const QString& id);
    // `_[A-Za-z0-9]{8}\.omni$`
    static bool _hasCurrentForm(const QString& fileName);
    // Last segment of a stored path after every slash or backslash.
    static QString _baseName(const QString& path);
    // A name that can go to any file system as it is: not empty, not "." or
    // "..", no separators, no control or Windows-forbidden characters.
    static bool _isPlainName(const QString& name);
    // Each media item of the event (of every event of the project) that names
    // a file, in order: its kind and its stored "path", never empty.
    using MediaPathVisitor = std::function<void(const QString& kind, const QString& path)>;
    static void _forEachEventMediaPath(const Json& event, const MediaPathVisitor& each);
    static void _forEachMediaPath(const Json& project, const MediaPathVisitor& each);
    static void _collectMediaNames(const Json& project, std::set<QString>& keep);
    // Names as the folder's file system compares them: case-folded where the
    // file system ignores case (Windows), unchanged elsewhere.
    static QString _nameKey(const QString& name);
    static bool _caseInsensitiveNames();
    static void _setCaseInsensitiveNamesForTesting(std::optional<bool> value);

    // The ".omni" archive: one deflated "project.json" entry.
    static QByteArray _buildArchive(const QByteArray& projectJson, const QDateTime& when);
    // The project of the first "project.json" file entry; reads only the
    // archive's directory and that entry, at most maxEntryBytes of it.
    // nullopt for anything unreadable.
    // Whatever size a backup run wrote, it reads back.
    static constexpr qint64 kMaxProjectEntryBytes = 4ll << 30;
    static std::optional<Json> _readOmniProject(const QString& file, qint64 maxEntryBytes = kMaxProjectEntryBytes);
    // Its "id" when that is text; nullopt otherwise (no project, no id, an id
    // of another kind).
    static std::optional<QString> _readOmniProjectId(const QString& file);

    // The ledger ".backup_written" in the storage folder: {"folder", "files"}.
    static QString _writtenFile();
    static Json _loadWritten(const QString& folder);
    static void _saveWritten(const QString& folder, const Json& files);

    // The message of a successful run.
    static QString _successMessage(int projects, int copied, int removed);
    // Parts naming what a run could not do: files not copied, files missing
    // from the storage, and what pruning left alone.
    static QString _problemMessage(const std::vector<QString>& failedFiles, const std::vector<QString>& missingFiles,
                                   const PruneReport& prune);
    // Each part begins with " · "; empty for a clean report.
    static QString _pruneMessage(const PruneReport& prune);
};
