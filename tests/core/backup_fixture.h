// Projects, media files and a backup folder for the backup tests.
#pragma once

#include "models/json.h"
#include "models/timestamps.h"
#include "services/backup_service.h"
#include "services/durable_files.h"
#include "services/backup_settings.h"
#include "services/storage_service.h"
#include "test_support.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif
#include <sys/stat.h>
#include <utime.h>
#include <zip.h>

namespace bf {

// Project ids of the UUID form whose id tags differ from their first letter.
inline const QString kIdA = QStringLiteral("aaaaaaaa-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
// An id's tag is its first eight ASCII letters or digits, so this one gives bbbbbbbb and an
// archive name ending in _bbbbbbbb.omni.
inline const QString kIdB = QStringLiteral("bbbbbbbb-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
inline const QString kIdC = QStringLiteral("cccccccc-0d4e-4f5a-9b6c-7d8e9f0a1b2c");

using Media = std::vector<std::pair<QString, QString>>;  // kind, absolute path

// A media file in the storage folder's media tree.
inline QString addMedia(const QString& kind, const QString& name, const QByteArray& bytes) {
    const QString path = StorageService::Blocking::mediaPath(kind) + QLatin1Char('/') + name;
    testsupport::writeFile(path, bytes);
    return path;
}

// All the media go into one event, and the returned project is held in memory only until
// storeProjects writes it.
inline Json makeProject(const QString& id, const QString& name, const Media& media = {}) {
    Json event = Json::object();
    event["id"] = "1700000000000";
    event["title"] = "e";
    // Every kind gets its list first, so a kind without media is present as an empty array rather
    // than a missing key.
    for (const QString& kind : StorageService::mediaKinds()) event[kind.toStdString()] = Json::array();
    // The entries share the id "1" and differ by kind and path; the same pair given twice is
    // listed twice.
    for (const auto& [kind, path] : media) event[kind.toStdString()].push_back(Json{{"id", "1"}, {"path", path.toStdString()}});
    Json p = Json::object();
    p["id"] = id.toStdString();
    p["name"] = name.toStdString();
    p["description"] = "";
    p["createdAt"] = "2024-01-01T10:00:00.000";
    p["updatedAt"] = "2024-01-01T10:00:00.000";
    p["events"] = Json::array({event});
    return p;
}

// Stores the projects as the app's own (files and index, in this order).
inline void storeProjects(const std::vector<Json>& projects) {
    std::vector<Json> index;
    for (const Json& p : projects) {
        StorageService::Blocking::saveProject(p);
        // Only description has a fallback. The other four keys are read through a const reference,
        // which cannot add a missing member, so a project must already hold them.
        index.push_back(Json{{"id", p["id"]}, {"name", p["name"]}, {"description", p.value("description", Json(""))}, {"createdAt", p["createdAt"]},
                             {"updatedAt", p["updatedAt"]}});
    }
    StorageService::Blocking::saveIndex(index);
}

// Only the setting is stored here. Returning the argument lets a test set the folder and keep its
// path in one statement.
inline QString useBackupFolder(const QString& folder) {
    BackupSettings::Blocking::setBackupFolder(folder);
    return folder;
}

// Sets the access and the write time to the same whole second. The file must already exist, since
// utime creates nothing.
inline void setMtime(const QString& path, qint64 secsSinceEpoch) {
    struct utimbuf t {
        static_cast<time_t>(secsSinceEpoch), static_cast<time_t>(secsSinceEpoch)
    };
    ::utime(QFile::encodeName(path).constData(), &t);
}

// Every file below folder (relative name -> size, mtime ns, inode): a second
// look shows whether anything was written.
struct Snapshot {
    // Comparing whole maps also reveals added, removed and renamed files. The inode tells apart a
    // file replaced by another with equal size and time; folders themselves are not recorded.
    std::map<QString, std::tuple<qint64, qint64, qint64>> files;
    bool operator==(const Snapshot& o) const { return files == o.files; }
};
inline Snapshot snapshot(const QString& folder) {
    Snapshot s;
    // Without the Hidden flag the walk would pass over dot files. A folder that does not exist
    // yields no entries and so an empty snapshot.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
#ifdef _WIN32
        // The write time in 100 ns units and the file index, Windows' inode.
        BY_HANDLE_FILE_INFORMATION info{};
        // An access mask of 0 asks for metadata only, and the three share flags let other handles
        // go on reading, writing or deleting the file.
        const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            GetFileInformationByHandle(h, &info);
            CloseHandle(h);
        }
        // The high half is widened before the shift because a DWORD has just 32 bits: high 1 and
        // low 5 give 4294967301.
        auto join = [](DWORD high, DWORD low) { return static_cast<qint64>((quint64(high) << 32) | low); };
        s.files[QDir(folder).relativeFilePath(path)] = {join(info.nFileSizeHigh, info.nFileSizeLow),
                                                       join(info.ftLastWriteTime.dwHighDateTime,
                                                            info.ftLastWriteTime.dwLowDateTime),
                                                       join(info.nFileIndexHigh, info.nFileIndexLow)};
#else
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        // Seconds are widened to 64 bits before scaling to nanoseconds: 2 s and 5 ns become
        // 2000000005.
        s.files[QDir(folder).relativeFilePath(path)] = {static_cast<qint64>(st.st_size),
                                                       static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                                                       static_cast<qint64>(st.st_ino)};
#endif
    }
    return s;
}

// Content digests of every file below folder, by relative name.
inline std::map<QString, QByteArray> contents(const QString& folder, const QStringList& skipNames = {}) {
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (skipNames.contains(QFileInfo(path).fileName())) continue;
        out[QDir(folder).relativeFilePath(path)] =
            QCryptographicHash::hash(testsupport::readFile(path), QCryptographicHash::Sha1).toHex();
    }
    return out;
}

// Whether libzip's strict consistency check accepts the file.
inline bool zipIsWhole(const QString& path) {
    int code = 0;
    // The flag checks the archive's structure but does not unpack the entries, so the loop below
    // reads each one as well. An archive without entries passes.
    zip_t* za = zip_open(zipFileName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) return false;
    bool ok = true;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n && ok; ++i) {
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (!f) {
            ok = false;
            break;
        }
        char buf[65536];
        zip_int64_t got;
        // The bytes are thrown away; reading to the end makes libzip unpack the entry and compare
        // its checksum. Zero ends the entry, a negative count is an error.
        while ((got = zip_fread(f, buf, sizeof buf)) > 0) {
        }
        if (got < 0) ok = false;  // a CRC mismatch shows here
        zip_fclose(f);
    }
    // Closes the archive without writing anything back, and is reached after a failed entry too.
    zip_discard(za);
    return ok;
}

using testsupport::fails;

// Lists the top level only, so files inside media are left out. The sort gives a fixed order to
// compare with a literal list.
inline QStringList rootNames(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

}  // namespace bf
