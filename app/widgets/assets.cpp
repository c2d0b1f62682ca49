/*
 * Finds files in the asset folder and turns the logo image among them into pixmaps scaled for the
 * screen.
 */
#include "widgets/assets.h"

#include "ambrelith/binding.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>

namespace ui {

QString assetPath(const QString& relative) {
    QString path = amb::Binding::ensureInitialized().assetPath(relative);
    if (!path.isEmpty() && QFileInfo::exists(path)) return path;
    const QString folder = qEnvironmentVariable("AMBRELITH_ASSETS");
    if (!folder.isEmpty()) return folder + QLatin1Char('/') + relative;
    return path;
}

QPixmap logoPixmap(int height, qreal devicePixelRatio) {
    static QImage source;
    // Set before the load, so the disk is tried only once; after a failed load source stays null
    // and later calls return a null pixmap.
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        source.load(assetPath(QStringLiteral("images/logo.png")));
    }
    if (source.isNull() || height <= 0) return {};
    // Physical pixels: height 24 at ratio 1.5 gives 36.
    const int h = qRound(height * devicePixelRatio);
    QPixmap pm = QPixmap::fromImage(source.scaledToHeight(h, Qt::SmoothTransformation));
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

}  // namespace ui
