/*
 * Measures horizontal drags and turns their speed into a choice of page. SwipeTracker listens to
 * its target's widgets without consuming their events and feeds DragVelocity, whose press() must
 * come first because it starts the clock.
 */
#include "widgets/swipe_tracker.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace ui {

int swipeTarget(std::optional<double> velocity, int index, int count) {
    if (!velocity) return index;
    if (*velocity < -kSwipeVelocity && index < count - 1) return index + 1;
    if (*velocity > kSwipeVelocity && index > 0) return index - 1;
    return index;
}

void DragVelocity::press(QPointF pos) {
    moved_ = false;
    lastPos_ = pos;
    clock_.start();
    lastMs_ = 0;
    velocity_ = 0;
}

void DragVelocity::move(QPointF pos) {
    const qint64 t = clock_.elapsed();
    // At least 1 ms, so two moves within the same millisecond do not divide by zero.
    const qint64 dt = qMax<qint64>(1, t - lastMs_);
    const double v = (pos.x() - lastPos_.x()) * 1000.0 / static_cast<double>(dt);
    // The first step counts in full: 1000 px/s followed by a step of 0 gives 400.
    velocity_ = moved_ ? 0.6 * v + 0.4 * velocity_ : v;
    moved_ = true;
    lastPos_ = pos;
    lastMs_ = t;
}

std::optional<double> DragVelocity::release() const {
    if (!moved_) return std::nullopt;
    // More than 120 ms without a move counts as a stop.
    return clock_.elapsed() - lastMs_ > 120 ? 0.0 : velocity_;
}

SwipeTracker::SwipeTracker(QWidget* target) : QObject(target), target_(target) { watch(target); }

void SwipeTracker::watch(QWidget* w) {
    w->installEventFilter(this);
    // A subtree added whole announces only its top widget, so its descendants are covered here.
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool SwipeTracker::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
    case QEvent::ChildAdded:
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) watch(w);
        break;
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() != Qt::LeftButton) break;
        dragging_ = true;
        // Global, since the filtered widgets each have their own local coordinates.
        velocity_.press(m->globalPosition());
        break;
    }
    case QEvent::MouseMove:
        if (dragging_) velocity_.move(static_cast<QMouseEvent*>(e)->globalPosition());
        break;
    case QEvent::MouseButtonRelease: {
        if (!dragging_ || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) break;
        dragging_ = false;
        const std::optional<double> v = velocity_.release();
        // Deferred to the event loop, so a receiver may replace the widget that was still handling
        // the release.
        QTimer::singleShot(0, this, [this, v] { Q_EMIT swiped(v); });
        break;
    }
    default: break;
    }
    return QObject::eventFilter(o, e);
}

}  // namespace ui
