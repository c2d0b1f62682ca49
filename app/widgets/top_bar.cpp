#include "widgets/top_bar.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace ui {

namespace {

void drawIcon(QPainter& p, const QString& n, double s) {
    auto L = [&](double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1 * s, y1 * s), QPointF(x2 * s, y2 * s)); };
    auto R = [&](double x, double y, double w, double h, double r = 0) {
        p.drawRoundedRect(QRectF(x * s, y * s, w * s, h * s), r * s, r * s);
    };
    auto C = [&](double cx, double cy, double r) { p.drawEllipse(QPointF(cx * s, cy * s), r * s, r * s); };
    auto poly = [&](std::initializer_list<QPointF> pts, bool fill = false) {
        QPainterPath path;
        bool first = true;
        for (QPointF q : pts) {
            q = QPointF(q.x() * s, q.y() * s);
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
        p.setBrush(p.pen().color()), C(0.5, 0.34, 0.03), p.setBrush(Qt::NoBrush);
    } else if (n == "grid") {
        R(0.2, 0.2, 0.24, 0.24, 0.04), R(0.56, 0.2, 0.24, 0.24, 0.04), R(0.2, 0.56, 0.24, 0.24, 0.04),
            R(0.56, 0.56, 0.24, 0.24, 0.04);
    } else if (n == "refresh") {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(0.22 * s, 0.22 * s, 0.56 * s, 0.56 * s), 60);
        arc.arcTo(QRectF(0.22 * s, 0.22 * s, 0.56 * s, 0.56 * s), 60, 280);
        p.drawPath(arc);
        poly({{0.56, 0.16}, {0.66, 0.26}, {0.54, 0.34}});
    } else if (n == "save") {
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
        half.arcTo(QRectF(0.2 * s, 0.2 * s, 0.6 * s, 0.6 * s), 90, 180);
        half.closeSubpath();
        p.fillPath(half, p.pen().color());
    } else if (n == "stats") {
        L(0.2, 0.8, 0.8, 0.8), L(0.3, 0.8, 0.3, 0.55), L(0.5, 0.8, 0.5, 0.3), L(0.7, 0.8, 0.7, 0.45);
    } else if (n == "exit") {
        poly({{0.5, 0.2}, {0.2, 0.2}, {0.2, 0.8}, {0.5, 0.8}}), L(0.4, 0.5, 0.82, 0.5), poly({{0.68, 0.36}, {0.82, 0.5}, {0.68, 0.64}});
    } else if (n == "list") {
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
        poly({{0.35, 0.2}, {0.65, 0.2}, {0.6, 0.45}, {0.72, 0.58}, {0.28, 0.58}, {0.4, 0.45}}, true);
        L(0.5, 0.58, 0.5, 0.84);
    } else if (n == "search-off") {
        C(0.43, 0.43, 0.22), L(0.59, 0.59, 0.8, 0.8), L(0.18, 0.18, 0.82, 0.82);
    } else if (n == "calendar-off") {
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
    } else {
        C(0.5, 0.5, 0.25);
    }
}

}  // namespace

QIcon icon(const QString& name, const QColor& color, int size) {
    QIcon result;
    for (int scale : {1, 2}) {
        QPixmap pm(size * scale, size * scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, qMax(1.5, size * scale / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        drawIcon(p, name, size * scale);
        p.end();
        pm.setDevicePixelRatio(scale);
        result.addPixmap(pm);
    }
    return result;
}

TopBar::TopBar(QWidget* parent, bool withBack) : QWidget(parent) {
    setObjectName(QStringLiteral("topBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(56);
    const Colors& c = Theme::lightColors();
    setStyleSheet(QStringLiteral("QWidget#topBar { background: %1; }"
                                 "QLabel#topBarTitle { color: %2; font-size: 18px; font-weight: 500; }"
                                 "QToolButton { background: transparent; border: none; color: %3; padding: 6px;"
                                 " font-weight: 600; font-size: 14px; border-radius: 18px; }"
                                 "QToolButton:hover { background: rgba(201,168,76,40); }")
                      .arg(rgb(c.topBar), rgb(c.topBarTitle), rgb(c.topBarForeground)));
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(8, 0, 8, 0);
    layout_->setSpacing(4);
    if (withBack) {
        back_ = new QToolButton(this);
        back_->setObjectName(QStringLiteral("backButton"));
        back_->setIcon(icon(QStringLiteral("back"), c.topBarForeground));
        back_->setIconSize(QSize(22, 22));
        back_->setFixedWidth(36);
        back_->setCursor(Qt::PointingHandCursor);
        connect(back_, &QToolButton::clicked, this, &TopBar::backClicked);
        layout_->addWidget(back_);
    } else {
        layout_->addSpacing(8);
    }
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("topBarTitle"));
    layout_->addWidget(title_, 1);
}

void TopBar::setTitle(const QString& title) { title_->setText(title); }
QString TopBar::title() const { return title_->text(); }

void TopBar::setTitleWidget(QWidget* w) {
    title_->hide();
    titleWidget_ = w;
    layout_->insertWidget(layout_->indexOf(title_) + 1, w, 1);
}

QToolButton* TopBar::addAction(const QString& iconName, const QString& tooltip, const QString& objectName) {
    auto* b = new QToolButton(this);
    b->setIcon(icon(iconName, Theme::lightColors().topBarForeground));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    if (!objectName.isEmpty()) b->setObjectName(objectName);
    layout_->addWidget(b);
    return b;
}

QToolButton* TopBar::addTextAction(const QString& text, const QString& objectName) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setCursor(Qt::PointingHandCursor);
    if (!objectName.isEmpty()) b->setObjectName(objectName);
    layout_->addWidget(b);
    return b;
}

}  // namespace ui
