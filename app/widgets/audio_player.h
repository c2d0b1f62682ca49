// The in-app audio player: one player at a time over the audio-playback
// plug-in, with the state an audio card or a preview shows (which audio is
// loaded, whether it sounds, its position and length).
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace amb::plugins {
class AudioPlayer;
}

namespace ui {

// Minutes (at least two digits) and seconds of a length: 65 s give 01:05,
// 1 h 5 min 3 s give 65:03. Fractions of a second are cut off.
QString formatDuration(qint64 ms);

class AudioPlayerController : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayerController(QObject* parent = nullptr);
    ~AudioPlayerController() override;  // releasing the player ends its sound

    // The audio card's button: pauses the sounding audio, resumes the paused
    // one, or starts another one's file on a new player (the old one is
    // stopped and released first).
    void toggle(const QString& id, const QString& path);
    // Starts id's file on a new player.
    void start(const QString& id, const QString& path);
    // Hands path to the player again, from its start (a player is made when
    // there is none); the preview's play.
    void replay(const QString& path);
    void pause();
    void resume();
    // Stops the sound and leaves nothing loaded; the player is kept.
    void stop();
    void seek(qint64 ms);
    // Stops and releases the player.
    void release();

    QString currentId() const { return currentId_; }
    bool isCurrent(const QString& id) const { return hasCurrent_ && currentId_ == id; }
    bool hasCurrent() const { return hasCurrent_; }
    bool playing() const { return playing_; }
    qint64 position() const { return position_; }
    qint64 duration() const { return duration_; }
    bool hasPlayer() const { return player_ != nullptr; }

Q_SIGNALS:
    // Any of the state above changed.
    void changed();
    // A file could not be played: the state is cleared, the player released
    // and the user told.
    void failed();
    // The sound reached its end: still current, not playing, at position 0.
    void finished();

private:
    struct Link;
    bool makePlayer();
    void dropPlayer(bool later);
    void onFailure();
    void forget();  // nothing loaded, silent, at zero
    std::unique_ptr<amb::plugins::AudioPlayer> player_;
    std::shared_ptr<Link> link_;
    QString currentId_;
    bool hasCurrent_ = false;
    bool playing_ = false;
    qint64 position_ = 0;
    qint64 duration_ = 0;
};

}  // namespace ui
