// Larger line pictures for the introduction and guide pages, drawn by the
// application in one colour.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace ui {

// Names: "lock-clock", "person", "business", "timeline", "photo-library",
// "document", "home", "heart", "travel", "trending-up", "handshake", "groups",
// "folder", "event", "media", "shield", "add", "add-circle", "touch",
// "calendar-month", "upload-file", "check". An unknown name draws a dot.
QPixmap pictogram(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);

}  // namespace ui
