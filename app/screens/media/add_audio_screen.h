// Chooses one audio file, lets the user listen to it and gives the new audio
// the length the preview reported. A recorder exists with the form, as the
// recording facility expects, and is never started.
#pragma once

#include "screens/media/add_media_screen.h"
#include "screens/media/audios_screen.h"
#include "widgets/audio_player.h"

#include <memory>

class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace amb::plugins {
class AudioRecorder;
}
namespace media {
class ChoiceBox;
}

class AddAudioScreen : public AddMediaScreen {
    Q_OBJECT
public:
    explicit AddAudioScreen(QWidget* parent = nullptr);
    ~AddAudioScreen() override;
    void retranslate() override;
    QCoro::Task<void> _pickFile();
    void _togglePlay();

    ui::AudioPlayerController& preview() { return preview_; }
    bool hasRecorder() const { return recorder_ != nullptr; }
    media::ChoiceBox* choiceBox() const { return box_; }
    QWidget* previewBox() const { return previewBox_; }
    QToolButton* playButton() const { return play_; }
    const media::Progress& progress() const { return progress_; }
    QPlainTextEdit* commentBox() const { return comment_; }

protected:
    QVariant buildResult(const media::Stamp& stamp, const QString& newPath) override;

private:
    void showChoice();
    void showPreview();

    ui::AudioPlayerController preview_;
    std::unique_ptr<amb::plugins::AudioRecorder> recorder_;
    QPushButton* choose_;
    media::ChoiceBox* box_;
    QWidget* previewBox_;
    QToolButton* play_;
    media::Progress progress_{};
    QPlainTextEdit* comment_;
};
