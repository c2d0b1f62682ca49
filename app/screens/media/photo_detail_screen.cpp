/*
 * Shows one photo of an event at a time, with zoom, pan and a comment that can be edited and
 * stored. Arrows, keys and swipes all go through _goTo, which changes the index, the photo and the
 * comment text before showPhoto refreshes the bar, date and overlays and starts the decode.
 * Decoding and saving are coroutines that outlast the call that started them, so each checks after
 * its wait that the screen still exists. The zoom view keeps a scale and a pan offset from its
 * centre, and painting and zooming use the same mapping between picture and view.
 */
#include "screens/media/photo_detail_screen.h"

#include "models/timestamps.h"
#include "screens/media/media_family.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/event_changes.h"
#include "services/translations.h"
#include "widgets/picture_cache.h"
#include "widgets/spinner.h"
#include "widgets/swipe_tracker.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QDebug>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace media {

ZoomView::ZoomView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pictureArea"));
    setMinimumHeight(160);
    // A click on the picture takes the focus out of the comment field, so the arrow keys can reach
    // the screen instead of moving the text cursor.
    setFocusPolicy(Qt::StrongFocus);
    grabGesture(Qt::PinchGesture);
}

// A null image also sets the broken flag, so a caller that only wants an empty area has to clear
// the flag afterwards.
void ZoomView::setImage(const QImage& image) {
    image_ = image;
    broken_ = image.isNull();
    resetZoom();
}

void ZoomView::setBroken(bool broken) {
    broken_ = broken;
    // The image has to go, because paintEvent draws the broken icon only while there is no image.
    if (broken) image_ = QImage();
    update();
}

void ZoomView::resetZoom() {
    scale_ = 1.0;
    pan_ = {};
    update();
    Q_EMIT zoomChanged(scale_);
}

// The picture's rectangle at scale 1, as large as fits and centred. A 4000x3000 image in an
// 800x400 view becomes about 533x400, starting near x = 133.
QRectF ZoomView::fitted() const {
    if (image_.isNull()) return {};
    const QSizeF s = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void ZoomView::clampPan() {
    // The picture never leaves a gap at an edge it is wider than.
    const QRectF f = fitted();
    const double w = f.width() * scale_, h = f.height() * scale_;
    // Half of what sticks out on each axis is the furthest the pan may go. A picture 800 wide at
    // scale 2.5 is 2000 wide, so in an 800 wide view the pan stays within -600 to 600. An axis
    // that fits gets the limit 0 and stays centred.
    const double maxX = std::max(0.0, (w - width()) / 2), maxY = std::max(0.0, (h - height()) / 2);
    pan_.setX(std::clamp(pan_.x(), -maxX, maxX));
    pan_.setY(std::clamp(pan_.y(), -maxY, maxY));
}

// Sets an absolute scale, not a factor, and `at` is in view coordinates. Without an image the
// scale stays as it is and nothing is signalled.
void ZoomView::zoomAt(double s, QPointF at) {
    s = std::clamp(s, kMinScale, kMaxScale);
    if (image_.isNull()) return;
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The point under `at` stays under it.
    const QPointF rel = (at - centre - pan_) / scale_;
    scale_ = s;
    // With the centre at x = 400, no pan and scale 1, zooming to 2.5 at x = 600 gives rel 200 and
    // pan 200 - 500 = -300. The same picture point is then drawn at 400 - 300 + 500 = 600.
    pan_ = at - centre - rel * scale_;
    // The clamp has the last word, so near an edge the point may slide away from `at` rather than
    // leave a gap.
    clampPan();
    update();
    Q_EMIT zoomChanged(scale_);
}

void ZoomView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool dark = ui::Theme::instance().dark();
    if (image_.isNull()) {
        // While a picture is still loading there is neither an image nor the flag, and the area
        // stays empty.
        if (!broken_) return;
        p.fillRect(rect(), dark ? QColor(0xFF2E2E2E) : QColor(0xFFEEEEEE));
        ui::icon(QStringLiteral("broken-image"), QColor(0xFF9E9E9E), 64)
            .paint(&p, QRect(width() / 2 - 32, height() / 2 - 32, 64, 64));
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF f = fitted();
    const QPointF centre(width() / 2.0, height() / 2.0);
    // Scales the fitted rectangle about the view's centre and then shifts it by the pan. This must
    // match the arithmetic in zoomAt, or the picture would drift while zooming.
    const QRectF shown(centre + pan_ + (f.topLeft() - centre) * scale_, f.size() * scale_);
    p.drawImage(shown, image_);
}

void ZoomView::wheelEvent(QWheelEvent* e) {
    // One notch of a usual wheel reports 120, so it zooms by 1.2 and two notches by 1.44. Finer
    // devices give fractions of a step, and as the steps are an exponent, equal turns up and down
    // cancel out within the scale limits.
    const double steps = e->angleDelta().y() / 120.0;
    if (steps == 0) return;
    zoomAt(scale_ * std::pow(1.2, steps), e->position());
    e->accept();
}

void ZoomView::mouseDoubleClickEvent(QMouseEvent* e) {
    // Toggles between the fitted picture and 2.5 times at the clicked point. The margin of 1.01
    // keeps a scale that is only just off 1 from counting as zoomed; panning and the swipe handler
    // use the same limit.
    zoomAt(scale_ > 1.01 ? 1.0 : 2.5, e->position());
}

void ZoomView::mousePressEvent(QMouseEvent* e) {
    setFocus();
    panning_ = scale_ > 1.01 && e->button() == Qt::LeftButton;
    lastPos_ = e->position();
    QWidget::mousePressEvent(e);
}

void ZoomView::mouseMoveEvent(QMouseEvent* e) {
    if (panning_) {
        pan_ += e->position() - lastPos_;
        // The position moves on even when the clamp swallows the step, so a drag that overshot an
        // edge takes effect as soon as it turns back.
        lastPos_ = e->position();
        clampPan();
        update();
    }
    QWidget::mouseMoveEvent(e);
}

void ZoomView::mouseReleaseEvent(QMouseEvent* e) {
    panning_ = false;
    QWidget::mouseReleaseEvent(e);
}

bool ZoomView::event(QEvent* e) {
    if (e->type() == QEvent::Gesture) {
        auto* g = static_cast<QGestureEvent*>(e);
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            // totalScaleFactor counts from the start of the gesture, so it multiplies the scale
            // held at that moment. Applied to the current scale it would compound with every
            // update.
            if (pinch->state() == Qt::GestureStarted) pinchBase_ = scale_;
            zoomAt(pinchBase_ * pinch->totalScaleFactor(), mapFromGlobal(pinch->centerPoint()));
            return true;
        }
    } else if (e->type() == QEvent::NativeGesture) {
        auto* n = static_cast<QNativeGestureEvent*>(e);
        if (n->gestureType() == Qt::ZoomNativeGesture) {
            // A native zoom event carries only the change since the last one, so it multiplies the
            // current scale: a value of 0.05 enlarges by 5 percent.
            zoomAt(scale_ * (1.0 + n->value()), n->position());
            return true;
        }
    }
    // The paint, mouse and wheel handlers are reached through the base class, so everything not
    // handled above has to go on to it.
    return QWidget::event(e);
}

// One dot per photo, the current one wider and gold.
class Dots : public QWidget {
public:
    explicit Dots(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("photoDots"));
        // The strip lies across the whole width of the picture, so clicks and drags have to pass
        // through it to the view.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set(int current, int count) {
        current_ = current;
        count_ = count;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double gap = 6;
        double total = 0;
        // The row is measured first so that it can be centred. Three photos take 10 + 6 + 6 plus
        // two gaps of 6, which is 34, so in a width of 200 the row starts at x = 83.
        for (int i = 0; i < count_; ++i) total += (i == current_ ? 10 : 6) + (i ? gap : 0);
        double x = (width() - total) / 2;
        for (int i = 0; i < count_; ++i) {
            const double w = i == current_ ? 10 : 6;
            p.setBrush(i == current_ ? QColor(ui::kGold) : QColor(0xFF9E9E9E));
            p.drawRoundedRect(QRectF(x, (height() - 6) / 2.0, w, 6), 3, 3);
            x += w + gap;
        }
    }

private:
    int current_ = 0, count_ = 0;
};

}  // namespace media

namespace {

ui::PageOptions barOnly() {
    ui::PageOptions o;
    o.scroll = false;
    return o;
}

QToolButton* sideButton(QWidget* parent, const char* name, const char* icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(48, 48);
    b->setIcon(ui::icon(QLatin1String(icon), Qt::white, 36));
    b->setIconSize(QSize(36, 36));
    b->setCursor(Qt::PointingHandCursor);
    // The radius is half of the fixed 48 pixel size, which makes the button a circle; the two have
    // to change together.
    b->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,110); border: none; border-radius: 24px; }"));
    return b;
}

}  // namespace

PhotoDetailScreen::PhotoDetailScreen(Photo photo, QString projectId, Event event, QWidget* parent)
    : Screen(parent),
      projectId_(std::move(projectId)),
      currentEvent_(std::move(event)),
      currentPhoto_(std::move(photo)),
      frame_(this, barOnly()) {
    setProperty("screenName", QStringLiteral("photoDetail"));
    if (currentEvent_.photos.is_array())
        for (const Json& m : currentEvent_.photos)
            if (m.is_object()) photos_.push_back(Photo::fromJson(m));
    // The id decides the position. One that is not in the list gives index 0, which is valid
    // whenever there is at least one photo.
    const auto at = std::find_if(photos_.begin(), photos_.end(), [&](const Photo& p) { return p.id == currentPhoto_.id; });
    currentIndex_ = at == photos_.end() ? 0 : static_cast<int>(at - photos_.begin());

    view_ = new media::ZoomView(this);
    frame_.layout()->addWidget(view_, 1);
    auto* swipes = new ui::SwipeTracker(view_);
    connect(swipes, &ui::SwipeTracker::swiped, this, [this](std::optional<double> v) {
        // A drag on a zoomed picture pans it.
        if (view_->scale() > 1.01) return;
        // A target equal to the current index means no move; skipping it avoids a reload and keeps
        // the comment being typed.
        const int to = ui::swipeTarget(v, currentIndex_, static_cast<int>(photos_.size()));
        if (to != currentIndex_) _goTo(to);
    });
    // The arrows and dots are children of the picture view and belong to no layout, so
    // placeOverlays positions them by hand.
    prev_ = sideButton(view_, "previousPhoto", "chevron-left");
    next_ = sideButton(view_, "nextPhoto", "chevron-right");
    connect(prev_, &QToolButton::clicked, this, [this] { _goTo(currentIndex_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { _goTo(currentIndex_ + 1); });
    dots_ = new media::Dots(view_);

    QScrollArea* panelScroll = ui::newScrollArea(this);
    panelScroll->setObjectName(QStringLiteral("photoPanel"));
    panelScroll->setMaximumHeight(290);
    ui::ColumnSpec spec;
    spec.margins = QMargins(16, 12, 16, 16);
    spec.spacing = 8;
    ui::Column panel = ui::setColumn(panelScroll, spec);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(6);
    auto* dateIcon = new QLabel(panel.column);
    dateIcon->setPixmap(ui::icon(QStringLiteral("calendar"), ui::Theme::instance().colors().muted, 16).pixmap(16, 16));
    dateRow->addWidget(dateIcon);
    date_ = new QLabel(panel.column);
    date_->setObjectName(QStringLiteral("photoDate"));
    ui::setTextStyle(date_, 13, QFont::Normal, ui::Theme::instance().colors().muted);
    dateRow->addWidget(date_, 1);
    panel.layout->addLayout(dateRow);
    caption_ = new QLabel(T::get("photoComment"), panel.column);
    ui::setTextStyle(caption_, 15, QFont::Bold);
    panel.layout->addWidget(caption_);
    comment_ = new QPlainTextEdit(panel.column);
    comment_->setObjectName(QStringLiteral("commentField"));
    comment_->setPlaceholderText(T::get("audioComment"));
    comment_->setTabChangesFocus(true);
    // Room for three lines of at least 18 pixels each plus 24 for the surroundings, so never below
    // 78.
    comment_->setFixedHeight(3 * qMax(comment_->fontMetrics().lineSpacing(), 18) + 24);
    panel.layout->addWidget(comment_);
    save_ = new QPushButton(T::get("saveMainNote"), panel.column);
    save_->setObjectName(QStringLiteral("saveComment"));
    save_->setProperty("variant", "filled");
    save_->setFixedHeight(50);
    save_->setCursor(Qt::PointingHandCursor);
    // The layout sits inside the button, so the spinner appears in the middle of it while
    // _saveComment has blanked the text.
    auto* spinLayout = new QHBoxLayout(save_);
    spinner_ = new ui::Spinner(save_, 22);
    spinner_->hide();
    spinLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    connect(save_, &QPushButton::clicked, this, [this] { async::detach(_saveComment()); });
    panel.layout->addWidget(save_);
    frame_.layout()->addWidget(panelScroll);

    // showPhoto does not touch the comment field, so it is filled here, as _goTo does on each
    // move.
    comment_->setPlainText(currentPhoto_.comment);
    showPhoto();
}

QString PhotoDetailScreen::title() const {
    return T::get("statsPhotos") + QLatin1Char(' ') + QString::number(currentIndex_ + 1) + QStringLiteral(" / ") +
           QString::number(photos_.size());
}

QString PhotoDetailScreen::_formatDate(const QString& takenAt) {
    if (takenAt.trimmed().isEmpty()) return {};
    const auto t = timestamps::parse(takenAt);
    return t ? timestamps::displayDateTime(t->local) : QString();
}

void PhotoDetailScreen::retranslate() {
    caption_->setText(T::get("photoComment"));
    comment_->setPlaceholderText(T::get("audioComment"));
    // During a save the text is blank under the spinner; _saveComment puts the translated text
    // back when it ends.
    if (!saving_) save_->setText(T::get("saveMainNote"));
    frame_.bar()->setTitle(title());
}

void PhotoDetailScreen::showPhoto() {
    frame_.bar()->setTitle(title());
    date_->setText(_formatDate(currentPhoto_.takenAt));
    const bool many = photos_.size() > 1;
    prev_->setVisible(many && currentIndex_ > 0);
    next_->setVisible(many && currentIndex_ < static_cast<int>(photos_.size()) - 1);
    dots_->setVisible(many);
    static_cast<media::Dots*>(dots_)->set(currentIndex_, static_cast<int>(photos_.size()));
    placeOverlays();
    async::detach(_loadPicture());
}

QCoro::Task<void> PhotoDetailScreen::_loadPicture() {
    Alive<PhotoDetailScreen> self = this;
    // Each load takes a new number and only the latest may show its result. If the user moves on
    // while load 1 is decoding, load 2 raises the counter to 2, and load 1 finds 1 != 2 and gives
    // up.
    const int mine = ++pictureGeneration_;
    settled_ = false;
    view_->setImage(QImage());
    // setImage has just marked the null image as broken; clearing that keeps the broken icon from
    // flashing during the decode.
    view_->setBroken(false);
    // The decode gets its own copy of the path, because currentPhoto_ can change or the screen can
    // go away before it finishes.
    const QString path = currentPhoto_.path;
    // Large enough to zoom into, small enough for any picture's memory.
    const QSize box(4096, 4096);
    auto decode = [path, box] { return ui::decodePicture(path, box, false); };
    ui::Picture picture = co_await async::run(std::move(decode));
    // self has to be tested first, since pictureGeneration_ belongs to the screen. A load that was
    // overtaken leaves settled_ false and emits nothing.
    if (!self || mine != pictureGeneration_) co_return;
    settled_ = true;
    if (picture.ok()) {
        view_->setImage(picture.image);
    } else {
        view_->setBroken(true);
        if (picture.unreadable) ui::PageFrame::message(T::get("photoUnreadable"), ui::MessageKind::warning);
    }
    Q_EMIT pictureShown();
}

void PhotoDetailScreen::_goTo(int index) {
    // The range check here lets the arrows and keys ask for the index before or after the current
    // one without testing for the ends.
    if (index < 0 || index >= static_cast<int>(photos_.size())) return;
    currentIndex_ = index;
    currentPhoto_ = photos_[static_cast<size_t>(index)];
    // An unsaved edit of the previous photo's comment is dropped.
    comment_->setPlainText(currentPhoto_.comment);
    showPhoto();
}

// Stores the trimmed comment and then brings the list, the shown photo and the event copy in line
// with what was stored. A call made while a save is running returns at once.
QCoro::Task<void> PhotoDetailScreen::_saveComment() {
    if (saving_) co_return;
    Alive<PhotoDetailScreen> self = this;
    saving_ = true;
    save_->setEnabled(false);
    save_->setText(QString());
    spinner_->show();
    // Both versions are copied before the wait, because the user may move to another photo while
    // the save is running.
    const Photo shown = currentPhoto_;
    Photo edited = shown;
    edited.comment = comment_->toPlainText().trimmed();
    std::optional<Json> stored;
    // Tells an exception from an empty answer: only the exception leads to the error message
    // below, while an empty answer just gives the button back.
    bool failed = false;
    try {
        stored = co_await eventchanges::editItem(projectId_, currentEvent_.id, QStringLiteral("photos"), shown.toJson(),
                                                 edited.toJson());
    } catch (const std::exception& e) {
        qWarning() << "storing the photo's comment failed:" << e.what();
        failed = true;
    }
    // If the screen closed during the save, no member may be touched, not even to reset the
    // button.
    if (!self) co_return;
    saving_ = false;
    save_->setEnabled(true);
    save_->setText(T::get("saveMainNote"));
    spinner_->hide();
    if (stored) {
        // The photo as stored now: a comment left as shown is not written, and
        // the stored one (perhaps newer) is what the viewer shows from here on.
        const Photo now = media::storedOr(*stored, edited);
        for (Photo& p : photos_)
            if (p.id == now.id) p = now;
        // The list entry is updated by id either way, but the shown photo follows only if the user
        // is still on the one that was saved.
        if (currentPhoto_.id == now.id) {
            currentPhoto_ = now;
            // Text typed during the save is kept: the field is replaced only while it still holds
            // what was sent.
            if (comment_->toPlainText().trimmed() == edited.comment) comment_->setPlainText(now.comment);
        }
        Json list = Json::array();
        for (const Photo& p : photos_) list.push_back(p.toJson());
        // Keeps the screen's copy of the event in step with photos_, so that it does not go on
        // holding the old comment.
        currentEvent_.photos = list;
        ui::PageFrame::message(T::get("mainNoteSaved"), ui::MessageKind::success);
        Q_EMIT saved(now);
    } else if (failed) {
        ui::PageFrame::message(T::get("errorTitle"), ui::MessageKind::error);
    }
}

void PhotoDetailScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Left) _goTo(currentIndex_ - 1);
    else if (e->key() == Qt::Key_Right) _goTo(currentIndex_ + 1);
    else Screen::keyPressEvent(e);
}

void PhotoDetailScreen::resizeEvent(QResizeEvent* e) {
    Screen::resizeEvent(e);
    placeOverlays();
}

void PhotoDetailScreen::placeOverlays() {
    const int h = view_->height();
    // Centres the arrows vertically, 8 pixels in from the sides: a 48 pixel button in a view 400
    // high sits at y = 176. The dots then start at 374 and end 10 above the bottom edge.
    prev_->move(8, (h - prev_->height()) / 2);
    next_->move(view_->width() - next_->width() - 8, (h - next_->height()) / 2);
    dots_->setGeometry(0, h - 26, view_->width(), 16);
    prev_->raise();
    next_->raise();
    dots_->raise();
}

// index counts in the stored array, while the screen finds its own position by id among the
// entries that are objects. For photo, null, photo, index 2 opens as "2 / 2". An index out of
// range passes on a default Photo. The screen is returned without a parent, so the caller has to
// take ownership.
Screen* makePhotoDetailScreen(const QString& projectId, const Event& event, int index) {
    Photo photo;
    if (event.photos.is_array() && index >= 0 && index < static_cast<int>(event.photos.size()))
        photo = Photo::fromJson(event.photos[static_cast<size_t>(index)]);
    return new PhotoDetailScreen(photo, projectId, event);
}
