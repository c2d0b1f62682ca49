// The application's one painter of named pictures: line icons in one colour
// for bars, buttons and cards, and the larger pictograms of the introduction
// and guide pages.
#include "widgets/icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <initializer_list>

namespace ui {

namespace {

// Picks a branch by exact, case-sensitive name and draws in a unit square scaled by s, with y
// growing downwards: (0.5, 0.2) at s = 48 lands on (24, 9.6). The painter must arrive with its pen
// set and no brush, since outlines use the pen as it is and fills take the pen's colour. A new
// name needs its own branch ahead of the final else.
void drawIcon(QPainter& p, const QString& n, double s) {
    // Only the coordinates are scaled, not the painter, so the pen width that icon() chose in
    // pixels stays as it is.
    auto L = [&](double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1 * s, y1 * s), QPointF(x2 * s, y2 * s)); };
    auto R = [&](double x, double y, double w, double h, double r = 0) {
        p.drawRoundedRect(QRectF(x * s, y * s, w * s, h * s), r * s, r * s);
    };
    auto C = [&](double cx, double cy, double r) { p.drawEllipse(QPointF(cx * s, cy * s), r * s, r * s); };
    // Joins the points in order by straight lines. A filled shape is closed here and painted
    // without a stroke, so it comes out half a pen width slimmer all round than the same points
    // outlined. An outline stays open unless its list repeats the first point.
    auto poly = [&](std::initializer_list<QPointF> pts, bool fill = false) {
        QPainterPath path;
        bool first = true;
        for (QPointF q : pts) {
            q = QPointF(q.x() * s, q.y() * s);
            // The first point has to be a move: lineTo on an empty path starts from (0, 0) and
            // would add a stray line from the corner.
            if (first) path.moveTo(q), first = false;
            else path.lineTo(q);
        }
        if (fill) {
            path.closeSubpath();
            p.fillPath(path, p.pen().color());
        } else {
            p.drawPath(path);
        }
    };
    if (n == "alarm-off") {
        C(0.5, 0.54, 0.26), L(0.2, 0.26, 0.32, 0.16), L(0.8, 0.26, 0.68, 0.16), L(0.18, 0.2, 0.82, 0.86);
    } else if (n == "alarm-add") {
        C(0.5, 0.54, 0.26), L(0.5, 0.42, 0.5, 0.66), L(0.38, 0.54, 0.62, 0.54);
        L(0.2, 0.26, 0.32, 0.16), L(0.8, 0.26, 0.68, 0.16);
    } else if (n == "info") {
        C(0.5, 0.5, 0.32), L(0.5, 0.46, 0.5, 0.66);
        // C outlines by default, so the dot borrows the pen's colour as a brush and gives it back
        // at once; a brush left set would fill outlines drawn later. At s = 24 with a 2 pixel pen
        // the dot's radius is 0.72 + 1 = 1.72 pixels.
        p.setBrush(p.pen().color()), C(0.5, 0.34, 0.03), p.setBrush(Qt::NoBrush);
    } else if (n == "grid") {
        R(0.2, 0.2, 0.24, 0.24, 0.04), R(0.56, 0.2, 0.24, 0.24, 0.04), R(0.2, 0.56, 0.24, 0.24, 0.04),
            R(0.56, 0.56, 0.24, 0.24, 0.04);
    } else if (n == "refresh") {
        QPainterPath arc;
        // arcTo alone would draw a line from the current point to the arc, so arcMoveTo goes to
        // its start first. Angles run counter-clockwise from three o'clock: 60 plus a sweep of 280
        // ends at 340 and leaves a gap of 80 degrees. The start, x = 0.5 + 0.28 * cos 60 = 0.64
        // and y = 0.5 - 0.28 * sin 60 = 0.26, lies beside the arrowhead's tip at (0.66, 0.26).
        arc.arcMoveTo(QRectF(0.22 * s, 0.22 * s, 0.56 * s, 0.56 * s), 60);
        arc.arcTo(QRectF(0.22 * s, 0.22 * s, 0.56 * s, 0.56 * s), 60, 280);
        p.drawPath(arc);
        poly({{0.56, 0.16}, {0.66, 0.26}, {0.54, 0.34}});
    } else if (n == "save") {
        // The first point is repeated at the end because an outline is not closed by poly; without
        // it the left edge would be missing.
        poly({{0.2, 0.2}, {0.68, 0.2}, {0.8, 0.32}, {0.8, 0.8}, {0.2, 0.8}, {0.2, 0.2}});
        R(0.32, 0.2, 0.3, 0.18), R(0.3, 0.54, 0.4, 0.26);
    } else if (n == "back" || n == "chevron-left") {
        if (n == "back") L(0.2, 0.5, 0.8, 0.5);
        poly({{0.5, 0.2}, {0.2, 0.5}, {0.5, 0.8}});
    } else if (n == "chevron-right") {
        poly({{0.4, 0.2}, {0.7, 0.5}, {0.4, 0.8}});
    } else if (n == "add") {
        L(0.5, 0.2, 0.5, 0.8), L(0.2, 0.5, 0.8, 0.5);
    } else if (n == "close") {
        L(0.25, 0.25, 0.75, 0.75), L(0.75, 0.25, 0.25, 0.75);
    } else if (n == "check") {
        poly({{0.2, 0.52}, {0.42, 0.72}, {0.8, 0.3}});
    } else if (n == "search") {
        C(0.43, 0.43, 0.22), L(0.59, 0.59, 0.8, 0.8);
    } else if (n == "more") {
        p.setBrush(p.pen().color());
        C(0.5, 0.25, 0.05), C(0.5, 0.5, 0.05), C(0.5, 0.75, 0.05);
        p.setBrush(Qt::NoBrush);
    } else if (n == "edit") {
        poly({{0.22, 0.78}, {0.25, 0.63}, {0.65, 0.23}, {0.77, 0.35}, {0.37, 0.75}, {0.22, 0.78}});
    } else if (n == "delete") {
        L(0.2, 0.28, 0.8, 0.28), R(0.28, 0.28, 0.44, 0.52, 0.04), L(0.4, 0.18, 0.6, 0.18);
        L(0.42, 0.4, 0.42, 0.68), L(0.58, 0.4, 0.58, 0.68);
    } else if (n == "pin") {
        poly({{0.35, 0.2}, {0.65, 0.2}, {0.6, 0.45}, {0.72, 0.58}, {0.28, 0.58}, {0.4, 0.45}, {0.35, 0.2}});
        L(0.5, 0.58, 0.5, 0.84);
    } else if (n == "calendar") {
        R(0.18, 0.24, 0.64, 0.56, 0.06), L(0.18, 0.4, 0.82, 0.4), L(0.35, 0.16, 0.35, 0.3), L(0.65, 0.16, 0.65, 0.3);
    } else if (n == "settings") {
        C(0.5, 0.5, 0.12);
        for (int i = 0; i < 8; ++i) {
            // Spokes sit 45 degrees apart and run from radius 0.2 to 0.32, clear of the hub. For i
            // = 1 that is from (0.641, 0.641) to (0.726, 0.726), towards the lower right.
            const double a = i * 3.14159265 / 4;
            L(0.5 + 0.2 * std::cos(a), 0.5 + 0.2 * std::sin(a), 0.5 + 0.32 * std::cos(a), 0.5 + 0.32 * std::sin(a));
        }
    } else if (n == "backup") {
        poly({{0.3, 0.7}, {0.22, 0.7}, {0.15, 0.6}, {0.2, 0.45}, {0.33, 0.42}, {0.42, 0.28}, {0.6, 0.28},
              {0.7, 0.42}, {0.82, 0.46}, {0.86, 0.6}, {0.78, 0.7}, {0.7, 0.7}});
        L(0.5, 0.78, 0.5, 0.5), poly({{0.4, 0.6}, {0.5, 0.5}, {0.6, 0.6}});
    } else if (n == "import") {
        L(0.5, 0.18, 0.5, 0.62), poly({{0.35, 0.48}, {0.5, 0.63}, {0.65, 0.48}}), poly({{0.2, 0.6}, {0.2, 0.8}, {0.8, 0.8}, {0.8, 0.6}});
    } else if (n == "bell") {
        poly({{0.25, 0.7}, {0.3, 0.62}, {0.3, 0.45}, {0.38, 0.3}, {0.5, 0.25}, {0.62, 0.3}, {0.7, 0.45},
              {0.7, 0.62}, {0.75, 0.7}, {0.25, 0.7}});
        L(0.45, 0.78, 0.55, 0.78);
    } else if (n == "photo") {
        R(0.16, 0.22, 0.68, 0.56, 0.06), C(0.38, 0.4, 0.06), poly({{0.2, 0.72}, {0.42, 0.52}, {0.56, 0.64}, {0.66, 0.56}, {0.8, 0.7}});
    } else if (n == "video") {
        R(0.14, 0.3, 0.5, 0.4, 0.06), poly({{0.64, 0.45}, {0.86, 0.32}, {0.86, 0.68}, {0.64, 0.55}});
    } else if (n == "audio") {
        L(0.38, 0.7, 0.38, 0.25), L(0.38, 0.25, 0.75, 0.18), L(0.75, 0.18, 0.75, 0.62), C(0.31, 0.72, 0.08), C(0.68, 0.64, 0.08);
    } else if (n == "document") {
        poly({{0.28, 0.16}, {0.58, 0.16}, {0.74, 0.32}, {0.74, 0.84}, {0.28, 0.84}, {0.28, 0.16}});
        L(0.38, 0.5, 0.64, 0.5), L(0.38, 0.64, 0.64, 0.64);
    } else if (n == "note") {
        R(0.22, 0.18, 0.56, 0.64, 0.06), L(0.32, 0.36, 0.68, 0.36), L(0.32, 0.5, 0.68, 0.5), L(0.32, 0.64, 0.55, 0.64);
    } else if (n == "chat") {
        poly({{0.18, 0.24}, {0.82, 0.24}, {0.82, 0.64}, {0.45, 0.64}, {0.28, 0.8}, {0.3, 0.64}, {0.18, 0.64}, {0.18, 0.24}});
    } else if (n == "play") {
        poly({{0.32, 0.2}, {0.78, 0.5}, {0.32, 0.8}}, true);
    } else if (n == "pause") {
        p.fillRect(QRectF(0.28 * s, 0.2 * s, 0.14 * s, 0.6 * s), p.pen().color());
        p.fillRect(QRectF(0.58 * s, 0.2 * s, 0.14 * s, 0.6 * s), p.pen().color());
    } else if (n == "stop") {
        p.fillRect(QRectF(0.26 * s, 0.26 * s, 0.48 * s, 0.48 * s), p.pen().color());
    } else if (n == "archive") {
        R(0.16, 0.2, 0.68, 0.16, 0.03), poly({{0.2, 0.36}, {0.2, 0.8}, {0.8, 0.8}, {0.8, 0.36}}), L(0.42, 0.5, 0.58, 0.5);
    } else if (n == "help") {
        C(0.5, 0.5, 0.32);
        poly({{0.4, 0.4}, {0.44, 0.32}, {0.56, 0.32}, {0.6, 0.4}, {0.5, 0.5}, {0.5, 0.58}});
        p.setBrush(p.pen().color()), C(0.5, 0.68, 0.03), p.setBrush(Qt::NoBrush);
    } else if (n == "language") {
        C(0.5, 0.5, 0.32), L(0.18, 0.5, 0.82, 0.5);
        p.drawEllipse(QRectF(0.36 * s, 0.18 * s, 0.28 * s, 0.64 * s));
    } else if (n == "theme") {
        C(0.5, 0.5, 0.3);
        QPainterPath half;
        half.moveTo(0.5 * s, 0.2 * s);
        // The path already stands on the ellipse's 90 degree point, (0.5, 0.2), so arcTo adds no
        // joining line. A sweep of +180 goes counter-clockwise down the left side, and closing the
        // path adds the straight diameter: the left half is filled.
        half.arcTo(QRectF(0.2 * s, 0.2 * s, 0.6 * s, 0.6 * s), 90, 180);
        half.closeSubpath();
        p.fillPath(half, p.pen().color());
    } else if (n == "stats") {
        L(0.2, 0.8, 0.8, 0.8), L(0.3, 0.8, 0.3, 0.55), L(0.5, 0.8, 0.5, 0.3), L(0.7, 0.8, 0.7, 0.45);
    } else if (n == "exit") {
        poly({{0.5, 0.2}, {0.2, 0.2}, {0.2, 0.8}, {0.5, 0.8}}), L(0.4, 0.5, 0.82, 0.5), poly({{0.68, 0.36}, {0.82, 0.5}, {0.68, 0.64}});
    } else if (n == "list") {
        // The comma keeps both calls in the loop body without braces. The bullets need no brush:
        // with a pen of s / 12 the half width, about 0.042, is more than their radius of 0.02 and
        // closes the hole.
        for (double y : {0.3, 0.5, 0.7}) L(0.36, y, 0.8, y), C(0.22, y, 0.02);
    } else if (n == "add-circle") {
        C(0.5, 0.5, 0.32), L(0.5, 0.34, 0.5, 0.66), L(0.34, 0.5, 0.66, 0.5);
    } else if (n == "check-circle") {
        C(0.5, 0.5, 0.32), poly({{0.36, 0.5}, {0.46, 0.6}, {0.65, 0.41}});
    } else if (n == "arrow-down" || n == "arrow-up") {
        const bool down = n == "arrow-down";
        L(0.5, 0.2, 0.5, 0.8);
        if (down) poly({{0.28, 0.58}, {0.5, 0.8}, {0.72, 0.58}});
        else poly({{0.28, 0.42}, {0.5, 0.2}, {0.72, 0.42}});
    } else if (n == "alarm") {
        C(0.5, 0.54, 0.26), L(0.5, 0.54, 0.5, 0.4), L(0.5, 0.54, 0.6, 0.62);
        L(0.2, 0.26, 0.32, 0.16), L(0.8, 0.26, 0.68, 0.16);
    } else if (n == "clock") {
        C(0.5, 0.5, 0.32), L(0.5, 0.5, 0.5, 0.3), L(0.5, 0.5, 0.64, 0.58);
    } else if (n == "pin-filled") {
        // The points of "pin" without the repeated first one, since filling closes the path.
        poly({{0.35, 0.2}, {0.65, 0.2}, {0.6, 0.45}, {0.72, 0.58}, {0.28, 0.58}, {0.4, 0.45}}, true);
        L(0.5, 0.58, 0.5, 0.84);
    } else if (n == "search-off") {
        C(0.43, 0.43, 0.22), L(0.59, 0.59, 0.8, 0.8), L(0.18, 0.18, 0.82, 0.82);
    } else if (n == "calendar-off") {
        // Repeats the strokes of "calendar" and adds a diagonal, so a change to one belongs in the
        // other.
        R(0.18, 0.24, 0.64, 0.56, 0.06), L(0.18, 0.4, 0.82, 0.4), L(0.35, 0.16, 0.35, 0.3), L(0.65, 0.16, 0.65, 0.3);
        L(0.14, 0.14, 0.86, 0.86);
    } else if (n == "touch") {
        poly({{0.42, 0.62}, {0.42, 0.26}, {0.47, 0.2}, {0.52, 0.26}, {0.52, 0.5}, {0.74, 0.56}, {0.72, 0.82},
              {0.46, 0.82}, {0.3, 0.64}, {0.36, 0.58}, {0.42, 0.62}});
    } else if (n == "add-photo") {
        R(0.14, 0.3, 0.6, 0.48, 0.06), C(0.44, 0.54, 0.12), L(0.78, 0.12, 0.78, 0.36), L(0.66, 0.24, 0.9, 0.24);
    } else if (n == "camera") {
        poly({{0.14, 0.32}, {0.32, 0.32}, {0.38, 0.22}, {0.62, 0.22}, {0.68, 0.32}, {0.86, 0.32}, {0.86, 0.78},
              {0.14, 0.78}, {0.14, 0.32}});
        C(0.5, 0.54, 0.14);
    } else if (n == "photo-library") {
        R(0.3, 0.14, 0.56, 0.56, 0.05), poly({{0.14, 0.3}, {0.14, 0.86}, {0.7, 0.86}});
        poly({{0.36, 0.62}, {0.5, 0.46}, {0.6, 0.56}, {0.68, 0.48}, {0.8, 0.62}});
    } else if (n == "broken-image") {
        poly({{0.16, 0.56}, {0.16, 0.16}, {0.84, 0.16}, {0.84, 0.5}, {0.7, 0.4}, {0.56, 0.54}, {0.44, 0.42},
              {0.3, 0.56}, {0.16, 0.46}});
        poly({{0.16, 0.66}, {0.3, 0.74}, {0.44, 0.62}, {0.56, 0.72}, {0.7, 0.6}, {0.84, 0.7}, {0.84, 0.84},
              {0.16, 0.84}, {0.16, 0.66}});
    } else if (n == "flip-camera") {
        R(0.14, 0.26, 0.72, 0.52, 0.06), poly({{0.36, 0.42}, {0.3, 0.52}, {0.24, 0.42}});
        poly({{0.64, 0.58}, {0.7, 0.48}, {0.76, 0.58}});
        QPainterPath turn;
        turn.arcMoveTo(QRectF(0.3 * s, 0.34 * s, 0.4 * s, 0.32 * s), 200);
        turn.arcTo(QRectF(0.3 * s, 0.34 * s, 0.4 * s, 0.32 * s), 200, -160);
        p.drawPath(turn);
    } else if (n == "video-call") {
        R(0.12, 0.28, 0.54, 0.44, 0.06), poly({{0.66, 0.44}, {0.88, 0.3}, {0.88, 0.7}, {0.66, 0.56}});
        L(0.39, 0.4, 0.39, 0.6), L(0.29, 0.5, 0.49, 0.5);
    } else if (n == "videocam-off") {
        R(0.12, 0.28, 0.54, 0.44, 0.06), poly({{0.66, 0.44}, {0.88, 0.3}, {0.88, 0.7}, {0.66, 0.56}});
        L(0.12, 0.14, 0.84, 0.86);
    } else if (n == "mic") {
        R(0.38, 0.12, 0.24, 0.44, 0.12), poly({{0.26, 0.46}, {0.3, 0.6}, {0.5, 0.7}, {0.7, 0.6}, {0.74, 0.46}});
        L(0.5, 0.7, 0.5, 0.86), L(0.38, 0.86, 0.62, 0.86);
    } else if (n == "audio-track") {
        C(0.36, 0.7, 0.12), L(0.48, 0.7, 0.48, 0.16), poly({{0.48, 0.16}, {0.74, 0.24}, {0.74, 0.36}, {0.48, 0.3}});
    } else if (n == "upload-file") {
        poly({{0.24, 0.12}, {0.58, 0.12}, {0.78, 0.32}, {0.78, 0.88}, {0.24, 0.88}, {0.24, 0.12}});
        L(0.5, 0.74, 0.5, 0.44), poly({{0.38, 0.56}, {0.5, 0.44}, {0.62, 0.56}});
    } else if (n == "folder-open") {
        poly({{0.12, 0.78}, {0.12, 0.22}, {0.38, 0.22}, {0.46, 0.32}, {0.8, 0.32}, {0.8, 0.44}});
        poly({{0.12, 0.78}, {0.26, 0.44}, {0.9, 0.44}, {0.76, 0.78}, {0.12, 0.78}});
    } else if (n == "sun") {
        C(0.5, 0.5, 0.16);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            L(0.5 + 0.26 * std::cos(a), 0.5 + 0.26 * std::sin(a), 0.5 + 0.36 * std::cos(a), 0.5 + 0.36 * std::sin(a));
        }
    } else if (n == "moon") {
        QPainterPath outer, inner;
        // The centres lie about 0.21 apart and the radii are 0.3 and 0.24, so the circles overlap
        // but neither holds the other. Subtracting leaves a crescent open to the upper right,
        // which is stroked and not filled.
        outer.addEllipse(QPointF(0.48 * s, 0.52 * s), 0.3 * s, 0.3 * s);
        inner.addEllipse(QPointF(0.64 * s, 0.38 * s), 0.24 * s, 0.24 * s);
        p.drawPath(outer.subtracted(inner));
    } else if (n == "theme-auto") {
        C(0.5, 0.5, 0.3);
        QPainterPath half;
        half.moveTo(0.5 * s, 0.2 * s);
        // The sign is what differs from "theme": -180 sweeps clockwise down the right side, so the
        // right half is filled. The rays below start at 0.38, outside the disc's radius of 0.3.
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
    } else if (n == "folder") {
        poly({{0.14, 0.74}, {0.14, 0.26}, {0.4, 0.26}, {0.48, 0.34}, {0.86, 0.34}, {0.86, 0.74}, {0.14, 0.74}});
    } else if (n == "chevron-down") {
        poly({{0.28, 0.4}, {0.5, 0.62}, {0.72, 0.4}});
    } else if (n == "chevron-up") {
        poly({{0.28, 0.6}, {0.5, 0.38}, {0.72, 0.6}});
    } else if (n == "videocam") {
        R(0.12, 0.3, 0.54, 0.4, 0.06), poly({{0.66, 0.44}, {0.88, 0.3}, {0.88, 0.7}, {0.66, 0.56}}, true);
    } else if (n == "video-file" || n == "pdf" || n == "text-page" || n == "table" || n == "image" || n == "file") {
        // Six names share this sheet with its turned corner, and the inner tests add what tells
        // them apart. "file" matches none of them and stays blank. A new page kind has to be
        // listed in the outer condition and in the inner tests.
        poly({{0.24, 0.1}, {0.58, 0.1}, {0.78, 0.3}, {0.78, 0.9}, {0.24, 0.9}, {0.24, 0.1}});
        poly({{0.58, 0.1}, {0.58, 0.3}, {0.78, 0.3}});
        if (n == "video-file") {
            poly({{0.42, 0.46}, {0.62, 0.6}, {0.42, 0.74}}, true);
        } else if (n == "pdf") {
            QFont f = p.font();
            // A fifth of the icon, truncated, with a floor of 6 pixels: s = 24 gives 4, so 6 is
            // used, while s = 48 gives 9. The font stays set on the painter afterwards; icon()
            // makes a new painter for each drawing.
            f.setPixelSize(qMax(6, int(0.2 * s)));
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(0.24 * s, 0.44 * s, 0.54 * s, 0.3 * s), Qt::AlignCenter, QStringLiteral("PDF"));
        } else if (n == "text-page") {
            L(0.34, 0.44, 0.68, 0.44), L(0.34, 0.57, 0.68, 0.57), L(0.34, 0.7, 0.58, 0.7);
        } else if (n == "table") {
            R(0.32, 0.4, 0.38, 0.38), L(0.32, 0.53, 0.7, 0.53), L(0.32, 0.66, 0.7, 0.66), L(0.45, 0.4, 0.45, 0.78);
        } else if (n == "image") {
            C(0.4, 0.44, 0.05), poly({{0.3, 0.78}, {0.44, 0.6}, {0.54, 0.7}, {0.62, 0.62}, {0.72, 0.78}, {0.3, 0.78}});
        }
    } else if (n == "music-note") {
        p.setBrush(p.pen().color()), C(0.38, 0.7, 0.11), p.setBrush(Qt::NoBrush);
        L(0.49, 0.7, 0.49, 0.16), poly({{0.49, 0.16}, {0.72, 0.28}, {0.72, 0.4}, {0.49, 0.3}}, true);
    } else if (n == "open-in-new") {
        poly({{0.44, 0.2}, {0.2, 0.2}, {0.2, 0.8}, {0.8, 0.8}, {0.8, 0.56}});
        L(0.48, 0.52, 0.8, 0.2), poly({{0.58, 0.2}, {0.8, 0.2}, {0.8, 0.42}});
    } else if (n == "play-circle") {
        C(0.5, 0.5, 0.38), poly({{0.42, 0.34}, {0.66, 0.5}, {0.42, 0.66}}, true);
    } else if (n == "pause-circle") {
        C(0.5, 0.5, 0.38);
        p.fillRect(QRectF(0.38 * s, 0.34 * s, 0.08 * s, 0.32 * s), p.pen().color());
        p.fillRect(QRectF(0.54 * s, 0.34 * s, 0.08 * s, 0.32 * s), p.pen().color());
    } else {
        // An unknown name ends here as a plain ring, so a misspelt one shows on screen instead of
        // leaving an empty space.
        C(0.5, 0.5, 0.25);
    }
}

}  // namespace

// Draws the picture twice, at single and double density, so that a high-density screen gets real
// detail and not a stretched pixmap. size is in logical pixels and must be positive, because a 0 x
// 0 pixmap is null and cannot be painted on. Nothing is kept between calls; paintIcon() adds the
// caching.
QIcon icon(const QString& name, const QColor& color, int size) {
    QIcon result;
    for (int scale : {1, 2}) {
        QPixmap pm(size * scale, size * scale);
        // A new pixmap holds undefined pixels, so it is cleared before the first stroke.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // A twelfth of the pixel size, but at least 1.5 so that small icons do not fade: size 24
        // gives 2 and 4 pixels at the two scales, size 16 gives 1.5 (16 / 12 is only 1.33) and
        // 2.67.
        QPen pen(color, qMax(1.5, size * scale / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        drawIcon(p, name, size * scale);
        p.end();
        // Set only after drawing has ended: a ratio set earlier would make the painter scale its
        // coordinates as well, and the double pixmap would be drawn twice too large. With it, 48
        // pixels at ratio 2 count as 24 logical ones.
        pm.setDevicePixelRatio(scale);
        result.addPixmap(pm);
    }
    return result;
}

void paintIcon(QPainter& p, const QString& name, const QColor& color, const QRectF& rect) {
    // The longer side decides the size, and the square picture is then fitted to rect, so a rect
    // that is not square distorts it: 24 x 20 squeezes a 24 pixel icon to a height of 20.
    const int size = qRound(qMax(rect.width(), rect.height()));
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Cards paint the same few icons over and over: draw each once.
    static QHash<QString, QPixmap> cache;
    // The key holds what changes the pixels, as in "add|#ff336699|24|2". HexArgb keeps the alpha,
    // so a translucent colour does not share an entry with the opaque one.
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(size) + QLatin1Char('|') + QString::number(dpr);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // The bound is kept by dropping everything when a missing key finds more than 256 entries,
        // so at most 257 are held. Clearing makes the iterator stale, and the insert below
        // replaces it.
        if (cache.size() > 256) cache.clear();
        it = cache.insert(key, icon(name, color, size).pixmap(QSize(size, size), dpr));
    }
    p.drawPixmap(rect.toRect(), *it);
}

// ---------------------------------------------------------------- pictograms

namespace pictures {

// Every picture is drawn on a 24 x 24 grid with 2-unit round strokes.
struct Pen {
    // Borrowed, not owned: the painter has to outlive this struct.
    QPainter& p;
    // Used by dot() and fill(), while outlines use the painter's pen, so both must carry the same
    // colour.
    QColor c;

    void line(double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }
    void rect(double x, double y, double w, double h, double r = 0) { p.drawRoundedRect(QRectF(x, y, w, h), r, r); }
    void circle(double cx, double cy, double r) { p.drawEllipse(QPointF(cx, cy), r, r); }
    // Filled without a stroke, so r is the real outer radius, whereas circle() reaches one unit
    // further. Saving and restoring brings back the pen and the empty brush for the parts drawn
    // next.
    void dot(double cx, double cy, double r) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(cx, cy), r, r);
        p.restore();
    }
    // Takes grid units unscaled, since the painter carries the transform. The flag differs from
    // the one in drawIcon(): closed joins the last point to the first with a proper corner, but
    // does not fill.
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
    void arc(double cx, double cy, double r, double startDeg, double spanDeg) {
        // Qt counts in sixteenths of a degree, counter-clockwise from three o'clock: 20 and 140
        // become 320 and 2240, an arc over the top from 20 to 160 degrees.
        p.drawArc(QRectF(cx - r, cy - r, 2 * r, 2 * r), int(startDeg * 16), int(spanDeg * 16));
    }
    void fill(const QPainterPath& path) { p.fillPath(path, c); }
};

// Some names, such as "folder" and "touch", also exist in drawIcon() with other shapes, so a
// change here leaves icon() as it was. Outlines should keep at least 1 unit from the edges at 0
// and 24, or part of their 2-unit stroke is cut off.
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
        // All three values must be doubles: an int among them, such as 14, would keep the list's
        // type from being deduced.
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
        // Four curves run clockwise from the bottom tip. The halves mirror each other about x =
        // 12, so a point moved on one side needs its twin moved to 24 - x: 3 pairs with 21, and
        // 2.5 with 21.5.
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
        // The plain plus spans 5 to 19; inside the ring of radius 9 it shrinks to 7.5 to 16.5.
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

}  // namespace pictures

// Draws anew on each call and at one density only, unlike icon(), so the caller passes the ratio
// of the screen it draws for.
QPixmap pictogram(const QString& name, const QColor& color, int size, qreal devicePixelRatio) {
    // A fractional ratio is rounded to whole pixels, 25 at 1.25 being 31.25 and so 31, and the
    // floor of 1 keeps the pixmap from being null.
    const int px = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pm(px, px);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by the rounded px, not by size, makes the 24 units span the pixmap exactly. The pen
    // scales too: 96 at ratio 1.5 gives 144 pixels, a factor of 6 and strokes 12 pixels wide.
    p.scale(px / 24.0, px / 24.0);
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    pictures::Pen d{p, color};
    pictures::draw(d, name);
    p.end();
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

}  // namespace ui
