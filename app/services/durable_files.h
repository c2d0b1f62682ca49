// File writes that survive a crash or a power cut: the data reaches the disk
// before a rename puts it in place, and the rename itself is made durable.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>
#include <vector>

#include <zip.h>

namespace durable {

// Writes bytes into a file created new at path (whatever lay there, a link
// included, is removed first) and forces them to the disk. On failure the
// file goes and a UserError says what failed for which file.
void write(const QString& path, const QByteArray& bytes);
// The same for bytes given as consecutive parts.
void write(const QString& path, const std::vector<QByteArray>& parts);
// Raises that UserError for a failed write of path with the system's error.
[[noreturn]] void writeFailure(const QString& path, int error);
// Puts source in target's place in one step (rename(2), MoveFileExW with
// replace-existing and write-through); false when the platform refused. On
// Windows it waits up to a second for a reader that holds the target open.
bool replace(const QString& source, const QString& target);
// Forces an open file's data to the disk: 0, or the error (errno values).
int flush(int fd);
// The same for a closed file, opened again to be flushed.
int flushFile(const QString& path);
// Forces everything written on path's file system to the disk at once
// (syncfs); false where there is no such call or it failed, and then each
// file is to be flushed on its own.
bool flushFileSystemOf(const QString& path);
// Opens the file at path for reading into file; false when it is missing or
// cannot be opened. On Windows a file that a replace is putting in place can
// refuse to open for a moment (a sharing or access error, or no file while
// the last resort of a replace has moved it aside): the open tries again for
// up to two seconds, and waits first while a replace of that file in this
// process waits for its readers. Elsewhere a replace never stands in a
// reader's way.
bool openForReading(QFile& file, const QString& path);
// The whole content of the file at path, opened so; nullopt when it cannot be read.
std::optional<QByteArray> read(const QString& path);
// While one lives, readers in this process wait for it before opening path
// (Windows; nothing elsewhere). replace() holds one; a replace made of
// several steps holds one across them.
class Replacing {
public:
    explicit Replacing(const QString& path);
    ~Replacing();
    Replacing(const Replacing&) = delete;
    Replacing& operator=(const Replacing&) = delete;

private:
    QString key_;
};
// Makes a rename in target's folder durable (no-op on Windows, where the
// write-through move already is).
void syncFolderOf(const QString& target);

}  // namespace durable

// The file name that libzip's zip_open takes: UTF-8 on Windows, where libzip
// turns it into a wide name itself, and the file system's encoding elsewhere.
QByteArray zipFileName(const QString& path);

// True when entry i of an archive is a folder: a name ending in "/", the Unix
// folder type or the MS-DOS folder attribute.
bool zipEntryIsFolder(zip_t* za, zip_uint64_t i, const char* name);
