// The visible keyboard focus: a gold ring around the focused button, chip
// or toolbar item when the focus came from the keyboard, in both themes
// and whatever a control's own style sheet says (a mouse click shows none).
#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

class FocusRing : public QObject {
    Q_OBJECT
public:
    // Installs the one ring of the application; later calls do nothing.
    static void install();
    // The control the ring is drawn around now, or nullptr.
    static QWidget* target();
    // The ring itself while it is drawn (a sibling of the control), or nullptr.
    static QWidget* ring();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    FocusRing();
    void follow(QWidget* w);
    void place();
    QPointer<QWidget> target_;
    QPointer<QWidget> ring_;  // goes with the control's parent; made again when needed
};

// Whether the ring is drawn for this kind of control (text fields draw their own).
bool wantsFocusRing(const QWidget* w);

// Enables or disables a control. The toolkit hands the focus of a control
// being disabled to the next one in the tab order, which may be a Delete or
// a Restore: a focused control gives it to `instead` first.
void setEnabledKeepingFocus(QWidget* control, bool enabled, QWidget* instead);

}  // namespace ui
