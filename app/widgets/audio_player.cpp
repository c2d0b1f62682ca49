/*
 * Drives one plug-in player at a time and mirrors its state for the widgets. Commands go down to
 * the player and set playing_ at once, while position, length, end and failure come back through
 * the callbacks that makePlayer() installs. Those callbacks reach the controller through a shared
 * Link, which dropPlayer() cuts before it lets a player go.
 */
#include "widgets/audio_player.h"

#include "services/platform_plugins.h"
#include "services/translations.h"
#include "widgets/messages.h"

#include <QDebug>
#include <QTimer>

namespace ui {

// Zero and negative lengths give 00:00; 59999 ms give 00:59, since the part second is dropped
// before the split.
QString formatDuration(qint64 ms) {
    const qint64 seconds = ms > 0 ? ms / 1000 : 0;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A player's reports reach the controller only while this link holds it:
// a released player (or a gone controller) may still have a report queued.
struct AudioPlayerController::Link {
    AudioPlayerController* owner = nullptr;
};

AudioPlayerController::AudioPlayerController(QObject* parent) : QObject(parent) {}

AudioPlayerController::~AudioPlayerController() { dropPlayer(false); }

// Expects player_ to be empty: start() drops the old player first and replay() calls this only
// without one. False means there is no plug-in or it gave no player.
bool AudioPlayerController::makePlayer() {
    auto* playback = PlatformPlugins::plugin<amb::plugins::AudioPlayback>();
    if (playback) player_ = playback->createPlayer();
    if (!player_) return false;
    // Each callback keeps its own reference to this Link, so it can still test owner after the
    // controller has let go of link_.
    link_ = std::make_shared<Link>(Link{this});
    amb::plugins::AudioPlayerCallbacks callbacks;
    callbacks.positionChanged = [link = link_](qint64 ms) {
        if (!link->owner) return;
        link->owner->position_ = ms;
        Q_EMIT link->owner->changed();
    };
    callbacks.durationChanged = [link = link_](qint64 ms) {
        if (!link->owner) return;
        link->owner->duration_ = ms;
        Q_EMIT link->owner->changed();
    };
    callbacks.completed = [link = link_] {
        if (!link->owner) return;
        auto* self = link->owner;
        // The state is set before the signals go out, so a slot that reads playing() or position()
        // sees the ended sound.
        self->playing_ = false;
        self->position_ = 0;
        Q_EMIT self->changed();
        Q_EMIT self->finished();
    };
    callbacks.failed = [link = link_](const QString& message) {
        if (!link->owner) return;
        qWarning("audio player: %s", qPrintable(message));
        link->owner->onFailure();
    };
    player_->setCallbacks(std::move(callbacks));
    return true;
}

void AudioPlayerController::dropPlayer(bool later) {
    // Cut first: a report that stop() sets off, or one still queued, then finds no owner and is
    // ignored.
    if (link_) link_->owner = nullptr;
    link_.reset();
    if (!player_) return;
    player_->stop();
    if (!later) {
        player_.reset();
        return;
    }
    // Called from the player's own report: it is deleted once that returns.
    auto* dying = player_.release();
    QTimer::singleShot(0, [dying] { delete dying; });
}

void AudioPlayerController::forget() {
    hasCurrent_ = false;
    currentId_.clear();
    playing_ = false;
    position_ = 0;
    duration_ = 0;
}

void AudioPlayerController::onFailure() {
    dropPlayer(true);
    forget();
    showMessage(T::get("audioPlayFailed"), MessageKind::error);
    Q_EMIT changed();
    Q_EMIT failed();
}

void AudioPlayerController::toggle(const QString& id, const QString& path) {
    // After stop() nothing is current, so the same id starts afresh on a new player.
    if (isCurrent(id) && player_) {
        if (playing_)
            pause();
        else
            resume();
        return;
    }
    start(id, path);
}

void AudioPlayerController::start(const QString& id, const QString& path) {
    dropPlayer(false);
    forget();
    if (!makePlayer()) {
        showMessage(T::get("audioPlayFailed"), MessageKind::error);
        Q_EMIT changed();
        return;
    }
    currentId_ = id;
    hasCurrent_ = true;
    playing_ = true;
    // A failure is reported later, from the event loop, and clears this.
    player_->play(path);
    Q_EMIT changed();
}

void AudioPlayerController::replay(const QString& path) {
    if (!player_ && !makePlayer()) {
        showMessage(T::get("audioPlayFailed"), MessageKind::error);
        return;
    }
    // currentId_ is left as it is: after stop() or release() it is empty, so hasCurrent() can be
    // true without an id.
    hasCurrent_ = true;
    playing_ = true;
    position_ = 0;
    player_->play(path);
    Q_EMIT changed();
}

void AudioPlayerController::pause() {
    if (!player_) return;
    player_->pause();
    playing_ = false;
    Q_EMIT changed();
}

void AudioPlayerController::resume() {
    if (!player_) return;
    player_->resume();
    playing_ = true;
    Q_EMIT changed();
}

void AudioPlayerController::stop() {
    // The player and its Link stay, so replay() can use them again without makePlayer().
    if (player_) player_->stop();
    forget();
    Q_EMIT changed();
}

void AudioPlayerController::seek(qint64 ms) {
    // position_ is not set here; it follows when the player reports through positionChanged.
    if (player_) player_->seek(ms);
}

void AudioPlayerController::release() {
    dropPlayer(false);
    forget();
    Q_EMIT changed();
}

}  // namespace ui
