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

SwipeTracker::SwipeTracker(QWidget* target) : QObject(target), target_(target) { watch(target); }

void SwipeTracker::watch(QWidget* w) {
    w->installEventFilter(this);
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
        moved_ = false;
        lastPos_ = m->globalPosition();
        clock_.start();
        lastMs_ = 0;
        velocity_ = 0;
        break;
    }
    case QEvent::MouseMove: {
        if (!dragging_) break;
        auto* m = static_cast<QMouseEvent*>(e);
        const qint64 t = clock_.elapsed();
        const qint64 dt = qMax<qint64>(1, t - lastMs_);
        const double v = (m->globalPosition().x() - lastPos_.x()) * 1000.0 / static_cast<double>(dt);
        // Smoothed, so one jittery step does not decide the swipe.
        velocity_ = moved_ ? 0.6 * v + 0.4 * velocity_ : v;
        moved_ = true;
        lastPos_ = m->globalPosition();
        lastMs_ = t;
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!dragging_ || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) break;
        dragging_ = false;
        std::optional<double> v;
        // A drag that stopped before the release ends without speed.
        if (moved_) v = clock_.elapsed() - lastMs_ > 120 ? 0.0 : velocity_;
        QTimer::singleShot(0, this, [this, v] { Q_EMIT swiped(v); });
        break;
    }
    default: break;
    }
    return QObject::eventFilter(o, e);
}

}  // namespace ui
