// Which storage files were replaced, for readers that keep what they read.
// The storage layer stamps a file after every write of it; a reader takes the
// stamp before it reads the file and uses its copy again only while the stamp
// is unchanged.
#pragma once

#include <QString>
#include <QtGlobal>

namespace storagechanges {

// The file's stamp: changes with every write reported for it.
quint64 stamp(const QString& path);
void written(const QString& path);

// Reports the write of path when it leaves scope, whether the write ended
// well or not (a failed replace may still have touched the file).
class WriteNotice {
public:
    explicit WriteNotice(QString path) : path_(std::move(path)) {}
    ~WriteNotice() { written(path_); }
    WriteNotice(const WriteNotice&) = delete;
    WriteNotice& operator=(const WriteNotice&) = delete;

private:
    QString path_;
};

}  // namespace storagechanges
