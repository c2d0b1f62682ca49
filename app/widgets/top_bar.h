// The dark top bar: optional back arrow, a title (text or any widget) and
// action buttons on the right, all in gold on 0xFF1A1A1A.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace ui {

class TopBar : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(QWidget* parent = nullptr, bool withBack = true);

    void setTitle(const QString& title);
    QString title() const;
    // Replaces the title label by a widget of the caller's (e.g. a two-line title).
    void setTitleWidget(QWidget* w);
    // An icon or text action on the right; answers the button.
    QToolButton* addAction(const QString& iconName, const QString& tooltip, const QString& objectName = {});
    QToolButton* addTextAction(const QString& text, const QString& objectName = {});
    QToolButton* backButton() const { return back_; }

Q_SIGNALS:
    void backClicked();

private:
    QHBoxLayout* layout_;
    QLabel* title_;
    QToolButton* back_ = nullptr;
    QWidget* titleWidget_ = nullptr;
};

// Also "alarm-off", "alarm-add", "info", "grid", "save", "refresh".
// A gold line icon drawn by the application ("back", "add", "search", "more",
// "edit", "delete", "pin", "calendar", "settings", "backup", "import", "close",
// "check", "bell", "photo", "video", "audio", "document", "note", "chat",
// "chevron-left", "chevron-right", "play", "pause", "stop", "archive", "help",
// "list", "add-circle", "check-circle", "arrow-down", "arrow-up", "alarm",
// "clock", "pin-filled", "search-off", "calendar-off", "touch"; for media "add-photo",
// "camera", "photo-library", "broken-image", "flip-camera", "video-call",
// "videocam-off", "mic", "audio-track", "upload-file", "folder-open").
QIcon icon(const QString& name, const QColor& color, int size = 24);

}  // namespace ui
