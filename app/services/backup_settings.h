// The two settings that steer backups, in a JSON file of their own in the
// storage folder: the backup folder and the end of the last successful run.
#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class BackupSettings {
public:
    static QCoro::Task<QString> getBackupFolder();
    static QCoro::Task<bool> hasBackupFolder();
    static QCoro::Task<void> setBackupFolder(QString folder);
    // nullopt when absent or not a time.
    static QCoro::Task<std::optional<QDateTime>> getLastBackupAt();
    static QCoro::Task<void> updateLastBackupAt();

    // The settings file: ".backup_settings" in the storage folder.
    static QString _file();

    // For workers. Each setter re-reads the file and changes only its keys.
    struct Blocking {
        static QString getBackupFolder();
        static void setBackupFolder(const QString& folder);
        static std::optional<QDateTime> getLastBackupAt();
        // When the last successful run began copying media; files changed
        // after that moment are copied again by the next run.
        static std::optional<QDateTime> getMediaStepStartedAt();
        // Stores now as "lastBackupAt" and, when given, the media step start.
        static void updateLastBackupAt(std::optional<QDateTime> mediaStepStartedAt = std::nullopt);
    };
};

namespace backup_rules {

// Due: a folder is stored and the last run is never, or at least 24 whole
// hours (cut toward zero) before now. A last run in the future is not due.
bool isDue(bool hasFolder, const std::optional<QDateTime>& lastBackupAt, const QDateTime& now);

// The default backup folder from an environment lookup: on Windows
// USERPROFILE (or C:\Users\Public) + "\Documents\Ambrelith_Backup", elsewhere
// HOME + "/Documents/Ambrelith_Backup".
QString defaultBackupFolder(bool windows, const std::function<QString(const char*)>& env);

// A stored folder this platform cannot use (a phone's file system or its
// storage-access framework).
bool isForeignFolder(const QString& folder);

}  // namespace backup_rules
