// How a video or a document looks by its file type, and the texts its card
// derives from the stored record.
#pragma once

#include <QColor>
#include <QString>

namespace media {

// The part of a file name after its last ".", lower-cased; a name without a
// "." gives the whole name, one ending in "." the empty text.
QString extensionOf(const QString& fileName);

struct TypeLook {
    const char* icon;  // a ui::icon name
    QColor color;
};
// By a document's (lower-case) extension: PDF red, Word blue, Excel green,
// pictures purple, anything else a generic file in red.
TypeLook documentLook(const QString& extension);
// A video's icon by its name: the common camera formats get the camera.
const char* videoIcon(const QString& name);

// A stored time as dd/MM/yyyy; empty when the text is empty or unreadable.
QString dayMonthYear(const QString& stored);

}  // namespace media
