#include "screens/projects/project_icons.h"

#include "widgets/top_bar.h"

#include <QHash>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace projects {

namespace {

bool ownIcon(const QString& n) {
    static const QStringList names{"sun", "moon", "theme-auto", "phone", "unarchive", "clock", "alarm", "save",
                                   "folder", "chevron-down", "chevron-up"};
    return names.contains(n);
}

void draw(QPainter& p, const QString& n, double s) {
    auto L = [&](double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1 * s, y1 * s), QPointF(x2 * s, y2 * s)); };
    auto C = [&](double cx, double cy, double r) { p.drawEllipse(QPointF(cx * s, cy * s), r * s, r * s); };
    auto R = [&](double x, double y, double w, double h, double r) {
        p.drawRoundedRect(QRectF(x * s, y * s, w * s, h * s), r * s, r * s);
    };
    auto poly = [&](std::initializer_list<QPointF> pts) {
        QPainterPath path;
        bool first = true;
        for (QPointF q : pts) {
            q = QPointF(q.x() * s, q.y() * s);
            if (first) path.moveTo(q), first = false;
            else path.lineTo(q);
        }
        p.drawPath(path);
    };
    if (n == "sun") {
        C(0.5, 0.5, 0.16);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            L(0.5 + 0.26 * std::cos(a), 0.5 + 0.26 * std::sin(a), 0.5 + 0.36 * std::cos(a), 0.5 + 0.36 * std::sin(a));
        }
    } else if (n == "moon") {
        QPainterPath outer, inner;
        outer.addEllipse(QPointF(0.48 * s, 0.52 * s), 0.3 * s, 0.3 * s);
        inner.addEllipse(QPointF(0.64 * s, 0.38 * s), 0.24 * s, 0.24 * s);
        p.drawPath(outer.subtracted(inner));
    } else if (n == "theme-auto") {
        C(0.5, 0.5, 0.3);
        QPainterPath half;
        half.moveTo(0.5 * s, 0.2 * s);
        half.arcTo(QRectF(0.2 * s, 0.2 * s, 0.6 * s, 0.6 * s), 90, -180);
        half.closeSubpath();
        p.fillPath(half, p.pen().color());
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            L(0.5 + 0.38 * std::cos(a), 0.5 + 0.38 * std::sin(a), 0.5 + 0.44 * std::cos(a), 0.5 + 0.44 * std::sin(a));
        }
    } else if (n == "phone") {
        R(0.3, 0.12, 0.4, 0.76, 0.06), L(0.44, 0.2, 0.56, 0.2), C(0.5, 0.78, 0.025);
    } else if (n == "unarchive") {
        R(0.16, 0.2, 0.68, 0.16, 0.03), poly({{0.2, 0.36}, {0.2, 0.8}, {0.8, 0.8}, {0.8, 0.36}});
        L(0.5, 0.72, 0.5, 0.46), poly({{0.4, 0.56}, {0.5, 0.46}, {0.6, 0.56}});
    } else if (n == "clock") {
        C(0.5, 0.5, 0.32), poly({{0.5, 0.3}, {0.5, 0.5}, {0.64, 0.6}});
    } else if (n == "alarm") {
        C(0.5, 0.54, 0.28), poly({{0.5, 0.38}, {0.5, 0.54}, {0.62, 0.62}});
        L(0.18, 0.26, 0.3, 0.16), L(0.82, 0.26, 0.7, 0.16);
    } else if (n == "save") {
        poly({{0.2, 0.2}, {0.68, 0.2}, {0.8, 0.32}, {0.8, 0.8}, {0.2, 0.8}, {0.2, 0.2}});
        R(0.32, 0.2, 0.32, 0.18, 0.0), R(0.3, 0.54, 0.4, 0.26, 0.0);
    } else if (n == "folder") {
        poly({{0.14, 0.74}, {0.14, 0.26}, {0.4, 0.26}, {0.48, 0.34}, {0.86, 0.34}, {0.86, 0.74}, {0.14, 0.74}});
    } else if (n == "chevron-down") {
        poly({{0.28, 0.4}, {0.5, 0.62}, {0.72, 0.4}});
    } else if (n == "chevron-up") {
        poly({{0.28, 0.6}, {0.5, 0.38}, {0.72, 0.6}});
    }
}

}  // namespace

QIcon icon(const QString& name, const QColor& color, int size) {
    if (!ownIcon(name)) return ui::icon(name, color, size);
    QIcon result;
    for (int scale : {1, 2}) {
        QPixmap pm(size * scale, size * scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, qMax(1.5, size * scale / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        draw(p, name, size * scale);
        p.end();
        pm.setDevicePixelRatio(scale);
        result.addPixmap(pm);
    }
    return result;
}

void paintIcon(QPainter& p, const QString& name, const QColor& color, const QRectF& rect) {
    const int size = qRound(qMax(rect.width(), rect.height()));
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Cards paint the same few icons over and over: draw each once.
    static QHash<QString, QPixmap> cache;
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(size) + QLatin1Char('|') + QString::number(dpr);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 256) cache.clear();
        it = cache.insert(key, icon(name, color, size).pixmap(QSize(size, size), dpr));
    }
    p.drawPixmap(rect.toRect(), *it);
}

void paintFolder(QPainter& p, const QRectF& r, const QColor& color) {
    // Proportions of a classic folder: a tab over the left third, a body below.
    const double w = r.width(), h = r.height();
    QPainterPath path;
    const double top = r.top() + h * 0.14, tabBottom = r.top() + h * 0.26, bottom = r.top() + h * 0.86;
    const double left = r.left() + w * 0.06, right = r.right() - w * 0.06, rad = w * 0.06;
    path.moveTo(left + rad, top);
    path.lineTo(left + w * 0.34, top);
    path.lineTo(left + w * 0.44, tabBottom);
    path.lineTo(right - rad, tabBottom);
    path.quadTo(right, tabBottom, right, tabBottom + rad);
    path.lineTo(right, bottom - rad);
    path.quadTo(right, bottom, right - rad, bottom);
    path.lineTo(left + rad, bottom);
    path.quadTo(left, bottom, left, bottom - rad);
    path.lineTo(left, top + rad);
    path.quadTo(left, top, left + rad, top);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    // A lighter front flap gives the body some depth.
    QPainterPath flap;
    const double flapTop = tabBottom + h * 0.08;
    flap.addRoundedRect(QRectF(left, flapTop, right - left, bottom - flapTop), rad, rad);
    p.setBrush(color.lighter(112));
    p.drawPath(flap);
    p.restore();
}

}  // namespace projects
