// The add form of a media kind: the member lays out its choosers and fields
// in the page frame's column; the form owns the chosen file, the full-width
// save button at the bottom and the save step (copy into the media folder,
// build the item, close with it).
#pragma once

#include "screens/media/media_family.h"
#include "widgets/page_frame.h"
#include "widgets/screen.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include "ambrelith/plugins/file_dialogs.h"

#include <optional>

class QPushButton;
class QPlainTextEdit;

namespace ui {
class Spinner;
}

class AddMediaScreen : public Screen {
    Q_OBJECT
public:
    AddMediaScreen(const media::Kind& kind, QWidget* parent = nullptr);

    const QString& chosenPath() const { return chosen_.path; }
    const amb::plugins::PickedFile& chosen() const { return chosen_; }
    bool hasChoice() const { return !chosen_.path.isEmpty(); }
    // A (new) choice replaces the earlier one.
    void choose(amb::plugins::PickedFile file);
    QPushButton* saveButton() const { return save_; }
    bool saving() const { return saving_; }

    QCoro::Task<void> _save();

Q_SIGNALS:
    void chosenChanged();

protected:
    // The new item for the copy at newPath, made at the moment stamp.
    virtual QVariant buildResult(const media::Stamp& stamp, const QString& newPath) = 0;
    // Puts the save button (text key) at the column's end; call last.
    void addSaveButton(const char* textKey);
    // A bold caption and a text box of lines lines with a hint.
    QPlainTextEdit* addTextBox(const QString& caption, const QString& hint, int lines);
    // One file from the file-dialog plug-in; nothing when cancelled, missing or failing.
    static std::optional<amb::plugins::PickedFile> pickFile(amb::plugins::FileKind kind);

    ui::PageFrame frame_;

private:
    const media::Kind& kind_;
    amb::plugins::PickedFile chosen_;
    QPushButton* save_ = nullptr;
    ui::Spinner* spinner_ = nullptr;
    bool saving_ = false;
};
