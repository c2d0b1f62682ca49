// The short texts of a project card: the label on its folder, the relative
// date of its last change, and the readable fields of a stored project.
#pragma once

#include "models/json.h"

#include <QDateTime>
#include <QString>

namespace projects {

// One word: the word upper-cased, or its first three characters when longer
// than eight code units; two or more words: the first character of each of
// the first two. Never splits a character.
QString folderLabel(const QString& name);

// "today", "yesterday", "{n} days ago" by calendar days in local time, else
// dd/MM/yyyy; "" for an empty or unreadable text.
QString formatProjectDate(const QString& text, const QDateTime& now = QDateTime::currentDateTime());

// What a card shows of a project map. A value of the wrong kind reads as absent.
struct CardInfo {
    QString id, name, description;
    bool hasName = false;
    int eventCount = 0;
    QString lastChange;  // "updatedAt", else "createdAt", else ""
    bool archived = false;
};
CardInfo readCard(const Json& project);

}  // namespace projects
