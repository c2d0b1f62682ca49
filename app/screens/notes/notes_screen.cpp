/*
 * Edits the notes of an event: one main note in an editor and a list of quick notes shown one at a
 * time, with a switcher to the project's other events. The constructor creates the widgets once,
 * build() fills in texts and colours, and two loads then run side by side, one for the shown
 * event's notes and one for the event list. Writes go through _storeOrTell, and the lists held
 * here change only after a write succeeded. Each coroutine checks after a wait that the screen
 * still exists and, where it matters, that the same event is still shown.
 */
#include "screens/notes/notes_screen.h"

#include "models/timestamps.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/reminder_texts.h"
#include "services/event_changes.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/dialogs.h"
#include "widgets/focus_ring.h"
#include "widgets/messages.h"
#include "widgets/spinner.h"
#include "widgets/text_style.h"
#include "widgets/user_action.h"
#include "widgets/theme.h"
#include "widgets/page_frame.h"
#include "widgets/swipe_tracker.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A text dialog: the field is focused at once; std::nullopt when cancelled.
// The texts are used before the first suspension only.
QCoro::Task<std::optional<QString>> askText(QWidget* parent, const QString& title, const QString& initial,
                                            const QString& hint, const QString& okText) {
    // The dialog is a child of parent and may be destroyed with it during a wait, so the guarded
    // pointer is tested after each one.
    QPointer<ui::Dialog> d = new ui::Dialog(parent, title);
    auto* field = new QPlainTextEdit(d);
    field->setObjectName(QStringLiteral("noteField"));
    field->setPlainText(initial);
    field->setPlaceholderText(hint);
    field->setTabChangesFocus(true);
    // Room for four lines of text plus 24 pixels for the frame and margins: a line spacing of 17
    // gives 92.
    field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * 4 + 24);
    field->moveCursor(QTextCursor::End);
    d->body()->addWidget(field);
    d->addButton(T::get("cancel"), QStringLiteral("text"), QDialog::Rejected)->setObjectName(QStringLiteral("cancelButton"));
    d->addButton(okText, QStringLiteral("filled"), QDialog::Accepted)->setObjectName(QStringLiteral("actionButton"));
    field->setFocus();
    QPointer<QWidget> owner = parent;
    // Goes round again only when the user chose to keep editing: the same dialog is then run once
    // more with the typed text still in it.
    for (;;) {
        const int r = co_await d->exec_async();
        if (!d) co_return std::nullopt;
        if (r == QDialog::Accepted) break;
        // Esc or cancel with something typed: asked first, keep editing by default.
        if (field->toPlainText() == initial || !owner) {
            d->deleteLater();
            co_return std::nullopt;
        }
        const bool discard = co_await ui::confirm(owner, T::get("discardChangesTitle"), T::get("discardChangesMsg"),
                                                  T::get("discard"), T::get("keepEditing"), true);
        if (!d) co_return std::nullopt;
        if (discard) {
            d->deleteLater();
            co_return std::nullopt;
        }
    }
    // Read before the dialog is given up for deletion. The text may be empty or blank; the callers
    // trim it and drop such an answer.
    const QString text = field->toPlainText();
    d->deleteLater();
    co_return text;
}

QToolButton* arrow(const QString& name, QWidget* parent, const QString& objectName) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(36, 36);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; }"
                                    "QToolButton:hover { background: rgba(201,168,76,40); }"));
    // The icon's name is kept on the button so that paintArrow can draw it again in another colour
    // after a theme change or when the button is enabled or disabled.
    b->setProperty("iconName", name);
    return b;
}

// The colour depends on isEnabled(), so setEnabled must come first. With the first of three events
// shown, the left arrow takes the pale border colour and the right one the normal icon colour.
void paintArrow(QToolButton* b) {
    const ui::Colors& c = ui::Theme::instance().colors();
    b->setIcon(ui::icon(b->property("iconName").toString(), b->isEnabled() ? c.secondary : c.cardBorder, 22));
}

}  // namespace

// event_ keeps the event the screen was opened with, which _loadAllEvents looks up in the list;
// currentEvent_ changes with the switcher.
NotesScreen::NotesScreen(QString projectId, Event event, QWidget* parent)
    : Screen(parent), projectId_(std::move(projectId)), event_(event), currentEvent_(std::move(event)) {
    ui::PageFrame frame(this);
    bar_ = frame.bar();
    title_ = new ui::TwoLineTitle(T::get("notes"), currentEvent_.title, QString(), bar_);
    bar_->setTitleWidget(title_);
    addAction_ = bar_->addAction(QStringLiteral("add"), T::get("addNote"), QStringLiteral("addNoteAction"));
    addAction_->setText(T::get("addNote"));
    addAction_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addAction_->setIconSize(QSize(18, 18));
    addAction_->setStyleSheet(QStringLiteral("font-size: 10px; padding: 2px 8px;"));
    connect(addAction_, &QToolButton::clicked, this, [this] { ui::runAction(_addQuickNote(), "saveFailed"); });

    QWidget* inner = frame.column();
    QVBoxLayout* column = frame.columnLayout();

    switcher_ = new QFrame(inner);
    switcher_->setObjectName(QStringLiteral("eventSwitcher"));
    switcher_->setProperty("card", true);
    auto* sl = new QHBoxLayout(switcher_);
    sl->setContentsMargins(6, 4, 6, 4);
    prevEvent_ = arrow(QStringLiteral("chevron-left"), switcher_, QStringLiteral("previousEvent"));
    nextEvent_ = arrow(QStringLiteral("chevron-right"), switcher_, QStringLiteral("nextEvent"));
    switcherTitle_ = new ui::ElidedLabel(switcher_);
    switcherTitle_->setObjectName(QStringLiteral("switcherTitle"));
    switcherTitle_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sl->addWidget(prevEvent_);
    sl->addStretch(1);
    sl->addWidget(switcherTitle_);
    sl->addStretch(1);
    sl->addWidget(nextEvent_);
    // The target is worked out from eventIndex_ at the time of the click, so the handler stays
    // right after each switch. A target outside the list is ignored by _navigateToEvent.
    connect(prevEvent_, &QToolButton::clicked, this, [this] { ui::runAction(_navigateToEvent(eventIndex_ - 1)); });
    connect(nextEvent_, &QToolButton::clicked, this, [this] { ui::runAction(_navigateToEvent(eventIndex_ + 1)); });
    column->addWidget(switcher_);
    column->addSpacing(4);

    auto* mainRow = new QHBoxLayout;
    mainRow->setSpacing(8);
    mainIcon_ = new QLabel(inner);
    mainRow->addWidget(mainIcon_);
    mainHeading_ = new QLabel(inner);
    mainHeading_->setObjectName(QStringLiteral("mainHeading"));
    mainRow->addWidget(mainHeading_, 1);
    column->addLayout(mainRow);
    editor_ = new QPlainTextEdit(inner);
    editor_->setObjectName(QStringLiteral("mainNoteEditor"));
    editor_->setTabChangesFocus(true);
    // Deleting is offered only while the editor holds text, so each change of the text has to
    // refresh the buttons.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { updateButtons(); });
    column->addWidget(editor_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    save_ = new QPushButton(inner);
    save_->setObjectName(QStringLiteral("saveMainNote"));
    save_->setProperty("variant", "filled");
    save_->setCursor(Qt::PointingHandCursor);
    save_->setMinimumHeight(42);
    // A layout inside the button places the spinner at its left edge, over the button's own face;
    // updateButtons takes the icon away while it shows.
    auto* spinLayout = new QHBoxLayout(save_);
    spinLayout->setContentsMargins(14, 0, 0, 0);
    saveSpinner_ = new ui::Spinner(save_, 16);
    saveSpinner_->hide();
    spinLayout->addWidget(saveSpinner_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    spinLayout->addStretch(1);
    connect(save_, &QPushButton::clicked, this, [this] { ui::runAction(_saveMainNote(), "saveFailed"); });
    delete_ = new QPushButton(inner);
    delete_->setObjectName(QStringLiteral("deleteMainNote"));
    delete_->setProperty("variant", "outlined");
    delete_->setCursor(Qt::PointingHandCursor);
    delete_->setMinimumHeight(42);
    connect(delete_, &QPushButton::clicked, this, [this] { ui::runAction(_clearMainNote(), "saveFailed"); });
    buttons->addWidget(save_, 1);
    buttons->addWidget(delete_);
    column->addLayout(buttons);

    auto* divider = new QFrame(inner);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    column->addSpacing(8);
    column->addWidget(divider);
    column->addSpacing(4);
    auto* quickRow = new QHBoxLayout;
    quickRow->setSpacing(8);
    quickIcon_ = new QLabel(inner);
    quickRow->addWidget(quickIcon_);
    quickHeading_ = new QLabel(inner);
    quickHeading_->setObjectName(QStringLiteral("quickHeading"));
    quickRow->addWidget(quickHeading_, 1);
    addButton_ = new QPushButton(inner);
    addButton_->setObjectName(QStringLiteral("addQuickNote"));
    addButton_->setProperty("variant", "text");
    addButton_->setCursor(Qt::PointingHandCursor);
    connect(addButton_, &QPushButton::clicked, this, [this] { ui::runAction(_addQuickNote(), "saveFailed"); });
    quickRow->addWidget(addButton_);
    column->addLayout(quickRow);
    quickArea_ = new QWidget(inner);
    quickLayout_ = new QVBoxLayout(quickArea_);
    quickLayout_->setContentsMargins(0, 0, 0, 0);
    quickLayout_->setSpacing(8);
    column->addWidget(quickArea_);
    column->addStretch(1);

    // Colours are written into style sheets and icons, which do not follow the theme by
    // themselves, so a change needs a full build().
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { build(); });
    // Must come after all widgets exist, as build() touches nearly all of them. It runs before the
    // loads so the screen has its texts at once, with saving and deleting still disabled because
    // loaded_ is false.
    build();
    async::detach(_loadFromStorage());
    async::detach(_loadAllEvents());
}

void NotesScreen::retranslate() { build(); }

// Puts texts, colours and icons on the existing widgets and can be run at any time. The editor's
// text is left alone, so a change of theme or language does not lose what is being typed; only the
// quick note area is thrown away and made again.
void NotesScreen::build() {
    const ui::Theme& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    title_->setSection(T::get("notes"));
    title_->setTitle(currentEvent_.title);
    addAction_->setText(T::get("addNote"));
    addAction_->setToolTip(T::get("addNote"));

    switcher_->setVisible(events_.size() > 1);
    switcherTitle_->setText(currentEvent_.title);
    switcherTitle_->setTextFont(theme.font(15, QFont::DemiBold));
    switcherTitle_->setColor(c.text);

    mainHeading_->setText(T::get("mainNote"));
    quickHeading_->setText(T::get("quickNotes"));
    for (QLabel* l : {mainHeading_, quickHeading_}) ui::setTextStyle(l, 16, QFont::Bold);
    mainIcon_->setPixmap(ui::icon(QStringLiteral("note"), c.secondary, 20).pixmap(20, 20));
    quickIcon_->setPixmap(ui::icon(QStringLiteral("pin"), c.secondary, 20).pixmap(20, 20));
    editor_->setPlaceholderText(T::get("writeMainNote"));
    editor_->setFixedHeight(QFontMetrics(editor_->font()).lineSpacing() * 8 + 24);
    editor_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 10px;"
                                          " padding: 10px; }"
                                          "QPlainTextEdit:focus { border: 2px solid %3; }")
                               .arg(ui::rgb(theme.dark() ? QColor(0xFF2A2A2A) : QColor(0xFFF5F3EE)), ui::rgb(c.fieldBorder),
                                    ui::rgb(c.fieldFocus)));
    save_->setText(T::get("saveMainNote"));
    delete_->setText(T::get("delete"));
    delete_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 10px;"
                                          " padding: 10px 18px; background: transparent; }"
                                          "QPushButton:disabled { color: %2; border-color: %2; }")
                               .arg(ui::rgb(c.error), ui::rgb(c.cardBorder)));
    delete_->setIcon(ui::icon(QStringLiteral("delete"), c.error, 18));
    addButton_->setText(T::get("add"));
    addButton_->setIcon(ui::icon(QStringLiteral("add"), c.primary, 16));
    // The divider has no member and is found by its object name, which must stay the same as in
    // the constructor because the result is used directly.
    findChild<QFrame*>(QStringLiteral("divider"))->setStyleSheet(QStringLiteral("background: %1;").arg(ui::rgb(c.cardBorder)));
    updateButtons();
    buildQuickNotes();
}

void NotesScreen::updateButtons() {
    const ui::Colors& c = ui::Theme::instance().colors();
    // While saving, the focus stays in the note being saved.
    ui::setEnabledKeepingFocus(save_, loaded_ && !saving_, editor_);
    // Looks at isEnabled(), so it has to follow the line that sets it. While saving, the spinner
    // takes the place of the icon.
    save_->setIcon(saving_ ? QIcon() : ui::icon(QStringLiteral("save"), save_->isEnabled() ? c.onPrimary : c.muted, 18));
    saveSpinner_->setVisible(saving_);
    // Goes by the text in the editor, not by the stored note: once the field is emptied by hand
    // the button turns off.
    delete_->setEnabled(loaded_ && !editor_->toPlainText().isEmpty());
    const bool several = events_.size() > 1;
    switcher_->setVisible(several);
    prevEvent_->setEnabled(eventIndex_ > 0);
    // Adding to the index instead of subtracting from the size also works for an empty list: 0 + 1
    // < 0 is false.
    nextEvent_->setEnabled(eventIndex_ + 1 < static_cast<int>(events_.size()));
    paintArrow(prevEvent_);
    paintArrow(nextEvent_);
}

// An empty or unreadable time gives an empty string, so the card shows a blank date instead of
// failing.
QString NotesScreen::_formatDate(const QString& text) {
    if (text.isEmpty()) return {};
    const auto t = timestamps::parse(text);
    return t ? reminders::format(t->local) : QString();
}

// Throws away the pager and card and builds them for the note at quickNoteIndex_. Call it after
// each change of quickNotes_ or of the index, since the widgets hold copies of the note's text and
// position.
void NotesScreen::buildQuickNotes() {
    const ui::Theme& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    while (QLayoutItem* item = quickLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the tree at once; deleted later, as a click on it may be running.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // Taking an item out of a layout passes it to the caller, and deleting it does not delete
        // its widget, so the two are released separately.
        delete item;
    }
    // The old card is about to be deleted, and with no notes there is no new one, so the pointer
    // must not keep the old address.
    card_ = nullptr;
    if (quickNotes_.empty()) {
        auto* box = new QLabel(T::get("noQuickNotesYet"), quickArea_);
        box->setObjectName(QStringLiteral("noQuickNotes"));
        box->setAlignment(Qt::AlignCenter);
        box->setMinimumHeight(64);
        box->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; color: %2; }")
                               .arg(ui::rgb(theme.dark() ? QColor(0xFF262626) : QColor(0xFFF2F0EA)), ui::rgb(c.muted)));
        quickLayout_->addWidget(box);
        return;
    }
    // Brings an index left over from a longer list back into range: 2 with two notes left becomes
    // 1. It stands after the check for an empty list, where the upper bound would be -1 and below
    // the lower one.
    quickNoteIndex_ = qBound(0, quickNoteIndex_, static_cast<int>(quickNotes_.size()) - 1);
    const int count = static_cast<int>(quickNotes_.size());
    if (count > 1) {
        auto* pager = new QWidget(quickArea_);
        pager->setObjectName(QStringLiteral("notePager"));
        auto* pl = new QHBoxLayout(pager);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* prev = arrow(QStringLiteral("chevron-left"), pager, QStringLiteral("previousNote"));
        auto* next = arrow(QStringLiteral("chevron-right"), pager, QStringLiteral("nextNote"));
        prev->setEnabled(quickNoteIndex_ > 0);
        next->setEnabled(quickNoteIndex_ < count - 1);
        paintArrow(prev);
        paintArrow(next);
        // People count from 1, so index 0 of three notes reads as 1 of 3.
        auto* text = new QLabel(T::get("note") + QLatin1Char(' ') + QString::number(quickNoteIndex_ + 1) +
                                    QLatin1Char(' ') + T::get("of") + QLatin1Char(' ') + QString::number(count),
                                pager);
        text->setObjectName(QStringLiteral("pagerText"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(ui::rgb(c.muted)));
        connect(prev, &QToolButton::clicked, this, [this] { showQuickNote(quickNoteIndex_ - 1); });
        connect(next, &QToolButton::clicked, this, [this] { showQuickNote(quickNoteIndex_ + 1); });
        pl->addStretch(1);
        pl->addWidget(prev);
        pl->addWidget(text);
        pl->addWidget(next);
        pl->addStretch(1);
        quickLayout_->addWidget(pager);
    }
    // A copy, because the edit and delete handlers below capture it and may run after quickNotes_
    // has been replaced.
    const Note note = quickNotes_[static_cast<size_t>(quickNoteIndex_)];
    auto* card = new QFrame(quickArea_);
    card->setObjectName(QStringLiteral("quickNoteCard"));
    card->setProperty("card", true);
    card->setProperty("noteId", note.id);
    auto* cl = new QVBoxLayout(card);
    cl->setContentsMargins(16, 10, 8, 16);
    cl->setSpacing(8);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(card);
    icon->setStyleSheet(QStringLiteral("border: none;"));
    icon->setPixmap(ui::icon(QStringLiteral("note"), c.secondary, 18).pixmap(18, 18));
    top->addWidget(icon);
    auto* date = new QLabel(_formatDate(note.createdAt), card);
    date->setObjectName(QStringLiteral("noteDate"));
    date->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; border: none;").arg(ui::rgb(c.muted)));
    top->addWidget(date, 1);
    auto* edit = arrow(QStringLiteral("edit"), card, QStringLiteral("editNote"));
    edit->setIcon(ui::icon(QStringLiteral("edit"), c.secondary, 20));
    edit->setToolTip(T::get("editNote"));
    auto* del = arrow(QStringLiteral("delete"), card, QStringLiteral("deleteNote"));
    del->setIcon(ui::icon(QStringLiteral("delete"), c.error, 20));
    del->setToolTip(T::get("deleteNote"));
    connect(edit, &QToolButton::clicked, this, [this, note] { ui::runAction(_editQuickNote(note), "saveFailed"); });
    connect(del, &QToolButton::clicked, this, [this, note] { ui::runAction(_deleteQuickNote(note), "deleteFailed"); });
    top->addWidget(edit);
    top->addWidget(del);
    cl->addLayout(top);
    auto* text = new QLabel(note.text, card);
    text->setObjectName(QStringLiteral("noteText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::setTextStyle(text, 15, QFont::Normal, {}, QStringLiteral("border: none;"));
    cl->addWidget(text);
    // Made a child of the card, so it goes away with the card at the next rebuild.
    auto* swipes = new ui::SwipeTracker(card);
    connect(swipes, &ui::SwipeTracker::swiped, this, [this](std::optional<double> v) { _onSwipeEnd(v); });
    quickLayout_->addWidget(card);
    card_ = card;
}

// An index outside the list, or the one already shown, changes nothing and emits no signal. The
// arrows and swipes rely on this at both ends: from the last of three notes, index 3 is simply
// ignored.
void NotesScreen::showQuickNote(int index) {
    if (index < 0 || index >= static_cast<int>(quickNotes_.size()) || index == quickNoteIndex_) return;
    quickNoteIndex_ = index;
    buildQuickNotes();
    Q_EMIT changed();
}

void NotesScreen::_onSwipeEnd(std::optional<double> v) {
    showQuickNote(ui::swipeTarget(v, quickNoteIndex_, static_cast<int>(quickNotes_.size())));
}

// ---------------------------------------------------------------- loading

QCoro::Task<void> NotesScreen::_loadAllEvents() {
    Alive<NotesScreen> self = this;
    std::optional<Project> project;
    try {
        project = co_await StorageService::loadProject(projectId_);
    } catch (const std::exception& e) {
        qWarning() << "reading the project failed:" << e.what();
    }
    if (!self || !project || !project->is_object()) co_return;
    std::vector<Event> events;
    auto list = project->find("events");
    if (list != project->end() && list->is_array()) {
        for (const Json& e : *list) {
            try {
                events.push_back(Event::fromJson(e));
            } catch (const std::exception& err) {
                // One unreadable event does not hide the others.
                qWarning() << "skipping an unreadable event:" << err.what();
            }
        }
    }
    // Counts positions in the list of readable events, not in the stored one: if the first stored
    // event was skipped, the second has index 0. Without a match the index stays 0.
    int index = 0;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].id == event_.id) {
            index = static_cast<int>(i);
            break;
        }
    events_ = std::move(events);
    eventIndex_ = index;
    listed_ = true;
    build();
    Q_EMIT eventsLoaded();
}

// Reads the shown event's notes from storage into the editor and the quick note list. When the
// event is not found, loaded_ stays as it was, false after opening or switching, so saving remains
// disabled and an empty editor can't replace a note that was never read.
QCoro::Task<void> NotesScreen::_loadFromStorage() {
    Alive<NotesScreen> self = this;
    const QString id = currentEvent_.id;
    std::optional<Project> project;
    try {
        project = co_await StorageService::loadProject(projectId_);
    } catch (const std::exception& e) {
        qWarning() << "reading the project failed:" << e.what();
    }
    // Another event may have been chosen meanwhile: its own load fills the screen.
    if (!self || currentEvent_.id != id) co_return;
    const Json* found = nullptr;
    if (project && project->is_object()) {
        auto list = project->find("events");
        if (list != project->end() && list->is_array())
            for (const Json& e : *list)
                if (e.is_object() && json::textOr(e, "id") == id) {
                    found = &e;
                    break;
                }
    }
    if (found) {
        std::vector<Note> notes;
        auto quick = found->find("quickNotes");
        if (quick != found->end() && quick->is_array())
            for (const Json& n : *quick) {
                try {
                    notes.push_back(Note::fromJson(n));
                } catch (const std::exception& err) {
                    qWarning() << "skipping an unreadable quick note:" << err.what();
                }
            }
        editor_->setPlainText(json::textOr(*found, "mainNote"));
        // Taken back from the editor, not from the stored text, because the editor may change line
        // ends. A note stored with carriage returns would otherwise count as edited right after
        // loading.
        savedMainNote_ = editor_->toPlainText();
        quickNotes_ = std::move(notes);
        quickNoteIndex_ = 0;
        // Set before build(), whose call to updateButtons enables saving and deleting by this
        // flag.
        loaded_ = true;
        build();
    }
    Q_EMIT notesLoaded();
}

QCoro::Task<void> NotesScreen::_navigateToEvent(int index) {
    if (index < 0 || index >= static_cast<int>(events_.size())) co_return;
    // The editor is emptied for the other event: typed text is not lost unasked.
    Alive<NotesScreen> self = this;
    const bool go = co_await mayDiscardChanges();
    // The list may have been replaced while the question was open, so the index is checked a
    // second time before it is used.
    if (!self || !go || index >= static_cast<int>(events_.size())) co_return;
    eventIndex_ = index;
    currentEvent_ = events_[static_cast<size_t>(index)];
    // Cleared before the editor is emptied: hasUnsavedChanges then answers false, and saving is
    // refused until the other event's note has been read. With the flag still set, the empty
    // editor would pass for an edit of the old note.
    loaded_ = false;
    editor_->clear();
    quickNotes_.clear();
    quickNoteIndex_ = 0;
    // Shows the new title and an empty note area at once, without waiting for storage;
    // _loadFromStorage builds again when the notes are there.
    build();
    Q_EMIT changed();
    co_await _loadFromStorage();
}

// ---------------------------------------------------------------- writes

// Each write re-reads the stored event inside the write queue and changes
// only its own note; a failure is logged and shown, and answers false.
QCoro::Task<bool> NotesScreen::_storeOrTell(QCoro::Task<bool> write) {
    try {
        co_return co_await std::move(write);
    } catch (...) {
        ui::showFailure(std::current_exception(), "saveFailed");
    }
    co_return false;
}

QCoro::Task<void> NotesScreen::_saveMainNote() {
    Alive<NotesScreen> self = this;
    // Until the event's notes are read, the editor is not its main note.
    if (!loaded_ || saving_) co_return;
    // Taken now: the event shown may change while this runs.
    const QString text = editor_->toPlainText().trimmed();
    const int index = eventIndex_;
    const QString id = currentEvent_.id;
    // Set before the first wait, so a second click during the write returns at the check above.
    saving_ = true;
    updateButtons();
    const bool saved = co_await _storeOrTell(eventchanges::setMainNote(projectId_, id, text));
    if (!self) co_return;
    // The position was noted before the write, and the list may have been loaded since. Both the
    // range and the id must still fit, or the text would land on another event.
    if (saved && index >= 0 && index < static_cast<int>(events_.size()) && events_[static_cast<size_t>(index)].id == id)
        events_[static_cast<size_t>(index)].mainNote = text;
    // After a switch during the write, the other event must keep its own note; only the entry in
    // events_ is updated then.
    if (saved && currentEvent_.id == id) {
        currentEvent_.mainNote = text;
        savedMainNote_ = editor_->toPlainText();
    }
    // Reset after a failure as well, so the user can try again with the text still in the editor.
    saving_ = false;
    updateButtons();
    if (saved) ui::showMessage(T::get("mainNoteSaved"), ui::MessageKind::success);
    Q_EMIT changed();
}

QCoro::Task<void> NotesScreen::_clearMainNote() {
    Alive<NotesScreen> self = this;
    if (!loaded_) co_return;
    const bool ok = co_await ui::confirm(this, T::get("deleteNote"), T::get("deleteEventConfirm"), T::get("delete"),
                                         T::get("cancel"), true);
    // Switching events sets loaded_ to false, so it is tested again after the question.
    if (!ok || !self || !loaded_) co_return;
    editor_->clear();
    co_await _saveMainNote();
}

QCoro::Task<void> NotesScreen::_addQuickNote() {
    Alive<NotesScreen> self = this;
    const auto answer = co_await askText(this, T::get("addQuickNote"), QString(), T::get("writeNote"), T::get("add"));
    // Cancelled and blank answers end here alike: an answer of three spaces stores nothing.
    if (!self || !answer || answer->trimmed().isEmpty()) co_return;
    const QString id = currentEvent_.id;
    // Built once and used for both the stored and the shown list, so the id matches when this note
    // is edited or deleted later.
    const Note note{ids::millis(), answer->trimmed(), timestamps::nowText()};
    const bool saved = co_await _storeOrTell(eventchanges::addQuickNote(projectId_, id, note));
    // If another event came up during the write, the note is stored with its own event but must
    // not be added to the list now on screen.
    if (!saved || !self || currentEvent_.id != id) co_return;
    quickNotes_.push_back(note);
    // Moves to the new note at the end: with three notes after the push, the index is 2.
    quickNoteIndex_ = static_cast<int>(quickNotes_.size()) - 1;
    buildQuickNotes();
    Q_EMIT changed();
}

// The note is a copy held by the coroutine, because the button whose handler started it may be
// deleted by a rebuild while the dialog is open.
QCoro::Task<void> NotesScreen::_editQuickNote(Note note) {
    Alive<NotesScreen> self = this;
    const auto answer = co_await askText(this, T::get("editNote"), note.text, QString(), T::get("save"));
    // Emptying the text does not delete the note; it stays as it was.
    if (!self || !answer || answer->trimmed().isEmpty()) co_return;
    const QString id = currentEvent_.id;
    const QString text = answer->trimmed();
    const bool saved = co_await _storeOrTell(eventchanges::editQuickNote(projectId_, id, note.id, text));
    if (!saved || !self || currentEvent_.id != id) co_return;
    // Found by id, not by the index shown when the dialog opened, since the list may have changed
    // during the waits.
    for (Note& n : quickNotes_)
        if (n.id == note.id) n.text = text;
    buildQuickNotes();
    Q_EMIT changed();
}

QCoro::Task<void> NotesScreen::_deleteQuickNote(Note note) {
    Alive<NotesScreen> self = this;
    const bool ok = co_await ui::confirm(this, T::get("deleteNote"), T::get("deleteEventConfirm"), T::get("delete"),
                                         T::get("cancel"), true);
    if (!ok || !self) co_return;
    const QString id = currentEvent_.id;
    const bool saved = co_await _storeOrTell(eventchanges::deleteQuickNote(projectId_, id, note.id));
    if (!saved || !self || currentEvent_.id != id) co_return;
    std::erase_if(quickNotes_, [&](const Note& n) { return n.id == note.id; });
    // Steps back when the last note was removed: of three notes with index 2 shown, two are left
    // and the index becomes 1. Removing one in the middle keeps the index, which then shows the
    // note that followed. For an empty list it stays 0.
    if (quickNoteIndex_ >= static_cast<int>(quickNotes_.size()) && quickNoteIndex_ > 0) --quickNoteIndex_;
    buildQuickNotes();
    Q_EMIT changed();
}

// Compares texts instead of keeping a flag, so typing something and taking it back counts as no
// change. Until the note is loaded the editor's content means nothing, and the answer is false.
bool NotesScreen::hasUnsavedChanges() const { return loaded_ && !saving_ && editor_->toPlainText() != savedMainNote_; }

Screen* makeNotesScreen(const QString& projectId, const Event& event) { return new NotesScreen(projectId, event); }
