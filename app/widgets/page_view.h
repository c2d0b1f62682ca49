// A horizontally swiped row of pages (drag with the mouse or touch, the arrow
// keys, or animateToPage) and the row of dots that shows where it stands.
#pragma once

#include "widgets/swipe_tracker.h"

#include <QColor>
#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace ui {

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    // The view takes the page; pages fill the view's size.
    void addPage(QWidget* page);
    int count() const { return static_cast<int>(pages_.size()); }
    QWidget* page(int i) const { return pages_.at(i); }
    // The page shown (while moving: the one that covers most of the view).
    int currentPage() const { return current_; }

    // Slides to the page over 300 ms, easing in and out.
    void animateToPage(int page);
    // Jumps without animation.
    void jumpToPage(int page);
    bool isAnimating() const;

    static constexpr int kDurationMs = 300;

Q_SIGNALS:
    // The shown page changed (by a swipe, a key or a call).
    void currentChanged(int page);

protected:
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOffset(double offset);
    void layoutPages();
    void settle(double velocity);

    std::vector<QWidget*> pages_;
    QVariantAnimation* anim_;
    double offset_ = 0;  // in pages: 0 = first page fully shown
    int current_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressPos_;
    double pressOffset_ = 0;
    DragVelocity velocity_;
};

// One dot per page; the current one is a 24 x 8 pill in the active colour,
// the others 8 x 8 dots; size and colour change over 300 ms.
class PageDots : public QWidget {
    Q_OBJECT
public:
    PageDots(int count, QColor active, QColor inactive, QWidget* parent = nullptr);
    void setCurrent(int index);
    int current() const { return current_; }
    void setColors(QColor active, QColor inactive);
    // The width a dot has at this moment (for tests and painting).
    double dotWidth(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<double> t_;  // 0 = plain dot, 1 = current
    std::vector<QVariantAnimation*> anims_;
    QColor active_, inactive_;
    int current_ = 0;
};

}  // namespace ui
