#include "services/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QtDebug>

#include <memory>

namespace {

std::unique_ptr<QLockFile> g_lock;
QString g_root;

}  // namespace

bool acquireSingleInstance(const QString& storageRoot) {
    const QString root = QDir(storageRoot).absolutePath();
    if (g_lock && g_root == root) return true;
    releaseSingleInstance();

    auto lock = std::make_unique<QLockFile>(root + QStringLiteral("/.instance_lock"));
    // Never stale by age: only a lock whose process has ended is taken over
    // (by default Qt takes a live one over after 30 seconds wherever the
    // file system cannot lock natively).
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        g_lock = std::move(lock);
        g_root = root;
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError) return false;
    qWarning() << "single instance: no lock in" << root << "(error" << lock->error() << "), starting anyway";
    return true;
}

void releaseSingleInstance() {
    g_lock.reset();
    g_root.clear();
}
