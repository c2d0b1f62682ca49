/*
 * Shows a conversation in a list view whose rows come from a MessageListModel over the messages
 * held by the screen. Typing in the search field filters that model, and refresh() then takes the
 * count and the choice between the list and the "no results" label from its row count. The model
 * is attached to the view only after the first show. followEnd_ decides whether the view keeps to
 * the newest message while rows are still being laid out; scrolling and searching both switch it
 * off.
 */
#include "screens/conversations/conversation_detail_screen.h"

#include "screens/conversations/message_list.h"
#include "services/translations.h"
#include "widgets/page_frame.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Takes over the conversation and builds the bar, the hidden search row, the info strip and the
// body. retranslate() comes last because its refresh() uses all of these, including the model's
// row count.
ConversationDetailScreen::ConversationDetailScreen(Conversation conversation, QWidget* parent)
    : Screen(parent), frame_(this, ui::PageOptions{true, false, {}}), conversation_(std::move(conversation)) {
    QVBoxLayout* layout = frame_.layout();
    bar_ = frame_.bar();
    auto* titles = new QWidget(bar_);
    auto* tl = new QVBoxLayout(titles);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    title_ = new ui::ElidedLabel(titles);
    title_->setObjectName(QStringLiteral("conversationTitle"));
    subtitle_ = new ui::ElidedLabel(titles);
    subtitle_->setObjectName(QStringLiteral("conversationContact"));
    tl->addWidget(title_);
    tl->addWidget(subtitle_);
    bar_->setTitleWidget(titles);
    searchAction_ = bar_->addAction(QStringLiteral("search"), T::get("search"), QStringLiteral("searchToggle"));
    connect(searchAction_, &QToolButton::clicked, this, [this] { toggleSearch(); });

    searchRow_ = new QWidget(this);
    searchRow_->setObjectName(QStringLiteral("searchRow"));
    auto* sl = new QHBoxLayout(searchRow_);
    sl->setContentsMargins(12, 8, 12, 8);
    search_ = new QLineEdit(searchRow_);
    search_->setObjectName(QStringLiteral("searchField"));
    search_->setClearButtonEnabled(true);
    // textChanged also fires when code changes the text, so the clear() in toggleSearch() passes
    // through here as well.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& q) { _search(q); });
    sl->addWidget(search_);
    searchRow_->hide();
    layout->addWidget(searchRow_);

    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("infoStrip"));
    auto* il = new QHBoxLayout(strip);
    il->setContentsMargins(14, 6, 14, 6);
    countIcon_ = new QLabel(strip);
    count_ = new QLabel(strip);
    count_->setObjectName(QStringLiteral("messageCount"));
    range_ = new QLabel(strip);
    range_->setObjectName(QStringLiteral("dateRange"));
    il->addWidget(countIcon_);
    il->addWidget(count_);
    il->addStretch(1);
    il->addWidget(range_);
    layout->addWidget(strip);

    body_ = new QStackedWidget(this);
    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("messageList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setResizeMode(QListView::Adjust);
    // Rows are laid out a batch at a time, so a long chat never holds up the
    // window; the view follows the end until the user scrolls or searches.
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(2000);
    // Each batch lengthens the list and moves the scroll bar's maximum, so one scroll to the end
    // would soon fall short. 5,000 messages arrive as 2,000, 2,000 and 1,000, and while followEnd_
    // holds the view jumps to the new end each time.
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (followEnd_) list_->verticalScrollBar()->setValue(max);
    });
    // actionTriggered reports scrolling by the user, not a setValue() call, so the jump above
    // doesn't switch following off.
    connect(list_->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { followEnd_ = false; });
    list_->setMouseTracking(false);
    list_->verticalScrollBar()->setSingleStep(24);
    // The model is given the address of the screen's own messages, so conversation_ must not be
    // replaced while the model is in use. It isn't set on the view here; showEvent() does that.
    model_ = new MessageListModel(&conversation_.messages, list_);
    list_->setItemDelegate(new BubbleDelegate(list_, model_, conversation_.messages.size()));
    body_->addWidget(list_);
    noResults_ = new QLabel(body_);
    noResults_->setObjectName(QStringLiteral("noResults"));
    noResults_->setAlignment(Qt::AlignCenter);
    body_->addWidget(noResults_);
    layout->addWidget(body_, 1);

    // refresh() restyles the widgets; the extra update asks for the visible bubbles to be painted
    // again, as the delegate draws them.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] {
        refresh();
        list_->viewport()->update();
    });
    retranslate();
}

// Counts the rows left after filtering, not all messages of the conversation.
int ConversationDetailScreen::shownCount() const { return model_->rowCount(); }

void ConversationDetailScreen::showEvent(QShowEvent* e) {
    Screen::showEvent(e);
    // Returning to this screen sends another show event; the flag keeps it from resetting the
    // model and losing the place the user had scrolled to.
    if (scrolled_) return;
    scrolled_ = true;
    // The rows are measured once the list has its real width, and the list
    // opens at the newest messages, once; a search never scrolls.
    QTimer::singleShot(0, this, [this] {
        // Has to be set before the model, because laying out the first rows already changes the
        // scroll range.
        followEnd_ = true;
        list_->setModel(model_);
        list_->scrollToBottom();
    });
}

// Opens or closes the search. Closing also removes the filter, so a hidden search row never leaves
// messages filtered out.
void ConversationDetailScreen::toggleSearch() {
    searching_ = !searching_;
    if (!searching_) {
        search_->clear();  // shows every message again
        // clear() emits nothing if the field was already empty, so the filter is reset explicitly.
        // If there was text, this merely repeats the search for an empty query.
        _search(QString());
    }
    searchRow_->setVisible(searching_);
    // Done after the row is made visible, so the user can type at once.
    if (searching_) search_->setFocus();
    refresh();
}

// Runs on every keystroke. The model is filtered before refresh(), which reads the new row count:
// 3 matches in 500 messages show 3, and none brings up the "no results" label.
void ConversationDetailScreen::_search(const QString& query) {
    followEnd_ = false;  // a search never scrolls
    model_->filter(query);
    refresh();
}

void ConversationDetailScreen::retranslate() {
    search_->setPlaceholderText(T::get("searchPlaceholder"));
    noResults_->setText(T::get("noResults"));
    refresh();
}

// Reapplies texts, colours and icons from the conversation, the search state and the theme. It
// changes neither the filter nor the scroll position itself.
void ConversationDetailScreen::refresh() {
    const ui::Colors& c = ui::Theme::instance().colors();
    title_->setText(conversation_.name);
    title_->setColor(c.topBarTitle);
    title_->setTextFont(ui::Theme::instance().font(17, QFont::DemiBold));
    subtitle_->setText(conversation_.contact);
    subtitle_->setColor(c.topBarForeground);
    subtitle_->setTextFont(ui::Theme::instance().font(12));
    searchAction_->setIcon(ui::icon(searching_ ? QStringLiteral("close") : QStringLiteral("search"), c.topBarForeground, 24));
    countIcon_->setPixmap(ui::icon(QStringLiteral("chat"), c.muted, 16).pixmap(16, 16));
    count_->setText(QString::number(model_->rowCount()) + QLatin1Char(' ') + T::get("messages"));
    count_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(ui::rgb(c.muted)));
    // An import without messages stores an empty first date, and the range is then hidden rather
    // than shown as a lone dash.
    range_->setVisible(!conversation_.firstMessageAt.isEmpty());
    range_->setText(datePartOf(conversation_.firstMessageAt) + QStringLiteral(" \u2013 ") +
                    datePartOf(conversation_.lastMessageAt));
    range_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(ui::rgb(c.muted)));
    noResults_->setStyleSheet(QStringLiteral("color: %1;").arg(ui::rgb(c.muted)));
    list_->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(ui::rgb(c.screen)));
    // The cast gives both branches the common type QWidget*, as neither widget class converts to
    // the other. A conversation with no messages also ends up at the label.
    body_->setCurrentWidget(model_->rowCount() > 0 ? static_cast<QWidget*>(list_) : noResults_);
}
