// Audio playback facility ("ambrelith/audio_playback"): makes players, one per
// sound the app plays. Core types only, so the app's service layer can use it.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

#include "ambrelith/plugins/registration.h"

namespace amb::plugins {

// What a player reports, always on the UI thread. Any member may be empty.
struct AudioPlayerCallbacks {
    std::function<void(qint64 ms)> positionChanged;
    std::function<void(qint64 ms)> durationChanged;
    std::function<void()> completed;  // playback reached the end
    std::function<void(const QString& message)> failed;
};

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;  // releasing a player ends its sound

    // Replaces the callbacks; empty ones stop that report.
    virtual void setCallbacks(AudioPlayerCallbacks callbacks) = 0;
    // Plays a local file from its start. A missing or unreadable file is
    // reported through failed, never thrown.
    virtual void play(const QString& path) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;  // back to the start, position 0
    virtual void seek(qint64 ms) = 0;
    virtual bool isPlaying() const = 0;
};

class AudioPlayback {
public:
    static constexpr const char* kPluginName = AMB_PLUGIN_AUDIO_PLAYBACK;
    virtual ~AudioPlayback() = default;
    virtual std::unique_ptr<AudioPlayer> createPlayer() = 0;
};

}  // namespace amb::plugins
