// Short messages at the bottom of the window: green for success, red for
// failure, orange for warnings. They belong to the root, so they outlive a
// screen change (hints excepted), and clicks go through them to what is under.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace ui {

enum class MessageKind { success, error, warning, info };

class MessageHost : public QWidget {
    Q_OBJECT
public:
    explicit MessageHost(QWidget* rootWindow);
    static MessageHost* instance();

    // A message tied to owner (a screen) goes as soon as owner is hidden or gone.
    void show(const QString& text, MessageKind kind, int durationMs = 3000, QWidget* owner = nullptr);
    QString currentText() const;
    void dismiss();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void place();
    QLabel* label_;
    QTimer* timer_;
    QPointer<QWidget> owner_;
};

// Shows a message on the running application's host (no host: dropped).
void showMessage(const QString& text, MessageKind kind = MessageKind::info, int durationMs = 3000);
// A hint about one screen: gone when that screen is no longer shown.
void showHint(QWidget* screen, const QString& text, int durationMs = 3000);
QColor messageColor(MessageKind kind);

}  // namespace ui
