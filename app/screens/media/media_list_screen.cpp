/*
 * Carries the load, add, edit and delete work common to the media list screens, and the pager that
 * shows one card at a time. A load reads the event's stored maps, hands them to the subclass
 * through setStored and lets refresh choose between the empty state and the subclass's content.
 * Changes go through the _store methods, which report a failure to the user and answer an empty
 * value. The coroutines can outlast the screen, so after each wait they check that it still exists
 * before touching it. The pager does not move by itself: it asks by signal and changes when
 * present() is called.
 */
#include "screens/media/media_list_screen.h"

#include "screens/media/media_card.h"
#include "services/event_changes.h"
#include "services/translations.h"
#include "widgets/navigator.h"
#include "widgets/swipe_tracker.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

ui::PageOptions bodyOfItsOwn() {
    ui::PageOptions o;
    // The body fills the page with a stacked widget of its own, so the page is not to scroll
    // around it.
    o.scroll = false;
    return o;
}

}  // namespace

MediaListScreen::MediaListScreen(QString projectId, Event event, const media::Kind& kind, QWidget* parent)
    : Screen(parent), frame_(this, bodyOfItsOwn()), projectId_(std::move(projectId)), event_(std::move(event)), kind_(kind) {
    add_ = media::addButton(frame_.bar(), kind_);
    connect(add_, &QToolButton::clicked, this, [this] {
        // The add form is modal: a second tap while one runs does nothing.
        if (!changing_) async::detach(_addItem());
    });
    body_ = new QStackedWidget(this);
    empty_ = media::emptyState(kind_, body_);
    body_->addWidget(empty_);
    frame_.layout()->addWidget(body_, 1);
    // Not from here: a load that finishes at once would reach the member's
    // overrides before the member exists.
    QMetaObject::invokeMethod(this, [this] { async::detach(_load()); }, Qt::QueuedConnection);
}

bool MediaListScreen::showsEmpty() const { return body_->currentWidget() == empty_; }

// The stack already holds the empty state, so adding the content does not show it; refresh()
// decides that.
void MediaListScreen::setContent(QWidget* content) {
    content_ = content;
    body_->addWidget(content);
}

// Call it after the items change. showItems runs only when there is at least one item and
// setContent has been called.
void MediaListScreen::refresh() {
    const bool none = itemCount() == 0 || !content_;
    body_->setCurrentWidget(none ? empty_ : content_);
    if (!none) showItems();
}

void MediaListScreen::retranslate() {
    add_->setText(T::get(kind_.addKey));
    add_->setToolTip(T::get(kind_.addKey));
    // Asked before the swap, since removing the current page makes the stack show another one.
    const bool wasEmpty = showsEmpty();
    body_->removeWidget(empty_);
    // removeWidget takes the page out of the stack without deleting it.
    empty_->deleteLater();
    empty_ = media::emptyState(kind_, body_);
    body_->insertWidget(0, empty_);
    if (wasEmpty) body_->setCurrentWidget(empty_);
    // Runs showItems again when there are items, so the subclass can renew the texts it shows.
    refresh();
}

void MediaListScreen::reloadStored() { async::detach(_load()); }

QCoro::Task<void> MediaListScreen::_load() {
    Alive<MediaListScreen> self = this;
    // Stays without a value when reading throws. setStored is then skipped, which keeps a failed
    // read apart from an event that has no items.
    std::optional<std::vector<Json>> maps;
    try {
        maps = co_await eventchanges::loadItems(projectId_, event_.id, QString::fromLatin1(kind_.key));
    } catch (const std::exception& e) {
        // Reads are lenient: an unreadable project shows an empty list.
        qWarning() << "reading the event's media failed:" << e.what();
    }
    // The screen may have been closed during the read; from here on members are used.
    if (!self) co_return;
    if (maps) {
        try {
            setStored(*maps);
        } catch (const std::exception& e) {
            qWarning() << "a stored media item cannot be read:" << e.what();
            // One item that cannot be read empties the whole list rather than leaving it half
            // filled.
            setStored({});
        }
    }
    refresh();
    // Counted and signalled after a failed read as well, so whoever waits for loaded() is not left
    // waiting.
    ++loads_;
    Q_EMIT loaded();
}

// Opens the add form and answers what it closed with, or an invalid QVariant when there is no
// navigator or no form.
QCoro::Task<QVariant> MediaListScreen::_pushAdd() {
    Navigator* nav = navigator();
    Screen* form = makeAddScreen();
    if (!nav || !form) {
        // The form was not handed to a navigator, so it is deleted here; deleting a null one does
        // nothing.
        delete form;
        co_return QVariant();
    }
    // Set after the early return, so a form that could not open does not block the add button.
    changing_ = true;
    Alive<MediaListScreen> self = this;
    const QVariant answer = co_await nav->push(form);
    if (self) changing_ = false;
    // The answer lives in the coroutine, not in the screen, and can be returned even when the
    // screen is gone.
    co_return answer;
}

// Awaits a change and turns an exception into a default Answer: false for a bool, no value for an
// optional. The task is taken by value so that it lives as long as this coroutine.
template <typename Answer>
QCoro::Task<Answer> MediaListScreen::_tellIfFailed(QCoro::Task<Answer> change) {
    Alive<MediaListScreen> self = this;
    try {
        co_return co_await std::move(change);
    } catch (const std::exception& e) {
        qWarning() << "storing the media change failed:" << e.what();
        // The log line is written in any case, the message only while the screen exists.
        if (self) ui::PageFrame::message(T::get("errorTitle"), ui::MessageKind::error);
    }
    co_return Answer{};
}

QCoro::Task<bool> MediaListScreen::_storeAppend(Json item) {
    auto change = eventchanges::appendItem(projectId_, event_.id, QString::fromLatin1(kind_.key), std::move(item));
    co_return co_await _tellIfFailed(std::move(change));
}

QCoro::Task<std::optional<Json>> MediaListScreen::_storeEdit(Json shown, Json edited) {
    auto change =
        eventchanges::editItem(projectId_, event_.id, QString::fromLatin1(kind_.key), std::move(shown), std::move(edited));
    co_return co_await _tellIfFailed(std::move(change));
}

// Answers false when the removal throws, after the user has been told.
QCoro::Task<bool> MediaListScreen::_storeRemove(QString itemId) {
    auto change = eventchanges::removeItem(projectId_, event_.id, QString::fromLatin1(kind_.key), std::move(itemId));
    co_return co_await _tellIfFailed(std::move(change));
}

// ---------------------------------------------------------------- pager

namespace media {

OneCardPager::OneCardPager(const Kind& kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 16);
    l->setSpacing(12);
    nav_ = new QWidget(this);
    nav_->setObjectName(QStringLiteral("pagerNavigation"));
    auto* row = new QHBoxLayout(nav_);
    row->setContentsMargins(0, 0, 0, 0);
    auto arrow = [this](const char* name) {
        auto* b = new QToolButton(nav_);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(40, 40);
        b->setIconSize(QSize(22, 22));
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    prev_ = arrow("previousItem");
    next_ = arrow("nextItem");
    label_ = new QLabel(nav_);
    label_->setObjectName(QStringLiteral("pagerLabel"));
    label_->setAlignment(Qt::AlignCenter);
    row->addWidget(prev_);
    row->addWidget(label_, 1);
    row->addWidget(next_);
    // The arrows only ask for a move. index_ stays as it is until present() is called, so the
    // pager cannot run ahead of the card it shows.
    connect(prev_, &QToolButton::clicked, this, [this] {
        if (index_ > 0) Q_EMIT moveRequested(index_ - 1);
    });
    connect(next_, &QToolButton::clicked, this, [this] {
        // With no items count_ - 1 is -1, so nothing is asked for.
        if (index_ < count_ - 1) Q_EMIT moveRequested(index_ + 1);
    });
    l->addWidget(nav_);
    cardHost_ = new QWidget(this);
    cardHost_->setObjectName(QStringLiteral("pagerCard"));
    auto* hostLayout = new QVBoxLayout(cardHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    l->addWidget(cardHost_, 1);
    auto* swipes = new ui::SwipeTracker(cardHost_);
    connect(swipes, &ui::SwipeTracker::swiped, this, [this](std::optional<double> v) {
        const int to = ui::swipeTarget(v, index_, count_);
        // swipeTarget answering the current index means no move, so the card is not rebuilt for
        // it.
        if (to != index_) Q_EMIT moveRequested(to);
    });
}

// Takes over the card by making it a child of the host. Pass a new widget each time, since the
// previous one is marked for deletion here; nullptr leaves the place empty. The index counts from
// 0.
void OneCardPager::present(int index, int count, const QString& label, QWidget* card) {
    index_ = index;
    count_ = count;
    nav_->setVisible(count > 1);
    // With index 2, count 5 and the label "Docs " the English text reads "Docs 3 of 5". The label
    // brings its own trailing space.
    label_->setText(label + QString::number(index + 1) + QLatin1Char(' ') + T::get("of") + QLatin1Char(' ') +
                    QString::number(count));
    if (card_) {
        // Out of the layout at once: two cards side by side for a moment
        // would make the window grow to hold both.
        cardHost_->layout()->removeWidget(card_);
        card_->hide();
        // Deleted later, not at once, because the call may come from a click on one of this card's
        // own buttons.
        card_->deleteLater();
    }
    card_ = card;
    if (card_) {
        card_->setParent(cardHost_);
        cardHost_->layout()->addWidget(card_);
        // setParent hides a widget, so it has to be shown again.
        card_->show();
    }
    paintArrows();
}

QString OneCardPager::labelText() const { return label_->text(); }

void OneCardPager::paintArrows() {
    const bool dark = ui::Theme::instance().dark();
    const QColor grey = dark ? QColor(0xFF4A4A4A) : QColor(0xFFE0E0E0);
    for (QToolButton* b : {prev_, next_}) {
        // With 3 items, index 0 disables the left arrow and index 2 the right one, as 2 < 2 is
        // false.
        const bool enabled = b == prev_ ? index_ > 0 : index_ < count_ - 1;
        b->setEnabled(enabled);
        b->setIcon(ui::icon(QLatin1String(b == prev_ ? "chevron-left" : "chevron-right"),
                            enabled ? kind_.tint : QColor(0xFF9E9E9E), 22));
        // The light tint is for the light theme; the dark one takes the kind's colour faintly.
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; }")
                             .arg(ui::rgb(enabled ? softFill(kind_.tint, kind_.lightTint) : grey)));
    }
}

}  // namespace media
