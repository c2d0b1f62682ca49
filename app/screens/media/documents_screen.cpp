/*
 * Shows an event's documents as cards in the pager inherited from PagedMediaScreen and supplies
 * what is particular to documents: the kind's row, the add form, the card and the edit rules. The
 * base asks for a card through buildCard, whose buttons start detached coroutines for opening,
 * editing and deleting. Editing describes two text fields and a function that merges the typed
 * texts into a copy of the document, then leaves dialog and storage to _editItem. The texts handed
 * back by the dialog must keep the order in which the fields were listed.
 */
#include "screens/media/documents_screen.h"

#include "screens/media/add_document_screen.h"
#include "screens/media/media_card.h"
#include "screens/media/media_looks.h"
#include "screens/screen_factories.h"
#include "services/translations.h"
#include "widgets/open_externally.h"
#include "widgets/top_bar.h"

#include <QPushButton>
#include <QToolButton>

// The row is filled by position, so its values must follow the order of Kind's fields. The true
// before the last key is nameInConfirm: the delete question quotes the document's name.
const media::Kind& documentKind() {
    static const media::Kind kind{"documents",     QColor(0xFFE53935), QColor(0xFFFFEBEE), "upload-file",     "addDocument",
                                  11,              "folder-open",      "noDocumentsYet",   "addDocumentHint", "deleteDocument",
                                  true,            "selectDocFirst"};
    return kind;
}

DocumentsScreen::DocumentsScreen(QString projectId, Event event, QWidget* parent)
    : PagedMediaScreen<Document>(std::move(projectId), std::move(event), documentKind(), parent) {
    frame().bar()->setTitle(T::get("documents"));
}

// The title belongs to this class; the base call renews the add button and the empty state.
void DocumentsScreen::retranslate() {
    frame().bar()->setTitle(T::get("documents"));
    PagedMediaScreen<Document>::retranslate();
}

QString DocumentsScreen::pagerLabel() const { return T::get("statsDocs") + QLatin1Char(' '); }

Screen* DocumentsScreen::makeAddScreen() { return new AddDocumentScreen; }

QWidget* DocumentsScreen::buildCard(const Document& document, QWidget* parent) {
    const media::TypeLook look = media::documentLook(document.extension);
    // The badge's disc is the type's own colour at 10 % opacity, so icon and disc match whatever
    // the extension.
    QColor fill = look.color;
    fill.setAlphaF(0.1);
    auto* card = new media::ItemCard(parent);
    card->setBadge(QLatin1String(look.icon), look.color, fill);
    // The empty colour is invalid on purpose: addLine then takes the theme's text colour.
    card->addLine(QStringLiteral("name"), document.name, 18, QFont::Bold, {});
    // An extension stored as "pdf" reads ".PDF", in the type's colour and cut after one line.
    card->addLine(QStringLiteral("extension"), QLatin1Char('.') + document.extension.toUpper(), 12, QFont::Bold,
                  look.color, false, 1);
    if (!document.comment.isEmpty())
        card->addLine(QStringLiteral("comment"), document.comment, 13, QFont::Normal, media::ItemCard::grey(), true);
    card->addLine(QStringLiteral("date"), media::dayMonthYear(document.registeredAt), 12, QFont::Normal,
                  media::ItemCard::grey(), false, 1);
    card->addActions(QStringLiteral("open-in-new"), T::get("open"), look.color);
    // Copies for the click handler, which runs long after the reference passed to buildCard may
    // have ended.
    const QString path = document.path;
    const QString name = document.name;
    connect(card->mainButton(), &QPushButton::clicked, this,
            [this, path, name] { async::detach(ui::openExternally(this, path, name)); });
    connect(card->editButton(), &QToolButton::clicked, this, [this, document] { async::detach(_editDocument(document)); });
    connect(card->deleteButton(), &QToolButton::clicked, this, [this, document] { async::detach(_deleteItem(document)); });
    // The pager gets the wrapper around the card, not the card itself.
    return card->centred();
}

QCoro::Task<void> DocumentsScreen::_editDocument(Document document) {
    std::vector<media::EditField> fields{{T::get("documentName"), document.name, 1},
                                         {T::get("documentComment"), document.comment, 3}};
    // Starts from a copy, so fields the dialog does not offer keep their values. A name typed as "
    // Plan " becomes "Plan" and a blank one keeps the old name, while a blank comment is stored
    // empty and buildCard then leaves its line out.
    std::function<Document(const Document&, const QStringList&)> apply = [](const Document& old, const QStringList& typed) {
        Document d = old;
        d.name = media::editedName(typed.value(0), old.name);
        d.comment = typed.value(1).trimmed();
        return d;
    };
    co_await _editItem(document, T::get("editDocument"), fields, apply);
}

Screen* makeDocumentsScreen(const QString& projectId, const Event& event) {
    return new DocumentsScreen(projectId, event);
}
