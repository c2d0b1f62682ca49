// Line icons of the project screens that the shared set lacks ("sun", "moon",
// "theme-auto", "phone", "unarchive", "clock", "alarm", "save", "folder",
// "chevron-down", "chevron-up"); other names come from ui::icon.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace projects {

QIcon icon(const QString& name, const QColor& color, int size = 24);
// Paints the icon into rect (for delegates).
void paintIcon(QPainter& p, const QString& name, const QColor& color, const QRectF& rect);
// The card's filled folder, its tab at the top left.
void paintFolder(QPainter& p, const QRectF& rect, const QColor& color);

}  // namespace projects
