// The figures of one project: how much it holds, the dates of its first and
// last event, and the room its media copies take on disk.
#pragma once

#include "models/json.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

namespace stats {

struct Figures {
    bool found = false;  // false: no such project, every figure at its start value
    qint64 events = 0, photos = 0, videos = 0, documents = 0, audios = 0, notes = 0, conversations = 0, messages = 0;
    QDateTime first, last;  // invalid: no event with a readable date
    qint64 spanDays = 0;
    // In units of 1,048,576 bytes.
    double photosMb = 0, videosMb = 0, audiosMb = 0, documentsMb = 0;
    double totalMb() const { return photosMb + videosMb + audiosMb + documentsMb; }
};

// Blocking: the figures of a stored project (its media files are measured
// one after another).
Figures compute(const Json& project);
// Off the UI thread: reads the project, then computes.
QCoro::Task<Figures> load(QString projectId);

// The size of one file in units of 1,048,576 bytes; 0 when it is missing or
// cannot be measured.
double fileSizeMb(const QString& path);
// "-" below 0.1; from 1024 on, in GB with one decimal; else MB with one.
QString formatSize(double mb);
// dd/MM/yyyy with the year as its plain number; "-" for no date.
QString formatDate(const QDateTime& date);

}  // namespace stats
