// A turning gold arc: the loading state of a screen.
#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace ui {

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr, int diameter = 36);
    QSize sizeHint() const override;
    // Gold unless a page asks otherwise (the camera's is white on black).
    void setColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QTimer* timer_;
    int angle_ = 0;
    int diameter_;
    QColor color_;
};

// A page that holds only a spinner in its middle: a list's loading state.
QWidget* loadingPage(QWidget* parent);

// Covers a screen while work that cannot be left runs (a delete): a
// spinner in the middle, and clicks and keys do not reach the screen.
class BusyOverlay : public QWidget {
    Q_OBJECT
public:
    // Shown at once over owner, following its size; gone when destroyed.
    explicit BusyOverlay(QWidget* owner);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
};

}  // namespace ui
