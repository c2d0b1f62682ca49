// The one door to a backup folder: the backup code works with store paths
// ("media/photos/123_a.jpg", "" for the root) and never with the folder itself.
// A local folder is served by LocalBackupStore; a phone's storage-access uri
// ("content://...") by SafBackupStore over the storage-access channel, which
// nothing answers on the desktop.
#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

struct StoreEntry {
    QString name;  // own name, no folder part
    bool isDir = false;
    qint64 size = 0;
    QDateTime modified;  // the instant (a listing on Linux gives it in UTC: no time-zone look-up per entry)
    // False for a link, FIFO or device: neither a file to read or delete nor
    // a folder to go into (a local listing does not follow links).
    bool isFile = true;
};

// Every operation has an awaitable form (file work off the UI thread) and a
// blocking form for code that already runs on a worker (the backup run).
// Failures are raised, except copyTo (false), withFile (nullopt) and list
// (empty) for a missing file or folder.
class BackupStore {
public:
    virtual ~BackupStore() = default;

    static std::shared_ptr<BackupStore> forFolder(const QString& folder);

    QCoro::Task<void> writeFile(QString path, QString source);
    QCoro::Task<void> writeBytes(QString path, QByteArray bytes);
    QCoro::Task<bool> copyTo(QString path, QString destination);
    // Runs action(localFile) -> T (blocking, on a worker) over a local file
    // holding the store file's content; nullopt, action not run, when missing.
    template <typename F>
    auto withFile(QString path, F action) -> QCoro::Task<std::optional<std::invoke_result_t<F, QString>>>;
    QCoro::Task<void> deleteFile(QString path);
    QCoro::Task<std::vector<StoreEntry>> list(QString path);

    struct LocalFile {
        QString path;
        bool temporary = false;  // delete after use
    };
    virtual void writeFileNow(const QString& path, const QString& source) = 0;
    virtual void writeBytesNow(const QString& path, const QByteArray& bytes) = 0;
    virtual bool copyToNow(const QString& path, const QString& destination) = 0;
    virtual std::optional<LocalFile> fetchNow(const QString& path) = 0;
    virtual void deleteNow(const QString& path) = 0;
    virtual std::vector<StoreEntry> listNow(const QString& path) = 0;

    // Several writeFileNow at once: (store path, source file) pairs. Answers,
    // in their order, the failure of each copy that did not arrive (null for
    // one that did). This form writes them one after another.
    struct FileCopy {
        QString path;
        QString source;
    };
    virtual std::vector<std::exception_ptr> writeFilesNow(const std::vector<FileCopy>& copies);

    template <typename F>
    auto withFileNow(const QString& path, F action) -> std::optional<std::invoke_result_t<F, QString>>;

protected:
    static void dropTemporary(const LocalFile& f);
};

class LocalBackupStore : public BackupStore {
public:
    explicit LocalBackupStore(QString root) : root_(std::move(root)) {}
    const QString& root() const { return root_; }
    QString _abs(const QString& path) const;

    void writeFileNow(const QString& path, const QString& source) override;
    void writeBytesNow(const QString& path, const QByteArray& bytes) override;
    bool copyToNow(const QString& path, const QString& destination) override;
    std::optional<LocalFile> fetchNow(const QString& path) override;
    void deleteNow(const QString& path) override;
    // A folder on the way that is a link raises (restoreEntrySkipped naming
    // it): nothing is listed through it.
    std::vector<StoreEntry> listNow(const QString& path) override;
    // Copies on several threads; each is on the disk before it is renamed
    // into place, and each folder's renames are made durable once.
    std::vector<std::exception_ptr> writeFilesNow(const std::vector<FileCopy>& copies) override;

private:
    QString root_;
};

class SafBackupStore : public BackupStore {
public:
    explicit SafBackupStore(QString uri) : uri_(std::move(uri)) {}
    const QString& uri() const { return uri_; }
    static QString _tempDir();

    void writeFileNow(const QString& path, const QString& source) override;
    void writeBytesNow(const QString& path, const QByteArray& bytes) override;
    bool copyToNow(const QString& path, const QString& destination) override;
    std::optional<LocalFile> fetchNow(const QString& path) override;
    void deleteNow(const QString& path) override;
    std::vector<StoreEntry> listNow(const QString& path) override;

    // A "list" answer as entries (missing size or time: 0 and the epoch).
    static std::vector<StoreEntry> _entriesFrom(const QVariant& answer);

private:
    QVariantMap args(const QString& path) const;
    QString uri_;
};

// The storage-access channel: kApplicationId + "/saf". Arguments are maps of
// text to text. With no handler installed (always, on the desktop) every call
// fails as a call to a channel nobody serves.
class SafChannel {
public:
    using Handler = std::function<QVariant(const QString& method, const QVariantMap& arguments)>;
    static QString name();
    static QVariant invoke(const QString& method, const QVariantMap& arguments);
    static void setHandler(Handler handler);  // tests, or a native side
};

class SafService {
public:
    static bool isSafUri(const QString& text);
    static QCoro::Task<bool> hasAccess(QString uri);
    static QCoro::Task<void> resetCache(QString uri);
    static QCoro::Task<QString> displayName(QString uri);
};

// ---------------------------------------------------------------- templates

#include "services/async.h"

template <typename F>
auto BackupStore::withFileNow(const QString& path, F action) -> std::optional<std::invoke_result_t<F, QString>> {
    std::optional<LocalFile> f = fetchNow(path);
    if (!f) return std::nullopt;
    try {
        auto r = action(f->path);
        dropTemporary(*f);
        return r;
    } catch (...) {
        dropTemporary(*f);
        throw;
    }
}

template <typename F>
auto BackupStore::withFile(QString path, F action) -> QCoro::Task<std::optional<std::invoke_result_t<F, QString>>> {
    auto job = [this, path, action = std::move(action)]() mutable { return withFileNow(path, action); };
    co_return co_await async::run(std::move(job));
}
