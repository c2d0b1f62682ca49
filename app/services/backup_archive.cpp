// Names, the ".omni" archive and the ledger of the backup folder.
#include "services/backup_service.h"
#include "services/durable_files.h"
#include "services/storage_service.h"

#include <QFile>
#include <QTextBoundaryFinder>

#include <zip.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>

namespace {

#ifdef _WIN32
constexpr bool kPlatformIgnoresCase = true;
#else
constexpr bool kPlatformIgnoresCase = false;
#endif
// -1 follows the platform, 0 forces names that respect case, 1 names that ignore it. Atomic, as
// backups run on worker threads.
std::atomic<int> g_caseOverride{-1};

// The characters Windows refuses in file names, and the control characters. Both path separators
// are among them, so a name without forbidden characters has no folder part.
bool isForbidden(QChar c) {
    static const QString bad = QStringLiteral("<>:\"/\\|?*");
    return c.unicode() < 0x20 || bad.contains(c);
}

// Limited to ASCII on purpose: QChar's own tests would also admit accented letters and the digits
// of other scripts.
bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// Each run of Unicode spaces becomes one "_" (U+180E among them, as names
// were always made so).
QString underscoreForBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (QChar c : text) {
        const bool blank = c.isSpace() || c.unicode() == 0x180E;
        // Only blanks are merged, not underscores already in the text: "a", two blanks and "b"
        // give "a_b", but "a _b" gives "a__b".
        if (blank && inRun) continue;
        out += blank ? QChar(u'_') : c;
        inRun = blank;
    }
    return out;
}

// Cuts text to at most max UTF-16 units at a character boundary.
QString cutAtCharacter(const QString& text, int max) {
    if (text.size() <= max) return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(max);
    if (finder.isAtBoundary()) return text.left(max);
    // max lies inside a character, so the cut moves back to where that character starts. With max
    // 60 and a two-unit emoji at index 59, 59 units remain.
    const qsizetype cut = finder.toPreviousBoundary();
    return text.left(cut < 0 ? 0 : cut);
}


}  // namespace

const std::vector<QString>& BackupService::kinds() { return StorageService::mediaKinds(); }

// The order matters: dropping forbidden characters can leave blanks at the ends, so trimming
// follows it and comes before blanks turn into "_". "? Casa nueva" with the id "ab-12-cd-34-ef"
// becomes "Casa_nueva_ab12cd34.omni".
QString BackupService::_backupFileName(const QString& name, const QString& id) {
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name)
        if (!isForbidden(c)) safe += c;
    safe = safe.trimmed();
    safe = underscoreForBlanks(safe);
    safe = cutAtCharacter(safe, 60);
    // Reached when the name holds nothing but forbidden characters and blanks.
    if (safe.isEmpty()) safe = QStringLiteral("proyecto");
    return safe + QLatin1Char('_') + _idTag(id) + QStringLiteral(".omni");
}

// The first eight ASCII letters and digits of the id. An id with fewer gives a shorter tag, and
// _hasCurrentForm does not accept a file name made with it.
QString BackupService::_idTag(const QString& id) {
    QString tag;
    for (QChar c : id) {
        if (isAsciiAlnum(c)) tag += c;
        if (tag.size() == 8) break;
    }
    return tag;
}

bool BackupService::_hasCurrentForm(const QString& fileName) {
    // "..._XXXXXXXX.omni" (backups run on worker threads: no regular expression)
    static const QString suffix = QStringLiteral(".omni");
    // The index where the tag starts: "Casa_ab12cd34.omni" has 18 characters, so 18 - 5 - 8 = 5,
    // with the "_" at 4.
    const qsizetype tag = fileName.size() - suffix.size() - 8;
    // tag < 1 is tested first, so that fileName[tag - 1] cannot reach before the start.
    if (tag < 1 || !fileName.endsWith(suffix) || fileName[tag - 1] != QLatin1Char('_')) return false;
    for (qsizetype i = tag; i < tag + 8; ++i)
        if (!isAsciiAlnum(fileName[i])) return false;
    return true;
}

QString BackupService::_baseName(const QString& path) {
    // Both separators count on every platform, so a path stored on Windows also yields its file
    // name elsewhere. A path ending in a separator gives "".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? path : path.mid(cut + 1);
}

// True for a name that stays a single entry of its folder: no separators, and neither "." nor
// "..".
bool BackupService::_isPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name)
        if (isForbidden(c)) return false;
    return true;
}

// Parts of an unexpected type and items without a path are passed over silently. The visitor gets
// the path as stored, not reduced to its file name.
void BackupService::_forEachEventMediaPath(const Json& event, const MediaPathVisitor& each) {
    if (!event.is_object()) return;
    for (const QString& kind : kinds()) {
        auto list = event.find(kind.toStdString());
        if (list == event.end() || !list->is_array()) continue;
        for (const Json& item : *list) {
            if (!item.is_object()) continue;
            const QString path = json::textOr(item, "path");
            if (!path.isEmpty()) each(kind, path);
        }
    }
}

void BackupService::_forEachMediaPath(const Json& project, const MediaPathVisitor& each) {
    if (!project.is_object()) return;
    auto events = project.find("events");
    if (events == project.end() || !events->is_array()) return;
    for (const Json& event : *events) _forEachEventMediaPath(event, each);
}

// Adds to keep without clearing it, so the names of several projects can be gathered in one set.
// The entries are keys from _nameKey, and a lookup must convert its name the same way.
void BackupService::_collectMediaNames(const Json& project, std::set<QString>& keep) {
    _forEachMediaPath(project, [&keep](const QString&, const QString& path) { keep.insert(_nameKey(_baseName(path))); });
}

bool BackupService::_caseInsensitiveNames() {
    const int o = g_caseOverride.load();
    return o < 0 ? kPlatformIgnoresCase : o == 1;
}

void BackupService::_setCaseInsensitiveNamesForTesting(std::optional<bool> value) {
    g_caseOverride.store(value ? (*value ? 1 : 0) : -1);
}

// Where case is ignored, "Foto.JPG" and "foto.jpg" share one key; elsewhere the name is its own
// key.
QString BackupService::_nameKey(const QString& name) { return _caseInsensitiveNames() ? name.toCaseFolded() : name; }

// ---------------------------------------------------------------- archive

QByteArray BackupService::_buildArchive(const QByteArray& projectJson, const QDateTime& when) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!out) throw std::runtime_error("cannot build archive");
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (!za) {
        zip_source_free(out);
        zip_error_fini(&error);
        throw std::runtime_error("cannot build archive");
    }
    // A successful zip_close releases the archive's hold on its source. This extra reference keeps
    // out alive so the finished bytes can be read from it, and each later exit has to free it.
    zip_source_keep(out);
    auto failWith = [&](const char* what) {
        // The message belongs to za, so it is copied before zip_discard.
        const std::string detail = zip_strerror(za);
        zip_discard(za);
        zip_source_free(out);
        throw std::runtime_error(std::string(what) + ": " + detail);
    };
    // The final 0 tells libzip not to free the buffer. It is not copied either: its bytes are read
    // in zip_close, so projectJson must stay unchanged until then.
    zip_source_t* data = zip_source_buffer(za, projectJson.constData(), static_cast<zip_uint64_t>(projectJson.size()), 0);
    if (!data) failWith("cannot build archive");
    const zip_int64_t idx = zip_file_add(za, "project.json", data, ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
        // zip_file_add takes over data only when it succeeds; after a failure it must be freed
        // here.
        zip_source_free(data);
        failWith("cannot build archive");
    }
    const auto i = static_cast<zip_uint64_t>(idx);
    // The upper 16 bits of the external attributes hold the Unix mode, here a regular file with
    // 0644.
    if (zip_set_file_compression(za, i, ZIP_CM_DEFLATE, 6) != 0 ||
        zip_file_set_mtime(za, i, static_cast<time_t>(when.toSecsSinceEpoch()), 0) != 0 ||
        zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, (S_IFREG | 0644u) << 16) != 0)
        failWith("cannot build archive");
    // Compression and writing happen here. If it fails, za is still open, which lets failWith read
    // the error and discard it.
    if (zip_close(za) != 0) failWith("cannot build archive");

    QByteArray bytes;
    zip_stat_t st;
    if (zip_source_open(out) != 0) {
        zip_source_free(out);
        throw std::runtime_error("cannot build archive");
    }
    if (zip_source_stat(out, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        bytes.resize(static_cast<qsizetype>(st.size));
        // A short read empties the buffer, and the check after the cleanup turns that into the
        // exception.
        if (zip_source_read(out, bytes.data(), st.size) != static_cast<zip_int64_t>(st.size)) bytes.clear();
    }
    zip_source_close(out);
    zip_source_free(out);
    if (bytes.isEmpty()) throw std::runtime_error("cannot build archive");
    return bytes;
}

// Gives nullopt for every failure alike: a file that does not open, no matching entry, too much
// data, or content that is not a JSON object.
std::optional<Json> BackupService::_readOmniProject(const QString& file, qint64 maxEntryBytes) {
    int code = 0;
    zip_t* za = zip_open(zipFileName(file).constData(), ZIP_RDONLY, &code);
    if (!za) return std::nullopt;
    std::optional<Json> result;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t k = 0; k < n; ++k) {
        const auto i = static_cast<zip_uint64_t>(k);
        const char* name = zip_get_name(za, i, ZIP_FL_ENC_RAW);
        if (!name || std::strcmp(name, "project.json") != 0 || zipEntryIsFolder(za, i, name)) continue;
        // The first file entry of that name decides, whatever it holds.
        zip_stat_t st;
        if (zip_stat_index(za, i, 0, &st) != 0) break;
        // Turns down an oversized entry before anything is unpacked; one of exactly maxEntryBytes
        // still passes.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > static_cast<zip_uint64_t>(maxEntryBytes)) break;
        zip_file_t* f = zip_fopen_index(za, i, 0);
        if (!f) break;
        QByteArray bytes;
        char buffer[65536];
        bool ok = true;
        for (;;) {
            const zip_int64_t got = zip_fread(f, buffer, sizeof buffer);
            // A negative count is a read error, 0 the end of the entry. After an error the bytes
            // gathered so far are not decoded.
            if (got < 0) {
                ok = false;
                break;
            }
            if (got == 0) break;
            if (bytes.size() + got > maxEntryBytes) {  // the directory may lie about the size
                ok = false;
                break;
            }
            bytes.append(buffer, static_cast<qsizetype>(got));
        }
        zip_fclose(f);
        if (ok) {
            auto j = json::decode(bytes);  // the decoder rejects malformed UTF-8
            if (j && j->is_object()) result = std::move(*j);
        }
        break;
    }
    zip_discard(za);
    return result;
}

// The id is inside the project, so this costs a full read and decode of it.
std::optional<QString> BackupService::_readOmniProjectId(const QString& file) {
    const auto p = _readOmniProject(file);
    if (!p) return std::nullopt;
    auto it = p->find("id");
    if (it == p->end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get_ref<const std::string&>());
}

// ---------------------------------------------------------------- ledger

QString BackupService::_writtenFile() { return StorageService::Blocking::storagePath() + QStringLiteral("/.backup_written"); }

// The ledger describes one folder only. After a change of folder, or when the file is missing or
// unreadable, the result is empty, which means no archive is known to be written.
Json BackupService::_loadWritten(const QString& folder) {
    try {
        const std::optional<QByteArray> bytes = durable::read(_writtenFile());
        if (!bytes) return Json::object();
        auto j = json::decode(*bytes);
        if (!j || !j->is_object()) return Json::object();
        auto fo = j->find("folder");
        if (fo == j->end() || !fo->is_string() || QString::fromStdString(fo->get<std::string>()) != folder)
            return Json::object();
        auto files = j->find("files");
        if (files == j->end() || !files->is_object()) return Json::object();
        return *files;
    } catch (...) {
        return Json::object();
    }
}

// A failed save is swallowed and the caller gets no sign of it. The ledger only spares repeated
// work.
void BackupService::_saveWritten(const QString& folder, const Json& files) {
    try {
        Json j = Json::object();
        j["folder"] = folder.toStdString();
        j["files"] = files;
        // Replaced whole: a ledger cut short by a kill or a full disk would
        // make the next run write every archive again.
        StorageService::Blocking::writeAtomic(_writtenFile(), json::encode(j));
    } catch (...) {
    }
}
