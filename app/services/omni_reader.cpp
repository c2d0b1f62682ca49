#include "services/durable_files.h"
#include "services/omni_reader.h"

#include "services/async.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringDecoder>
#include <QThreadPool>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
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

// An open archive, closed on every way out.
class Archive {
public:
    explicit Archive(const QString& path) {
        int code = 0;
        za_ = zip_open(zipFileName(path).constData(), ZIP_RDONLY, &code);
        if (!za_) {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            const std::string why = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw OmniError("cannot open archive: " + why);
        }
    }
    ~Archive() { zip_discard(za_); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    zip_t* get() const { return za_; }

private:
    zip_t* za_ = nullptr;
};

class EntryFile {
public:
    EntryFile(zip_t* za, zip_uint64_t index, zip_flags_t flags) : f_(zip_fopen_index(za, index, flags)) {
        if (!f_) throw std::runtime_error(std::string("cannot open entry: ") + zip_strerror(za));
    }
    ~EntryFile() { zip_fclose(f_); }
    EntryFile(const EntryFile&) = delete;
    EntryFile& operator=(const EntryFile&) = delete;
    // Reads up to size bytes; fails on a read error.
    std::size_t read(void* buffer, std::size_t size) {
        const zip_int64_t got = zip_fread(f_, buffer, size);
        if (got < 0) throw std::runtime_error(std::string("cannot read entry: ") + zip_file_strerror(f_));
        return static_cast<std::size_t>(got);
    }

private:
    zip_file_t* f_;
};


using Sink = std::function<void(const unsigned char*, std::size_t)>;

// Writes one entry's content to sink. Whatever the method, the output stops
// at the size the directory declares, must reach it exactly, and must match
// the declared CRC: a lying directory (a zip bomb), a cut-off stream or
// damaged data all end in an error, never in a silently wrong file.
void streamEntry(zip_t* za, zip_uint64_t index, std::uint64_t maxBytes, const Sink& sink) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0) throw std::runtime_error("cannot read entry record");
    const zip_uint64_t need = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if ((st.valid & need) != need) throw std::runtime_error("incomplete entry record");
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw std::runtime_error("encrypted entry");
    if (st.size > maxBytes) throw std::runtime_error("entry too large");

    std::uint64_t written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    auto put = [&](const unsigned char* data, std::size_t n) {
        if (n == 0) return;
        if (written + n > st.size) throw std::runtime_error("entry larger than declared");
        written += n;
        crc = crc32_z(crc, data, n);
        sink(data, n);
    };

    const std::size_t slice = omni::kSliceBytes;
    std::unique_ptr<unsigned char[]> in(new unsigned char[slice]);

    if (st.comp_method == ZIP_CM_DEFLATE) {
        EntryFile raw(za, index, ZIP_FL_COMPRESSED);
        std::unique_ptr<unsigned char[]> out(new unsigned char[slice]);
        z_stream zs;
        std::memset(&zs, 0, sizeof zs);
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) throw std::runtime_error("cannot start inflater");
        struct End {
            z_stream* z;
            ~End() { inflateEnd(z); }
        } end{&zs};
        std::uint64_t remaining = st.comp_size;
        bool ended = false;
        while (remaining > 0 && !ended) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, slice));
            const std::size_t got = raw.read(in.get(), want);
            if (got == 0) throw std::runtime_error("entry cut short");
            remaining -= got;
            zs.next_in = in.get();
            zs.avail_in = static_cast<uInt>(got);
            do {
                zs.next_out = out.get();
                zs.avail_out = static_cast<uInt>(slice);
                const int rc = inflate(&zs, Z_NO_FLUSH);
                if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
                    throw std::runtime_error("damaged deflate data");
                put(out.get(), slice - zs.avail_out);
                if (rc == Z_STREAM_END) {
                    ended = true;
                    break;
                }
                if (rc == Z_BUF_ERROR) break;  // needs the next slice
            } while (zs.avail_in > 0 || zs.avail_out == 0);
        }
        if (!ended) throw std::runtime_error("entry cut short");
    } else {
        // Stored entries come raw; any other method is decoded by the zip
        // reader. Both stream through the same buffer.
        const bool stored = st.comp_method == ZIP_CM_STORE;
        EntryFile f(za, index, stored ? ZIP_FL_COMPRESSED : 0);
        for (;;) {
            const std::size_t got = f.read(in.get(), slice);
            if (got == 0) break;
            put(in.get(), got);
        }
    }
    if (written != st.size) throw std::runtime_error("entry shorter than declared");
    if (crc != st.crc) throw std::runtime_error("entry checksum mismatch");
}

struct Collected {
    zip_uint64_t index;
    QString name;
};

// Every file entry, in directory order; folder entries are left out.
std::vector<Collected> collectFiles(zip_t* za) {
    std::vector<Collected> out;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n < 0) throw OmniError("cannot list archive");
    for (zip_int64_t k = 0; k < n; ++k) {
        const auto i = static_cast<zip_uint64_t>(k);
        const char* name = zip_get_name(za, i, 0);
        if (!name) continue;
        const QString text = QString::fromUtf8(name);
        if (text.endsWith(QLatin1Char('/'))) continue;
        out.push_back({i, text});
    }
    return out;
}

bool insideFolder(const QString& path, const QString& folder) {
    const QString file = QDir::cleanPath(path);
    const QString dir = QDir::cleanPath(folder);
    return QFileInfo(file).fileName() == file.mid(dir.size() + 1) && file.startsWith(dir + QLatin1Char('/'));
}

// Writes entry into a new file of folder named "<stamp>_<base>", never over
// an existing file; a taken name moves to the next stamp. On failure the
// partial file goes and the error is passed on.
QString extractTo(zip_t* za, zip_uint64_t index, const QString& folder, const QString& base, qint64& lastStamp) {
    QFile out;
    QString dest;
    for (int attempt = 0;; ++attempt) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        lastStamp = now > lastStamp ? now : lastStamp + 1;
        dest = folder + QLatin1Char('/') + QString::number(lastStamp) + QLatin1Char('_') + base;
        if (!insideFolder(dest, folder)) throw std::runtime_error("destination outside its folder");
        out.setFileName(dest);
        if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) break;
        if (!QFileInfo::exists(dest) || attempt >= 1000) throw std::runtime_error("cannot create " + dest.toStdString());
    }
    try {
        streamEntry(za, index, UINT64_MAX, [&out](const unsigned char* data, std::size_t n) {
            const char* p = reinterpret_cast<const char*>(data);
            while (n > 0) {
                const qint64 w = out.write(p, static_cast<qint64>(n));
                if (w <= 0) throw std::runtime_error("write failed");
                p += w;
                n -= static_cast<std::size_t>(w);
            }
        });
        out.close();
        if (out.error() != QFileDevice::NoError) throw std::runtime_error("write failed");
    } catch (...) {
        out.close();
        QFile::remove(dest);
        throw;
    }
    return dest;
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

void forEachProjectEntry(const QString& archivePath, const std::function<bool(const QByteArray&)>& each) {
    Archive archive(archivePath);
    zip_t* za = archive.get();
    const zip_int64_t n = zip_get_num_entries(za, 0);
    if (n < 0) throw OmniError("cannot list archive");
    for (zip_int64_t k = 0; k < n; ++k) {
        const auto i = static_cast<zip_uint64_t>(k);
        const char* name = zip_get_name(za, i, ZIP_FL_ENC_RAW);
        if (!name || std::strcmp(name, "project.json") != 0 || zipEntryIsFolder(za, i, name)) continue;
        QByteArray bytes;
        try {
            streamEntry(za, i, kMaxProjectJsonBytes, [&bytes](const unsigned char* data, std::size_t size) {
                bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
            });
        } catch (const std::exception& e) {
            throw OmniError(std::string("project.json: ") + e.what());
        }
        if (!each(bytes)) return;
    }
}

std::optional<QString> readProjectJsonNow(const QString& archivePath) {
    std::optional<QString> text;
    forEachProjectEntry(archivePath, [&text](const QByteArray& bytes) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) throw OmniError("project.json is not valid UTF-8");
        return false;  // the first one decides
    });
    return text;
}

OmniMediaResult extractMediaNow(const QString& archivePath, const QString& storageRoot,
                                const std::vector<OmniMediaPair>& pairs, const std::function<void(int)>& progress) {
    Archive archive(archivePath);
    zip_t* za = archive.get();
    const std::vector<Collected> entries = collectFiles(za);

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
        const Collected* entry = nullptr;
        for (const Collected& c : entries)
            if (c.name == exact) {
                entry = &c;
                break;
            }
        if (!entry)
            for (const Collected& c : entries)
                if (c.name.contains(base)) {
                    entry = &c;
                    break;
                }
        if (!entry) continue;

        try {
            const QString folder = QDir::cleanPath(storageRoot + QStringLiteral("/media/") + kind);
            if (!QDir().mkpath(folder)) continue;
            results.back() = extractTo(za, entry->index, folder, safeBaseName(base), lastStamp);
        } catch (...) {
        }
    }
    return results;
}

}  // namespace omni

QCoro::Task<std::optional<QString>> readOmniProjectJson(QString archivePath) {
    auto job = [archivePath] { return omni::readProjectJsonNow(archivePath); };
    co_return co_await async::run(readerPool(), std::move(job));
}

QCoro::Task<OmniMediaResult> extractOmniMedia(QString archivePath, QString storageRoot, std::vector<OmniMediaPair> pairs,
                                              std::function<void(int)> onItem) {
    // Numbers are posted to this thread and all handed over before we return.
    auto port = std::make_unique<ProgressPort>(std::move(onItem));
    ProgressPort* target = port.get();
    auto post = [target](int n) {
        QMetaObject::invokeMethod(target, [target, n] { target->deliver(n); }, Qt::QueuedConnection);
    };
    auto job = [archivePath, storageRoot, pairs = std::move(pairs), post] {
        return omni::extractMediaNow(archivePath, storageRoot, pairs, post);
    };
    OmniMediaResult result = co_await async::run(readerPool(), std::move(job));
    // A worker done before it was awaited resumes us with no turn of the event
    // loop, its numbers still queued: deliver them now, in order.
    QCoreApplication::sendPostedEvents(target, QEvent::MetaCall);
    co_return result;
}
