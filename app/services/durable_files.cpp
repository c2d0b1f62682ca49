#include "services/durable_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include "services/user_error.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace durable {

namespace {

// The user is told what failed and for which file; the log gets the system's words.
[[noreturn]] void failWriting(const QString& path, int error) {
    const std::string detail = (path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error))).toStdString();
    const QString file = QDir::toNativeSeparators(path);
    switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        throw UserError("writeFailedNoSpace", {{QStringLiteral("{file}"), file}}, detail);
    case EACCES:
    case EPERM:
    case EROFS:
        throw UserError("writeFailedNoPermission", {{QStringLiteral("{file}"), file}}, detail);
    case EISDIR:  // a folder of the file's own name
        throw UserError("writeFailedFolderInWay", {{QStringLiteral("{file}"), file}}, detail);
    case ENOTDIR:
        throw UserError("writeFailedNotFolder",
                        {{QStringLiteral("{file}"), file},
                         {QStringLiteral("{folder}"), QDir::toNativeSeparators(QFileInfo(path).absolutePath())}},
                        detail);
    default:
        throw UserError("writeFailed", {{QStringLiteral("{file}"), file}}, detail);
    }
}

#ifdef _WIN32
// The files this process is replacing now, with how many replaces of each.
QMutex g_replacingMutex;
QHash<QString, int> g_replacing;

QString replaceKey(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)).toCaseFolded(); }

bool beingReplaced(const QString& key) {
    QMutexLocker lock(&g_replacingMutex);
    return g_replacing.contains(key);
}

// Longer than a replace waits for its readers, its last resort included.
constexpr ULONGLONG kReadPatienceMs = 2000;
#endif

}  // namespace

Replacing::Replacing(const QString& path) {
#ifdef _WIN32
    key_ = replaceKey(path);
    QMutexLocker lock(&g_replacingMutex);
    ++g_replacing[key_];
#else
    Q_UNUSED(path);
#endif
}

Replacing::~Replacing() {
#ifdef _WIN32
    QMutexLocker lock(&g_replacingMutex);
    if (--g_replacing[key_] <= 0) g_replacing.remove(key_);
#endif
}

bool openForReading(QFile& file, const QString& path) {
#ifdef _WIN32
    const QString key = replaceKey(path);
    const QString native = QDir::toNativeSeparators(path);
    const auto* name = reinterpret_cast<const wchar_t*>(native.utf16());
    const ULONGLONG deadline = GetTickCount64() + kReadPatienceMs;
    for (;;) {
        // A replace of this file waits for the readers that hold it: new ones let it through first.
        while (beingReplaced(key) && GetTickCount64() < deadline) Sleep(1);
        // The sharing Qt's own reads ask for.
        HANDLE handle = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
            if (fd < 0) {
                CloseHandle(handle);
                return false;
            }
            if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
            _close(fd);
            return false;
        }
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(name);
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        // A file in the middle of a move refuses for a moment; a folder, or a
        // file that is simply not there, stays so.
        const bool passing = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                             (error == ERROR_ACCESS_DENIED && !folder) ||
                             ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && beingReplaced(key));
        if (!passing || GetTickCount64() >= deadline) return false;
        Sleep(10);
    }
#else
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
#endif
}

std::optional<QByteArray> read(const QString& path) {
    QFile f;
    if (!openForReading(f, path)) return std::nullopt;
    return f.readAll();
}

void writeFailure(const QString& path, int error) { failWriting(path, error); }

void write(const QString& path, const QByteArray& bytes) { write(path, std::vector<QByteArray>{bytes}); }

void write(const QString& path, const std::vector<QByteArray>& parts) {
    // A stale file or a link planted at the name goes first: the data goes
    // into a file created new, never through an existing one.
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) failWriting(path, errno ? errno : EIO);
    int error = 0;
    for (const QByteArray& part : parts)
        if (!error && f.write(part) != part.size()) error = errno ? errno : EIO;
    if (!error && !f.flush()) error = errno ? errno : EIO;
    if (!error) error = flush(f.handle());
    f.close();
    if (error) {
        QFile::remove(path);  // no half-written temporary left behind
        failWriting(path, error);
    }
}

bool replace(const QString& source, const QString& target) {
#ifdef _WIN32
    const Replacing replacing(target);
    // A reader holding the target open (Qt opens files without delete
    // sharing) makes the move fail while it reads: try again for a second.
    const QString from = QDir::toNativeSeparators(source), to = QDir::toNativeSeparators(target);
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()), reinterpret_cast<const wchar_t*>(to.utf16()),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        const bool held =
            error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
        if (!held || attempt == 100) return false;
        Sleep(10);
    }
#else
    return ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

int flush(int fd) {
#ifdef _WIN32
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) ? 0 : EIO;
#else
    return ::fsync(fd) == 0 ? 0 : errno;
#endif
}

int flushFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return errno ? errno : EIO;
    const int error = flush(f.handle());
    f.close();
    return error;
}

bool flushFileSystemOf(const QString& path) {
#ifdef __linux__
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool done = ::syncfs(fd) == 0;
    ::close(fd);
    return done;
#else
    Q_UNUSED(path);
    return false;
#endif
}

void syncFolderOf(const QString& target) {
#ifndef _WIN32
    const int dir = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#else
    Q_UNUSED(target);
#endif
}

}  // namespace durable

QByteArray zipFileName(const QString& path) {
#ifdef _WIN32
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

bool zipEntryIsFolder(zip_t* za, zip_uint64_t i, const char* name) {
    const std::size_t len = std::strlen(name);
    if (len > 0 && name[len - 1] == '/') return true;
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attr) != 0) return false;
    if (opsys == ZIP_OPSYS_UNIX) {
        const zip_uint32_t mode = attr >> 16;
        if (mode != 0) return (mode & 0170000u) == 0040000u;  // the Unix folder type
    }
    return (attr & 0x10) != 0;  // the MS-DOS folder attribute
}
