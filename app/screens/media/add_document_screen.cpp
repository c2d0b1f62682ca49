/*
 * Builds the form for a new document: a file of any type and an optional comment. A picked file
 * goes to choose() in the base class, whose chosenChanged signal brings showChoice() to redraw the
 * box and the button. Saving runs in the base class, which calls buildResult() once the file is
 * copied.
 */
#include "screens/media/add_document_screen.h"

#include "models/items.h"
#include "screens/media/documents_screen.h"
#include "screens/media/media_card.h"
#include "screens/media/media_looks.h"
#include "services/translations.h"
#include "widgets/top_bar.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddDocumentScreen::AddDocumentScreen(QWidget* parent) : AddMediaScreen(documentKind(), parent) {
    const media::Kind& k = documentKind();
    frame_.bar()->setTitle(T::get("addDocument"));
    box_ = new media::ChoiceBox(120, k.tint, k.lightTint, frame_.column());
    frame_.columnLayout()->addWidget(box_);
    // Created without a text, because the label depends on whether a file is chosen; showChoice()
    // sets it at the end of the constructor.
    choose_ = media::chooseButton(QString(), k.tint, frame_.column());
    connect(choose_, &QPushButton::clicked, this, [this] { _pickFile(); });
    frame_.columnLayout()->addWidget(choose_);
    frame_.columnLayout()->addSpacing(6);
    comment_ = addTextBox(T::get("documentComment"), T::get("addCommentOptional"), 3);
    addSaveButton("saveDocument");
    media::paintSaveButton(saveButton(), k.tint);
    connect(this, &AddMediaScreen::chosenChanged, this, [this] { showChoice(); });
    showChoice();
}

void AddDocumentScreen::showChoice() {
    const media::Kind& k = documentKind();
    if (hasChoice()) {
        // The icon follows the extension of the file's name, not of its path.
        box_->present(QLatin1String(media::documentLook(media::extensionOf(chosen().name)).icon), k.tint, 48,
                      chosen().name, true);
        choose_->setText(T::get("changeBackupFolder"));
    } else {
        box_->present(QStringLiteral("upload-file"), media::ItemCard::grey(), 48, T::get("selectDocument"), false);
        choose_->setText(T::get("selectDocumentBtn"));
    }
}

void AddDocumentScreen::_pickFile() {
    // Without a picked file choose() is not called, so an earlier choice stays.
    if (auto picked = pickFile(amb::plugins::FileKind::Any)) choose(*picked);
}

void AddDocumentScreen::retranslate() {
    frame_.bar()->setTitle(T::get("addDocument"));
    const auto captions = frame_.column()->findChildren<QLabel*>(QStringLiteral("caption"));
    if (!captions.isEmpty()) captions[0]->setText(T::get("documentComment"));
    comment_->setPlaceholderText(T::get("addCommentOptional"));
    saveButton()->setText(T::get("saveDocument"));
    // Covers the button's label and the prompt in the box, which both depend on the choice.
    showChoice();
}

QVariant AddDocumentScreen::buildResult(const media::Stamp& stamp, const QString& newPath) {
    Document d;
    d.id = stamp.id;
    d.path = newPath;
    // A file without a name gets the translated word for a document, in the language at the time
    // of saving, and an empty extension.
    d.name = chosen().name.isEmpty() ? T::get("document") : chosen().name;
    d.extension = chosen().name.isEmpty() ? QString() : media::extensionOf(chosen().name);
    d.comment = comment_->toPlainText().trimmed();
    d.registeredAt = stamp.at;
    return media::toResult(d);
}
