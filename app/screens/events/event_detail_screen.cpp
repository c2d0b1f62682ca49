/*
 * Shows one event of a project on three tabs: its media and notes as cards, its dates and texts,
 * and its reminders. The pages are drawn from currentEvent_, which starts as the event handed in
 * and is replaced by the stored one whenever _reloadEvent() finds and reads it; rebuild() then
 * makes all three pages anew. Opening a card, setting or removing a reminder, editing and deleting
 * are coroutines that wait for other screens, dialogs or storage. The screen may be destroyed
 * during such a wait, so each of them holds an Alive guard and tests it before touching members
 * again. A timer also rebuilds the reminder page while it is the visible one.
 */
#include "screens/events/event_detail_screen.h"

#include "models/items.h"
#include "models/timestamps.h"
#include "screens/events/reminder_pieces.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/reminder_service.h"
#include "services/reminder_texts.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/picture_cache.h"
#include "widgets/tabs.h"
#include "services/event_changes.h"
#include "widgets/spinner.h"
#include "widgets/text_style.h"
#include "widgets/user_action.h"
#include "widgets/theme.h"
#include "widgets/page_frame.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// The fixed texts of one card. key is both the translation key of the card's name and the end of
// its object name, so "photos" gives "card_photos".
struct CardKind {
    const char* key;
    const char* icon;
    const char* list;      // the event's list of items
    // cardPreview() returns before reading this for photos and notes and uses a translated word
    // for conversations, so those rows leave it empty.
    const char* unnamed;   // shown for an item without a name
    const char* emptyKey;  // the preview of an empty list
};

// The array is indexed by card number, so its rows must follow the order of the card constants in
// EventDetailScreen. A row too few would still compile and leave null pointers in the last entry.
const std::array<CardKind, EventDetailScreen::kCards>& cardKinds() {
    static const std::array<CardKind, EventDetailScreen::kCards> kinds{{
        {"photos", "photo", "photos", "", "noPhotosYet"},
        {"videos", "video", "videos", "Video", "noVideosYet"},
        {"documents", "document", "documents", "Doc", "noDocumentsYet"},
        {"audios", "audio", "audios", "Audio", "noAudiosYet"},
        {"notes", "note", "quickNotes", "", "noQuickNotesYet"},
        {"conversations", "chat", "conversations", "", "noConversationsYet"},
    }};
    return kinds;
}

// Returns a reference into e, so the result must not outlive the event. Any number not named here
// counts as the conversations card, as in the two switches below; a new card has to be added to
// all three and to cardKinds().
const Json& itemsOf(const Event& e, int card) {
    switch (card) {
    case EventDetailScreen::photosCard: return e.photos;
    case EventDetailScreen::videosCard: return e.videos;
    case EventDetailScreen::documentsCard: return e.documents;
    case EventDetailScreen::audiosCard: return e.audios;
    case EventDetailScreen::notesCard: return e.quickNotes;
    default: return e.conversations;
    }
}

// The caller owns the new screen until it is pushed and must be ready for null; _openCard()
// handles both.
Screen* screenFor(int card, const QString& projectId, const Event& e) {
    switch (card) {
    case EventDetailScreen::photosCard: return makePhotosScreen(projectId, e);
    case EventDetailScreen::videosCard: return makeVideosScreen(projectId, e);
    case EventDetailScreen::documentsCard: return makeDocumentsScreen(projectId, e);
    case EventDetailScreen::audiosCard: return makeAudiosScreen(projectId, e);
    case EventDetailScreen::notesCard: return makeNotesScreen(projectId, e);
    default: return makeConversationsScreen(projectId, e);
    }
}

// Tells whether a card may be tapped. The constructor asks this once per card and keeps the
// answers in cardAvailable_, so later rebuilds do not ask again.
bool cardScreenAvailable(int card) {
    switch (card) {
    case EventDetailScreen::photosCard: return screenAvailable(ScreenWay::photos);
    case EventDetailScreen::videosCard: return screenAvailable(ScreenWay::videos);
    case EventDetailScreen::documentsCard: return screenAvailable(ScreenWay::documents);
    case EventDetailScreen::audiosCard: return screenAvailable(ScreenWay::audios);
    case EventDetailScreen::notesCard: return true;
    default: return screenAvailable(ScreenWay::conversations);
    }
}

// Takes its text by value and edits that copy, so the event keeps its line breaks: "a\nb" becomes
// "a b" in the preview alone.
QString oneLine(QString s) {
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// A card that answers a click or Enter/Space anywhere on it.
class TapCard : public QFrame {
public:
    // Left empty for a card whose screen is not available; both handlers below test it, because
    // calling an empty std::function throws.
    std::function<void()> onTap;
    explicit TapCard(QWidget* parent) : QFrame(parent) {
        setProperty("card", true);
        // The Tab key can reach the card, which the key handler needs; a mouse click does not move
        // the focus to it.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The release has to happen inside the card, so a press can still be called off by
        // dragging the pointer away before letting go.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) onTap();
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Without an onTap even Enter and Space go on to QFrame, so a closed card does not swallow
        // keys that a parent could handle.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) && onTap) onTap();
        else QFrame::keyPressEvent(e);
    }
};

// A 36 x 36 thumbnail, cropped to fill: decoded off the UI thread at twice
// that size with its corners rounded. Null while it is decoded or when the
// file is no picture; *pending tells the first from the second.
QPixmap thumbnail(const QString& path, int size, bool* pending) {
    // For size 36 this asks for 72 x 72 pixels. With the device pixel ratio of 2 set below, the
    // pixmap still takes up 36 x 36 in the layout and stays sharp on dense displays.
    const ui::Picture* picture = ui::PictureCache::instance().find(path, QSize(size * 2, size * 2), true, 10);
    *pending = picture == nullptr;
    // Covers both a picture still being decoded and a file that could not be read as one; the
    // caller tells them apart by *pending, which is set before this return.
    if (!picture || !picture->ok()) return {};
    QPixmap pm = QPixmap::fromImage(picture->image);
    pm.setDevicePixelRatio(2);
    return pm;
}

QLabel* mutedLabel(const QString& text, QWidget* parent, int px = 13) {
    auto* l = new QLabel(text, parent);
    // The colour is written into the style sheet as it is now. A theme change reaches these labels
    // because the constructor connects it to rebuild(), which makes new ones.
    l->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(ui::rgb(ui::Theme::instance().colors().muted)).arg(px));
    return l;
}

}  // namespace

// event_ must get its copy before currentEvent_ takes the argument by move, and members are
// initialised in the order of their declaration, so event_ has to be declared first.
EventDetailScreen::EventDetailScreen(QString projectId, Event event, int initialTab, QWidget* parent)
    : Screen(parent), projectId_(std::move(projectId)), event_(event), currentEvent_(std::move(event)) {
    ui::PageOptions barOnly;
    // Each tab gets a scroll area of its own further down, so the frame must not add one around
    // the whole page.
    barOnly.scroll = false;
    ui::PageFrame frame(this, barOnly);
    QVBoxLayout* layout = frame.layout();
    bar_ = frame.bar();
    title_ = new ui::TwoLineTitle(T::get("event"), currentEvent_.title, currentEvent_.title, bar_);
    bar_->setTitleWidget(title_);
    edit_ = bar_->addAction(QStringLiteral("edit"), T::get("edit"), QStringLiteral("editEvent"));
    delete_ = bar_->addAction(QStringLiteral("delete"), T::get("delete"), QStringLiteral("deleteEvent"));
    delete_->setIcon(ui::icon(QStringLiteral("delete"), QColor(0xFFE57373)));
    // The handler starts a coroutine through runAction() with the key of the message for a
    // failure.
    connect(edit_, &QToolButton::clicked, this, [this] { ui::runAction(_edit(), "saveFailed"); });
    connect(delete_, &QToolButton::clicked, this, [this] { ui::runAction(_delete(), "deleteFailed"); });

    tabs_ = new ui::TabBar(this);
    tabs_->addTab(QStringLiteral("grid"), T::get("content"));
    tabs_->addTab(QStringLiteral("info"), T::get("info"));
    tabs_->addTab(QStringLiteral("alarm"), T::get("reminder"));
    layout->addWidget(tabs_);
    stack_ = new QStackedWidget(this);
    for (int i = 0; i < 3; ++i) {
        QScrollArea* scroll = ui::newScrollArea(stack_);
        scroll->setObjectName(QStringLiteral("tabPage%1").arg(i));
        stack_->addWidget(scroll);
        scrolls_[static_cast<size_t>(i)] = scroll;
    }
    layout->addWidget(stack_, 1);
    // The tab bar leads and the stack follows. Code that changes the tab should go through tabs_,
    // or the bar and the page would disagree.
    connect(tabs_, &ui::TabBar::currentChanged, stack_, &QStackedWidget::setCurrentIndex);

    // Ways to screens that are not built yet stay closed.
    for (int c = 0; c < kCards; ++c) cardAvailable_[static_cast<size_t>(c)] = cardScreenAvailable(c);

    // A tab number outside 0 to 2 falls back to the first tab: 2 opens the third one, while -1 or
    // 3 opens tab 0.
    const int start = initialTab >= 0 && initialTab < 3 ? initialTab : 0;
    tabs_->setCurrentIndex(start);
    // Set directly as well, so the page is right even if the bar reports no change for an index it
    // already has.
    stack_->setCurrentIndex(start);

    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &EventDetailScreen::_onTick);
    // Timeouts are delivered by the event loop, so the first tick cannot come before this
    // constructor has built the pages.
    timer_->start();
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { rebuild(); });

    // The event handed in is shown at once, and the stored one replaces it when the reload
    // finishes. cardAvailable_, the title and the scroll areas must be set up before this call,
    // since the build methods use them.
    rebuild();
    async::detach(_reloadEvent());
}

int EventDetailScreen::currentTab() const { return tabs_->currentIndex(); }
void EventDetailScreen::setCurrentTab(int index) { tabs_->setCurrentIndex(index); }
// The widget belongs to the current build of the tab. Ask for it again after a rebuild instead of
// keeping the pointer.
QWidget* EventDetailScreen::page(int tab) const { return scrolls_.at(static_cast<size_t>(tab))->widget(); }

// Texts made once in the constructor are set again by hand here; the page texts follow from
// rebuild(), which looks each of them up anew. A new fixed text in the bar or the tabs needs its
// line here too.
void EventDetailScreen::retranslate() {
    title_->setSection(T::get("event"));
    edit_->setToolTip(T::get("edit"));
    delete_->setToolTip(T::get("delete"));
    tabs_->setTabText(0, T::get("content"));
    tabs_->setTabText(1, T::get("info"));
    tabs_->setTabText(2, T::get("reminder"));
    rebuild();
}

// Returns before the reading is done. The reloaded() signal marks its end.
void EventDetailScreen::reloadStored() { async::detach(_reloadEvent()); }

void EventDetailScreen::_onTick() {
    // The time left and the split into pending and done depend on the clock, so they go stale
    // without any change to the event. The other two tabs do not, and a hidden reminder page is
    // not worth the rebuild.
    if (currentTab() == remindersTab) buildReminderTab();
}

// Draws everything from currentEvent_ and reads no storage, so it can run at any time after the
// constructor has made the widgets. Whoever changes currentEvent_ has to call it for the change to
// show.
void EventDetailScreen::rebuild() {
    title_->setTitle(currentEvent_.title);
    title_->setOneLine(currentEvent_.title);
    buildContentTab();
    buildInfoTab();
    buildReminderTab();
}

QWidget* EventDetailScreen::freshPage(int tab) {
    // The build methods cast the layout of this column to QVBoxLayout without a check, so
    // setColumn() has to keep giving a column of that kind.
    return ui::setColumn(scrolls_[static_cast<size_t>(tab)], {}, true).column;
}

// ---------------------------------------------------------------- content

int EventDetailScreen::cardCount(const Event& e, int card) {
    const Json& items = itemsOf(e, card);
    // A list that is missing or of another kind counts as empty instead of failing.
    int n = items.is_array() ? static_cast<int>(items.size()) : 0;
    // The main note is kept apart from the quick notes but shown on the same card: a main note and
    // two quick notes give 3.
    if (card == notesCard && !e.mainNote.isEmpty()) ++n;
    return n;
}

QString EventDetailScreen::cardPreview(const Event& e, int card) {
    const CardKind& kind = cardKinds()[static_cast<size_t>(card)];
    const Json& items = itemsOf(e, card);
    if (card == notesCard) {
        // The main note wins over the quick notes, and its line breaks become spaces because the
        // preview is a single line.
        if (!e.mainNote.isEmpty()) return oneLine(e.mainNote);
        // Only quick notes: the first one's text.
        for (const Json& n : items)
            if (const QString t = json::textOr(n, "text").trimmed(); !t.isEmpty()) return oneLine(t);
        return T::get(kind.emptyKey);
    }
    if (!items.is_array() || items.empty()) return T::get(kind.emptyKey);
    // Photos are shown as thumbnails, so there is no text to give. The empty case was answered one
    // line earlier, which is why this test comes second.
    if (card == photosCard) return {};
    QStringList names;
    // Every pass adds one name, so the first two items are used whether they have a name or not.
    // Videos named "A", "" and "C" give "A, Video".
    for (size_t i = 0; i < items.size() && names.size() < 2; ++i) {
        const QString name = json::textOr(items[i], "name");
        if (!name.isEmpty()) names << oneLine(name);
        else names << (card == conversationsCard ? T::get("conversations") : QString::fromLatin1(kind.unnamed));
    }
    return names.join(QStringLiteral(", "));
}

void EventDetailScreen::buildContentTab() {
    QWidget* inner = freshPage(contentTab);
    auto* column = static_cast<QVBoxLayout*>(inner->layout());
    const ui::Theme& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    for (int card = 0; card < kCards; ++card) {
        const CardKind& kind = cardKinds()[static_cast<size_t>(card)];
        auto* frame = new TapCard(inner);
        frame->setObjectName(QStringLiteral("card_") + QString::fromLatin1(kind.key));
        const bool open = cardAvailable_[static_cast<size_t>(card)];
        if (open) {
            frame->setCursor(Qt::PointingHandCursor);
            // card is captured by value, since the loop variable is gone by the time of the tap.
            // The coroutine is detached because the handler cannot wait for it.
            frame->onTap = [this, card] { async::detach(_openCard(card)); };
        }
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(16, 14, 12, 14);
        row->setSpacing(14);
        auto* iconBox = new QLabel(frame);
        iconBox->setFixedSize(44, 44);
        iconBox->setAlignment(Qt::AlignCenter);
        QColor fill(ui::kGold);
        fill.setAlpha(theme.dark() ? 46 : 38);
        iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px; border: none;").arg(ui::rgb(fill)));
        iconBox->setPixmap(ui::icon(QString::fromLatin1(kind.icon), c.secondary, 24).pixmap(24, 24));
        row->addWidget(iconBox, 0, Qt::AlignTop);

        auto* text = new QVBoxLayout;
        text->setSpacing(6);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(8);
        auto* name = new QLabel(T::get(kind.key), frame);
        name->setObjectName(QStringLiteral("cardName"));
        ui::setTextStyle(name, 15, QFont::Bold, {}, QStringLiteral("border: none;"));
        nameRow->addWidget(name);
        const int count = cardCount(currentEvent_, card);
        // An empty card has no badge. The minimum width equals the height of 22, twice the corner
        // radius, so one digit sits in a circle and longer numbers stretch it into a pill.
        if (count > 0) {
            auto* badge = new QLabel(QString::number(count), frame);
            badge->setObjectName(QStringLiteral("cardBadge"));
            badge->setAlignment(Qt::AlignCenter);
            badge->setMinimumWidth(22);
            badge->setFixedHeight(22);
            badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 11px; border: none;"
                                                " padding: 0 7px; font-size: 12px; font-weight: 700; }")
                                     .arg(ui::rgb(c.primary), ui::rgb(c.onPrimary)));
            nameRow->addWidget(badge);
        }
        nameRow->addStretch(1);
        text->addLayout(nameRow);

        if (card == photosCard && currentEvent_.photos.is_array() && !currentEvent_.photos.empty()) {
            auto* thumbs = new QHBoxLayout;
            thumbs->setSpacing(6);
            int shown = 0;
            QSet<QString> pending;
            for (const Json& photo : currentEvent_.photos) {
                // At most four thumbnails are shown, while the badge gives the full number: nine
                // photos make four pictures and a 9.
                if (shown == 4) break;
                ++shown;
                auto* t = new QLabel(frame);
                t->setObjectName(QStringLiteral("thumbnail"));
                t->setFixedSize(36, 36);
                t->setAlignment(Qt::AlignCenter);
                const QString path = json::textOr(photo, "path");
                bool decoding = false;
                // A photo without a path or whose file is gone never reaches the cache. decoding
                // stays false for it, so it keeps the placeholder and is not waited for.
                const QPixmap pm = !path.isEmpty() && QFileInfo::exists(path) ? thumbnail(path, 36, &decoding) : QPixmap();
                // A set, so a photo listed twice is waited for once.
                if (decoding) pending.insert(path);
                if (!pm.isNull()) {
                    t->setPixmap(pm);
                    t->setProperty("placeholder", false);
                    t->setStyleSheet(QStringLiteral("border: none;"));
                } else {
                    t->setProperty("placeholder", true);
                    t->setPixmap(ui::icon(QStringLiteral("photo"), c.muted, 18).pixmap(18, 18));
                    t->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; border: none;")
                                         .arg(ui::rgb(theme.dark() ? QColor(0xFF3A3A3A) : QColor(0xFFEEEEEE))));
                }
                thumbs->addWidget(t);
            }
            thumbs->addStretch(1);
            text->addLayout(thumbs);
            // The page shows its thumbnails once they are decoded.
            if (!pending.isEmpty())
                connect(&ui::PictureCache::instance(), &ui::PictureCache::ready, inner, [this, pending](const QString& p) {
                    // The new build asks the cache again and connects anew for paths still being
                    // decoded. The connection has inner as its context, so it ends with the page
                    // it was made for instead of piling up over rebuilds.
                    if (pending.contains(p)) buildContentTab();
                });
        } else {
            auto* preview = new ui::ElidedLabel(frame);
            preview->setObjectName(QStringLiteral("cardPreview"));
            preview->setTextFont(theme.font(13));
            preview->setColor(c.muted);
            preview->setText(cardPreview(currentEvent_, card));
            text->addWidget(preview);
        }
        row->addLayout(text, 1);
        auto* chevron = new QLabel(frame);
        chevron->setStyleSheet(QStringLiteral("border: none;"));
        // The paler arrow marks a card that cannot be opened.
        chevron->setPixmap(ui::icon(QStringLiteral("chevron-right"), open ? c.muted : c.cardBorder, 20).pixmap(20, 20));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        column->addWidget(frame);
    }
    column->addStretch(1);
}

QCoro::Task<void> EventDetailScreen::_openCard(int card) {
    // Members may be used after a co_await only once this guard has been tested, because the user
    // can leave the screen during the wait.
    Alive<EventDetailScreen> self = this;
    Screen* next = screenFor(card, projectId_, currentEvent_);
    Navigator* nav = navigator();
    if (!next || !nav) {
        // One of the two may still be there: a screen that was made but has no navigator to go to
        // would leak, and deleting null does nothing.
        delete next;
        co_return;
    }
    // Resumes when the pushed screen has been closed. That screen may have changed the stored
    // event, hence the reload after it.
    co_await nav->push(next);
    if (!self) co_return;
    co_await _reloadEvent();
}

// ---------------------------------------------------------------- info

QString EventDetailScreen::_formatDate(const QString& text) {
    const auto t = timestamps::parse(text);
    // A missing or unreadable date gives an empty text, so the row keeps its label and shows no
    // value.
    if (!t) return {};
    // A text with a Z names UTC: its own parts are shown.
    const QString trimmed = text.trimmed();
    const bool utc = trimmed.endsWith(QLatin1Char('Z')) || trimmed.endsWith(QLatin1Char('z'));
    // Two hours ahead of UTC, "2024-05-01T10:00:00Z" is shown as 10:00 and not as 12:00; the
    // parsed value is local time, so it has to be turned back.
    return reminders::format(utc ? t->local.toUTC() : t->local);
}

void EventDetailScreen::buildInfoTab() {
    QWidget* inner = freshPage(infoTab);
    auto* column = static_cast<QVBoxLayout*>(inner->layout());
    const ui::Theme& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    column->setSpacing(6);
    // Captures by reference, which holds because the lambda is used in this method and never
    // stored. The name is the object name and also picks the larger style for the title.
    auto addField = [&](const char* key, const QString& value, const QString& name) {
        auto* label = mutedLabel(T::get(key), inner, 12);
        ui::setTextStyle(label, 12, QFont::DemiBold, c.muted);
        column->addWidget(label);
        auto* v = new QLabel(value, inner);
        v->setObjectName(name);
        v->setWordWrap(true);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (name == QLatin1String("infoTitle")) ui::setTextStyle(v, 20, QFont::DemiBold);
        else ui::setTextStyle(v, 15);
        column->addWidget(v);
        column->addSpacing(12);
    };
    addField("eventTitle", currentEvent_.title, QStringLiteral("infoTitle"));
    if (!currentEvent_.description.isEmpty())
        addField("eventDescription", currentEvent_.description, QStringLiteral("infoDescription"));

    auto* box = new QFrame(inner);
    box->setProperty("card", true);
    auto* bl = new QVBoxLayout(box);
    bl->setContentsMargins(16, 6, 16, 6);
    bl->setSpacing(0);
    auto dateRow = [&](const char* icon, const char* key, const QString& value, const QString& name) {
        auto* w = new QWidget(box);
        auto* r = new QHBoxLayout(w);
        r->setContentsMargins(0, 10, 0, 10);
        r->setSpacing(14);
        auto* i = new QLabel(w);
        i->setPixmap(ui::icon(QString::fromLatin1(icon), c.secondary, 22).pixmap(22, 22));
        r->addWidget(i);
        auto* t = new QVBoxLayout;
        t->setSpacing(2);
        t->addWidget(mutedLabel(T::get(key), w, 12));
        auto* v = new QLabel(value, w);
        v->setObjectName(name);
        ui::setTextStyle(v, 15, QFont::DemiBold);
        t->addWidget(v);
        r->addLayout(t, 1);
        return w;
    };
    bl->addWidget(dateRow("calendar", "eventDate", _formatDate(currentEvent_.eventDate), QStringLiteral("infoEventDate")));
    auto* divider = new QFrame(box);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(ui::rgb(c.cardBorder)));
    bl->addWidget(divider);
    bl->addWidget(dateRow("clock", "registeredAt", _formatDate(currentEvent_.registeredAt),
                          QStringLiteral("infoRegisteredAt")));
    column->addWidget(box);

    // The notice comes from the event's own test and is decided again at each build, so an edited
    // date can make it appear or vanish after a reload.
    if (currentEvent_.addedLate()) {
        column->addSpacing(12);
        auto* notice = new QFrame(inner);
        notice->setObjectName(QStringLiteral("addedLateNotice"));
        QColor fill(ui::kGold);
        fill.setAlpha(theme.dark() ? 40 : 34);
        // The rule names the frame by its object name, so the border and fill do not spread to the
        // labels inside it, which are frames too.
        notice->setStyleSheet(QStringLiteral("QFrame#addedLateNotice { background: %1; border: 1px solid %2;"
                                             " border-radius: 10px; }")
                                  .arg(ui::rgb(fill), ui::rgb(QColor(ui::kGold))));
        auto* nl = new QHBoxLayout(notice);
        nl->setContentsMargins(14, 12, 14, 12);
        nl->setSpacing(12);
        auto* i = new QLabel(notice);
        i->setPixmap(ui::icon(QStringLiteral("info"), c.secondary, 22).pixmap(22, 22));
        nl->addWidget(i, 0, Qt::AlignTop);
        auto* t = new QLabel(T::get("addedLate"), notice);
        t->setWordWrap(true);
        nl->addWidget(t, 1);
        column->addWidget(notice);
    }
    column->addStretch(1);
}

// ---------------------------------------------------------------- reminders

void EventDetailScreen::buildReminderTab() {
    // Counts the builds of this page, whether they come from the timer or from a full rebuild.
    ++reminderBuilds_;
    QWidget* inner = freshPage(remindersTab);
    auto* column = static_cast<QVBoxLayout*>(inner->layout());
    const ui::Theme& theme = ui::Theme::instance();
    const ui::Colors& c = theme.colors();
    // Read once, so the split into the two lists and the time left on each tile refer to the same
    // moment.
    const qint64 now = timestamps::nowMicros();
    const reminders::Groups groups = reminders::split(currentEvent_.reminders(), now);

    auto* add = new QPushButton(ui::icon(QStringLiteral("alarm-add"), c.onPrimary, 20), T::get("addReminder"), inner);
    add->setObjectName(QStringLiteral("addReminder"));
    add->setProperty("variant", "filled");
    add->setCursor(Qt::PointingHandCursor);
    add->setMinimumHeight(46);
    add->setIconSize(QSize(20, 20));
    connect(add, &QPushButton::clicked, this, [this] { ui::runAction(_showReminderDialog()); });
    column->addWidget(add);
    column->addSpacing(6);

    // Used for both lists. An empty one gets a line saying so instead of a gap under its heading.
    auto tiles = [&](const std::vector<reminders::Entry>& list, bool pending) {
        if (list.empty()) {
            column->addWidget(reminderui::emptyLine(inner));
            return;
        }
        for (const reminders::Entry& entry : list) {
            auto* tile = new QFrame(inner);
            tile->setObjectName(QStringLiteral("reminderTile"));
            tile->setProperty("card", true);
            tile->setProperty("pending", pending);
            tile->setProperty("reminderId", json::textOr(entry.record, "id"));
            auto* row = new QHBoxLayout(tile);
            row->setContentsMargins(14, 12, 8, 12);
            row->setSpacing(14);
            row->addWidget(reminderui::badge(pending, tile), 0, Qt::AlignTop);
            auto* text = new QVBoxLayout;
            text->setSpacing(4);
            auto* titleRow = new QHBoxLayout;
            titleRow->setSpacing(10);
            auto* when = new QLabel(reminders::format(entry.at), tile);
            when->setObjectName(QStringLiteral("reminderTime"));
            ui::setTextStyle(when, 15, QFont::DemiBold, {}, QStringLiteral("border: none;"));
            titleRow->addWidget(when);
            titleRow->addWidget(reminderui::statusChip(pending, tile));
            titleRow->addStretch(1);
            text->addLayout(titleRow);
            QStringList parts;
            // A pending tile reads like "time left • note". A done one shows the note alone, and
            // without a note it has no second line at all.
            if (pending)
                parts << T::get("reminderLeft") + QLatin1Char(' ') +
                             reminders::timeLeft((entry.atMicros - now));
            const QString note = json::textOr(entry.record, "note").trimmed();
            if (!note.isEmpty()) parts << note;
            if (!parts.isEmpty()) {
                auto* sub = new QLabel(parts.join(QStringLiteral(" • ")), tile);
                sub->setObjectName(QStringLiteral("reminderSubtitle"));
                sub->setWordWrap(true);
                // Keeps a long note to about two lines: with a line spacing of 17 pixels the label
                // is at most 36 high.
                sub->setMaximumHeight(QFontMetrics(theme.font(13)).lineSpacing() * 2 + 2);
                sub->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; border: none;").arg(ui::rgb(c.muted)));
                text->addWidget(sub);
            }
            row->addLayout(text, 1);
            auto* remove = new QToolButton(tile);
            remove->setObjectName(QStringLiteral("removeReminder"));
            remove->setAutoRaise(true);
            remove->setCursor(Qt::PointingHandCursor);
            remove->setIconSize(QSize(22, 22));
            remove->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 6px; border-radius: 16px; }"
                                                 "QToolButton:hover { background: rgba(128,128,128,40); }"));
            remove->setIcon(pending ? ui::icon(QStringLiteral("alarm-off"), c.error, 22)
                                    : ui::icon(QStringLiteral("delete"), c.muted, 22));
            remove->setToolTip(T::get(pending ? "reminderCancel" : "delete"));
            // A copy for the click handler: groups lives until the end of this method, while the
            // button is pressed later.
            const Json record = entry.record;
            connect(remove, &QToolButton::clicked, this,
                    [this, record, pending] { ui::runAction(_removeReminder(record, pending)); });
            row->addWidget(remove, 0, Qt::AlignVCenter);
            column->addWidget(tile);
        }
    };
    column->addWidget(reminderui::heading("remindersPending", static_cast<int>(groups.pending.size()), inner));
    tiles(groups.pending, true);
    column->addWidget(reminderui::heading("remindersDone", static_cast<int>(groups.done.size()), inner));
    tiles(groups.done, false);
    column->addStretch(1);
}

QCoro::Task<void> EventDetailScreen::_showReminderDialog() {
    Alive<EventDetailScreen> self = this;
    if (ui::ModalSheet::current()) co_return;  // one sheet at a time
    // The pointer turns null if the sheet is destroyed, for instance together with this screen,
    // which is its parent.
    QPointer<ReminderSheet> sheet = new ReminderSheet(this);
    // The sheet stays open until the reminder is set: a failure keeps what
    // was typed.
    sheet->setSubmit([this](const QDateTime& at, const QString& note) { return _setReminder(at, note); });
    // Sent before the wait, so a listener gets the sheet while it is open; after exec_async() it
    // would be too late.
    Q_EMIT sheetOpened(sheet);
    co_await sheet->exec_async();
    if (self) Q_EMIT reminderFlowEnded();
}

// Schedules first and stores second, and returns whether the reminder was kept. The arguments are
// taken by value because the coroutine runs on after its caller's variables may be gone.
QCoro::Task<bool> EventDetailScreen::_setReminder(QDateTime at, QString note) {
    Alive<EventDetailScreen> self = this;
    // Copies: the storing below goes on even when the screen closes meanwhile,
    // so a scheduled notification never stays without its record.
    const QString projectId = projectId_;
    const QString eventId = currentEvent_.id;
    const QString reminderId = ids::micros();
    // The number goes into the record as well, since _removeReminder() needs the same one to
    // cancel the notification.
    const int notificationId = ReminderService::getEventReminderId(eventId, reminderId);
    const QString title = T::get("reminder") + QStringLiteral(": ") + currentEvent_.title;
    const QString body = note.isEmpty() ? QStringLiteral("Ambrelith") : note;
    const ReminderResult result = co_await ReminderService::scheduleReminder(notificationId, title, body, at);
    reminders::Outcome outcome = reminders::outcomeFor(result, at);
    // The outcome decides whether a record is written. If not, the steps up to the message are
    // skipped and its text tells the user why.
    if (outcome.store) {
        Json record = Json::object();
        record["id"] = reminderId.toStdString();
        record["at"] = timestamps::format(at).toStdString();
        record["note"] = note.toStdString();
        record["notificationId"] = notificationId;
        record["createdAt"] = timestamps::nowText().toStdString();
        // Stays false both when storing throws and when it reports false, so the two cases share
        // the clean-up below. That clean-up stands outside the handler because co_await is not
        // allowed in a catch block.
        bool stored = false;
        try {
            stored = co_await StorageService::addEventReminder(projectId, eventId, record);
        } catch (const std::exception& e) {
            qWarning() << "storing a reminder failed:" << e.what();
        }
        if (!stored) {
            // Not listed anywhere, so it must not ring either.
            try {
                co_await ReminderService::cancelReminder(notificationId);
            } catch (const std::exception& e) {
                qWarning() << "cancelling an unstored reminder failed:" << e.what();
            }
            // Replaces the earlier outcome, so that the message, the signal and the return value
            // no longer speak of a reminder that was set.
            outcome = reminders::outcomeFor(ReminderResult::error, at);
        }
        // Brings the new record onto the page before the message appears. It also runs after a
        // failed store and then shows what is really stored.
        if (self) co_await _reloadEvent();
    }
    // With the screen gone there is nobody to tell, but the sheet's caller still gets its answer.
    // Nothing below may run without the screen, as it emits a signal.
    if (!self) co_return outcome.store;
    const ui::MessageKind kind = outcome.tone == reminders::Tone::success   ? ui::MessageKind::success
                                 : outcome.tone == reminders::Tone::warning ? ui::MessageKind::warning
                                                                            : ui::MessageKind::error;
    ui::showMessage(outcome.text, kind);
    Q_EMIT reminderSaveEnded(outcome.store);
    co_return outcome.store;
}

QCoro::Task<void> EventDetailScreen::_removeReminder(Json record, bool pending) {
    Alive<EventDetailScreen> self = this;
    const QString title = T::get(pending ? "reminderCancel" : "delete");
    QString content = T::get("reminderCancelConfirm");
    if (!pending) {
        // For a reminder that is done the question names its date and time; a record that cannot
        // be read leaves the text empty.
        const auto entry = reminders::entryOf(record);
        content = entry ? reminders::format(entry->at) : QString();
    }
    const bool ok = co_await ui::confirm(this, title, content, title, T::get("cancel"), true);
    // A refusal ends the flow with its signal, but a destroyed screen must not emit one.
    if (!ok || !self) {
        if (self) Q_EMIT reminderFlowEnded();
        co_return;
    }
    // Copied before the next wait, so the cancelling and removing can finish even if the screen is
    // closed meanwhile.
    const QString projectId = projectId_;
    const QString eventId = currentEvent_.id;
    const QString eventTitle = currentEvent_.title;
    auto nid = record.find("notificationId");
    // A done reminder, or a record without a whole number here, has nothing to cancel and goes
    // straight to the removal of its record.
    const bool hasNotification = pending && nid != record.end() && nid->is_number_integer();
    const int notificationId = hasNotification ? static_cast<int>(nid->get<qint64>()) : 0;
    // The notification first, then the record; a record that cannot be
    // removed gets its notification back, so list and notification agree.
    // A notification that cannot be cancelled keeps its record listed.
    bool cancelled = false, unavailable = false;
    // Holds the first error until the handlers are left, as the repair further down needs
    // co_await, which a catch block does not allow.
    std::exception_ptr failure;
    if (hasNotification) {
        try {
            co_await ReminderService::cancelReminder(notificationId);
            // Reached when the cancelling did not throw. The repair below relies on it, so that a
            // notification which was never cancelled is not scheduled a second time.
            cancelled = true;
        } catch (const NotificationsUnavailable&) {
            unavailable = true;
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!failure) {
        try {
            // Skipped after a failed cancelling. If the removal itself throws, failure is set here
            // and, with cancelled true, the same notification is scheduled again under its old
            // number.
            co_await StorageService::removeEventReminder(projectId, eventId, json::textOr(record, "id"));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && cancelled) {
            const auto entry = reminders::entryOf(record);
            const QString note = json::textOr(record, "note");
            const QString title = T::get("reminder") + QStringLiteral(": ") + eventTitle;
            const QString body = note.isEmpty() ? QStringLiteral("Ambrelith") : note;
            const QDateTime at = entry ? entry->at : QDateTime();
            const ReminderResult again = co_await ReminderService::scheduleReminder(notificationId, title, body, at);
            // The outcome is merely logged: the user is told about the failed removal below, and
            // the record stays listed either way.
            if (again != ReminderResult::scheduled) qWarning() << "the kept reminder could not be scheduled again";
        }
    }
    if (failure) {
        // The most specific reason comes first: no notifications at all, then a pending reminder
        // that could not be cancelled, then a done one that could not be deleted.
        ui::showFailure(failure, unavailable ? "reminderNoNotifications"
                                 : pending   ? "reminderCancelFailed"
                                             : "deleteFailed");
        if (self) Q_EMIT reminderFlowEnded();
        co_return;
    }
    if (!self) co_return;
    co_await _reloadEvent();
    // The reload is another wait, so the guard is tested again before the signal.
    if (!self) co_return;
    if (pending) ui::showMessage(T::get("reminderCancelled"), ui::MessageKind::success, 3000);
    Q_EMIT reminderFlowEnded();
}

// ---------------------------------------------------------------- load, edit, delete

QCoro::Task<void> EventDetailScreen::_reloadEvent() {
    Alive<EventDetailScreen> self = this;
    std::optional<Project> project;
    try {
        // When reading throws, project stays empty and the page is left as it is.
        project = co_await StorageService::loadProject(projectId_);
    } catch (const std::exception& e) {
        qWarning() << "reading the project failed:" << e.what();
    }
    if (!self) co_return;
    if (project && project->is_object()) {
        auto events = project->find("events");
        // Looks for the id the screen was opened with. event_ is not replaced by a reload, so a
        // changed currentEvent_ cannot lead the search astray.
        const std::string id = event_.id.toStdString();
        if (events != project->end() && events->is_array()) {
            for (const Json& e : *events) {
                if (!e.is_object() || json::textOr(e, "id").toStdString() != id) continue;
                try {
                    // If fromJson() throws, the assignment does not happen and currentEvent_ keeps
                    // its old value.
                    currentEvent_ = Event::fromJson(e);
                } catch (const std::exception& err) {
                    // A stored value of the wrong kind: keep what is shown.
                    qWarning() << "the stored event cannot be read:" << err.what();
                }
                break;
            }
        }
        // Also runs when the event was not found in the project; the page then shows the last
        // known state.
        rebuild();
    }
    // Counted and announced after a failed read too, so whoever waits for reloaded() is not left
    // waiting.
    ++reloads_;
    Q_EMIT reloaded();
}

QCoro::Task<void> EventDetailScreen::_edit() {
    Alive<EventDetailScreen> self = this;
    Screen* form = makeEditEventScreen(currentEvent_);
    Navigator* nav = navigator();
    if (!form || !nav) {
        delete form;
        co_return;
    }
    const QVariant answer = co_await nav->push(form);
    if (!self) co_return;
    const auto edited = readEditedEvent(answer);
    // No readable answer means the form was closed without saving, so nothing is written and this
    // screen stays.
    if (!edited) co_return;
    // As the timeline's edit: the stored event is read again in the write
    // queue and only title, description and date change.
    try {
        co_await eventchanges::applyEdit(projectId_, *edited);
    } catch (...) {
        ui::showFailure(std::current_exception(), "saveFailed");
        co_return;
    }
    // After a saved edit the screen closes itself instead of reloading; after a failed one it has
    // already returned above and stays open. The guard is tested first because saving was another
    // wait.
    if (self && self->navigator()) self->navigator()->popScreen(this);
}

QCoro::Task<void> EventDetailScreen::_delete() {
    Alive<EventDetailScreen> self = this;
    // A long title is cut to keep the question readable.
    const QString message =
        T::get("deleteEventConfirm") + QStringLiteral(" \"") + ui::shortened(currentEvent_.title, 200) + QStringLiteral("\"?");
    const bool ok = co_await ui::confirm(this, T::get("deleteEvent"), message, T::get("delete"), T::get("cancel"), true);
    if (!ok || !self) co_return;
    // Media files go too, which takes a moment: the page shows it is busy.
    auto busy = std::make_unique<ui::BusyOverlay>(this);
    // Copies, since the deletion goes on even if the screen is destroyed while it runs.
    const QString projectId = projectId_;
    const QString eventId = currentEvent_.id;
    // Carries the result out of the handler, so the overlay is removed on success and failure
    // alike.
    bool deleted = true;
    try {
        co_await StorageService::deleteEventFromProject(projectId, eventId);
    } catch (...) {
        ui::showFailure(std::current_exception(), "deleteFailed");
        deleted = false;
    }
    if (!self) {
        // The overlay is a child of this screen and was destroyed with it. release() gives up the
        // pointer without deleting, where the unique_ptr would delete it a second time.
        busy.release();  // went with the screen
        co_return;
    }
    busy.reset();
    // The screen closes after a successful deletion. On failure it stays, usable again because the
    // overlay is already gone.
    if (deleted && navigator()) navigator()->popScreen(this);
}

// The screen is made without a parent, so the caller has to push it or delete it.
Screen* makeEventDetailScreen(const QString& projectId, const Event& event, int initialTab) {
    return new EventDetailScreen(projectId, event, initialTab);
}
