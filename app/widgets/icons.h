// The application's one painter of named pictures, drawn in one colour.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace ui {

// Also "alarm-off", "alarm-add", "info", "grid", "save", "refresh".
// A gold line icon drawn by the application ("back", "add", "search", "more",
// "edit", "delete", "pin", "calendar", "settings", "backup", "import", "close",
// "check", "bell", "photo", "video", "audio", "document", "note", "chat",
// "chevron-left", "chevron-right", "play", "pause", "stop", "archive", "help",
// "list", "add-circle", "check-circle", "arrow-down", "arrow-up", "alarm",
// "clock", "pin-filled", "search-off", "calendar-off", "touch", "sun", "moon",
// "theme-auto", "phone", "unarchive", "folder", "chevron-down", "chevron-up"; for media "add-photo",
// "camera", "photo-library", "broken-image", "flip-camera", "video-call",
// "videocam-off", "mic", "audio-track", "upload-file", "folder-open", "videocam",
// "video-file", "pdf", "text-page", "table", "image", "file", "music-note",
// "open-in-new", "play-circle", "pause-circle").
QIcon icon(const QString& name, const QColor& color, int size = 24);
// The icon painted into rect, each look drawn once (for delegates).
void paintIcon(QPainter& p, const QString& name, const QColor& color, const QRectF& rect);

// Larger line pictures for the introduction and guide pages, on a 24-unit
// grid: "lock-clock", "person", "business", "timeline", "photo-library",
// "document", "home", "heart", "travel", "trending-up", "handshake", "groups",
// "folder", "event", "media", "shield", "add", "add-circle", "touch",
// "calendar-month", "upload-file", "check". An unknown name draws a dot.
QPixmap pictogram(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);

}  // namespace ui
