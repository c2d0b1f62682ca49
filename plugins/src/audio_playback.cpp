/*
 * Plays local sound files through Qt Multimedia. Each player wraps one QMediaPlayer with its own
 * output and forwards Qt's signals to whichever callbacks are set at that moment, so callbacks can
 * be replaced without connecting again. The registration function at the end stores a factory that
 * makes these players.
 */
#include "ambrelith/plugins/audio_playback.h"
#include "facility_registration.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace amb::plugins {
namespace {

class QtAudioPlayer final : public AudioPlayer {
public:
    QtAudioPlayer() {
        // Without an audio output attached, QMediaPlayer plays in silence.
        player_.setAudioOutput(&output_);
        QObject::connect(&player_, &QMediaPlayer::positionChanged, &player_, [this](qint64 ms) {
            if (callbacks_.positionChanged) callbacks_.positionChanged(ms);
        });
        QObject::connect(&player_, &QMediaPlayer::durationChanged, &player_, [this](qint64 ms) {
            if (callbacks_.durationChanged) callbacks_.durationChanged(ms);
        });
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_,
                         [this](QMediaPlayer::MediaStatus status) {
                             // Of the media statuses only EndOfMedia counts as completion; the
                             // others go unreported here.
                             if (status == QMediaPlayer::EndOfMedia && callbacks_.completed) callbacks_.completed();
                         });
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                         [this](QMediaPlayer::Error, const QString& message) {
                             if (callbacks_.failed) callbacks_.failed(message);
                         });
    }
    ~QtAudioPlayer() override {
        // Disconnected before the stop, since stopping can emit a position change and the owner's
        // callbacks must not run while the player is being released.
        QObject::disconnect(&player_, nullptr, nullptr, nullptr);
        player_.stop();
    }

    void setCallbacks(AudioPlayerCallbacks callbacks) override { callbacks_ = std::move(callbacks); }

    void play(const QString& path) override {
        // Setting the source it already has is a no-op, so stop first: play
        // then always starts at the beginning.
        player_.stop();
        player_.setSource(QUrl::fromLocalFile(path));
        player_.play();
    }
    void pause() override { player_.pause(); }
    // The same Qt call as starting, so on a stopped player it begins the current source from the
    // start.
    void resume() override { player_.play(); }
    void stop() override { player_.stop(); }
    // A negative target is raised to 0, so -250 goes to the start; no upper limit is applied here.
    void seek(qint64 ms) override { player_.setPosition(ms < 0 ? 0 : ms); }
    bool isPlaying() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }

private:
    QMediaPlayer player_;
    QAudioOutput output_;
    AudioPlayerCallbacks callbacks_;
};

class QtAudioPlayback final : public AudioPlayback {
public:
    std::unique_ptr<AudioPlayer> createPlayer() override { return std::make_unique<QtAudioPlayer>(); }
};

}  // namespace
}  // namespace amb::plugins

extern "C" void AudioPlaybackPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar) {
    amb::plugins::detail::registerFacility<amb::plugins::AudioPlayback, amb::plugins::QtAudioPlayback>(registrar);
}
