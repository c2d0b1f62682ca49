// Horizontal swipes over a widget (and its children): follows a left-button
// drag and, at the release, tells its velocity in logical pixels per second
// (none when the pointer never moved; 0 when it stopped before the release).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class QWidget;

namespace ui {

// Pages move on a swipe faster than this, in logical pixels per second.
inline constexpr double kSwipeVelocity = 200.0;

// The index a swipe leads to among count items: a swipe to the left
// (velocity below -kSwipeVelocity) goes on to the next item, one to the right
// back to the previous one; slower swipes, none at all and moves past either
// end keep the index.
int swipeTarget(std::optional<double> velocity, int index, int count);

// The horizontal speed of a drag in logical pixels per second, smoothed so
// one jittery step does not decide it.
class DragVelocity {
public:
    void press(QPointF pos);
    void move(QPointF pos);
    // At the release: none when the pointer never moved, 0 when it stopped
    // before the release.
    std::optional<double> release() const;

private:
    bool moved_ = false;
    QPointF lastPos_;
    QElapsedTimer clock_;
    qint64 lastMs_ = 0;
    double velocity_ = 0;
};

class SwipeTracker : public QObject {
    Q_OBJECT
public:
    // Watches target and every widget that is, or later becomes, its child.
    explicit SwipeTracker(QWidget* target);
    // Watches one more widget (one added after a rebuild of target's children
    // is picked up on its own).
    void watch(QWidget* w);

Q_SIGNALS:
    // At the release of a drag; emitted after the release has been handled.
    void swiped(std::optional<double> velocity);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPointer<QWidget> target_;
    bool dragging_ = false;
    DragVelocity velocity_;
};

}  // namespace ui
