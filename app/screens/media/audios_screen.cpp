/*
 * Shows the event's audios as cards that share one player. buildCard() remembers which audio the
 * card shows and whether the player had it loaded; each change of the player then goes through
 * playerChanged(), which either rebuilds the card or repaints its badge, button and times. The
 * slider works in whole seconds in both directions: showProgress() writes the player's position
 * with signals blocked, so a valueChanged that gets out is the user's seek.
 */
#include "screens/media/audios_screen.h"

#include "screens/media/add_audio_screen.h"
#include "screens/media/media_card.h"
#include "screens/screen_factories.h"
#include "services/translations.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace media {

QColor audioTint() { return QColor(0xFFFB8C00); }

Progress addProgress(QVBoxLayout* into, QWidget* parent, QWidget* middle) {
    const QColor orange = audioTint();
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QStringLiteral("progress"));
    // A range of one second stands in until the first showProgress() call knows the length.
    slider->setRange(0, 1);
    slider->setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
                                         "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
                                         "QSlider::handle:horizontal { background: %2; width: 16px; margin: -6px 0;"
                                         " border-radius: 8px; }")
                              .arg(ui::rgb(orange.lighter(170)), ui::rgb(orange)));
    into->addWidget(slider);
    auto* row = new QHBoxLayout;
    auto time = [parent](const char* name) {
        auto* l = new QLabel(QStringLiteral("00:00"), parent);
        l->setObjectName(QLatin1String(name));
        ui::setTextStyle(l, 12, QFont::Normal, ItemCard::grey());
        return l;
    };
    Progress p{slider, time("position"), time("duration")};
    row->addWidget(p.position);
    row->addStretch(1);
    // The stretches on both sides keep the middle widget between the two times; without one they
    // simply push the times to the edges.
    if (middle) row->addWidget(middle);
    row->addStretch(1);
    row->addWidget(p.duration);
    into->addLayout(row);
    return p;
}

// Converts milliseconds to whole seconds for the slider: 65400 of 180000 ms gives value 65 of
// maximum 180. A length below one second, also the 0 of an unknown one, uses maximum 1, and a
// position past the end is held at the maximum.
void showProgress(const Progress& p, qint64 positionMs, qint64 durationMs) {
    const int max = durationMs >= 1000 ? static_cast<int>(durationMs / 1000) : 1;
    const int value = std::clamp(static_cast<int>(positionMs / 1000), 0, max);
    // While the handle is held down, only the time labels follow the player; moving the slider
    // would pull it from under the user's hand.
    if (!p.slider->isSliderDown()) {
        // The player's own report is no seek.
        const QSignalBlocker quiet(p.slider);
        // The maximum is set first, because a new slider ends at 1 and would cut the value 65 down
        // to that.
        p.slider->setMaximum(max);
        p.slider->setValue(value);
    }
    p.position->setText(ui::formatDuration(positionMs));
    p.duration->setText(ui::formatDuration(durationMs));
}

}  // namespace media

// Static, because screens keep a reference to the kind: AddMediaScreen stores it for its whole
// life.
const media::Kind& audioKind() {
    static const media::Kind kind{"audios",        media::audioTint(), QColor(0xFFFFF3E0), "mic",          "addAudio",
                                  11,              "audio-track",      "noAudiosYet",      "addAudioHint", "deleteAudio",
                                  true,            "selectOrRecordFirst"};
    return kind;
}

AudiosScreen::AudiosScreen(QString projectId, Event event, QWidget* parent)
    : PagedMediaScreen<Audio>(std::move(projectId), std::move(event), audioKind(), parent) {
    frame().bar()->setTitle(T::get("audios"));
    // One signal covers start, pause, position and a change of audio; playerChanged() works out
    // which parts of the card are affected.
    connect(&player_, &ui::AudioPlayerController::changed, this, [this] { playerChanged(); });
    // Leaving the shown audio (arrows or swipes) stops it.
    connect(pager(), &media::OneCardPager::moveRequested, this, [this] { player_.stop(); });
}

void AudiosScreen::retranslate() {
    frame().bar()->setTitle(T::get("audios"));
    PagedMediaScreen<Audio>::retranslate();
}

Screen* AudiosScreen::makeAddScreen() { return new AddAudioScreen; }

void AudiosScreen::_togglePlay(const Audio& audio) { player_.toggle(audio.id, audio.path); }

// Runs for a player holding a different audio as well, since hasPlayer() alone is enough to
// release it.
void AudiosScreen::beforeDelete(const Audio& audio) {
    // Released, not only stopped: a player holding the file would keep it
    // from being deleted on some systems.
    if (player_.isCurrent(audio.id) || player_.hasPlayer()) player_.release();
}

// Builds the card and records it in card_, cardId_ and cardCurrent_, which playerChanged()
// compares with the player later. Empty comments and lengths get no line.
QWidget* AudiosScreen::buildCard(const Audio& audio, QWidget* parent) {
    auto* card = new media::ItemCard(parent);
    card_ = card;
    cardId_ = audio.id;
    cardCurrent_ = player_.isCurrent(audio.id);
    card->addLine(QStringLiteral("name"), audio.name, 18, QFont::Bold, {});
    if (!audio.comment.isEmpty())
        card->addLine(QStringLiteral("comment"), audio.comment, 13, QFont::Normal, {}, true);
    if (!audio.duration.isEmpty())
        card->addLine(QStringLiteral("storedDuration"), audio.duration, 12, QFont::Normal, media::ItemCard::grey(), false, 1);
    // Cleared first, so that a card without a slider does not leave playerChanged() writing to the
    // widgets of the card before it.
    slider_ = nullptr;
    position_ = duration_ = nullptr;
    // Only the audio loaded in the player has a position to show, so other cards carry no slider.
    if (cardCurrent_) {
        const media::Progress p = media::addProgress(card->lines(), card);
        slider_ = p.slider;
        position_ = p.position;
        duration_ = p.duration;
        // Widened before the multiplication, so that a long recording cannot overflow int. The
        // showProgress() call below does not trigger this, as it blocks the slider's signals.
        connect(p.slider, &QSlider::valueChanged, this, [this](int seconds) { player_.seek(qint64(seconds) * 1000); });
        media::showProgress(p, player_.position(), player_.duration());
    }
    card->addActions(QStringLiteral("play"), T::get("play"), media::audioTint());
    // The handlers capture the audio by value, because the reference passed in need not last until
    // a click.
    connect(card->mainButton(), &QPushButton::clicked, this, [this, audio] { _togglePlay(audio); });
    connect(card->editButton(), &QToolButton::clicked, this, [this, audio] { async::detach(_editComment(audio)); });
    connect(card->deleteButton(), &QToolButton::clicked, this, [this, audio] { async::detach(_deleteItem(audio)); });
    paintPlayState(audio);
    return card->centred();
}

void AudiosScreen::paintPlayState(const Audio& audio) {
    if (!card_) return;
    // A paused audio is still current, so both conditions are needed: paused, it shows the quiet
    // badge and "play".
    const bool playing = player_.isCurrent(audio.id) && player_.playing();
    const QColor orange = media::audioTint();
    if (playing)
        card_->setBadge(QStringLiteral("music-note"), orange, media::softFill(orange, QColor(0xFFFFF3E0)), orange, 3);
    else
        card_->setBadge(QStringLiteral("audio-track"), orange, media::softFill(orange, QColor(0xFFFFF3E0)),
                        QColor(0xFFFFCC80), 1);
    card_->setMain(playing ? QStringLiteral("pause") : QStringLiteral("play"), T::get(playing ? "pause" : "play"));
}

// Pressing play on a card built without a slider makes its audio current while cardCurrent_ is
// still false, so the card is rebuilt. Later reports find both equal and only update the existing
// widgets, which keeps a slider alive while it is dragged.
void AudiosScreen::playerChanged() {
    if (!card_) return;
    if (player_.isCurrent(cardId_) != cardCurrent_) {
        refresh();  // the slider comes or goes with the card
        return;
    }
    // The card remembers just the id, so the audio is looked up in the current list; if it is no
    // longer there, nothing is painted.
    for (const Audio& a : items_) {
        if (a.id != cardId_) continue;
        paintPlayState(a);
        break;
    }
    if (slider_) media::showProgress({slider_, position_, duration_}, player_.position(), player_.duration());
}

// Takes the audio by value because the coroutine goes on after its caller has returned. The order
// of the fields is the order of the typed texts: 0 is the name, 1 the comment.
QCoro::Task<void> AudiosScreen::_editComment(Audio audio) {
    std::vector<media::EditField> fields{{T::get("audioName"), audio.name, 1}, {T::get("audioComment"), audio.comment, 3}};
    std::function<Audio(const Audio&, const QStringList&)> apply = [](const Audio& old, const QStringList& typed) {
        // Starting from the old audio keeps its id, path and length; only the two edited fields
        // change.
        Audio a = old;
        a.name = media::editedName(typed.value(0), old.name);
        a.comment = typed.value(1).trimmed();
        return a;
    };
    co_await _editItem(audio, T::get("editAudio"), fields, apply);
}

Screen* makeAudiosScreen(const QString& projectId, const Event& event) { return new AudiosScreen(projectId, event); }
