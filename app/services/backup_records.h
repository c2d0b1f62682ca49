// Records the restore and the copy operations hand to their callers.
#pragma once

#include <QDateTime>
#include <QString>

// A project of the backup folder whose id the app lacks but whose name (trimmed,
// ignoring case) an app project carries: the user decides per pair.
struct RestoreConflict {
    QString name;  // the folder project's "name" as stored
    QString backupId;
    QString localId;
    QString backupUpdatedAt;  // "" when absent
    QString localUpdatedAt;

    // A stored time as day/month/year; "—" when it does not parse.
    static QString dateLabel(const QString& text);
};

// One archive of the backup folder.
struct BackupCopy {
    QString fileName;  // in the folder's root
    QString projectName;
    QDateTime modified;
    qint64 size = 0;  // the archive plus the media files only it uses

    // From 10 MiB whole MB, below 1 MiB KB rounded up, between MB with one decimal.
    QString sizeLabel() const;
    QString dateLabel() const;  // dd/MM/year
    // The label of the delete dialog's box that offers to delete this copy
    // with the project: "deleteAlsoBackup" with its {date} and {size}.
    QString deleteBoxText() const;

    static QString sizeLabelOf(qint64 bytes);
};
