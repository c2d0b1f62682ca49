/*
 * Provides the pieces the media kinds share, each steered by a Kind row or by plain field
 * descriptions instead of by subclasses. The two dialogs are coroutines: they suspend until the
 * user answers and then hand back a plain value, leaving storage to the caller. The remaining
 * helpers build the empty state and the bar's add button from the row's icons and translation
 * keys, whose texts are looked up at the moment of the call, so a change of language needs them
 * set anew.
 */
#include "screens/media/media_family.h"

#include "services/translations.h"
#include "widgets/dialogs.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace media {

// The false before the last key means the delete question for a photo does not quote a name.
const Kind& photoKind() {
    static const Kind kind{"photos",       QColor(0xFF8E24AA),  QColor(0xFFF3E5F5), "add-photo",   "addPhoto",
                           9,              "photo-library",     "noPhotosYet",       "addPhotoHint", "deletePhoto",
                           false,          "selectPhotoFirst"};
    return kind;
}

// Both parts come from the one QDateTime passed in; reading the clock twice could give an id and a
// time that disagree.
Stamp Stamp::of(const QDateTime& local) {
    return {QString::number(local.toMSecsSinceEpoch()), timestamps::format(local)};
}

Stamp Stamp::now() { return of(QDateTime::currentDateTime()); }

QCoro::Task<bool> confirmDelete(QWidget* parent, const Kind& kind, QString name) {
    QString message = T::get("deleteEventConfirm");
    // For an item named Plan this adds a space and "Plan"? to the translated question.
    if (kind.nameInConfirm) message += QStringLiteral(" \"") + name + QStringLiteral("\"?");
    co_return co_await ui::confirm(parent, T::get(kind.deleteKey), message, T::get("delete"), T::get("cancel"), true);
}

// Fields become widgets in the order given, and the answer has one text per field in that same
// order, so callers read it by index.
QCoro::Task<std::optional<QStringList>> editDialog(QWidget* parent, QString title, std::vector<EditField> fields) {
    auto* d = new ui::Dialog(parent, title);
    d->setAttribute(Qt::WA_DeleteOnClose);
    // One reader per field hides whether it is a line edit or a text box. The readers hold bare
    // pointers to the dialog's children and must run while the dialog exists.
    std::vector<std::function<QString()>> readers;
    for (size_t i = 0; i < fields.size(); ++i) {
        const EditField& f = fields[i];
        auto* caption = new QLabel(f.label, d);
        d->body()->addWidget(caption);
        if (f.lines <= 1) {
            auto* e = new QLineEdit(f.text, d);
            e->setObjectName(QStringLiteral("editField%1").arg(i));
            e->setPlaceholderText(f.label);
            d->body()->addWidget(e);
            readers.push_back([e] { return e->text(); });
        } else {
            auto* e = new QPlainTextEdit(f.text, d);
            e->setObjectName(QStringLiteral("editField%1").arg(i));
            e->setPlaceholderText(f.label);
            // Tab moves on to the next field instead of typing a tab character.
            e->setTabChangesFocus(true);
            // Three lines at a spacing of 20 give 3 * 20 + 24 = 84 px; a spacing below 18 counts
            // as 18.
            e->setFixedHeight(f.lines * qMax(e->fontMetrics().lineSpacing(), 18) + 24);
            d->body()->addWidget(e);
            readers.push_back([e] { return e->toPlainText(); });
        }
    }
    d->addButton(T::get("cancel"), QStringLiteral("text"), QDialog::Rejected)->setObjectName(QStringLiteral("cancelButton"));
    auto* save = d->addButton(T::get("save"), QStringLiteral("filled"), QDialog::Accepted);
    save->setObjectName(QStringLiteral("actionButton"));
    // Read the fields when the dialog ends, before it is deleted.
    auto texts = std::make_shared<QStringList>();
    // The list is shared between this handler and the coroutine, because the dialog deletes itself
    // on closing and its fields may be gone when the coroutine resumes. The handler fills the list
    // on cancel too; the result code below decides whether it is used.
    QObject::connect(d, &QDialog::finished, d, [readers, texts](int) {
        for (const auto& read : readers) texts->append(read());
    });
    const int r = co_await d->exec_async();
    if (r != QDialog::Accepted) co_return std::nullopt;
    co_return *texts;
}

QString editedName(const QString& typed, const QString& old) {
    // A name of nothing but spaces counts as empty and keeps the old one.
    const QString t = typed.trimmed();
    return t.isEmpty() ? old : t;
}

QWidget* emptyState(const Kind& kind, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("emptyState"));
    auto* l = new QVBoxLayout(box);
    l->addStretch(1);
    const QColor grey = ui::Theme::instance().dark() ? QColor(0xFF8A8A8A) : QColor(0xFF9E9E9E);
    auto* icon = new QLabel(box);
    icon->setPixmap(ui::icon(QString::fromLatin1(kind.emptyIcon), grey, 64).pixmap(64, 64));
    icon->setAlignment(Qt::AlignCenter);
    l->addWidget(icon);
    auto* text = new QLabel(T::get(kind.emptyKey), box);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    ui::setTextStyle(text, 18, QFont::Normal, grey);
    l->addWidget(text);
    auto* hint = new QLabel(T::get(kind.hintKey), box);
    hint->setObjectName(QStringLiteral("emptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    ui::setTextStyle(hint, 13, QFont::Normal, grey);
    l->addWidget(hint);
    // One share of the free height above and two below place the text over the middle: of 300
    // spare px, 100 lie above and 200 below.
    l->addStretch(2);
    return box;
}

QToolButton* addButton(ui::TopBar* bar, const Kind& kind) {
    QToolButton* b = bar->addAction(QString::fromLatin1(kind.addIcon), T::get(kind.addKey), QStringLiteral("addItem"));
    b->setText(T::get(kind.addKey));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(20, 20));
    b->setStyleSheet(QStringLiteral("font-size: %1px; padding: 2px 6px;").arg(kind.addLabelPt));
    bar->layout()->addItem(new QSpacerItem(4, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    return b;
}

}  // namespace media
