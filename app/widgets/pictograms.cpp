/*
 * Turns a name into a transparent pixmap with a picture in one colour. pictogram() sizes the
 * pixmap in device pixels and scales its painter, so that draw() can work in 24 x 24 units
 * whatever the final size. draw() compares the name with the known ones and strokes the match
 * through the Pen helpers. These rely on the round pen and empty brush that pictogram() set
 * beforehand, so a helper that needs other settings must put them back.
 */
#include "widgets/pictograms.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <initializer_list>

namespace ui {

namespace {

// Every picture is drawn on a 24 x 24 grid with 2-unit round strokes.
struct Pen {
    // Held by reference: a Pen works only while the painter it was built with is active.
    QPainter& p;
    QColor c;

    void line(double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }
    void rect(double x, double y, double w, double h, double r = 0) { p.drawRoundedRect(QRectF(x, y, w, h), r, r); }
    void circle(double cx, double cy, double r) { p.drawEllipse(QPointF(cx, cy), r, r); }
    // Filled, with no outline: the 2-unit pen would add 1 unit all round and turn a radius of 1.3
    // into 2.3. The restore brings back the stroke pen and empty brush for whatever is drawn next.
    void dot(double cx, double cy, double r) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(cx, cy), r, r);
        p.restore();
    }
    // One path rather than separate lines, so corners get the pen's round join. Closing adds the
    // edge back to the first point.
    void poly(std::initializer_list<QPointF> pts, bool closed = false) {
        QPainterPath path;
        bool first = true;
        for (QPointF q : pts) {
            if (first) path.moveTo(q), first = false;
            else path.lineTo(q);
        }
        if (closed) path.closeSubpath();
        p.drawPath(path);
    }
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock. A start
    // of 20 and a span of 140 become 320 and 2240: an arc over the top, from 20 to 160 degrees.
    void arc(double cx, double cy, double r, double startDeg, double spanDeg) {
        p.drawArc(QRectF(cx - r, cy - r, 2 * r, 2 * r), int(startDeg * 16), int(spanDeg * 16));
    }
    void fill(const QPainterPath& path) { p.fillPath(path, c); }
};

// Names are matched exactly, case included. Coordinates give the middle of a 2-unit stroke, which
// reaches 1 unit to either side, so points closer than that to the edge of the grid would be cut
// off.
void draw(Pen& d, const QString& n) {
    if (n == "lock-clock") {
        d.rect(3, 10, 12, 10, 2);
        d.poly({{5.5, 10}, {5.5, 7}, {6.5, 4.6}, {9, 3.5}, {11.5, 4.6}, {12.5, 7}, {12.5, 10}});
        d.dot(9, 15, 1.3);
        d.circle(17.5, 16.5, 4.5);
        d.poly({{17.5, 14}, {17.5, 16.7}, {19.3, 17.8}});
    } else if (n == "person") {
        d.circle(12, 8, 4);
        d.poly({{4, 21}, {4.8, 17.2}, {8, 14.8}, {12, 14.2}, {16, 14.8}, {19.2, 17.2}, {20, 21}});
    } else if (n == "business") {
        d.rect(3, 7, 9, 14);
        d.rect(12, 11, 9, 10);
        d.line(3, 21, 21, 21);
        for (double y : {10.5, 14.0, 17.5}) d.line(6, y, 9, y);
        d.line(15, 14.5, 18, 14.5), d.line(15, 18, 18, 18);
    } else if (n == "timeline") {
        d.poly({{2, 18}, {8, 11}, {13, 15}, {22, 6}});
        d.dot(8, 11, 2), d.dot(13, 15, 2), d.dot(22, 6, 1.6), d.dot(2, 18, 1.6);
    } else if (n == "photo-library") {
        d.rect(7, 3, 14, 14, 2);
        d.poly({{3, 7}, {3, 21}, {17, 21}});
        d.poly({{9, 14.5}, {12.5, 10}, {15, 13}, {16.5, 11.5}, {19, 14.5}});
        d.dot(11, 7, 1.3);
    } else if (n == "document" || n == "upload-file") {
        // The top right corner is cut from (14, 3) to (19, 8); the polyline after it draws the
        // fold there.
        d.poly({{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}}, true);
        d.poly({{14, 3}, {14, 8}, {19, 8}});
        if (n == "document") {
            d.line(9, 13, 16, 13), d.line(9, 17, 16, 17);
        } else {
            d.line(12.5, 18, 12.5, 11.5);
            d.poly({{10, 14}, {12.5, 11.5}, {15, 14}});
        }
    } else if (n == "home") {
        d.poly({{3, 11.5}, {12, 4}, {21, 11.5}});
        d.poly({{5.5, 9.5}, {5.5, 20}, {18.5, 20}, {18.5, 9.5}});
        d.poly({{10, 20}, {10, 14}, {14, 14}, {14, 20}});
    } else if (n == "heart") {
        QPainterPath h;
        // Starts and ends at the lower tip: up the left side, through the notch at (12, 7.5) and
        // down the right.
        h.moveTo(12, 20);
        h.cubicTo(3, 14, 2.5, 9.5, 3.5, 7.5);
        h.cubicTo(5, 4, 10, 3.5, 12, 7.5);
        h.cubicTo(14, 3.5, 19, 4, 20.5, 7.5);
        h.cubicTo(21.5, 9.5, 21, 14, 12, 20);
        d.p.drawPath(h);
    } else if (n == "travel") {
        // An aeroplane seen from above.
        d.poly({{12, 2.5}, {13.4, 4}, {13.4, 9.5}, {21, 14}, {21, 16}, {13.4, 13.5}, {13.4, 18}, {16, 20}, {16, 21.5},
                {12, 20.5}, {8, 21.5}, {8, 20}, {10.6, 18}, {10.6, 13.5}, {3, 16}, {3, 14}, {10.6, 9.5}, {10.6, 4}},
               true);
    } else if (n == "trending-up") {
        d.poly({{2.5, 18}, {9, 11.5}, {13, 15.5}, {21, 7.5}});
        d.poly({{15.5, 7.5}, {21, 7.5}, {21, 13}});
    } else if (n == "handshake") {
        d.poly({{1.5, 9}, {5, 6.5}, {8.5, 8}});
        d.poly({{22.5, 9}, {19, 6.5}, {15, 6.8}, {10.5, 10.5}, {11.8, 12}, {15, 10}});
        d.poly({{19, 6.5}, {21.2, 13.5}, {14, 19.5}, {12.2, 19}});
        d.poly({{5, 6.5}, {2.8, 13.5}, {5.5, 16}});
        d.line(6.5, 13.5, 9, 16), d.line(8.8, 12, 12.5, 16.5), d.line(5.5, 16, 8, 18.5), d.line(8, 18.5, 12.2, 19);
    } else if (n == "groups") {
        d.circle(12, 8, 3.2);
        d.poly({{6.5, 20}, {7.2, 15.5}, {12, 13.5}, {16.8, 15.5}, {17.5, 20}});
        d.circle(5, 10, 2.2), d.circle(19, 10, 2.2);
        d.poly({{1.5, 18}, {2, 15.2}, {4.5, 14}});
        d.poly({{22.5, 18}, {22, 15.2}, {19.5, 14}});
    } else if (n == "folder") {
        d.poly({{2.5, 6}, {2.5, 19.5}, {21.5, 19.5}, {21.5, 8}, {11.5, 8}, {9.5, 5}, {2.5, 5}, {2.5, 6}});
        d.line(2.5, 10.5, 21.5, 10.5);
    } else if (n == "event" || n == "calendar-month") {
        d.rect(3, 5, 18, 16, 2);
        d.line(3, 10, 21, 10);
        d.line(8, 3, 8, 7), d.line(16, 3, 16, 7);
        // Both calendars share the frame, header line and rings; one marks a single day, the other
        // shows two rows of three dots.
        if (n == "event") {
            d.rect(13, 13.5, 4.5, 4.5, 0.8);
        } else {
            for (double y : {13.5, 17.5})
                for (double x : {7.5, 12.0, 16.5}) d.dot(x, y, 1.1);
        }
    } else if (n == "media") {
        d.rect(6, 3, 15, 13, 2);
        d.poly({{3, 7}, {3, 21}, {17, 21}});
        QPainterPath play;
        play.moveTo(11.5, 6.8);
        play.lineTo(16.5, 9.5);
        play.lineTo(11.5, 12.2);
        play.closeSubpath();
        d.fill(play);
    } else if (n == "shield") {
        d.poly({{12, 2.5}, {20, 5.5}, {20, 11}, {18.5, 16}, {12, 21.5}, {5.5, 16}, {4, 11}, {4, 5.5}}, true);
        d.poly({{8.2, 12}, {11, 14.8}, {16, 9.5}});
    } else if (n == "add" || n == "add-circle") {
        // Alone, the plus runs from 5 to 19. Inside the ring it shrinks to 7.5 to 16.5, clear of
        // the ring's inner edge at 4 and 20.
        const double r = n == "add" ? 7 : 4.5;
        d.line(12, 12 - r, 12, 12 + r), d.line(12 - r, 12, 12 + r, 12);
        if (n == "add-circle") d.circle(12, 12, 9);
    } else if (n == "touch") {
        // A pointing finger with the ripple of a tap.
        d.arc(10, 8, 5, 20, 140);
        d.poly({{8.5, 18}, {8.5, 8}, {9.2, 6.8}, {10.3, 6.8}, {11, 8}, {11, 13}, {18, 14.2}, {19, 15.5}, {18.2, 21.5},
                {11.5, 21.5}, {6, 16.5}, {6.3, 15.2}, {7.5, 15.3}, {8.5, 16.2}});
    } else if (n == "check") {
        d.poly({{5, 12.5}, {10, 17.5}, {19.5, 7}});
    } else {
        d.dot(12, 12, 3);
    }
}

}  // namespace

QPixmap pictogram(const QString& name, const QColor& color, int size, qreal devicePixelRatio) {
    // Size 24 at ratio 1.5 gives 36 pixels. The minimum of 1 avoids a null pixmap, which cannot be
    // painted on.
    const int px = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pm(px, px);
    // A new pixmap's content is undefined until it is filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(px / 24.0, px / 24.0);
    // The width is in grid units and scales with the painter: 3 pixels in a 36-pixel picture.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    Pen d{p, color};
    draw(d, name);
    p.end();
    // Set only after painting: a painter opened on a pixmap that already has a ratio applies it
    // too, so at ratio 2 the picture would be drawn twice too large.
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

}  // namespace ui
