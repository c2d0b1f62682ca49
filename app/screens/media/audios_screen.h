// The audios of one event, one card at a time, with the one in-app player:
// only one audio sounds, and leaving the shown audio stops it.
#pragma once

#include "models/items.h"
#include "screens/media/media_card.h"
#include "screens/media/media_list_screen.h"
#include "widgets/audio_player.h"

#include <QPointer>

class QLabel;
class QSlider;

const media::Kind& audioKind();

class AudiosScreen : public PagedMediaScreen<Audio> {
    Q_OBJECT
public:
    AudiosScreen(QString projectId, Event event, QWidget* parent = nullptr);
    void retranslate() override;
    QCoro::Task<void> _editComment(Audio audio);
    void _togglePlay(const Audio& audio);

    ui::AudioPlayerController& player() { return player_; }
    media::ItemCard* card() const { return card_; }
    QSlider* slider() const { return slider_; }

protected:
    Screen* makeAddScreen() override;
    QWidget* buildCard(const Audio& audio, QWidget* parent) override;
    QString pagerLabel() const override { return QStringLiteral("Audio "); }
    QString nameOf(const Audio& audio) const override { return audio.name; }
    void beforeDelete(const Audio& audio) override;

private:
    void playerChanged();
    void paintPlayState(const Audio& audio);

    ui::AudioPlayerController player_;
    QPointer<media::ItemCard> card_;
    QPointer<QSlider> slider_;
    QPointer<QLabel> position_, duration_;
    QString cardId_;
    bool cardCurrent_ = false;
};

// The slider and the two times under it, shared by the card and the preview.
namespace media {
struct Progress {
    QSlider* slider;
    QLabel* position;
    QLabel* duration;
};
// Puts an orange slider and, under it, the position at the left and the
// length at the right (middle: any widget, or null).
Progress addProgress(QVBoxLayout* into, QWidget* parent, QWidget* middle = nullptr);
// Shows the player's position and length; leaves the slider alone while the
// user drags it. Changes of the slider's value are the user's seeks.
void showProgress(const Progress& p, qint64 positionMs, qint64 durationMs);
QColor audioTint();
}  // namespace media
