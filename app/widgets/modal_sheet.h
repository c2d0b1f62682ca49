// A panel that rises from the bottom edge of the window over a dimmed screen,
// holding any content: a drag handle on top, dragging it down, tapping the
// dimmed part, Esc or the back request dismiss it. It grows with its content.
#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace ui {

class ModalSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDismissed = -1;

    explicit ModalSheet(QWidget* parent);
    ~ModalSheet() override;
    // Where the caller puts the content.
    QVBoxLayout* content() const { return content_; }
    QWidget* panel() const { return panel_; }

    // Shows the sheet and resumes with the code it was closed with
    // (kDismissed when dismissed). The sheet deletes itself afterwards.
    QCoro::Task<int> exec_async();
    void done(int code);
    // Re-fits the panel after its content changed.
    void relayout();

    // The sheet on show (for tests), or nullptr.
    static ModalSheet* current();

Q_SIGNALS:
    void finished(int code);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void place();
    QWidget* panel_;
    QWidget* handle_;
    QPointer<QWidget> opener_;
    QVBoxLayout* content_;
    bool done_ = false;
    int dragFrom_ = -1;
};

}  // namespace ui
