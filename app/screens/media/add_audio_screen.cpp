/*
 * Builds the form for a new audio: a file to choose, a preview player and a comment. A picked file
 * goes to choose() in the base class, whose chosenChanged signal leads to showChoice(); the
 * player's own changed signal leads to showPreview(). Saving runs in the base class, which copies
 * the file and then asks buildResult() here for the finished item.
 */
#include "screens/media/add_audio_screen.h"

#include "models/items.h"
#include "screens/media/media_card.h"
#include "services/platform_plugins.h"
#include "services/translations.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

AddAudioScreen::AddAudioScreen(QWidget* parent) : AddMediaScreen(audioKind(), parent) {
    // Without a recording plugin recorder_ stays null, and the rest of the form is built all the
    // same.
    if (auto* recording = PlatformPlugins::plugin<amb::plugins::AudioRecording>()) recorder_ = recording->createRecorder();
    const media::Kind& k = audioKind();
    frame_.bar()->setTitle(T::get("addAudio"));
    choose_ = media::chooseButton(T::get("selectAudio"), k.tint, frame_.column());
    connect(choose_, &QPushButton::clicked, this, [this] { async::detach(_pickFile()); });
    frame_.columnLayout()->addWidget(choose_);
    box_ = new media::ChoiceBox(100, k.tint, k.lightTint, frame_.column());
    frame_.columnLayout()->addWidget(box_);

    previewBox_ = new QFrame(frame_.column());
    previewBox_->setObjectName(QStringLiteral("previewBox"));
    const ui::Colors& c = ui::Theme::instance().colors();
    previewBox_->setStyleSheet(QStringLiteral("QFrame#previewBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                   .arg(ui::rgb(c.card), ui::rgb(c.cardBorder)));
    auto* pl = new QVBoxLayout(previewBox_);
    pl->setContentsMargins(12, 8, 12, 8);
    play_ = new QToolButton(previewBox_);
    play_->setObjectName(QStringLiteral("previewPlay"));
    play_->setCursor(Qt::PointingHandCursor);
    play_->setIconSize(QSize(44, 44));
    play_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(play_, &QToolButton::clicked, this, [this] { _togglePlay(); });
    progress_ = media::addProgress(pl, previewBox_, play_);
    // The slider counts seconds and the player milliseconds, so second 75 seeks to 75000. The
    // value is widened before the multiplication, which keeps a large one from overflowing int.
    connect(progress_.slider, &QSlider::valueChanged, this, [this](int seconds) { preview_.seek(qint64(seconds) * 1000); });
    frame_.columnLayout()->addWidget(previewBox_);
    frame_.columnLayout()->addSpacing(6);

    comment_ = addTextBox(T::get("audioComment"), T::get("audioComment"), 3);
    addSaveButton("saveAudio");
    media::paintSaveButton(saveButton(), k.tint);
    connect(this, &AddMediaScreen::chosenChanged, this, [this] { showChoice(); });
    connect(&preview_, &ui::AudioPlayerController::changed, this, [this] { showPreview(); });
    // The signals report later changes only, so the empty state is drawn once here, after every
    // widget it uses exists.
    showChoice();
}

// The preview player goes with the form, ending any sound; so does the recorder.
AddAudioScreen::~AddAudioScreen() = default;

void AddAudioScreen::showChoice() {
    const media::Kind& k = audioKind();
    if (hasChoice())
        box_->present(QStringLiteral("music-note"), k.tint, 44, chosen().name, true);
    else
        box_->present(QStringLiteral("audio-track"), media::ItemCard::grey(), 44, T::get("selectOrRecordAudio"), false);
    // There is nothing to play without a choice, so the whole preview is hidden.
    previewBox_->setVisible(hasChoice());
    showPreview();
}

void AddAudioScreen::showPreview() {
    const bool playing = preview_.playing();
    play_->setIcon(ui::icon(playing ? QStringLiteral("pause-circle") : QStringLiteral("play-circle"), audioKind().tint, 44));
    play_->setProperty("iconName", playing ? "pause-circle" : "play-circle");
    media::showProgress(progress_, preview_.position(), preview_.duration());
}

QCoro::Task<void> AddAudioScreen::_pickFile() {
    auto picked = pickFile(amb::plugins::FileKind::Audio);
    // A cancelled or failed dialog leaves the earlier choice and its preview as they were.
    if (!picked) co_return;
    // The previous file may still sound; the new one starts at zero.
    preview_.stop();
    choose(*picked);
}

// Pressing play after a pause goes through replay() with the path as well; there is no separate
// call to resume.
void AddAudioScreen::_togglePlay() {
    if (!hasChoice()) return;
    if (preview_.playing())
        preview_.pause();
    else
        preview_.replay(chosenPath());  // each play hands the file over again
}

void AddAudioScreen::retranslate() {
    frame_.bar()->setTitle(T::get("addAudio"));
    choose_->setText(T::get("selectAudio"));
    // addTextBox() gives its label this object name. The form adds one text box, so the first
    // match is the comment's caption.
    const auto captions = frame_.column()->findChildren<QLabel*>(QStringLiteral("caption"));
    if (!captions.isEmpty()) captions[0]->setText(T::get("audioComment"));
    comment_->setPlaceholderText(T::get("audioComment"));
    saveButton()->setText(T::get("saveAudio"));
    // Sets the prompt in the choice box again, which is translated while no file is chosen.
    showChoice();
}

QVariant AddAudioScreen::buildResult(const media::Stamp& stamp, const QString& newPath) {
    Audio a;
    a.id = stamp.id;
    a.path = newPath;
    // The fallback name is a fixed word, stored with the item and not translated.
    a.name = chosen().name.isEmpty() ? QStringLiteral("Audio") : chosen().name;
    // "00:00" when the preview never reported a length (saved without playing).
    a.duration = ui::formatDuration(preview_.duration());
    a.comment = comment_->toPlainText().trimmed();
    a.registeredAt = stamp.at;
    return media::toResult(a);
}
