/*
 * Lets the user pick the event that a shared chat file goes into. The screen starts with a spinner
 * while the projects load, then build() shows the file's name and one folding tile per project
 * with its events. A click on an event opens AddConversationScreen with the file, and a true
 * result from it closes this screen too. The coroutines hold a QPointer to the screen and test it
 * after each wait, because the screen may be gone by then. Whatever changes loading_ or projects_
 * has to call build() afterwards, since the widgets are made from them there.
 */
#include "screens/conversations/share_target_screen.h"

#include "models/json.h"
#include "screens/conversations/add_conversation_screen.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/translations.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/page_frame.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"
#include "widgets/user_action.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

ShareTargetScreen::ShareTargetScreen(QString sharedFilePath, QWidget* parent)
    : Screen(parent), frame_(this), sharedFilePath_(std::move(sharedFilePath)) {
    bar_ = frame_.bar();
    bar_->setTitle(T::get("shareChooseEvent"));
    spinner_ = new ui::Spinner(this);
    // Takes the place of the scroll area, which stays hidden until build() swaps the two.
    frame_.layout()->insertWidget(1, spinner_, 1, Qt::AlignCenter);
    scroll_ = frame_.scroll();
    scroll_->hide();
    // Colours and icon pixmaps are fixed when the widgets are made, so a new theme needs a full
    // rebuild. During loading there is nothing to rebuild, and _load() builds at its end with the
    // theme of that moment.
    connect(&ui::Theme::instance(), &ui::Theme::changed, this, [this] {
        if (!loading_) build();
    });
    // Stays last: a QCoro task runs at once up to its first suspension, and _load() ends in
    // build(), which uses the spinner and the scroll area set up above.
    async::detach(_load());
}

QString ShareTargetScreen::fileNameOf(const QString& path) {
    // Accepts both kinds of separator and cuts at the later one. "/tmp/chat.txt" has it at 4, so
    // the name starts at 5. With neither, both searches give -1 and mid(0) keeps the whole text.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString ShareTargetScreen::_date(const QString& text) {
    // The written date as it stands, in no other time zone.
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The date is read in the offset the text itself carries, so "2024-03-05T23:30:00Z" gives
    // 05/03/2024 wherever the user is. A text that is no date-time is tried as a plain date, and
    // one that is neither gives an empty string.
    QDate date = t.isValid() ? t.date() : QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) return {};
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

// Reads the events out of the project's JSON. A project that is not an object, or whose "events"
// is missing or not an array, gives an empty list.
std::vector<Event> ShareTargetScreen::sortedEvents(const Project& project) {
    std::vector<Event> events;
    if (project.is_object()) {
        auto list = project.find("events");
        if (list != project.end() && list->is_array())
            for (const Json& e : *list) {
                if (!e.is_object()) continue;
                // Caught per event, so one that cannot be read drops out alone and the rest of the
                // project still shows.
                try {
                    events.push_back(Event::fromJson(e));
                } catch (...) {
                }
            }
    }
    // Later dates come first, compared as stored: "2024-05-01" goes before "2024-03-10". The
    // stable sort leaves events of equal date in their stored order.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.eventDate > b.eventDate; });
    return events;
}

// Tiles are numbered like projects_; a number outside the range answers null.
QToolButton* ShareTargetScreen::tileHeader(int i) const {
    return i >= 0 && i < static_cast<int>(headers_.size()) ? headers_[static_cast<std::size_t>(i)] : nullptr;
}

bool ShareTargetScreen::tileOpen(int i) const {
    // isHidden() tells whether the tile itself was folded. isVisible() would also be false for an
    // open tile whenever the screen is not on show.
    return i >= 0 && i < static_cast<int>(children_.size()) && !children_[static_cast<std::size_t>(i)]->isHidden();
}

QCoro::Task<void> ShareTargetScreen::_load() {
    QPointer<ShareTargetScreen> self = this;
    std::vector<Project> projects;
    try {
        projects = co_await StorageService::loadProjects();
    } catch (...) {
        // After a failure the list stays empty, and the code below still ends the loading state,
        // so the spinner goes and the "noProjects" label appears.
        if (self) ui::showFailure(std::current_exception(), "loadFailed");
    }
    if (!self) co_return;
    projects_ = std::move(projects);
    // build() reads loading_ to choose between spinner and list, so it is cleared first. The
    // signal comes last, when the tiles already exist for whoever listens.
    loading_ = false;
    build();
    Q_EMIT loaded();
}

// Project id and event are taken by value because the coroutine goes on after the click handler
// has returned; references could point at data that a rebuild has removed.
QCoro::Task<void> ShareTargetScreen::_choose(QString projectId, Event event) {
    QPointer<ShareTargetScreen> self = this;
    Navigator* nav = navigator();
    if (!nav) co_return;
    // Copied now, because the event is moved into the new screen on the next line and the title is
    // needed for the closing message.
    const QString title = event.title;
    const QVariant result = co_await nav->push(new AddConversationScreen(std::move(event), projectId, sharedFilePath_));
    // Any result that does not convert to true leaves this screen open, so the user can choose
    // another event.
    if (!self || !result.toBool()) co_return;
    // The navigator is asked for again after the wait instead of reusing the earlier pointer. From
    // the pop onwards no member is touched; the message needs just the local title.
    if (Navigator* n = navigator()) n->popScreen(this, true);
    ui::showMessage(T::get("shareSavedIn") + QLatin1Char(' ') + title, ui::MessageKind::success);
}

void ShareTargetScreen::build() {
    const ui::Colors& c = ui::Theme::instance().colors();
    spinner_->setVisible(loading_);
    scroll_->setVisible(!loading_);
    // The old widgets are about to be replaced, so the pointers to them are dropped first;
    // tileHeader() and tileOpen() then find only tiles of the current build.
    headers_.clear();
    children_.clear();
    QVBoxLayout* column = frame_.resetColumn();
    QWidget* inner = frame_.column();

    auto* header = new QFrame(inner);
    header->setObjectName(QStringLiteral("sharedFileHeader"));
    header->setProperty("card", true);
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(14, 12, 14, 12);
    auto* chat = new QLabel(header);
    chat->setPixmap(ui::icon(QStringLiteral("chat"), c.secondary, 28).pixmap(28, 28));
    hrow->addWidget(chat, 0, Qt::AlignTop);
    auto* htexts = new QVBoxLayout;
    auto* name = new QLabel(header);
    name->setObjectName(QStringLiteral("sharedFileName"));
    // A QLabel guesses the format by default, so a file name that looks like markup would be
    // rendered as such. Plain text shows it as written.
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setText(fileNameOf(sharedFilePath_));
    // Wrapped names get two lines: a line spacing of 18 allows 18 * 2 + 2 = 38 pixels. The font
    // measured here must match the style sheet set on the next line.
    name->setMaximumHeight(QFontMetrics(ui::Theme::instance().font(15, QFont::Bold)).lineSpacing() * 2 + 2);
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    auto* hint = new QLabel(T::get("shareChooseEventHint"), header);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(ui::rgb(c.muted)));
    htexts->addWidget(name);
    htexts->addWidget(hint);
    hrow->addLayout(htexts, 1);
    column->addWidget(header);

    if (projects_.empty()) {
        auto* none = new QLabel(T::get("shareNoProjects"), inner);
        none->setObjectName(QStringLiteral("noProjects"));
        none->setAlignment(Qt::AlignCenter);
        column->addSpacing(24);
        column->addWidget(none);
    }
    // With a single project there is nothing to choose between, so its events are shown at once.
    const bool openAll = projects_.size() == 1;
    for (const Project& p : projects_) {
        const QString projectId = json::textOr(p, "id");
        const std::vector<Event> events = sortedEvents(p);
        auto* card = new QFrame(inner);
        card->setObjectName(QStringLiteral("projectTile"));
        card->setProperty("card", true);
        auto* cl = new QVBoxLayout(card);
        cl->setContentsMargins(4, 4, 4, 4);
        cl->setSpacing(0);
        auto* head = new QToolButton(card);
        head->setObjectName(QStringLiteral("projectTileHeader"));
        head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The button has no text or icon of its own, and its size hint does not count the labels
        // laid out inside it, so the height is set by hand.
        head->setFixedHeight(60);
        head->setAutoRaise(true);
        head->setCursor(Qt::PointingHandCursor);
        // The visible name sits in a child label, so the button itself needs one for screen
        // readers.
        head->setAccessibleName(json::textOr(p, "name"));
        auto* hl2 = new QHBoxLayout(head);
        hl2->setContentsMargins(12, 6, 12, 6);
        hl2->setSpacing(12);
        auto* folder = new QLabel(head);
        folder->setPixmap(ui::icon(QStringLiteral("archive"), QColor(ui::kGold), 26).pixmap(26, 26));
        hl2->addWidget(folder);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* title = new ui::ElidedLabel(head);
        title->setText(json::textOr(p, "name"));
        title->setColor(c.text);
        title->setTextFont(ui::Theme::instance().font(15, QFont::DemiBold));
        auto* sub = new ui::ElidedLabel(head);
        sub->setObjectName(QStringLiteral("projectTileSubtitle"));
        // Counts the events that could be read, which are the rows below, not the entries in the
        // JSON.
        sub->setText(QString::number(events.size()) + QLatin1Char(' ') + T::get("events"));
        sub->setColor(c.muted);
        sub->setTextFont(ui::Theme::instance().font(12));
        texts->addWidget(title);
        texts->addWidget(sub);
        hl2->addLayout(texts, 1);
        auto* arrow = new QLabel(head);
        hl2->addWidget(arrow);
        // The labels cover the button and would otherwise be the ones under the mouse; passing
        // events through lets a click anywhere reach the button.
        for (QWidget* w : std::initializer_list<QWidget*>{folder, title, sub, arrow})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        cl->addWidget(head);
        auto* kids = new QWidget(card);
        auto* kl = new QVBoxLayout(kids);
        kl->setContentsMargins(8, 0, 8, 8);
        kl->setSpacing(2);
        if (events.empty()) {
            auto* none = new QLabel(T::get("shareNoEvents"), kids);
            none->setObjectName(QStringLiteral("noEvents"));
            none->setStyleSheet(QStringLiteral("color: %1; padding: 8px;").arg(ui::rgb(c.muted)));
            kl->addWidget(none);
        }
        for (const Event& e : events) {
            auto* row = new QPushButton(kids);
            row->setObjectName(QStringLiteral("eventRow"));
            row->setProperty("variant", "text");
            row->setCursor(Qt::PointingHandCursor);
            row->setFixedHeight(52);
            row->setAccessibleName(e.title);
            auto* rl = new QHBoxLayout(row);
            rl->setContentsMargins(12, 4, 8, 4);
            rl->setSpacing(12);
            auto* icon = new QLabel(row);
            icon->setPixmap(ui::icon(QStringLiteral("calendar"), c.secondary, 20).pixmap(20, 20));
            rl->addWidget(icon);
            auto* rt = new QVBoxLayout;
            rt->setSpacing(1);
            auto* eventTitle = new ui::ElidedLabel(row);
            eventTitle->setObjectName(QStringLiteral("eventTitle"));
            eventTitle->setText(e.title);
            eventTitle->setColor(c.text);
            eventTitle->setTextFont(ui::Theme::instance().font(14));
            auto* eventDate = new ui::ElidedLabel(row);
            eventDate->setObjectName(QStringLiteral("eventDate"));
            eventDate->setText(_date(e.eventDate));
            eventDate->setColor(c.muted);
            eventDate->setTextFont(ui::Theme::instance().font(12));
            rt->addWidget(eventTitle);
            rt->addWidget(eventDate);
            rl->addLayout(rt, 1);
            auto* chevron = new QLabel(row);
            chevron->setPixmap(ui::icon(QStringLiteral("chevron-right"), c.muted, 18).pixmap(18, 18));
            rl->addWidget(chevron);
            for (QWidget* w : std::initializer_list<QWidget*>{icon, eventTitle, eventDate, chevron})
                w->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The lambda keeps its own copies of the id and the event, because the events vector
            // ends with this turn of the loop while the row lives on.
            connect(row, &QPushButton::clicked, this, [this, projectId, e] { ui::runAction(_choose(projectId, e)); });
            kl->addWidget(row);
        }
        // Set before the first paintArrow(), which picks the arrow's direction from it.
        kids->setVisible(openAll);
        // The colour is captured by value, since the lambda is called again on later clicks, long
        // after build() has returned.
        auto paintArrow = [arrow, kids, muted = c.muted] {
            arrow->setPixmap(ui::icon(kids->isHidden() ? QStringLiteral("arrow-down") : QStringLiteral("arrow-up"), muted, 18)
                                 .pixmap(18, 18));
        };
        paintArrow();
        // With kids as the context object the connection ends when kids is destroyed, so the
        // lambda cannot run on a deleted panel.
        connect(head, &QToolButton::clicked, kids, [kids, paintArrow] {
            kids->setVisible(kids->isHidden());
            paintArrow();
        });
        cl->addWidget(kids);
        column->addWidget(card);
        // Pushed as a pair for each project, so one number finds both the header and its panel.
        headers_.push_back(head);
        children_.push_back(kids);
    }
    // Takes up the spare height, so that few or folded tiles stay at the top.
    column->addStretch(1);
}

// The screen is made without a parent, so the caller has to take charge of it.
Screen* makeShareTargetScreen(const QString& filePath) { return new ShareTargetScreen(filePath); }
