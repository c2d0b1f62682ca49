/*
 * Builds the video form: a file button, a box that shows the choice, two text boxes and the save
 * button. A picked file goes through choose() of the base class, whose chosenChanged signal makes
 * showChoice() redraw the box. Saving calls buildResult(), which combines the copied path with the
 * typed texts.
 */
#include "screens/media/add_video_screen.h"

#include "models/items.h"
#include "screens/media/media_card.h"
#include "screens/media/videos_screen.h"
#include "services/translations.h"
#include "widgets/top_bar.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddVideoScreen::AddVideoScreen(QWidget* parent) : AddMediaScreen(videoKind(), parent) {
    const media::Kind& k = videoKind();
    frame_.bar()->setTitle(T::get("addVideo"));
    choose_ = media::chooseButton(T::get("selectVideoFile"), k.tint, frame_.column());
    connect(choose_, &QPushButton::clicked, this, [this] { _pickFile(); });
    frame_.columnLayout()->addWidget(choose_);
    box_ = new media::ChoiceBox(120, k.tint, k.lightTint, frame_.column());
    frame_.columnLayout()->addWidget(box_);
    frame_.columnLayout()->addSpacing(6);
    // The comment box is created before the description box; retranslate() relies on this order
    // when it finds their captions.
    comment_ = addTextBox(T::get("videoComment"), T::get("briefComment"), 2);
    description_ = addTextBox(T::get("videoDescription"), T::get("detailedDesc"), 4);
    addSaveButton("saveVideo");
    // saveButton() is null until addSaveButton() has run, so the colouring follows it.
    media::paintSaveButton(saveButton(), k.tint);
    connect(this, &AddMediaScreen::chosenChanged, this, [this] { showChoice(); });
    // No signal has fired yet, so this first call puts the prompt into the box.
    showChoice();
}

void AddVideoScreen::showChoice() {
    const media::Kind& k = videoKind();
    if (hasChoice())
        box_->present(QStringLiteral("videocam"), k.tint, 48, chosen().name, true);
    else
        box_->present(QStringLiteral("video-file"), media::ItemCard::grey(), 48, T::get("selectOrRecordVideo"), false);
}

void AddVideoScreen::_pickFile() {
    if (auto picked = pickFile(amb::plugins::FileKind::Video)) choose(*picked);
}

void AddVideoScreen::retranslate() {
    frame_.bar()->setTitle(T::get("addVideo"));
    choose_->setText(T::get("selectVideoFile"));
    // The captions have no members of their own and are found by their shared object name, in
    // creation order; the count check keeps the indexes valid.
    const auto captions = frame_.column()->findChildren<QLabel*>(QStringLiteral("caption"));
    if (captions.size() == 2) {
        captions[0]->setText(T::get("videoComment"));
        captions[1]->setText(T::get("videoDescription"));
    }
    comment_->setPlaceholderText(T::get("briefComment"));
    description_->setPlaceholderText(T::get("detailedDesc"));
    saveButton()->setText(T::get("saveVideo"));
    // The box's prompt is translated text too; with a file chosen this shows the file name again.
    showChoice();
}

QVariant AddVideoScreen::buildResult(const media::Stamp& stamp, const QString& newPath) {
    Video v;
    v.id = stamp.id;
    v.path = newPath;
    // The name is that of the picked file, not of the copy at newPath; an empty one becomes
    // "Video".
    v.name = chosen().name.isEmpty() ? QStringLiteral("Video") : chosen().name;
    v.duration = QStringLiteral("00:00");  // a video's length is never measured
    v.comment = comment_->toPlainText().trimmed();
    v.description = description_->toPlainText().trimmed();
    v.registeredAt = stamp.at;
    return media::toResult(v);
}
