// Audio recording facility ("ambrelith/audio_recording"): makes recorders.
// A recorder touches no device until start, so creating and releasing one
// is always safe.
#pragma once

#include <QString>

#include <memory>

#include "ambrelith/plugins/registration.h"

namespace amb::plugins {

class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;  // releasing stops a running recording
    // Records from the default input into the file; false when it cannot start.
    virtual bool start(const QString& outputPath) = 0;
    // Stops and answers the file written, "" when nothing was recorded.
    virtual QString stop() = 0;
    virtual bool isRecording() const = 0;
};

class AudioRecording {
public:
    static constexpr const char* kPluginName = AMB_PLUGIN_AUDIO_RECORDING;
    virtual ~AudioRecording() = default;
    virtual std::unique_ptr<AudioRecorder> createRecorder() = 0;
};

}  // namespace amb::plugins
