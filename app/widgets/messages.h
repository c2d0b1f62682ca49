// Short messages at the bottom of the window: green for success, red for
// failure, orange for warnings. They belong to the root, so they outlive a
// screen change.
#pragma once

#include <QColor>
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

    void show(const QString& text, MessageKind kind, int durationMs = 3000);
    QString currentText() const;
    void dismiss();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void place();
    QLabel* label_;
    QTimer* timer_;
};

// Shows a message on the running application's host (no host: dropped).
void showMessage(const QString& text, MessageKind kind = MessageKind::info, int durationMs = 3000);
QColor messageColor(MessageKind kind);

}  // namespace ui
