// The add form of a photo: one picture from the image picker or the camera,
// and a comment.
#pragma once

#include "screens/media/add_media_screen.h"

class QPlainTextEdit;
class QPushButton;

namespace media {
class PicturePreview;
}

class AddPhotoScreen : public AddMediaScreen {
    Q_OBJECT
public:
    explicit AddPhotoScreen(QWidget* parent = nullptr);

    QPushButton* galleryButton() const { return gallery_; }
    QPushButton* cameraButton() const { return camera_; }
    QPlainTextEdit* commentField() const { return comment_; }

    void retranslate() override;

    void _pickImage();
    QCoro::Task<void> _takePhoto();

protected:
    QVariant buildResult(const media::Stamp& stamp, const QString& newPath) override;

private:
    media::PicturePreview* preview_;
    QPushButton* gallery_;
    QPushButton* camera_;
    QPlainTextEdit* comment_;
};
