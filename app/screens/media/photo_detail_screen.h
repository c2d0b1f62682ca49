// One photo of an event at full size with pan and zoom; swipes, arrow keys
// and the side buttons move through the event's photos; the comment of the
// shown photo is edited and saved below it.
#pragma once

#include "models/event.h"
#include "models/items.h"
#include "widgets/page_frame.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QImage>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace ui {
class Spinner;
}

namespace media {

// A picture fitted into the widget, zoomed from 1 to 5 by the wheel, a pinch
// or a double click, and panned by dragging while zoomed.
class ZoomView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMinScale = 1.0, kMaxScale = 5.0;
    explicit ZoomView(QWidget* parent = nullptr);

    void setImage(const QImage& image);  // a null image shows the broken-picture surface
    void setBroken(bool broken);
    bool broken() const { return broken_; }
    bool hasImage() const { return !image_.isNull(); }
    double scale() const { return scale_; }
    QPointF pan() const { return pan_; }
    // Zooms to s (clamped) keeping the picture point under at in place.
    void zoomAt(double s, QPointF at);
    void resetZoom();

Q_SIGNALS:
    void zoomChanged(double scale);

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    bool event(QEvent* e) override;

private:
    QRectF fitted() const;
    void clampPan();

    QImage image_;
    bool broken_ = false;
    double scale_ = 1.0;
    double pinchBase_ = 1.0;
    QPointF pan_;
    bool panning_ = false;
    QPointF lastPos_;
};

}  // namespace media

class PhotoDetailScreen : public Screen {
    Q_OBJECT
public:
    PhotoDetailScreen(Photo photo, QString projectId, Event event, QWidget* parent = nullptr);

    int currentIndex() const { return currentIndex_; }
    const Photo& currentPhoto() const { return currentPhoto_; }
    const std::vector<Photo>& photos() const { return photos_; }
    const Event& currentEvent() const { return currentEvent_; }
    bool saving() const { return saving_; }
    media::ZoomView* view() const { return view_; }
    QPlainTextEdit* commentField() const { return comment_; }
    QPushButton* saveButton() const { return save_; }
    QToolButton* previousButton() const { return prev_; }
    QToolButton* nextButton() const { return next_; }
    QWidget* dots() const { return dots_; }
    QLabel* dateLabel() const { return date_; }
    QString title() const;
    // The shown picture has been decoded (or found unreadable).
    bool pictureSettled() const { return settled_; }

    void _goTo(int index);
    QCoro::Task<void> _saveComment();
    static QString _formatDate(const QString& takenAt);

    void retranslate() override;

Q_SIGNALS:
    void pictureShown();
    // A comment was stored; photo is the photo as stored after it.
    void saved(const Photo& photo);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void showPhoto();
    QCoro::Task<void> _loadPicture();
    void placeOverlays();

    QString projectId_;
    Event currentEvent_;
    std::vector<Photo> photos_;
    int currentIndex_ = 0;
    Photo currentPhoto_;
    bool saving_ = false;
    bool settled_ = false;
    int pictureGeneration_ = 0;

    ui::PageFrame frame_;
    media::ZoomView* view_;
    QToolButton *prev_, *next_;
    QWidget* dots_;
    QLabel* date_;
    QLabel* caption_;
    QPlainTextEdit* comment_;
    QPushButton* save_;
    ui::Spinner* spinner_;
};
