/*
 * Shows pages side by side and swipes between them, with a strip of dots as a separate widget. The
 * position is one number, offset_, counted in pages: drags, keys and the animation all end in
 * setOffset(), which places the pages and reports a new current page. Mouse events on a page's
 * children reach the same handlers through eventFilter. PageDots knows nothing of the view; it has
 * to be told the index through setCurrent().
 */
#include "widgets/page_view.h"

#include <QDateTime>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

QEasingCurve easeInOut() {
    // The usual cubic ease-in-out (0.42, 0, 0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

constexpr int kDragThreshold = 8;

}  // namespace

PageView::PageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pageView"));
    setFocusPolicy(Qt::StrongFocus);
    anim_ = new QVariantAnimation(this);
    anim_->setDuration(kDurationMs);
    anim_->setEasingCurve(easeInOut());
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffset(v.toDouble()); });
}

void PageView::addPage(QWidget* page) {
    page->setParent(this);
    pages_.push_back(page);
    // Drags that start on a page's own widgets still swipe the view.
    page->installEventFilter(this);
    // Only children that exist now are covered, so a page should be filled before it is added.
    for (QWidget* w : page->findChildren<QWidget*>()) w->installEventFilter(this);
    layoutPages();
    page->show();
}

bool PageView::isAnimating() const { return anim_->state() == QAbstractAnimation::Running; }

void PageView::animateToPage(int page) {
    if (pages_.empty()) return;
    page = std::clamp(page, 0, count() - 1);
    anim_->stop();
    // Starts from where the view is, so a drag or an interrupted animation goes on without a jump.
    // Both ends are doubles, as the interpolation needs one type.
    anim_->setStartValue(offset_);
    anim_->setEndValue(double(page));
    anim_->start();
}

void PageView::jumpToPage(int page) {
    if (pages_.empty()) return;
    anim_->stop();
    setOffset(std::clamp(page, 0, count() - 1));
}

void PageView::setOffset(double offset) {
    offset_ = offset;
    layoutPages();
    // The nearest page is the current one: 1.4 gives 1, 1.6 gives 2, so on the way to a neighbour
    // the signal comes about halfway. The inner max keeps the clamp range valid with no pages.
    const int shown = std::clamp(int(std::lround(offset_)), 0, std::max(0, count() - 1));
    if (shown != current_) {
        current_ = shown;
        Q_EMIT currentChanged(current_);
    }
}

void PageView::layoutPages() {
    const int w = width();
    for (int i = 0; i < count(); ++i) {
        // At width 400 and offset 0.25, page 0 lies at -100, page 1 at 300 and page 2 at 700,
        // where it is hidden.
        const int x = int(std::lround((i - offset_) * w));
        pages_[i]->setGeometry(x, 0, w, height());
        // Pages far outside the view need not paint.
        pages_[i]->setVisible(x > -w && x < w);
    }
}

// The offset counts pages, not pixels, so a new size needs only a new layout.
void PageView::resizeEvent(QResizeEvent*) { layoutPages(); }

void PageView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pressed_ = true;
    dragging_ = false;
    pressPos_ = e->position();
    pressOffset_ = offset_;
    velocity_.press(e->position());
    e->accept();
}

void PageView::mouseMoveEvent(QMouseEvent* e) {
    if (!pressed_ || width() <= 0) return;
    const QPointF d = e->position() - pressPos_;
    if (!dragging_) {
        // A mostly vertical move does not start a drag; once one has started, the direction no
        // longer matters.
        if (std::abs(d.x()) < kDragThreshold || std::abs(d.x()) < std::abs(d.y())) return;
        dragging_ = true;
        anim_->stop();
    }
    velocity_.move(e->position());
    // A little resistance beyond the first and the last page.
    double o = pressOffset_ - d.x() / width();
    // Only a third of the overshoot counts: with three pages, 0.3 of a page before the first gives
    // -0.1, and 0.3 past the last gives 2.1.
    if (o < 0) o /= 3;
    if (o > count() - 1) o = (count() - 1) + (o - (count() - 1)) / 3;
    setOffset(o);
    e->accept();
}

void PageView::mouseReleaseEvent(QMouseEvent* e) {
    if (!pressed_) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    if (dragging_) settle(velocity_.release().value_or(0));
    dragging_ = false;
    e->accept();
}

void PageView::settle(double velocity) {
    // A quick flick turns the page; a slow drag turns it past the halfway mark.
    int target = int(std::lround(offset_));
    // The 0.01 pushes a whole offset off itself: from page 1, a negative velocity gives ceil(1.01)
    // = 2 and a positive one floor(0.99) = 0. A target beyond the ends is clamped by
    // animateToPage().
    if (std::abs(velocity) > 500) target = velocity < 0 ? int(std::ceil(pressOffset_ + 0.01)) : int(std::floor(pressOffset_ - 0.01));
    animateToPage(target);
}

void PageView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_PageDown) return animateToPage(current_ + 1);
    // Alt+Left goes to the base class instead, since the navigator uses it as a back request.
    if (e->key() == Qt::Key_Left && !(e->modifiers() & Qt::AltModifier)) return animateToPage(current_ - 1);
    if (e->key() == Qt::Key_PageUp) return animateToPage(current_ - 1);
    QWidget::keyPressEvent(e);
}

bool PageView::eventFilter(QObject* watched, QEvent* event) {
    // Buttons inside a page keep their clicks; a press anywhere else may
    // become a drag of the whole view.
    auto* w = qobject_cast<QWidget*>(watched);
    const auto type = event->type();
    if (!w || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return false;
    if (w->inherits("QAbstractButton")) return false;
    auto* me = static_cast<QMouseEvent*>(event);
    // Mapped to the view, since a child's own coordinates shift as its page moves under the
    // pointer.
    QMouseEvent mapped(me->type(), mapFromGlobal(me->globalPosition()), me->globalPosition(), me->button(),
                       me->buttons(), me->modifiers());
    if (type == QEvent::MouseButtonPress) mousePressEvent(&mapped);
    else if (type == QEvent::MouseMove) mouseMoveEvent(&mapped);
    else mouseReleaseEvent(&mapped);
    // True keeps the event from the child. QWidget ignores a press with another button, so the
    // child still gets that one.
    return mapped.isAccepted();
}

// ---------------------------------------------------------------- dots

PageDots::PageDots(int count, QColor active, QColor inactive, QWidget* parent)
    : QWidget(parent), t_(count, 0.0), active_(active), inactive_(inactive) {
    setObjectName(QStringLiteral("pageDots"));
    for (int i = 0; i < count; ++i) {
        auto* a = new QVariantAnimation(this);
        a->setDuration(PageView::kDurationMs);
        a->setEasingCurve(QEasingCurve::InOutCubic);
        connect(a, &QVariantAnimation::valueChanged, this, [this, i](const QVariant& v) {
            t_[i] = v.toDouble();
            update();
        });
        anims_.push_back(a);
    }
    if (count > 0) t_[0] = 1.0;
    setFixedSize(sizeHint());
}

QSize PageDots::sizeHint() const {
    // Three dots take 3 * 16 + 16 = 64 px: two of 8 and one of 24, each with 8 px of margin.
    const int n = int(t_.size());
    // Every dot has 4 px on each side; one of them is 16 px wider.
    return {n * 16 + (n > 0 ? 16 : 0), 8};
}

void PageDots::setColors(QColor active, QColor inactive) {
    active_ = active;
    inactive_ = inactive;
    update();
}

void PageDots::setCurrent(int index) {
    if (index == current_ || index < 0 || index >= int(t_.size())) return;
    current_ = index;
    for (int i = 0; i < int(t_.size()); ++i) {
        const double target = i == index ? 1.0 : 0.0;
        if (t_[i] == target) continue;
        anims_[i]->stop();
        // A dot may be halfway when the index changes again; it goes on from its present width and
        // colour.
        anims_[i]->setStartValue(t_[i]);
        anims_[i]->setEndValue(target);
        anims_[i]->start();
    }
}

// A resting dot is 8 px wide (t = 0) and the current one 24 px (t = 1); at 0.5 it is 16 px.
double PageDots::dotWidth(int index) const { return 8 + 16 * t_.at(index); }

void PageDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    double x = 0;
    for (int i = 0; i < int(t_.size()); ++i) {
        const double t = t_[i];
        const double w = dotWidth(i);
        QColor c;
        c.setRgbF(inactive_.redF() + (active_.redF() - inactive_.redF()) * t,
                  inactive_.greenF() + (active_.greenF() - inactive_.greenF()) * t,
                  inactive_.blueF() + (active_.blueF() - inactive_.blueF()) * t);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(x + 4, 0, w, 8), 4, 4);
        x += w + 8;
    }
}

}  // namespace ui
