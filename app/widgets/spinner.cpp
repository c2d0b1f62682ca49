/*
 * Draws a turning arc and builds two loading states on it: a page with the arc in its middle, and
 * an overlay that covers its owner and takes its input. The arc's timer runs only between the show
 * and hide events, so a hidden spinner causes no repaints.
 */
#include "widgets/spinner.h"

#include <QEvent>
#include <QVBoxLayout>

#include "widgets/theme.h"

#include <QPainter>
#include <QTimer>

namespace ui {

Spinner::Spinner(QWidget* parent, int diameter) : QWidget(parent), diameter_(diameter), color_(kGold) {
    setObjectName(QStringLiteral("spinner"));
    timer_ = new QTimer(this);
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Sixty steps of 16 ms make a turn in about a second.
        angle_ = (angle_ + 6) % 360;
        update();
    });
    setFixedSize(diameter + 8, diameter + 8);
}

QSize Spinner::sizeHint() const { return {diameter_ + 8, diameter_ + 8}; }

void Spinner::setColor(const QColor& c) {
    color_ = c;
    update();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color_, 4, Qt::SolidLine, Qt::RoundCap));
    // The 4-pixel margin leaves room for the pen, which reaches 2 pixels outside the arc.
    const QRectF r(4, 4, diameter_, diameter_);
    // Positive angles run anticlockwise, so the minus sign makes it turn clockwise.
    p.drawArc(r, -angle_ * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent*) { timer_->start(); }
void Spinner::hideEvent(QHideEvent*) { timer_->stop(); }

}  // namespace ui

namespace ui {

BusyOverlay::BusyOverlay(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("busyOverlay"));
    // Mouse events the overlay ignores would otherwise travel up to the owner.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    auto* spinner = new Spinner(this);
    auto* l = new QVBoxLayout(this);
    l->addStretch(1);
    l->addWidget(spinner, 0, Qt::AlignHCenter);
    l->addStretch(1);
    owner->installEventFilter(this);
    setGeometry(owner->rect());
    // A child created after its parent was shown stays hidden until told; raise() then puts it
    // above its siblings.
    show();
    raise();
    setFocus();  // keys go nowhere meanwhile
}

bool BusyOverlay::eventFilter(QObject* o, QEvent* e) {
    if (o == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void BusyOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 40));
}

QWidget* loadingPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* l = new QVBoxLayout(page);
    l->addStretch(1);
    l->addWidget(new Spinner(page), 0, Qt::AlignCenter);
    l->addStretch(1);
    return page;
}

}  // namespace ui
