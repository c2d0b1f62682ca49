// The project card's filled folder, its tab at the top left.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace projects {

void paintFolder(QPainter& p, const QRectF& rect, const QColor& color);

}  // namespace projects
