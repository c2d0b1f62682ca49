/*
 * Runs a search for each change of the field and shows its hits on one of three pages: the prompt,
 * the list or the "nothing found" text. Text goes from the field through _search() to
 * search::run(), the results into model_, and rebuild() then picks the page from query_,
 * searching_ and the row count, so these are set before it is called. gen_ numbers the searches,
 * which may overlap, and a search that is no longer the current one drops out after its wait. An
 * activated row goes to _openResult(): a project shows a message, an event opens at once, and
 * other kinds pass through preview() and then _navigateToItem(). Opening reads the event from
 * storage again, because the hit may be older than the stored data.
 */
#include "screens/search/global_search_screen.h"

#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/settings_controllers.h"
#include "services/translations.h"
#include "widgets/dialogs.h"
#include "widgets/navigator.h"
#include "widgets/open_externally.h"
#include "widgets/page_frame.h"
#include "widgets/text_style.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/uniform_list.h"
#include "widgets/user_action.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The values are the page indexes of body_, so they must keep the order of the addWidget() calls
// in the constructor.
enum Page { promptPage, hitsPage, nonePage };

// The item of the hit in the event as stored now: by its id, at the hit's
// place first. -1 when it is gone.
int itemIn(const Json& list, const search::Hit& hit) {
    if (!list.is_array()) return -1;
    auto idAt = [&](int i) { return json::textOr(list[i], "id"); };
    const int n = static_cast<int>(list.size());
    // If the hit was at 2 and an earlier item has since been deleted, place 2 holds another id or
    // lies past the end, and the loop below finds the item at 1.
    if (hit.itemIndex >= 0 && hit.itemIndex < n && idAt(hit.itemIndex) == hit.itemId) return hit.itemIndex;
    // With no id, the hit's own place, tried above, is the one possible match. The loop would take
    // the first item whose id reads as empty, which may be a different one.
    if (hit.itemId.isEmpty()) return -1;
    for (int i = 0; i < n; ++i)
        if (idAt(i) == hit.itemId) return i;
    return -1;
}

// The result refers into e, so e has to outlive it. Kinds without a case of their own, projects
// and events among them, get the quick notes; _navigateToItem() sends those elsewhere before it
// calls this.
const Json& listOf(const Event& e, search::Kind kind) {
    switch (kind) {
    case search::Kind::photo: return e.photos;
    case search::Kind::document: return e.documents;
    case search::Kind::audio: return e.audios;
    case search::Kind::video: return e.videos;
    default: return e.quickNotes;
    }
}

// The coroutine keeps a reference to hit across its wait, so the caller must hold the hit until
// the task is done. Both callers await it with a copy of their own.
QCoro::Task<std::optional<Event>> eventOf(const search::Hit& hit) {
    co_return co_await search::storedEvent(hit.projectId, hit.eventId, hit.eventIndex);
}

void itemGone() { ui::PageFrame::message(T::get("searchItemGone"), ui::MessageKind::warning); }

}  // namespace

// Builds the page from top to bottom: field, progress bar, count line, then body_ with its three
// pages, which takes the remaining height. Colours, icons and texts are left to restyle() and
// retranslate(), so that a change of theme or language runs the same code as the start.
GlobalSearchScreen::GlobalSearchScreen(QWidget* parent) : Screen(parent) {
    ui::PageOptions options;
    options.scroll = false;
    ui::PageFrame frame(this, options);
    bar_ = frame.bar();

    fieldBox_ = new QWidget(this);
    auto* fl = new QVBoxLayout(fieldBox_);
    fl->setContentsMargins(16, 16, 16, 16);
    field_ = new QLineEdit(fieldBox_);
    field_->setObjectName(QStringLiteral("searchField"));
    field_->setMinimumHeight(48);
    magnifier_ = field_->addAction(QIcon(), QLineEdit::LeadingPosition);
    clear_ = field_->addAction(QIcon(), QLineEdit::TrailingPosition);
    clear_->setObjectName(QStringLiteral("clearSearch"));
    clear_->setVisible(false);
    connect(clear_, &QAction::triggered, this, [this] {
        // Without the blocker, clear() would emit textChanged and start a second, identical
        // search. As that handler is skipped, the button is hidden here by hand.
        const QSignalBlocker block(field_);
        field_->clear();
        clear_->setVisible(false);
        async::detach(_search(QString()));
    });
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) {
        clear_->setVisible(!t.isEmpty());
        // Nobody waits for the task, so the next keystroke can start a search while this one runs;
        // _search() sorts out which of them may show its hits.
        async::detach(_search(t));
    });
    fl->addWidget(field_);
    frame.layout()->addWidget(fieldBox_);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("searchProgress"));
    // An equal minimum and maximum make the bar a busy indicator, since there is no known number
    // of steps.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(3);
    // The bar and the count line keep their room when hidden: the list's
    // height never changes with a search, so it is not laid out again.
    auto keepRoom = [](QWidget* w) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    };
    keepRoom(progress_);
    progress_->setVisible(false);
    frame.layout()->addWidget(progress_);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("hitCount"));
    count_->setContentsMargins(16, 2, 16, 6);
    keepRoom(count_);
    count_->setVisible(false);
    frame.layout()->addWidget(count_);

    body_ = new QStackedWidget(this);
    // Makes a page with an icon over a text and stores both labels in the members passed by
    // reference. The stretches of 1 above and 2 below leave a third of the free height above the
    // icon.
    auto centred = [this](QLabel*& icon, QLabel*& text, const char* name) {
        auto* page = new QWidget(body_);
        auto* l = new QVBoxLayout(page);
        l->addStretch(1);
        icon = new QLabel(page);
        icon->setAlignment(Qt::AlignCenter);
        l->addWidget(icon);
        text = new QLabel(page);
        text->setObjectName(QLatin1String(name));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        l->addWidget(text);
        l->addStretch(2);
        return page;
    };
    // The three addWidget() calls on body_ give the pages the indexes 0, 1 and 2 that Page names.
    body_->addWidget(centred(promptIcon_, prompt_, "searchPrompt"));
    list_ = new ui::UniformList(body_, searchui::HitDelegate::kRowHeight);
    list_->setObjectName(QStringLiteral("hitList"));
    model_ = new searchui::HitModel(list_);
    delegate_ = new searchui::HitDelegate(model_, list_);
    list_->setModel(model_);
    list_->setDelegate(delegate_);
    // A click or Enter opens a hit.
    connect(list_, &ui::UniformList::activated, this,
            [this](int row) { ui::runAction(_openResult(model_->hit(row)), "actionFailed"); });
    body_->addWidget(list_);
    body_->addWidget(centred(noneIcon_, none_, "noResults"));
    frame.layout()->addWidget(body_, 1);

    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { restyle(); });
    // These calls need all widgets in place: restyle() uses list_ and delegate_, and retranslate()
    // ends in rebuild(), which reads model_.
    restyle();
    retranslate();
    rebuild();
    // The first keystroke should not wait for every project file.
    async::detach(search::warmUp());
}

// A search may still be waiting when the screen goes, so it is told to stop through gen_. When
// _search() resumes it tests self before it touches gen_, since the members are gone by then.
GlobalSearchScreen::~GlobalSearchScreen() { gen_->stopAll(); }

void GlobalSearchScreen::onShown() { field_->setFocus(); }

void GlobalSearchScreen::restyle() {
    const ui::Colors& c = ui::Theme::instance().colors();
    // The places are numbered by argument, not by where they stand: %5, the font, is in the first
    // rule, ahead of %4, the border on focus. The rules find the field by the object name set in
    // the constructor.
    field_->setStyleSheet(QStringLiteral("QLineEdit#searchField { border: 1px solid %1; border-radius: 12px;"
                                         " padding: 4px 8px; background: %2; color: %3; %5 }"
                                         "QLineEdit#searchField:focus { border: 2px solid %4; }")
                              .arg(ui::rgb(c.fieldBorder), ui::rgb(c.surface), ui::rgb(c.text), ui::rgb(c.fieldFocus),
                                   ui::fontCss(16)));
    progress_->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                            "QProgressBar::chunk { background: %2; }")
                                 .arg(ui::rgb(QColor(ui::kGold).lighter(170)), ui::rgb(QColor(ui::kGold))));
    magnifier_->setIcon(ui::icon(QStringLiteral("search"), c.muted, 20));
    clear_->setIcon(ui::icon(QStringLiteral("close"), c.muted, 20));
    ui::setTextStyle(count_, 13, QFont::Normal, c.muted);
    ui::setTextStyle(prompt_, 16, QFont::Normal, c.muted);
    ui::setTextStyle(none_, 16, QFont::Normal, c.muted);
    // The large icons use the muted colour at 45 percent opacity, which makes them fainter than
    // the text below them.
    QColor light = c.muted;
    light.setAlphaF(0.45);
    promptIcon_->setPixmap(ui::icon(QStringLiteral("search"), light, 80).pixmap(80, 80));
    noneIcon_->setPixmap(ui::icon(QStringLiteral("search-off"), light, 64).pixmap(64, 64));
    list_->setStyleSheet(QStringLiteral("#hitList, #hitList > QWidget { background: transparent; }"));
    delegate_->clearCache();
    // The rows are painted and not widgets with a style of their own, so the viewport has to be
    // asked to draw them in the new colours.
    list_->viewport()->update();
}

void GlobalSearchScreen::retranslate() {
    bar_->setTitle(T::get("globalSearch"));
    field_->setPlaceholderText(T::get("searchHint"));
    prompt_->setText(T::get("searchPrompt"));
    // The count line and the "nothing found" text contain translated words too, and rebuild() is
    // where they are put together.
    rebuild();
}

QString GlobalSearchScreen::shownPage() const {
    switch (body_->currentIndex()) {
    case promptPage: return QStringLiteral("prompt");
    case hitsPage: return QStringLiteral("hits");
    default: return QStringLiteral("none");
    }
}

// isVisible() also depends on the parents, so this is empty while the screen itself is not
// showing, even if a count is set.
QString GlobalSearchScreen::countText() const { return count_->isVisible() ? count_->text() : QString(); }
QString GlobalSearchScreen::noResultsText() const { return none_->text(); }

void GlobalSearchScreen::rebuild() {
    progress_->setVisible(searching_);
    // While a search runs, the model still holds the hits of the one before, and their number
    // would not belong to the new query.
    const bool counted = !query_.isEmpty() && !searching_;
    count_->setVisible(counted);
    if (counted) count_->setText(QString::number(model_->rowCount()) + QLatin1Char(' ') + T::get("results"));
    // The quoted text is query_, which is what search::fold() made of the input and may differ
    // from what was typed.
    none_->setText(T::get("noResults") + QStringLiteral(" \"") + query_ + QLatin1Char('"'));
    if (query_.isEmpty()) body_->setCurrentIndex(promptPage);
    else if (model_->rowCount() > 0 || searching_) body_->setCurrentIndex(hitsPage);
    else body_->setCurrentIndex(nonePage);
}

// The text is taken by value because the coroutine goes on after the signal that started it has
// returned, and a reference could dangle after the wait.
QCoro::Task<void> GlobalSearchScreen::_search(QString text) {
    Alive<GlobalSearchScreen> self = this;
    // Every search makes the earlier ones stale: they stop, and their hits
    // are never shown.
    const quint64 number = gen_->start();
    const QString trimmed = text.trimmed();
    // A field with nothing but spaces counts as empty. The new number has been drawn already, so a
    // search still under way cannot bring its hits back onto the prompt page.
    if (trimmed.isEmpty()) {
        model_->setResults({});
        query_.clear();
        searching_ = false;
        rebuild();
        ++shown_;
        Q_EMIT resultsShown();
        co_return;
    }
    searching_ = true;
    query_ = search::fold(trimmed);
    rebuild();
    search::Results results = co_await search::run(text, gen_, number);
    // Typing "a" and then "ab" may give the numbers 4 and 5. When 4 returns it is no longer
    // current and leaves without touching searching_, which now speaks for 5.
    if (!self || !gen_->current(number)) co_return;
    // Read before the move in the next line, after which results must not be relied on.
    const int unreadable = results.unreadable;
    model_->setResults(std::move(results));
    // Cleared before rebuild(), which would otherwise keep the progress bar and hide the count.
    searching_ = false;
    list_->scrollToTop();
    rebuild();
    ++shown_;
    // The warning comes once in the life of the screen; without the flag it could return with each
    // letter typed.
    if (unreadable > 0 && !warnedUnreadable_) {
        warnedUnreadable_ = true;
        ui::PageFrame::message(T::get("searchUnreadable").replace(QStringLiteral("{n}"), QString::number(unreadable)),
                               ui::MessageKind::warning);
    }
    Q_EMIT resultsShown();
}

// The hit is a copy, since a later search can replace the model's results while the preview is
// open.
QCoro::Task<void> GlobalSearchScreen::_openResult(search::Hit hit) {
    if (hit.kind == search::Kind::project) {
        ui::PageFrame::message(hit.title);
        co_return;
    }
    if (!hit.hasEvent()) co_return;
    if (hit.kind == search::Kind::event) {
        co_await openEvent(hit);
        co_return;
    }
    Alive<GlobalSearchScreen> self = this;
    const bool open = co_await preview(hit);
    // The screen may have been closed while the preview was waiting, so self is tested before
    // another member is called.
    if (!self || !open) co_return;
    co_await _navigateToItem(hit);
}

// Shows the hit in a dialog and gives true if the user chose to open it. hit is a reference held
// across the wait; it stays valid because _openResult() awaits this with its own copy.
QCoro::Task<bool> GlobalSearchScreen::preview(const search::Hit& hit) {
    const QColor color = searchui::color(hit.kind);
    auto* d = new ui::Dialog(this);
    d->setObjectName(QStringLiteral("hitPreview"));
    // The dialog deletes itself on closing, so after exec_async() just the result code is used and
    // d is left alone.
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(d);
    icon->setPixmap(searchui::icon(searchui::iconName(hit.kind), color, 20).pixmap(20, 20));
    head->addWidget(icon);
    auto* chip = new QLabel(searchui::chipText(hit.kind), d);
    chip->setObjectName(QStringLiteral("previewKind"));
    ui::setTextStyle(chip, 15, QFont::Medium, color);
    head->addWidget(chip);
    head->addStretch(1);
    d->body()->addLayout(head);
    const ui::Colors& c = ui::Theme::instance().colors();
    auto* content = new QVBoxLayout;
    // With no spacing from the layout, the gaps are those added by hand: 6 under the title and 10
    // above the event's line, which makes 16 when there is no description.
    content->setSpacing(0);
    auto* title = new QLabel(searchui::shownTitle(hit), d);
    title->setObjectName(QStringLiteral("previewTitle"));
    title->setWordWrap(true);
    ui::setTextStyle(title, 15, QFont::Bold, c.text);
    content->addWidget(title);
    content->addSpacing(6);
    if (!hit.description.isEmpty()) {
        auto* desc = new QLabel(hit.description, d);
        desc->setWordWrap(true);
        ui::setTextStyle(desc, 13, QFont::Normal, c.muted);
        content->addWidget(desc);
    }
    content->addSpacing(10);
    auto row = [&](const QString& iconName, const QString& text) {
        auto* l = new QHBoxLayout;
        l->setSpacing(6);
        auto* i = new QLabel(d);
        i->setPixmap(searchui::icon(iconName, c.muted, 16).pixmap(16, 16));
        l->addWidget(i);
        auto* t = new QLabel(text, d);
        ui::setTextStyle(t, 14, QFont::Normal, c.muted);
        l->addWidget(t, 1);
        content->addLayout(l);
    };
    row(QStringLiteral("calendar"), hit.eventTitle);
    content->addSpacing(4);
    row(QStringLiteral("folder"), hit.projectName);
    d->body()->addLayout(content);
    d->addButton(T::get("cancel"), QStringLiteral("text"), QDialog::Rejected)->setObjectName(QStringLiteral("cancelButton"));
    auto* open = d->addButton(T::get("open"), QStringLiteral("filled"), QDialog::Accepted);
    open->setObjectName(QStringLiteral("openButton"));
    open->setDefault(true);
    const int r = co_await d->exec_async();
    // A dialog closed in some way other than the open button counts as cancelled.
    co_return r == QDialog::Accepted;
}

QCoro::Task<void> GlobalSearchScreen::openEvent(search::Hit hit) {
    Alive<GlobalSearchScreen> self = this;
    const std::optional<Event> event = co_await eventOf(hit);
    if (!self) co_return;
    // The event may have been deleted since the search, in which case the user gets a message and
    // the hits stay.
    if (!event) {
        itemGone();
        co_return;
    }
    // Not awaited: the hits stay as they are when it closes.
    if (Screen* s = makeEventDetailScreen(hit.projectId, *event, 0)) navigator()->pushNoWait(s);
}

QCoro::Task<void> GlobalSearchScreen::_navigateToItem(search::Hit hit) {
    Alive<GlobalSearchScreen> self = this;
    switch (hit.kind) {
    case search::Kind::photo:
    case search::Kind::video:
    case search::Kind::audio:
    case search::Kind::document: break;
    // Kinds without a file or a photo of their own, such as notes, lead to the page of their
    // event.
    default: co_await openEvent(hit); co_return;
    }
    const std::optional<Event> event = co_await eventOf(hit);
    if (!self) co_return;
    // The index in the hit may be out of date, so the item is looked up in the event just read. A
    // missing event and a missing item both end as -1 and give the same message.
    const int index = event ? itemIn(listOf(*event, hit.kind), hit) : -1;
    if (index < 0) {
        itemGone();
        co_return;
    }
    if (hit.kind == search::Kind::photo) {
        // The build may come without the photo viewer, and then the tap has no effect.
        if (!screenAvailable(ScreenWay::photoDetail)) co_return;
        if (Screen* s = makePhotoDetailScreen(hit.projectId, *event, index)) navigator()->pushNoWait(s);
        co_return;
    }
    // item refers into event, a local of this coroutine, and so remains valid while the file is
    // being opened.
    const Json& item = listOf(*event, hit.kind)[index];
    const QString path = json::textOr(item, "path");
    if (path.isEmpty()) co_return;
    co_await ui::openExternally(this, path, json::textOr(item, "name"));
}

Screen* makeGlobalSearchScreen() { return new GlobalSearchScreen; }
