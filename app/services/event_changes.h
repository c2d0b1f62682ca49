// Changes of part of a stored event: the stored event is read again inside
// the write queue and only the changed keys and "updatedAt" are replaced, so a
// screen's older copy never overwrites what another screen stored meanwhile.
#pragma once

#include "models/event.h"
#include "models/items.h"
#include "models/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace eventchanges {

// Runs change on the stored event object whose "id" is eventId, then stamps
// the event's and the project's "updatedAt" and saves. Answers false (and
// saves nothing) when the project or the event is no longer stored.
QCoro::Task<bool> change(QString projectId, QString eventId, std::function<void(Json& stored)> change);
// The blocking form, for code already inside the queue or off the UI thread.
bool changeBlocking(const QString& projectId, const QString& eventId, const std::function<void(Json&)>& change);

QCoro::Task<bool> setPinned(QString projectId, QString eventId, bool pinned);
// Title, description and date of the edited event; every other stored field stays.
QCoro::Task<bool> applyEdit(QString projectId, Event edited);

// One list of media items ("photos", "videos", "audios", "documents").
// The items of the list stored under key in the event; std::nullopt when the
// project or the event is not stored. A missing key reads as an empty list.
QCoro::Task<std::optional<std::vector<Json>>> loadItems(QString projectId, QString eventId, QString key);
// Appends item to the stored list.
QCoro::Task<bool> appendItem(QString projectId, QString eventId, QString key, Json item);
// An edit of the item shown (the screen's copy): only the keys in which
// edited differs from shown are written over the stored map with shown's
// "id"; the map's other keys stay, so a field left as it was shown never
// writes an older copy back over a newer stored value. Answers the stored
// map after the change; nothing when the item, its event or its project is
// no longer stored.
QCoro::Task<std::optional<Json>> editItem(QString projectId, QString eventId, QString key, Json shown, Json edited);
// Removes every stored map with itemId, then deletes the removed items' files
// that lie in the media folders and that no stored item of any project still
// names.
QCoro::Task<bool> removeItem(QString projectId, QString eventId, QString key, QString itemId);
// The notes of an event. Each change touches only the note it is about: a
// stored note that cannot be read stays as it is stored.
QCoro::Task<bool> setMainNote(QString projectId, QString eventId, QString text);
QCoro::Task<bool> addQuickNote(QString projectId, QString eventId, Note note);
QCoro::Task<bool> editQuickNote(QString projectId, QString eventId, QString noteId, QString text);
QCoro::Task<bool> deleteQuickNote(QString projectId, QString eventId, QString noteId);
// Takes the conversation's entry out of the event; media its import added stay.
QCoro::Task<bool> removeConversation(QString projectId, QString eventId, QString conversationId);

}  // namespace eventchanges
