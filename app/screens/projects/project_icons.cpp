#include "screens/projects/project_icons.h"

#include <QPainterPath>

namespace projects {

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
