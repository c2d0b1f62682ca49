/*
 * Builds the photo form: a preview box, a gallery and a camera button, a comment field and the
 * inherited save button. Both buttons end in choose() of the base class; its chosenChanged signal
 * hands the path to the preview, which draws from the shared picture cache. Loading is
 * asynchronous, so a first paint may find nothing and the cache's ready signal brings a second
 * one. On saving, buildResult() turns the copied file and the comment into a Photo.
 */
#include "screens/media/add_photo_screen.h"

#include "models/items.h"
#include "screens/media/camera_screen.h"
#include "services/async.h"
#include "services/translations.h"
#include "widgets/navigator.h"
#include "widgets/picture_cache.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace media {

// The 250-pixel box: a prompt before a choice, the chosen picture after.
class PicturePreview : public QWidget {
public:
    explicit PicturePreview(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("photoPreview"));
        setFixedHeight(250);
        // The cache reports each picture it finishes, also those of other widgets, so the path is
        // compared before repainting.
        connect(&ui::PictureCache::instance(), &ui::PictureCache::ready, this, [this](const QString& p) {
            if (p == path_) update();
        });
    }
    void setPath(const QString& path) {
        path_ = path;
        update();
    }
    // Tells what the last paint drew, so it stays false after setPath() until a paint has found
    // the decoded picture.
    bool showsPicture() const { return shown_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Kind& k = photoKind();
        // The box is one pixel smaller on each side because the 1.5-pixel border is centred on its
        // edge; 0.75 pixels fall outside it and would be cut off at the widget's rim.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath clip;
        clip.addRoundedRect(box, 12, 12);
        const bool dark = ui::Theme::instance().dark();
        p.fillPath(clip, dark ? QColor(0xFF3A2F3D) : k.lightTint);
        shown_ = false;
        if (!path_.isEmpty()) {
            // Asks for device pixels so the picture stays sharp on scaled displays: a 400 x 250
            // box at ratio 1.5 requests 600 x 375.
            const QSize device = (QSizeF(size()) * devicePixelRatioF()).toSize();
            // Three outcomes: null leaves the tinted box until the ready signal repaints it, a
            // good picture is drawn, and one that is not ok() shows the broken-image icon.
            const ui::Picture* pic = ui::PictureCache::instance().find(path_, device, true);
            if (pic && pic->ok()) {
                p.setClipPath(clip);
                p.drawImage(box, pic->image);
                // Clipping ends before the border is drawn, otherwise the outer half of the line
                // would be lost.
                p.setClipping(false);
                shown_ = true;
            } else if (pic) {
                ui::icon(QStringLiteral("broken-image"), QColor(0xFF9E9E9E), 56)
                    .paint(&p, QRect(width() / 2 - 28, height() / 2 - 28, 56, 56));
            }
        } else {
            // Icon and prompt are centred as one block: at height 250 the icon spans 77 to 133 and
            // the text 141 to 169.
            ui::icon(QStringLiteral("add-photo"), dark ? QColor(0xFFCE93D8) : k.tint, 56)
                .paint(&p, QRect(width() / 2 - 28, height() / 2 - 48, 56, 56));
            p.setPen(dark ? QColor(0xFFCE93D8) : k.tint);
            p.setFont(ui::Theme::instance().font(15, QFont::Medium));
            p.drawText(QRect(0, height() / 2 + 16, width(), 28), Qt::AlignCenter, T::get("selectOrTakePhoto"));
        }
        p.setPen(QPen(k.tint, 1.5));
        p.drawPath(clip);
    }

private:
    QString path_;
    bool shown_ = false;
};

}  // namespace media

// The widgets are added from top to bottom, and the save button comes last so that it closes the
// column.
AddPhotoScreen::AddPhotoScreen(QWidget* parent) : AddMediaScreen(media::photoKind(), parent) {
    setProperty("screenName", QStringLiteral("addPhoto"));
    frame_.bar()->setTitle(T::get("addPhoto"));
    const media::Kind& k = media::photoKind();
    QVBoxLayout* col = frame_.columnLayout();
    preview_ = new media::PicturePreview(frame_.column());
    col->addWidget(preview_);
    col->addSpacing(6);
    gallery_ = new QPushButton(T::get("selectFromGallery"), frame_.column());
    gallery_->setObjectName(QStringLiteral("pickImage"));
    gallery_->setProperty("variant", "outlined");
    gallery_->setIcon(ui::icon(QStringLiteral("photo-library"), QColor(ui::kGold), 20));
    gallery_->setMinimumHeight(44);
    gallery_->setCursor(Qt::PointingHandCursor);
    connect(gallery_, &QPushButton::clicked, this, [this] { _pickImage(); });
    col->addWidget(gallery_);
    camera_ = new QPushButton(T::get("takePhoto"), frame_.column());
    camera_->setObjectName(QStringLiteral("takePhoto"));
    camera_->setProperty("variant", "outlined");
    // The kind's purple, lifted on the dark theme so it stays readable.
    const QColor purple = ui::Theme::instance().dark() ? QColor(0xFFCE93D8) : k.tint;
    camera_->setIcon(ui::icon(QStringLiteral("camera"), purple, 20));
    camera_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-color: %1; }").arg(ui::rgb(purple)));
    camera_->setMinimumHeight(44);
    camera_->setCursor(Qt::PointingHandCursor);
    // _takePhoto() is a coroutine that lasts as long as the camera page is open, so the click
    // starts it detached.
    connect(camera_, &QPushButton::clicked, this, [this] { async::detach(_takePhoto()); });
    col->addWidget(camera_);
    col->addSpacing(8);
    comment_ = addTextBox(T::get("photoComment"), T::get("audioComment"), 3);
    comment_->setObjectName(QStringLiteral("commentField"));
    addSaveButton("savePhoto");
    connect(this, &AddMediaScreen::chosenChanged, this, [this] { preview_->setPath(chosenPath()); });
}

void AddPhotoScreen::retranslate() {
    frame_.bar()->setTitle(T::get("addPhoto"));
    gallery_->setText(T::get("selectFromGallery"));
    camera_->setText(T::get("takePhoto"));
    comment_->setPlaceholderText(T::get("audioComment"));
    // One text box means one label named "caption", so the first match is enough here.
    if (auto* caption = frame_.column()->findChild<QLabel*>(QStringLiteral("caption"))) caption->setText(T::get("photoComment"));
    saveButton()->setText(T::get("savePhoto"));
    preview_->update();
}

// A cancelled or failed dialog returns nothing, and an earlier choice then stays in place.
void AddPhotoScreen::_pickImage() {
    // The desktop's dialog hands the file itself: no size or quality limits apply.
    if (auto picked = pickFile(amb::plugins::FileKind::Image)) choose(*picked);
}

// Pushes the camera page and waits for the value it is popped with, which is the path of the saved
// picture.
QCoro::Task<void> AddPhotoScreen::_takePhoto() {
    Alive<AddPhotoScreen> self = this;
    Navigator* nav = navigator();
    if (!nav) co_return;
    const QVariant answer = co_await nav->push(new CameraScreen);
    // This form may have been destroyed while the camera page was open; no member may be touched
    // before this check.
    if (!self) co_return;
    const QString path = answer.toString();
    // A camera page closed without a picture gives an empty answer, which leaves the earlier
    // choice alone.
    if (path.isEmpty()) co_return;
    const QFileInfo info(path);
    choose({info.absoluteFilePath(), info.fileName(), info.suffix()});
}

// Both times come from the same stamp, so a picture picked from the gallery also counts as taken
// at the moment of saving.
QVariant AddPhotoScreen::buildResult(const media::Stamp& stamp, const QString& newPath) {
    Photo p;
    p.id = stamp.id;
    p.path = newPath;
    p.comment = comment_->toPlainText().trimmed();
    p.takenAt = stamp.at;
    p.registeredAt = stamp.at;
    return media::toResult(p);
}
