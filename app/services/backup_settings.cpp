/*
 * Keeps a small JSON object on disk and answers from it where backups go and when the last one
 * ran. Getters and setters load the file afresh under one mutex, so no settings are cached in
 * memory. The public coroutines hand the blocking versions to async::run, and the rules at the end
 * are plain functions that take their inputs as arguments and leave the file alone.
 */
#include "services/backup_settings.h"

#include "models/json.h"
#include "models/timestamps.h"
#include "services/async.h"
#include "services/durable_files.h"
#include "services/storage_service.h"

#include <QDir>
#include <QFile>
#include <QMutex>

namespace {

// Read-modify-write of the file is one step: two setters never lose a key.
QMutex g_fileMutex;

// A missing, unreadable or malformed file reads as an empty object.
Json readSettings() {
    const std::optional<QByteArray> bytes = durable::read(BackupSettings::_file());
    if (!bytes) return Json::object();
    auto j = json::decode(*bytes);
    if (!j || !j->is_object()) return Json::object();
    return std::move(*j);
}

// Replaces the whole file, so the caller passes the full object and holds g_fileMutex from its
// read until this returns.
void writeSettings(const Json& value) { StorageService::Blocking::writeAtomic(BackupSettings::_file(), json::encode(value)); }

// Takes the mutex itself; QMutex is not recursive, so a caller that already holds it would
// deadlock.
std::optional<QDateTime> timeUnder(const char* key) {
    QMutexLocker lock(&g_fileMutex);
    const Json j = readSettings();
    const QString text = json::textOr(j, key);
    if (text.isEmpty()) return std::nullopt;
    auto t = timestamps::parse(text);
    if (!t) return std::nullopt;
    return t->local;
}

}  // namespace

QString BackupSettings::_file() { return StorageService::Blocking::storagePath() + QStringLiteral("/.backup_settings"); }

// A failure reads as an empty string, which hasBackupFolder reports as no folder. The setters let
// exceptions through instead, so a failed save reaches the caller.
QString BackupSettings::Blocking::getBackupFolder() {
    try {
        QMutexLocker lock(&g_fileMutex);
        return json::textOr(readSettings(), "backupFolder");
    } catch (...) {
        return {};
    }
}

void BackupSettings::Blocking::setBackupFolder(const QString& folder) {
    QMutexLocker lock(&g_fileMutex);
    Json j = readSettings();
    j["backupFolder"] = folder.toStdString();
    writeSettings(j);
}

std::optional<QDateTime> BackupSettings::Blocking::getLastBackupAt() {
    try {
        return timeUnder("lastBackupAt");
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QDateTime> BackupSettings::Blocking::getMediaStepStartedAt() {
    try {
        return timeUnder("mediaStepStartedAt");
    } catch (...) {
        return std::nullopt;
    }
}

void BackupSettings::Blocking::updateLastBackupAt(std::optional<QDateTime> mediaStepStartedAt) {
    QMutexLocker lock(&g_fileMutex);
    Json j = readSettings();
    j["lastBackupAt"] = timestamps::nowText().toStdString();
    // Without an argument the stored start stays as it was, because j still carries the old key.
    if (mediaStepStartedAt) j["mediaStepStartedAt"] = timestamps::format(*mediaStepStartedAt).toStdString();
    writeSettings(j);
}

QCoro::Task<QString> BackupSettings::getBackupFolder() { co_return co_await async::run(&Blocking::getBackupFolder); }

QCoro::Task<bool> BackupSettings::hasBackupFolder() {
    const QString folder = co_await getBackupFolder();
    co_return !folder.isEmpty();
}

QCoro::Task<void> BackupSettings::setBackupFolder(QString folder) {
    auto job = [folder] { Blocking::setBackupFolder(folder); };  // named: see BackupStore::writeFile
    co_await async::run(std::move(job));
}

QCoro::Task<std::optional<QDateTime>> BackupSettings::getLastBackupAt() {
    co_return co_await async::run(&Blocking::getLastBackupAt);
}

QCoro::Task<void> BackupSettings::updateLastBackupAt() {
    // A lambda, since a pointer to the function would lose the default argument.
    auto job = [] { Blocking::updateLastBackupAt(); };
    co_await async::run(std::move(job));
}

// ---------------------------------------------------------------- rules

namespace backup_rules {

bool isDue(bool hasFolder, const std::optional<QDateTime>& lastBackupAt, const QDateTime& now) {
    if (!hasFolder) return false;
    // An invalid time must be caught here: msecsTo would answer 0 for it, and the backup would
    // never come due.
    if (!lastBackupAt || !lastBackupAt->isValid()) return true;
    // 86,399,000 ms gives 23 and is not due; 86,400,000 ms gives 24 and is.
    const qint64 hours = lastBackupAt->msecsTo(now) / 3600000;  // C++ division cuts toward zero
    return hours >= 24;
}

QString defaultBackupFolder(bool windows, const std::function<QString(const char*)>& env) {
    if (windows) {
        QString profile = env("USERPROFILE");
        if (profile.isEmpty()) profile = QStringLiteral("C:\\Users\\Public");
        return profile + QStringLiteral("\\Documents\\Ambrelith_Backup");
    }
    QString home = env("HOME");
    // An empty HOME falls back to Qt's own idea of the home folder, so the result never starts at
    // "/Documents" for want of a value.
    if (home.isEmpty()) home = QDir::homePath();
    return home + QStringLiteral("/Documents/Ambrelith_Backup");
}

bool isForeignFolder(const QString& folder) {
    // The first text counts anywhere in the path, the second only as a prefix; both are
    // case-sensitive, and an empty folder is not foreign.
    return folder.contains(QStringLiteral("/storage/emulated")) || folder.startsWith(QStringLiteral("content://"));
}

}  // namespace backup_rules
