// Chooses one video file, with a brief comment and a detailed description.
#pragma once

#include "screens/media/add_media_screen.h"

class QPlainTextEdit;
class QPushButton;
class QLabel;

namespace media {
class ChoiceBox;
}

class AddVideoScreen : public AddMediaScreen {
    Q_OBJECT
public:
    explicit AddVideoScreen(QWidget* parent = nullptr);
    void retranslate() override;
    // Opens the file dialog; when nothing is picked, the earlier choice stays.
    void _pickFile();

    media::ChoiceBox* choiceBox() const { return box_; }
    QPlainTextEdit* commentBox() const { return comment_; }
    QPlainTextEdit* descriptionBox() const { return description_; }
    QPushButton* chooseFileButton() const { return choose_; }

protected:
    QVariant buildResult(const media::Stamp& stamp, const QString& newPath) override;

private:
    // Brings the box in line with the current choice: the file's name, or the prompt while there
    // is none. Run on construction, on chosenChanged and on a language change.
    void showChoice();
    // These widgets belong to the page's column through their Qt parents; the pointers do not own
    // them.
    QPushButton* choose_;
    media::ChoiceBox* box_;
    QPlainTextEdit* comment_;
    QPlainTextEdit* description_;
};
