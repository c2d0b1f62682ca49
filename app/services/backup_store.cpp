#include "services/backup_store.h"

#include "models/timestamps.h"
#include "services/durable_files.h"
#include "services/reminder_service.h"
#include "services/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

using durable::syncFolderOf;
void writeDurably(const QString& path, const QByteArray& bytes) { durable::write(path, bytes); }

QString lastError() { return QString::fromLocal8Bit(std::strerror(errno)); }

void ensureParent(const QString& target) {
    const QString parent = QFileInfo(target).absolutePath();
    if (!QFileInfo(parent).isDir() && !QDir().mkpath(parent)) fail(QStringLiteral("cannot create folder %1").arg(parent));
}

[[noreturn]] void refuseLink(const QString& root, const QString& at) {
    throw UserError("restoreEntrySkipped", {{QStringLiteral("{file}"), QDir(root).relativeFilePath(at)}},
                    (at + QStringLiteral(": a link, not a folder")).toStdString());
}

// Walks the folders from root down to folder, each looked at without
// following links: a link on the way raises, since it would lead a write, a
// read or a deletion somewhere else. notFolder(path, info) is asked of each
// part that is no folder: true goes on, false ends the walk answering false.
template <typename F>
bool walkRealFolders(const QString& root, const QString& folder, F notFolder) {
    const QString rel = QDir(root).relativeFilePath(QFileInfo(folder).absoluteFilePath());
    if (rel == QLatin1String(".")) return true;
    if (rel.startsWith(QLatin1String(".."))) fail(QStringLiteral("%1 lies outside the backup folder").arg(folder));
    QString at = root;
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        const QFileInfo fi(at);
        if (fi.isSymLink()) refuseLink(root, at);
        if (!fi.isDir() && !notFolder(at, fi)) return false;
    }
    return true;
}

// The folders from root down to target's parent are real folders inside
// root. Missing ones are created when create is set.
void requireRealFolders(const QString& root, const QString& target, bool create) {
    walkRealFolders(root, QFileInfo(target).absolutePath(), [&](const QString& at, const QFileInfo& fi) {
        if (!create || fi.exists() || !QDir().mkdir(at))
            durable::writeFailure(at + QStringLiteral("/") + QFileInfo(target).fileName(), fi.exists() ? ENOTDIR : errno);
        return true;
    });
}

// Whether folder and every folder from root down to it is there as a real
// folder (a link on the way raises: listing through it would show, and hand
// to deletion, files of another place).
bool realFoldersDownTo(const QString& root, const QString& folder) {
    return walkRealFolders(root, folder, [](const QString&, const QFileInfo&) { return false; });
}

#ifndef _WIN32
// A regular file itself, not a link, a folder, a device or a FIFO.
bool isRegularFile(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}
#else
bool isRegularFile(const QString& path) {
    const QFileInfo fi(path);
    return fi.isFile() && !fi.isSymLink();
}
#endif

// A source a copy may read: a regular file, not a link or a FIFO.
void requireSourceFile(const QString& source) {
    if (!isRegularFile(source))
        throw UserError("restoreEntrySkipped", {{QStringLiteral("{file}"), QFileInfo(source).fileName()}},
                        (source + QStringLiteral(": not a regular file")).toStdString());
}

// Copies source into a file created new at destination (whatever lay there,
// a link included, goes first), with the source's modification time, and
// forces it to the disk when flush is set. On failure the destination goes.
void copyContent(const QString& source, const QString& destination, bool flush = true) {
    requireSourceFile(source);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        QFile::remove(destination);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) durable::writeFailure(destination, errno ? errno : EIO);
    }
    int error = 0;
    try {
        bool copied = false;
#ifdef __linux__
        // In-kernel copy first; falls back to the buffer loop where not offered.
        {
            qint64 left = in.size();
            bool kernel = true;
            while (left > 0) {
                const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, static_cast<size_t>(left), 0);
                if (n < 0) {
                    if (left != in.size()) {
                        error = errno;
                        break;
                    }
                    kernel = false;
                    break;
                }
                if (n == 0) break;
                left -= n;
            }
            copied = kernel && !error;
        }
#endif
        if (!copied && !error) {
            QByteArray buffer(1 << 20, Qt::Uninitialized);
            for (;;) {
                const qint64 n = in.read(buffer.data(), buffer.size());
                if (n < 0) fail(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
                if (n == 0) break;
                if (out.write(buffer.constData(), n) != n) {
                    error = errno ? errno : EIO;
                    break;
                }
            }
            if (!error && !out.flush()) error = errno ? errno : EIO;
        }
        if (!error) out.setFileTime(in.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
        // Flushed before the caller renames it into place (unless the caller
        // flushes a batch of copies together).
        if (!error && flush) error = durable::flush(out.handle());
    } catch (...) {
        out.close();
        QFile::remove(destination);
        throw;
    }
    out.close();
    if (error) {
        QFile::remove(destination);
        durable::writeFailure(destination, error);
    }
}

// The folder and the real folders down to target's parent, made when missing.
void makeFoldersFor(const QString& root, const QString& target) {
    if (!QFileInfo(root).isDir() && !QDir().mkpath(root)) fail(QStringLiteral("cannot create folder %1").arg(root));
    requireRealFolders(root, target, true);
}

// Puts the temporary file in target's place; the caller makes the rename
// durable. A failed rename leaves nothing behind.
void renameIntoPlace(const QString& temporary, const QString& target) {
    if (!durable::replace(temporary, target)) {
        const int error = errno;
        QFile::remove(temporary);
        durable::writeFailure(target, error);
    }
}

constexpr std::size_t kCopyThreads = 8;
// Copies flushed together at most: a kill leaves no more ".part" files than
// this, and the dirty data waiting for the flush stays bounded.
constexpr std::size_t kBatchFiles = 2000;
constexpr qint64 kBatchBytes = 512ll << 20;
constexpr std::size_t kFlushTogetherFrom = 64;


QMutex g_channelMutex;
SafChannel::Handler g_channelHandler;

}  // namespace

// ---------------------------------------------------------------- store

std::shared_ptr<BackupStore> BackupStore::forFolder(const QString& folder) {
    if (SafService::isSafUri(folder)) return std::make_shared<SafBackupStore>(folder);
    return std::make_shared<LocalBackupStore>(folder);
}

std::vector<std::exception_ptr> BackupStore::writeFilesNow(const std::vector<FileCopy>& copies) {
    std::vector<std::exception_ptr> errors(copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
        try {
            writeFileNow(copies[i].path, copies[i].source);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    }
    return errors;
}

void BackupStore::dropTemporary(const LocalFile& f) {
    if (f.temporary && QFileInfo::exists(f.path)) QFile::remove(f.path);
}

// The jobs are named before they are awaited: GCC 12 destroys a closure
// temporary inside a co_await expression twice.
QCoro::Task<void> BackupStore::writeFile(QString path, QString source) {
    auto job = [this, path, source] { writeFileNow(path, source); };
    co_await async::run(std::move(job));
}

QCoro::Task<void> BackupStore::writeBytes(QString path, QByteArray bytes) {
    auto job = [this, path, bytes] { writeBytesNow(path, bytes); };
    co_await async::run(std::move(job));
}

QCoro::Task<bool> BackupStore::copyTo(QString path, QString destination) {
    auto job = [this, path, destination] { return copyToNow(path, destination); };
    co_return co_await async::run(std::move(job));
}

QCoro::Task<void> BackupStore::deleteFile(QString path) {
    auto job = [this, path] { deleteNow(path); };
    co_await async::run(std::move(job));
}

QCoro::Task<std::vector<StoreEntry>> BackupStore::list(QString path) {
    auto job = [this, path] { return listNow(path); };
    co_return co_await async::run(std::move(job));
}

// ---------------------------------------------------------------- local

QString LocalBackupStore::_abs(const QString& path) const {
    if (path.isEmpty()) return root_;
#ifdef _WIN32
    const QChar sep = QLatin1Char('\\');
#else
    const QChar sep = QLatin1Char('/');
#endif
    QString rel = path;
    rel.replace(QLatin1Char('/'), sep);
    return root_ + sep + rel;
}

void LocalBackupStore::writeFileNow(const QString& path, const QString& source) {
    const QString target = _abs(path);
    requireSourceFile(source);
    makeFoldersFor(root_, target);
    copyContent(source, target + QStringLiteral(".part"));
    renameIntoPlace(target + QStringLiteral(".part"), target);
    syncFolderOf(target);
}

std::vector<std::exception_ptr> LocalBackupStore::writeFilesNow(const std::vector<FileCopy>& copies) {
    std::vector<std::exception_ptr> errors(copies.size());
    std::vector<QString> targets(copies.size());
    std::vector<std::size_t> ready;
    // Folders are checked and made here, one after another: two threads
    // making the same folder would trip over each other.
    std::set<QString> folders;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        try {
            targets[i] = _abs(copies[i].path);
            requireSourceFile(copies[i].source);
            const QString folder = QFileInfo(targets[i]).absolutePath();
            if (!folders.count(folder)) {
                makeFoldersFor(root_, targets[i]);
                folders.insert(folder);
            }
            ready.push_back(i);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    }
    // In batches: every copy of a batch is written (on several threads) and
    // flushed before any of them is renamed into place, so a kill or a power
    // cut leaves only whole files under the final names.
    for (std::size_t from = 0; from < ready.size();) {
        std::size_t to = from;
        qint64 bytes = 0;
        while (to < ready.size() && to - from < kBatchFiles && (to == from || bytes < kBatchBytes))
            bytes += QFileInfo(copies[ready[to++]].source).size();
        const std::vector<std::size_t> batch(ready.begin() + static_cast<std::ptrdiff_t>(from),
                                             ready.begin() + static_cast<std::ptrdiff_t>(to));
        from = to;
        async::forEachIndex(batch.size(), kCopyThreads, [&](std::size_t k) {
            const std::size_t i = batch[k];
            try {
                copyContent(copies[i].source, targets[i] + QStringLiteral(".part"), false);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        });
        // Many copies: one flush of the whole file system where there is one,
        // and the disk takes the batch in one go. A few, or no such flush:
        // each copy on a thread of its own, so other programs' writes are
        // not waited for.
        if (batch.size() < kFlushTogetherFrom || !durable::flushFileSystemOf(root_)) {
            async::forEachIndex(batch.size(), kCopyThreads, [&](std::size_t k) {
                const std::size_t i = batch[k];
                if (errors[i]) return;
                const QString part = targets[i] + QStringLiteral(".part");
                if (const int error = durable::flushFile(part)) {
                    QFile::remove(part);
                    try {
                        durable::writeFailure(targets[i], error);
                    } catch (...) {
                        errors[i] = std::current_exception();
                    }
                }
            });
        }
        std::map<QString, QString> renamed;  // folder -> a target in it
        for (std::size_t i : batch) {
            if (errors[i]) continue;
            try {
                renameIntoPlace(targets[i] + QStringLiteral(".part"), targets[i]);
                renamed.emplace(QFileInfo(targets[i]).absolutePath(), targets[i]);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
        for (const auto& [folder, target] : renamed) syncFolderOf(target);
    }
    return errors;
}

void LocalBackupStore::writeBytesNow(const QString& path, const QByteArray& bytes) {
    const QString target = _abs(path);
    ensureParent(target);
    const QString tmp = target + QStringLiteral(".tmp");
    writeDurably(tmp, bytes);
    renameIntoPlace(tmp, target);
    syncFolderOf(target);
}

bool LocalBackupStore::copyToNow(const QString& path, const QString& destination) {
    const QString source = _abs(path);
    // Only regular files that lie inside the folder: no link out of it, no
    // FIFO that would hold the copy for good.
    if (!QFileInfo(source).exists() && !QFileInfo(source).isSymLink()) return false;
    requireRealFolders(root_, source, false);
    copyContent(source, destination);
    return true;
}

std::optional<BackupStore::LocalFile> LocalBackupStore::fetchNow(const QString& path) {
    const QString source = _abs(path);
    if (!QFileInfo(source).exists() && !QFileInfo(source).isSymLink()) return std::nullopt;
    requireRealFolders(root_, source, false);
    if (!isRegularFile(source))
        throw UserError("restoreEntrySkipped", {{QStringLiteral("{file}"), path}},
                        (source + QStringLiteral(": not a regular file")).toStdString());
    return LocalFile{source, false};
}

void LocalBackupStore::deleteNow(const QString& path) {
    const QString target = _abs(path);
    const QFileInfo fi(target);
    if (!fi.exists() && !fi.isSymLink()) return;
    // Only regular files inside real folders of the backup folder go.
    requireRealFolders(root_, target, false);
    if (!isRegularFile(target))
        throw UserError("restoreEntrySkipped", {{QStringLiteral("{file}"), path}},
                        (target + QStringLiteral(": not a regular file")).toStdString());
    QFile f(target);
    if (!f.remove()) fail(QStringLiteral("cannot delete %1: %2").arg(target, f.errorString()));
}

std::vector<StoreEntry> LocalBackupStore::listNow(const QString& path) {
    const QString folder = _abs(path);
    std::vector<StoreEntry> out;
    if (!realFoldersDownTo(root_, folder)) return out;
#ifdef _WIN32
    const QDir dir(folder);
    const auto infos =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& fi : infos) {
        const bool link = fi.isSymLink() || fi.isJunction();
        const bool isDir = !link && fi.isDir();
        const bool isFile = !link && fi.isFile();
        out.push_back(StoreEntry{fi.fileName(), isDir, isFile ? fi.size() : 0, fi.lastModified(), isFile});
    }
#else
    // readdir + fstatat: one pass, no per-entry path objects; a folder of ten
    // thousand media files lists in a few milliseconds. Links are not followed.
    const QByteArray native = QFile::encodeName(folder);
    DIR* dir = ::opendir(native.constData());
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR) return out;
        fail(QStringLiteral("cannot list %1: %2").arg(folder, lastError()));
    }
    const int dfd = ::dirfd(dir);
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st {};
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // a file gone meanwhile
        StoreEntry entry;
        entry.name = QFile::decodeName(e->d_name);
        entry.isDir = S_ISDIR(st.st_mode);
        entry.isFile = S_ISREG(st.st_mode);
        entry.size = entry.isFile ? static_cast<qint64>(st.st_size) : 0;
        // In UTC: a local time costs a time-zone look-up per entry.
        entry.modified = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 +
                                                            st.st_mtim.tv_nsec / 1000000,
                                                        Qt::UTC);
        out.push_back(std::move(entry));
    }
    ::closedir(dir);
#endif
    return out;
}

// ---------------------------------------------------------------- storage access

QString SafChannel::name() { return QString::fromLatin1(kApplicationId) + QStringLiteral("/saf"); }

void SafChannel::setHandler(Handler handler) {
    QMutexLocker lock(&g_channelMutex);
    g_channelHandler = std::move(handler);
}

QVariant SafChannel::invoke(const QString& method, const QVariantMap& arguments) {
    Handler h;
    {
        QMutexLocker lock(&g_channelMutex);
        h = g_channelHandler;
    }
    if (!h) fail(QStringLiteral("No implementation found for method %1 on channel %2").arg(method, name()));
    return h(method, arguments);
}

QVariantMap SafBackupStore::args(const QString& path) const {
    return {{QStringLiteral("uri"), uri_}, {QStringLiteral("path"), path}};
}

QString SafBackupStore::_tempDir() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/saf_tmp");
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir)) fail(QStringLiteral("cannot create folder %1").arg(dir));
    return dir;
}

void SafBackupStore::writeFileNow(const QString& path, const QString& source) {
    QVariantMap a = args(path);
    a.insert(QStringLiteral("src"), source);
    SafChannel::invoke(QStringLiteral("write"), a);
}

void SafBackupStore::writeBytesNow(const QString& path, const QByteArray& bytes) {
    const QString tmp = _tempDir() + QLatin1Char('/') + QString::number(timestamps::nowMicros());
    try {
        writeDurably(tmp, bytes);
        writeFileNow(path, tmp);
    } catch (...) {
        if (QFileInfo::exists(tmp)) QFile::remove(tmp);
        throw;
    }
    if (QFileInfo::exists(tmp)) QFile::remove(tmp);
}

bool SafBackupStore::copyToNow(const QString& path, const QString& destination) {
    QVariantMap a = args(path);
    a.insert(QStringLiteral("dest"), destination);
    const QVariant r = SafChannel::invoke(QStringLiteral("read"), a);
    return r.isValid() && !r.isNull() && r.toBool();
}

std::optional<BackupStore::LocalFile> SafBackupStore::fetchNow(const QString& path) {
    const QString tmp = _tempDir() + QLatin1Char('/') + QString::number(timestamps::nowMicros());
    bool ok = false;
    try {
        ok = copyToNow(path, tmp);
    } catch (...) {
        if (QFileInfo::exists(tmp)) QFile::remove(tmp);
        throw;
    }
    if (!ok) {
        if (QFileInfo::exists(tmp)) QFile::remove(tmp);
        return std::nullopt;
    }
    return LocalFile{tmp, true};
}

void SafBackupStore::deleteNow(const QString& path) { SafChannel::invoke(QStringLiteral("delete"), args(path)); }

std::vector<StoreEntry> SafBackupStore::listNow(const QString& path) {
    return _entriesFrom(SafChannel::invoke(QStringLiteral("list"), args(path)));
}

std::vector<StoreEntry> SafBackupStore::_entriesFrom(const QVariant& answer) {
    std::vector<StoreEntry> out;
    if (!answer.isValid() || answer.isNull()) return out;
    for (const QVariant& v : answer.toList()) {
        const QVariantMap m = v.toMap();
        StoreEntry e;
        e.name = m.value(QStringLiteral("name")).toString();
        e.isDir = m.value(QStringLiteral("isDir")).toBool();
        e.isFile = !e.isDir;
        const QVariant size = m.value(QStringLiteral("size"));
        e.size = size.isNull() ? 0 : static_cast<qint64>(size.toDouble());  // a fraction is cut
        const QVariant modified = m.value(QStringLiteral("modified"));
        e.modified = QDateTime::fromMSecsSinceEpoch(modified.isNull() ? 0 : static_cast<qint64>(modified.toDouble()));
        out.push_back(std::move(e));
    }
    return out;
}

bool SafService::isSafUri(const QString& text) { return text.startsWith(QStringLiteral("content://")); }

QCoro::Task<bool> SafService::hasAccess(QString) {
    // Desktop: no lasting grants exist; answered without a channel call.
    co_return false;
}

QCoro::Task<void> SafService::resetCache(QString uri) {
    try {
        SafChannel::invoke(QStringLiteral("resetCache"), {{QStringLiteral("uri"), uri}});
    } catch (...) {
    }
    co_return;
}

QCoro::Task<QString> SafService::displayName(QString uri) {
    if (!isSafUri(uri)) co_return uri;
    try {
        const QVariant r = SafChannel::invoke(QStringLiteral("displayName"), {{QStringLiteral("uri"), uri}});
        if (!r.isValid() || r.isNull()) co_return uri;
        co_return r.toString();
    } catch (...) {
        co_return uri;
    }
}
