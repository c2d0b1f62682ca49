#include "services/omni_reader.h"

#include "services/async.h"
#include "services/backup_records.h"
#include "services/durable_files.h"
#include "services/zip_entries.h"

#include <zip.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

const char* const kKinds[] = {"photos", "videos", "audios", "documents"};

bool isKind(const QString& kind) {
    for (const char* k : kKinds)
        if (kind == QLatin1String(k)) return true;
    return false;
}

// Archive work gets threads of its own, so a long extraction never holds up
// the general pool.
QThreadPool* readerPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return pool;
}

// A fault of the archive (entry empty) or of one of its entries, told as ours.
[[noreturn]] void throwAsOurs(const zipentries::ZipError& e, const QString& entry = {}) {
    using Kind = zipentries::ZipError::Kind;
    const UserError::Values file{{QStringLiteral("{file}"), entry}};
    const std::string detail = (entry.isEmpty() ? std::string() : entry.toStdString() + ": ") + e.what();
    switch (e.kind()) {
    case Kind::unreadable:
        throw OmniError("omniUnreadable", {}, detail);
    case Kind::notZip:
        throw OmniError("omniNotZip", {}, detail);
    case Kind::largerThanDeclared:
        throw OmniError("omniLargerThanDeclared", file, detail);
    case Kind::tooLarge:
        throw OmniError("omniEntryTooLarge", file, detail);
    case Kind::writeFailed:
        throw OmniError("importMediaFailed", file, detail);
    case Kind::damaged:
        break;
    }
    if (entry.isEmpty()) throw OmniError("omniDamaged", {}, detail);
    throw OmniError("omniEntryDamaged", file, detail);
}

// The archive open, with its failure told as ours.
zipentries::Reader openArchive(const QString& path) {
    try {
        return zipentries::Reader(path);
    } catch (const zipentries::ZipError& e) {
        throwAsOurs(e);
    }
}

std::vector<zipentries::Entry> listArchive(const zipentries::Reader& zip) {
    try {
        return zip.entries();
    } catch (const zipentries::ZipError& e) {
        throwAsOurs(e);
    }
}

std::atomic<std::int64_t> g_freeMemory{-1}, g_freeDisk{-1};  // -1: the machine's own

// The memory that can still be taken without pushing other programs out.
std::uint64_t freeMemory() {
    if (const std::int64_t set = g_freeMemory.load(); set >= 0) return static_cast<std::uint64_t>(set);
#ifdef _WIN32
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status)) return status.ullAvailPhys;
#else
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : meminfo.readAll().split('\n'))
            if (line.startsWith("MemAvailable:")) {
                bool ok = false;
                const quint64 kb = line.mid(13).trimmed().split(' ').value(0).toULongLong(&ok);
                if (ok) return kb * 1024;
            }
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
#endif
    return UINT64_MAX;  // not known: nothing is refused for it
}

std::uint64_t freeDisk(const QString& folder) {
    if (const std::int64_t set = g_freeDisk.load(); set >= 0) return static_cast<std::uint64_t>(set);
    const QStorageInfo disk(folder);
    const qint64 free = disk.isValid() ? disk.bytesAvailable() : -1;
    return free < 0 ? UINT64_MAX : static_cast<std::uint64_t>(free);
}

QString sizeText(std::uint64_t bytes) { return BackupCopy::sizeLabelOf(static_cast<qint64>(bytes)); }

bool insideFolder(const QString& path, const QString& folder) {
    const QString file = QDir::cleanPath(path);
    const QString dir = QDir::cleanPath(folder);
    return QFileInfo(file).fileName() == file.mid(dir.size() + 1) && file.startsWith(dir + QLatin1Char('/'));
}

// Writes entry into a new file of folder named "<stamp>_<base>", never over
// an existing file; a taken name moves to the next stamp. On failure the
// partial file goes and the error is passed on.
QString extractTo(const zipentries::Reader& zip, std::uint64_t index, const QString& folder, const QString& base,
                  qint64& lastStamp) {
    for (int attempt = 0;; ++attempt) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        lastStamp = now > lastStamp ? now : lastStamp + 1;
        const QString dest = folder + QLatin1Char('/') + QString::number(lastStamp) + QLatin1Char('_') + base;
        if (!insideFolder(dest, folder)) throw std::runtime_error("destination outside its folder");
        if (zip.save(index, dest)) return dest;
        if (attempt >= 1000) throw std::runtime_error("cannot create " + dest.toStdString());
    }
}

// Lives on the caller's thread; the worker posts it nothing but numbers.
class ProgressPort : public QObject {
public:
    explicit ProgressPort(std::function<void(int)> onItem) : onItem_(std::move(onItem)) {}
    void deliver(int n) {
        if (onItem_) onItem_(n);
    }

private:
    std::function<void(int)> onItem_;
};

}  // namespace

namespace omni {

QString baseName(const QString& storedPath) {
    QString base = storedPath.mid(storedPath.lastIndexOf(QLatin1Char('/')) + 1);
    return base.mid(base.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString safeBaseName(const QString& base) {
    static const QString bad = QStringLiteral("<>:\"/\\|?*");
    QString out = base;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || bad.contains(c)) c = QLatin1Char('_');
    return out;
}

void setFreeMemoryForTesting(std::optional<std::uint64_t> bytes) {
    g_freeMemory = bytes ? static_cast<std::int64_t>(*bytes) : -1;
}
void setFreeDiskForTesting(std::optional<std::uint64_t> bytes) { g_freeDisk = bytes ? static_cast<std::int64_t>(*bytes) : -1; }

void forEachProjectEntry(const QString& archivePath, const std::function<bool(const QByteArray&)>& each,
                         std::uint64_t maxBytes) {
    const zipentries::Reader zip = openArchive(archivePath);
    const QString name = QStringLiteral("project.json");
    for (const zipentries::Entry& e : listArchive(zip)) {
        if (e.rawName != "project.json" || e.folder) continue;
        // Held as bytes and then as text: about three times its size. The
        // declared size is what inflating may reach; past it the read fails.
        if (e.size <= maxBytes && e.size > freeMemory() / 3)
            throw OmniError("omniNoMemory", {{QStringLiteral("{file}"), name}, {QStringLiteral("{size}"), sizeText(e.size)}},
                            "project.json: " + std::to_string(e.size) + " bytes do not fit in the free memory");
        QByteArray bytes;
        try {
            bytes = zip.read(e.index, maxBytes);
        } catch (const zipentries::ZipError& err) {
            throwAsOurs(err, name);
        }
        if (!each(bytes)) return;
    }
}

std::optional<QString> readProjectJsonNow(const QString& archivePath) {
    std::optional<QString> text;
    forEachProjectEntry(archivePath, [&text](const QByteArray& bytes) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) throw OmniError("omniNotUtf8", {}, "project.json is not valid UTF-8");
        return false;  // the first one decides
    });
    return text;
}

OmniMediaResult extractMediaNow(const QString& archivePath, const QString& storageRoot,
                                const std::vector<OmniMediaPair>& pairs, const std::function<void(int)>& progress,
                                std::vector<OmniMediaFailure>* failures) {
    const zipentries::Reader zip = openArchive(archivePath);
    std::vector<zipentries::Entry> entries = listArchive(zip);
    std::erase_if(entries, [](const zipentries::Entry& e) { return e.name.endsWith(QLatin1Char('/')); });
    // The entries' own times: an extracted file keeps the time it has in the
    // archive, as a restored one keeps the backup's.
    int code = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> times(
        zip_open(zipFileName(archivePath).constData(), ZIP_RDONLY, &code), &zip_discard);
    auto entryTime = [&times](std::uint64_t index) -> std::optional<QDateTime> {
        zip_stat_t st;
        zip_stat_init(&st);
        if (!times || zip_stat_index(times.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_MTIME)) return std::nullopt;
        return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.mtime));
    };

    OmniMediaResult results;
    results.reserve(pairs.size());
    qint64 lastStamp = 0;
    int counter = 0;
    for (const auto& [storedPath, kind] : pairs) {
        ++counter;
        if (progress) progress(counter);
        results.emplace_back(std::nullopt);
        const QString base = baseName(storedPath);
        if (base.isEmpty()) continue;
        // The kind names a folder: only ours.
        if (!isKind(kind)) continue;

        const QString exact = QStringLiteral("media/") + kind + QLatin1Char('/') + base;
        const zipentries::Entry* entry = nullptr;
        for (const zipentries::Entry& c : entries)
            if (c.name == exact) {
                entry = &c;
                break;
            }
        // Without the exact entry, one whose name holds the base name stands
        // in, but only when it is the only one: of 1.jpg and 11.jpg, neither
        // is taken for the other.
        if (!entry) {
            const zipentries::Entry* only = nullptr;
            int matches = 0;
            for (const zipentries::Entry& c : entries)
                if (c.name.contains(base) && ++matches == 1) only = &c;
            if (matches == 1) entry = only;
        }
        if (!entry) continue;

        try {
            const QString folder = QDir::cleanPath(storageRoot + QStringLiteral("/media/") + kind);
            if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create folder " + folder.toStdString());
            if (entry->size > freeDisk(folder))
                throw OmniError("omniNoSpace",
                                {{QStringLiteral("{file}"), entry->name}, {QStringLiteral("{size}"), sizeText(entry->size)}},
                                entry->name.toStdString() + ": larger than the free disk space");
            QString dest;
            try {
                dest = extractTo(zip, entry->index, folder, safeBaseName(base), lastStamp);
            } catch (const zipentries::ZipError& e) {
                throwAsOurs(e, entry->name);
            }
            if (const auto when = entryTime(entry->index)) {
                QFile f(dest);
                if (f.open(QIODevice::ReadWrite)) f.setFileTime(*when, QFileDevice::FileModificationTime);
            }
            results.back() = dest;
        } catch (const std::exception& e) {
            if (failures)
                failures->push_back({counter - 1, entry->name, QString::fromUtf8(e.what()), std::current_exception()});
        }
    }
    return results;
}

}  // namespace omni

QCoro::Task<std::optional<QString>> readOmniProjectJson(QString archivePath) {
    auto job = [archivePath] { return omni::readProjectJsonNow(archivePath); };
    co_return co_await async::run(readerPool(), std::move(job));
}

QCoro::Task<OmniExtraction> extractOmniMediaChecked(QString archivePath, QString storageRoot,
                                                   std::vector<OmniMediaPair> pairs, std::function<void(int)> onItem) {
    // Numbers are posted to this thread and all handed over before we return.
    auto port = std::make_unique<ProgressPort>(std::move(onItem));
    ProgressPort* target = port.get();
    auto post = [target](int n) {
        QMetaObject::invokeMethod(target, [target, n] { target->deliver(n); }, Qt::QueuedConnection);
    };
    auto job = [archivePath, storageRoot, pairs = std::move(pairs), post] {
        OmniExtraction out;
        out.paths = omni::extractMediaNow(archivePath, storageRoot, pairs, post, &out.failures);
        return out;
    };
    OmniExtraction result = co_await async::run(readerPool(), std::move(job));
    // A worker done before it was awaited resumes us with no turn of the event
    // loop, its numbers still queued: deliver them now, in order.
    QCoreApplication::sendPostedEvents(target, QEvent::MetaCall);
    co_return result;
}

QCoro::Task<OmniMediaResult> extractOmniMedia(QString archivePath, QString storageRoot, std::vector<OmniMediaPair> pairs,
                                              std::function<void(int)> onItem) {
    OmniExtraction result =
        co_await extractOmniMediaChecked(std::move(archivePath), std::move(storageRoot), std::move(pairs), std::move(onItem));
    co_return std::move(result.paths);
}
