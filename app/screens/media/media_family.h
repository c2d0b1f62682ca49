// What the four media kinds (photos, videos, audios, documents) share: the
// kind's table row, the moment of an add, the add screen's typed result, the
// delete and edit dialogs, the empty state and the bar's add button.
#pragma once

#include "models/json.h"
#include "models/timestamps.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QToolButton;
class QWidget;
namespace ui {
class TopBar;
}

namespace media {

// One member's row of the family table. Keys are translation keys.
struct Kind {
    const char* key;           // the stored list and the media folder: "photos", ...
    QColor tint, lightTint;
    const char* addIcon;
    const char* addKey;
    int addLabelPt;
    const char* emptyIcon;
    const char* emptyKey;
    const char* hintKey;
    const char* deleteKey;
    bool nameInConfirm;        // the delete question quotes the item's name
    const char* selectFirstKey;
};

// Photos are the family's first member; the others define theirs beside their screens.
const Kind& photoKind();

// The moment the user saves an add form: the item's id (milliseconds since
// the epoch) and its stored local time, both of that one moment.
struct Stamp {
    QString id, at;
    static Stamp now();
    static Stamp of(const QDateTime& local);
};

// An add screen closes with its new item; its list screen reads it back.
template <class Item>
QVariant toResult(const Item& item) {
    return QVariant::fromValue(std::make_shared<Item>(item));
}
template <class Item>
std::optional<Item> fromResult(const QVariant& result) {
    auto item = result.value<std::shared_ptr<Item>>();
    if (!item) return std::nullopt;
    return *item;
}

// The item as stored after an edit; fallback when the stored map cannot be
// read as one (it was written all the same).
template <class Item>
Item storedOr(const Json& stored, const Item& fallback) {
    try {
        return Item::fromJson(stored);
    } catch (const std::exception&) {
        return fallback;
    }
}

// Delete question: "deleteEventConfirm", with the item's name quoted when
// the kind asks for it. Dismissing it answers false.
QCoro::Task<bool> confirmDelete(QWidget* parent, const Kind& kind, QString name);

// One outlined field of the edit dialog.
struct EditField {
    QString label;
    QString text;
    int lines = 1;  // 1: a line edit; more: a text box of that many lines
};
// Answers the fields' texts as typed (not trimmed), or nothing on cancel.
QCoro::Task<std::optional<QStringList>> editDialog(QWidget* parent, QString title, std::vector<EditField> fields);
// The edit rules: an empty name keeps the old one; texts are trimmed.
QString editedName(const QString& typed, const QString& old);

// The empty state: the kind's grey icon (64 px), its empty text (18 pt) and hint (13 pt).
QWidget* emptyState(const Kind& kind, QWidget* parent);
// The bar's one action: the kind's icon above its short label, then a 4 px gap.
QToolButton* addButton(ui::TopBar* bar, const Kind& kind);

}  // namespace media
