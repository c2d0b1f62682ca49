#include "services/durable_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

namespace durable {

namespace {
[[noreturn]] void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }
}  // namespace

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    if (f.write(bytes) != bytes.size() || !f.flush())
        fail(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
#ifdef _WIN32
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(f.handle()))))
        fail(QStringLiteral("cannot flush %1").arg(path));
#else
    if (::fsync(f.handle()) != 0)
        fail(QStringLiteral("cannot flush %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
#endif
    f.close();
}

bool replace(const QString& source, const QString& target) {
#ifdef _WIN32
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
