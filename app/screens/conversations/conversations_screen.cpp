/*
 * Lists the conversations of an event as cards, with actions to import, open and delete. The
 * stored maps in currentEvent_ are decoded off the UI thread into conversations_, and rebuild()
 * then makes one card per entry, at the same index. Importing and deleting don't edit the list in
 * place: both go through _reloadEvent(), which fetches the stored event and decodes it again.
 * Since the screen can be closed during any wait, the coroutines that use it afterwards check a
 * QPointer first, and loads_ discards a decode that a later one has overtaken.
 */
#include "screens/conversations/conversations_screen.h"

#include "screens/conversations/add_conversation_screen.h"
#include "screens/conversations/conversation_detail_screen.h"
#include "screens/conversations/message_list.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/event_changes.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/dialogs.h"
#include "widgets/navigator.h"
#include "widgets/page_frame.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"
#include "widgets/user_action.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// A card that answers a click anywhere but on its buttons.
class Card : public QFrame {
public:
    // onClick is called without a check, so it must hold a function.
    Card(QWidget* parent, std::function<void()> onClick) : QFrame(parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The position is compared with the card because a press that starts here is still
        // delivered here when released elsewhere; dragging off the card thus cancels the click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onClick_();
        QFrame::mouseReleaseEvent(e);
    }

private:
    std::function<void()> onClick_;
};

// Anything but an array gives an empty list. Each entry is decoded in its own try block, so one
// bad entry among five still yields four. Indexes in the result may then differ from those in the
// maps, which is why deletion goes by id.
std::vector<Conversation> conversationsOf(const Json& maps) {
    std::vector<Conversation> out;
    if (!maps.is_array()) return out;
    out.reserve(maps.size());
    for (const Json& m : maps) {
        try {
            out.push_back(Conversation::fromJson(m));
        } catch (...) {
            // A damaged entry is left out of the list; it stays stored.
        }
    }
    return out;
}

// Looks up an event by id in the stored project and gives nullopt if the project, its events array
// or the id isn't there. Ids are compared as strings; an entry whose id has another type is passed
// over.
std::optional<Event> storedEvent(const std::optional<Project>& project, const QString& id) {
    if (!project || !project->is_object()) return std::nullopt;
    auto events = project->find("events");
    if (events == project->end() || !events->is_array()) return std::nullopt;
    const std::string wanted = id.toStdString();
    for (const Json& e : *events)
        if (e.is_object() && e.contains("id") && e["id"].is_string() && e["id"].get<std::string>() == wanted)
            return Event::fromJson(e);
    return std::nullopt;
}

}  // namespace

// The load is started last because it ends in rebuild(), which needs the widgets. It runs up to
// its first wait straight away, so it has already taken the maps out of currentEvent_ when the
// constructor returns.
ConversationsScreen::ConversationsScreen(QString projectId, Event event, QWidget* parent)
    : Screen(parent), frame_(this, ui::PageOptions{true, false, {}}), projectId_(std::move(projectId)),
      currentEvent_(std::move(event)) {
    QVBoxLayout* layout = frame_.layout();
    bar_ = frame_.bar();
    add_ = bar_->addAction(QStringLiteral("add"), T::get("importConversation"), QStringLiteral("importConversation"));
    connect(add_, &QToolButton::clicked, this, [this] { ui::runAction(_import()); });

    stack_ = new QStackedWidget(this);
    empty_ = new QWidget(stack_);
    auto* el = new QVBoxLayout(empty_);
    el->addStretch(1);
    emptyIcon_ = new QLabel(empty_);
    emptyIcon_->setAlignment(Qt::AlignCenter);
    emptyText_ = new QLabel(empty_);
    emptyText_->setObjectName(QStringLiteral("emptyText"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyHint_ = new QLabel(empty_);
    emptyHint_->setObjectName(QStringLiteral("emptyHint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setWordWrap(true);
    el->addWidget(emptyIcon_);
    el->addSpacing(8);
    el->addWidget(emptyText_);
    el->addWidget(emptyHint_);
    el->addStretch(1);
    stack_->addWidget(empty_);
    scroll_ = ui::newScrollArea(stack_);
    stack_->addWidget(scroll_);
    layout->addWidget(stack_, 1);

    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] { rebuild(); });
    retranslate();
    async::detach(_loadConversations());
}

// Gives nullptr for an index outside the list. The pointer is good only until the next rebuild(),
// which makes new cards.
QWidget* ConversationsScreen::card(int i) const {
    return i >= 0 && i < static_cast<int>(cards_.size()) ? cards_[static_cast<std::size_t>(i)] : nullptr;
}

QString ConversationsScreen::_sourceIcon(const QString& source) {
    if (source == QLatin1String("whatsapp")) return QStringLiteral("\U0001F4AC");
    if (source == QLatin1String("sms")) return QStringLiteral("\U0001F4F1");
    return QStringLiteral("\U0001F4AD");
}

// Matches the exact lower-case source values; any other text, including an empty one, falls back
// to the general word for a document.
QString ConversationsScreen::_sourceName(const QString& source) {
    if (source == QLatin1String("whatsapp")) return QStringLiteral("WhatsApp");
    if (source == QLatin1String("sms")) return QStringLiteral("SMS");
    return T::get("document");
}

QString ConversationsScreen::_datePart(const QString& text) { return datePartOf(text); }

// Decodes the maps in currentEvent_ and shows the result. The maps are moved out for the job and
// moved back afterwards, so during the wait the event holds an empty array in their place.
QCoro::Task<void> ConversationsScreen::_loadConversations() {
    QPointer<ConversationsScreen> self = this;
    const int load = ++loads_;
    // Large chats take a moment to decode: off the UI thread. Their maps
    // travel there and back rather than being copied.
    auto job = [maps = std::move(currentEvent_.conversations)]() mutable {
        std::vector<Conversation> list = conversationsOf(maps);
        return std::pair<std::vector<Conversation>, Json>(std::move(list), std::move(maps));
    };
    // A moved-from value shouldn't be read, so an empty array stands in and anything that copies
    // the event meanwhile finds a valid list.
    currentEvent_.conversations = Json::array();
    std::pair<std::vector<Conversation>, Json> decoded = co_await async::run(nullptr, std::move(job));
    // Example: load 1 is still decoding when a reload starts load 2. Load 1 comes back with 1
    // against 2 and leaves, so it can't overwrite the newer event's maps with its own.
    if (!self || load != loads_) co_return;  // a later load has the newer maps
    currentEvent_.conversations = std::move(decoded.second);
    conversations_ = std::move(decoded.first);
    loaded_ = true;
    // Follows the change of conversations_ with no wait in between, so no click can reach a card
    // whose index belongs to the old list.
    rebuild();
    Q_EMIT loadedChanged();
}

// Fetches the event from storage and decodes it. If the project or the event is no longer there,
// the list stays as it was.
QCoro::Task<void> ConversationsScreen::_reloadEvent() {
    QPointer<ConversationsScreen> self = this;
    const std::optional<Project> project = co_await StorageService::loadProject(projectId_);
    if (!self) co_return;
    std::optional<Event> event = storedEvent(project, currentEvent_.id);
    if (!event) co_return;
    // Must precede the load, which takes its maps from currentEvent_.
    currentEvent_ = std::move(*event);
    co_await _loadConversations();
}

// Waits until the import screen is popped. Only a save pops it with true; leaving it another way
// gives a value that doesn't convert to true, and the reload is skipped.
QCoro::Task<void> ConversationsScreen::_import() {
    QPointer<ConversationsScreen> self = this;
    Navigator* nav = navigator();
    if (!nav) co_return;
    const QVariant result = co_await nav->push(new AddConversationScreen(currentEvent_, projectId_));
    if (!self || !result.toBool()) co_return;
    co_await _reloadEvent();
}

// Passes a copy of the conversation, so a reload of this list doesn't disturb the open screen.
QCoro::Task<void> ConversationsScreen::_open(int i) {
    if (i < 0 || i >= static_cast<int>(conversations_.size())) co_return;
    Navigator* nav = navigator();
    if (!nav) co_return;
    co_await nav->push(new ConversationDetailScreen(conversations_[static_cast<std::size_t>(i)]));
}

// The parameter is taken by value so that it lives in the coroutine's frame; a reference could
// dangle once the first wait suspends it. Only the id and name are used.
QCoro::Task<void> ConversationsScreen::_deleteConversation(Conversation conversation) {
    QPointer<ConversationsScreen> self = this;
    const QString message = QLatin1Char('"') + conversation.name + QStringLiteral("\" \u2014 ") + T::get("deleteEventConfirm");
    const bool yes = co_await ui::confirm(this, T::get("deleteEvent"), message, T::get("delete"), T::get("cancel"), true);
    if (!self || !yes) co_return;
    // Only the entry goes: every other key of the stored event stays as stored.
    co_await eventchanges::removeConversation(projectId_, currentEvent_.id, conversation.id);
    if (!self) co_return;
    // Reads the list back from storage instead of erasing the entry here, so the cards show what
    // is really stored.
    co_await _reloadEvent();
}

void ConversationsScreen::retranslate() {
    bar_->setTitle(T::get("conversations"));
    add_->setToolTip(T::get("importConversation"));
    rebuild();
}

// For callers that don't wait: starts the reload and returns at once, with the list changing
// later.
void ConversationsScreen::reloadStored() { async::detach(_reloadEvent()); }

// Recreates all cards from conversations_ with the current language and theme. It starts no load,
// so it can be called whenever either changes.
void ConversationsScreen::rebuild() {
    const ui::Colors& c = ui::Theme::instance().colors();
    add_->setIcon(ui::icon(QStringLiteral("add"), c.topBarForeground, 24));
    emptyIcon_->setPixmap(ui::icon(QStringLiteral("chat"), c.muted, 72).pixmap(72, 72));
    emptyText_->setText(T::get("noConversationsYet"));
    emptyText_->setStyleSheet(QStringLiteral("font-size: 18px; color: %1;").arg(ui::rgb(c.text)));
    emptyHint_->setText(T::get("addConversationHint"));
    emptyHint_->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(ui::rgb(c.muted)));

    // Emptied before the column is replaced, so that card() doesn't return widgets of the old one.
    cards_.clear();
    ui::ColumnSpec spec;
    spec.margins = QMargins(16, 12, 16, 24);
    const ui::Column body = ui::setColumn(scroll_, spec, true);
    QWidget* inner = body.column;
    QVBoxLayout* column = body.layout;
    for (int i = 0; i < static_cast<int>(conversations_.size()); ++i) {
        const Conversation& conv = conversations_[static_cast<std::size_t>(i)];
        // Captures the index, not the conversation, so the click reads the current list; _open()
        // checks the range again.
        auto* card = new Card(inner, [this, i] { ui::runAction(_open(i)); });
        card->setObjectName(QStringLiteral("conversationCard"));
        card->setProperty("card", true);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 8, 10);
        row->setSpacing(12);
        auto* badge = new QLabel(_sourceIcon(conv.source), card);
        badge->setFixedSize(44, 44);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; font-size: 22px;")
                                 .arg(ui::rgb(QColor(37, 211, 102, 40))));
        row->addWidget(badge);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new ui::ElidedLabel(card);
        name->setObjectName(QStringLiteral("conversationName"));
        name->setText(conv.name);
        name->setColor(c.text);
        name->setTextFont(ui::Theme::instance().font(15, QFont::Bold));
        auto* line1 = new ui::ElidedLabel(card);
        line1->setObjectName(QStringLiteral("conversationSource"));
        line1->setText(_sourceName(conv.source) + QStringLiteral(" \u2022 ") + conv.contact);
        line1->setColor(c.muted);
        line1->setTextFont(ui::Theme::instance().font(13));
        auto* line2 = new ui::ElidedLabel(card);
        line2->setObjectName(QStringLiteral("conversationCount"));
        line2->setText(QString::number(conv.messageCount) + QLatin1Char(' ') + T::get("messages") +
                       QStringLiteral(" \u2022 ") + _datePart(conv.firstMessageAt));
        line2->setColor(c.muted);
        line2->setTextFont(ui::Theme::instance().font(12));
        texts->addWidget(name);
        texts->addWidget(line1);
        texts->addWidget(line2);
        row->addLayout(texts, 1);
        auto* bin = new QToolButton(card);
        bin->setObjectName(QStringLiteral("deleteConversation"));
        bin->setAutoRaise(true);
        bin->setCursor(Qt::PointingHandCursor);
        bin->setIcon(ui::icon(QStringLiteral("delete"), c.error, 22));
        bin->setIconSize(QSize(22, 22));
        bin->setToolTip(T::get("delete"));
        // The lambda copies the id and name before the coroutine starts, so the deletion doesn't
        // depend on the index while the user is being asked. The index comes from the loop and
        // can't be negative, so only the upper end is checked.
        connect(bin, &QToolButton::clicked, this, [this, i] {
            if (i >= static_cast<int>(conversations_.size())) return;
            // Only its id and name are needed, not its messages.
            Conversation head;
            head.id = conversations_[static_cast<std::size_t>(i)].id;
            head.name = conversations_[static_cast<std::size_t>(i)].name;
            ui::runAction(_deleteConversation(std::move(head)), "deleteFailed");
        });
        row->addWidget(bin);
        column->addWidget(card);
        cards_.push_back(card);
    }
    // Takes up the spare height, so a few cards stay together at the top.
    column->addStretch(1);
    stack_->setCurrentWidget(conversations_.empty() ? empty_ : static_cast<QWidget*>(scroll_));
}

// The screen is created without a parent, so whoever receives it has to give it one or delete it.
Screen* makeConversationsScreen(const QString& projectId, const Event& event) {
    return new ConversationsScreen(projectId, event);
}
