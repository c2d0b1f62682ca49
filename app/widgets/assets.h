// Files of the engine's asset folder.
#pragma once

#include <QPixmap>
#include <QString>

namespace ui {

// Absolute path of a file in the asset folder: the engine's when one runs,
// else the folder named by AMBRELITH_ASSETS (tests and tools).
QString assetPath(const QString& relative);

// The application's mark scaled to a logical height, sharp on high-DPI screens;
// a null pixmap when the file is missing.
QPixmap logoPixmap(int height, qreal devicePixelRatio = 1.0);

}  // namespace ui
