// Draws the application's mark: a faceted amber stone in the theme's gold
// with a clock face at its heart. Usage: make_logo OUT.png [SIZE]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>

namespace {

QPointF corner(QPointF c, double r, int i) {
    // Pointy-top hexagon: corner 0 at the top, clockwise.
    const double a = qDegreesToRadians(-90.0 + 60.0 * i);
    return c + QPointF(r * std::cos(a), r * std::sin(a));
}

QColor shade(QColor base, double f) {
    // f > 1 lightens, f < 1 darkens, keeping the hue of the gold.
    return f >= 1 ? base.lighter(int(100 * f)) : base.darker(int(100 / f));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_logo OUT.png [SIZE]\n");
        return 2;
    }
    const int size = argc > 2 ? std::atoi(argv[2]) : 512;
    const double s = size / 512.0;
    const QColor gold(0xC9, 0xA8, 0x4C);

    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s, s);

    const QPointF c(256, 256);
    const double outer = 236, inner = 128;

    // Six facets between the outer and the inner hexagon, lit from the top left.
    const double light[6] = {1.14, 0.98, 0.82, 0.72, 0.9, 1.3};
    for (int i = 0; i < 6; ++i) {
        QPainterPath facet;
        facet.moveTo(corner(c, outer, i));
        facet.lineTo(corner(c, outer, (i + 1) % 6));
        facet.lineTo(corner(c, inner, (i + 1) % 6));
        facet.lineTo(corner(c, inner, i));
        facet.closeSubpath();
        p.fillPath(facet, shade(gold, light[i]));
    }
    // The table facet in the middle.
    QPainterPath table;
    for (int i = 0; i < 6; ++i) {
        if (i == 0) table.moveTo(corner(c, inner, i));
        else table.lineTo(corner(c, inner, i));
    }
    table.closeSubpath();
    QLinearGradient tg(corner(c, inner, 5), corner(c, inner, 2));
    tg.setColorAt(0, shade(gold, 1.18));
    tg.setColorAt(1, shade(gold, 0.92));
    p.fillPath(table, tg);

    // Thin bright edges between the facets.
    QPen edge(QColor(255, 248, 225, 150), 3);
    edge.setJoinStyle(Qt::RoundJoin);
    p.setPen(edge);
    for (int i = 0; i < 6; ++i) p.drawLine(corner(c, outer, i), corner(c, inner, i));
    p.setBrush(Qt::NoBrush);
    p.drawPath(table);

    // The clock face: time kept inside the stone.
    const QColor ink(0x1A, 0x1A, 0x1A);
    p.setPen(QPen(ink, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(c, 64, 64);
    p.drawLine(c, c + QPointF(0, -42));
    p.drawLine(c, c + QPointF(30, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(c, 9, 9);
    p.end();

    return img.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
