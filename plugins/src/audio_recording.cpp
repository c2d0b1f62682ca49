/*
 * Records the default audio input to a file through Qt's capture session. The first start that
 * finds an input device builds session, input and recorder and wires them together; later starts
 * reuse them with a new output path. A null recorder therefore means that no start got that far,
 * and the other methods test for it.
 */
#include "ambrelith/plugins/audio_recording.h"
#include "facility_registration.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaRecorder>
#include <QUrl>

namespace amb::plugins {
namespace {

class QtAudioRecorder final : public AudioRecorder {
public:
    ~QtAudioRecorder() override {
        if (recorder_) recorder_->stop();
    }

    bool start(const QString& outputPath) override {
        // Checked before anything is built, so a machine without an input leaves the object as it
        // was.
        if (QMediaDevices::audioInputs().isEmpty()) return false;
        if (!recorder_) {
            // Made on first use: a recorder that never records opens no device.
            session_ = std::make_unique<QMediaCaptureSession>();
            input_ = std::make_unique<QAudioInput>();
            recorder_ = std::make_unique<QMediaRecorder>();
            session_->setAudioInput(input_.get());
            session_->setRecorder(recorder_.get());
        }
        // Set before record(), which takes its target from this location.
        recorder_->setOutputLocation(QUrl::fromLocalFile(outputPath));
        recorder_->record();
        return recorder_->error() == QMediaRecorder::NoError;
    }

    QString stop() override {
        // Without a start, or once the recorder has stopped, the answer is the empty string.
        if (!recorder_ || recorder_->recorderState() == QMediaRecorder::StoppedState) return {};
        recorder_->stop();
        // Asked of Qt rather than remembered from start, because the recorder may write to a name
        // that differs from the requested one, for instance with an extension added.
        return recorder_->actualLocation().toLocalFile();
    }

    bool isRecording() const override {
        return recorder_ && recorder_->recorderState() == QMediaRecorder::RecordingState;
    }

private:
    // Declared so that the recorder goes first, then the input, then the session.
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QAudioInput> input_;
    std::unique_ptr<QMediaRecorder> recorder_;
};

class QtAudioRecording final : public AudioRecording {
public:
    std::unique_ptr<AudioRecorder> createRecorder() override { return std::make_unique<QtAudioRecorder>(); }
};

}  // namespace
}  // namespace amb::plugins

extern "C" void AudioRecordingPluginRegisterWithRegistrar(AmbPluginRegistrarRef registrar) {
    amb::plugins::detail::registerFacility<amb::plugins::AudioRecording, amb::plugins::QtAudioRecording>(registrar);
}
