// Chooses one file of any type, with a comment.
#pragma once

#include "screens/media/add_media_screen.h"

// The header uses these classes through pointers only, so declarations are enough.
class QPlainTextEdit;
class QPushButton;

namespace media {
class ChoiceBox;
}

class AddDocumentScreen : public AddMediaScreen {
    Q_OBJECT
public:
    explicit AddDocumentScreen(QWidget* parent = nullptr);
    void retranslate() override;
    void _pickFile();

    media::ChoiceBox* choiceBox() const { return box_; }
    QPlainTextEdit* commentBox() const { return comment_; }
    QPushButton* chooseFileButton() const { return choose_; }

protected:
    // Called by the base class after the copy has succeeded, so newPath is not empty.
    QVariant buildResult(const media::Stamp& stamp, const QString& newPath) override;

private:
    // Runs at construction, on chosenChanged and after a change of language.
    void showChoice();
    media::ChoiceBox* box_;
    QPushButton* choose_;
    QPlainTextEdit* comment_;
};
