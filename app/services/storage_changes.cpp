#include "services/storage_changes.h"

#include <QHash>
#include <QMutex>

namespace storagechanges {

namespace {
QMutex g_mutex;
QHash<QString, quint64> g_stamps;
quint64 g_next = 0;
}  // namespace

quint64 stamp(const QString& path) {
    QMutexLocker lock(&g_mutex);
    return g_stamps.value(path, 0);
}

void written(const QString& path) {
    QMutexLocker lock(&g_mutex);
    // One counter for all files: a stamp is never handed out twice, so a file
    // forgotten and written again cannot come back to an old stamp.
    g_stamps.insert(path, ++g_next);
}

}  // namespace storagechanges
