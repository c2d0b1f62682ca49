/*
 * Loads one project's events, indexes them by day and shows the chosen day's events as cards under
 * a calendar. _loadEvents() reads the project in a separate job and swaps in a new days_;
 * showSelected() then copies the chosen day's list to selected_ and rebuilds the cards. Picking a
 * day goes through selectDay() to the same showSelected(). A clicked card opens the event's page,
 * and the project is loaded again when that page closes. The calendar gets its markers through a
 * callback on days_, so refreshCells() has to follow a change there.
 */
#include "screens/calendar_screen.h"

#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "widgets/date_time_picker.h"
#include "widgets/two_line_title.h"
#include "widgets/navigator.h"
#include "widgets/theme.h"
#include "widgets/page_frame.h"
#include "widgets/top_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// "3 events" above the day's cards. An empty day says so once, under its
// icon, and has no count line.
void showCount(QLabel* count, size_t events) {
    // At zero the text is emptied as well as hidden, so countText() then returns an empty string.
    count->setVisible(events > 0);
    count->setText(events > 0 ? QString::number(events) + QLatin1Char(' ') + T::get("events") : QString());
}

// a runs from 0 to 1: goldAt(0.6) has an alpha of 153 out of 255.
QColor goldAt(double a) {
    QColor c(ui::kGold);
    c.setAlphaF(a);
    return c;
}

// The calendar always holds today, even when the clock lies outside the
// usual years.
QDate firstDay() { return qMin(QDate(2020, 1, 1), QDate::currentDate()); }
// With the clock at 2035-03-01 the range ends on that day; for any date up to 2030-12-31 it ends
// on 2030-12-31.
QDate lastDay() { return qMax(QDate(2030, 12, 31), QDate::currentDate()); }

}  // namespace

// ---------------------------------------------------------------- card

EventCard::EventCard(const Event& event, QWidget* parent) : QFrame(parent) {
    // The style rules below select by this name. A QLabel is a QFrame too, so a plain QFrame rule
    // would also reach the card's labels.
    setObjectName(QStringLiteral("eventCard"));
    setCursor(Qt::PointingHandCursor);
    // Without a focus policy the card would not take keyboard focus, and keyPressEvent() would
    // have no keys to handle.
    setFocusPolicy(Qt::StrongFocus);
    const ui::Colors& c = ui::Theme::instance().colors();
    setStyleSheet(QStringLiteral("QFrame#eventCard { background: %1; border: 1px solid %2; border-radius: 10px; }"
                                 "QFrame#eventCard:focus { border: 2px solid %2; }")
                      .arg(ui::rgb(c.card), ui::rgb(goldAt(0.6))));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* square = new QLabel(this);
    square->setFixedSize(40, 40);
    square->setAlignment(Qt::AlignCenter);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; border: none;").arg(ui::rgb(goldAt(0.1))));
    square->setPixmap(ui::icon(QStringLiteral("calendar"), QColor(ui::kGold), 22).pixmap(22, 22));
    row->addWidget(square, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(3);
    auto* title = new QLabel(event.title, this);
    title->setObjectName(QStringLiteral("cardTitle"));
    title->setStyleSheet(QStringLiteral("border: none; font-size: 15px; font-weight: 700;"));
    col->addWidget(title);
    if (!event.description.isEmpty()) {
        auto* desc = new ui::ElidedLabel(this);
        desc->setObjectName(QStringLiteral("cardDescription"));
        desc->setColor(c.muted);
        desc->setTextFont(ui::Theme::instance().font(13));
        // Ignoring the width hint lets the label shrink to the card, so a long description does
        // not widen the list.
        desc->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QString oneLine = event.description;
        oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
        desc->setText(oneLine);
        col->addWidget(desc);
    }
    auto* meta = new QHBoxLayout;
    meta->setSpacing(4);
    // Appends one icon with its text to meta. The calls must come before the stretch, which keeps
    // the pairs together on the left.
    auto addIconText = [&](const QString& iconName, QRgb color, const QString& text) {
        auto* i = new QLabel(this);
        i->setStyleSheet(QStringLiteral("border: none;"));
        i->setPixmap(ui::icon(iconName, QColor::fromRgba(color), 13).pixmap(13, 13));
        meta->addWidget(i);
        auto* t = new QLabel(text, this);
        t->setStyleSheet(QStringLiteral("border: none; font-size: 12px; color: %1;").arg(ui::rgb(QColor::fromRgba(color))));
        meta->addWidget(t);
        meta->addSpacing(8);
    };
    addIconText(QStringLiteral("clock"), c.muted.rgba(), timeline::formatTime(event.eventDate));
    const EventCounters n = timeline::eventCounters(event);
    // A zero counter adds nothing: two photos and one audio give the time, then photo 2 and audio
    // 1.
    if (n.photos) addIconText(QStringLiteral("photo"), timeline::color(QStringLiteral("photo")), QString::number(n.photos));
    if (n.videos) addIconText(QStringLiteral("video"), timeline::color(QStringLiteral("video")), QString::number(n.videos));
    if (n.audios) addIconText(QStringLiteral("audio"), timeline::color(QStringLiteral("audio")), QString::number(n.audios));
    meta->addStretch(1);
    col->addLayout(meta);
    row->addLayout(col, 1);
}

// A press released outside the card is no click. clicked() goes out before the base call, so a
// slot must not delete the card at once; showSelected() uses deleteLater().
void EventCard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Q_EMIT clicked();
    QFrame::mouseReleaseEvent(e);
}

// Lets a focused card be used like a button; the keys handled here are not passed on to QFrame.
void EventCard::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(e);
}

// ---------------------------------------------------------------- screen

CalendarScreen::CalendarScreen(QString projectId, QString projectName, QWidget* parent)
    : Screen(parent), projectId_(std::move(projectId)), projectName_(std::move(projectName)) {
    const ui::Colors& c = ui::Theme::instance().colors();
    selectedDay_ = focusedDay_ = QDate::currentDate();
    ui::PageOptions barOnly;
    barOnly.scroll = false;
    ui::PageFrame frame(this, barOnly);
    QVBoxLayout* outer = frame.layout();
    bar_ = frame.bar();
    title_ = new ui::TwoLineTitle(T::get("calendarTitle"), projectName_, {}, bar_);
    title_->setObjectName(QStringLiteral("calendarTitle"));
    title_->setColor(c.topBarTitle);
    bar_->setTitleWidget(title_);

    auto* content = new QWidget(this);
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(12, 8, 12, 0);
    cl->setSpacing(8);
    calendar_ = new ui::CalendarView(content);
    calendar_->setObjectName(QStringLiteral("eventCalendar"));
    calendar_->setDateRange(firstDay(), lastDay());
    calendar_->setSelectedDate(selectedDay_);
    // Looks in days_ at the time of each call, so a newly loaded index needs no new callback. A
    // day with five events returns 5.
    calendar_->setMarkers([this](const QDate& day) { return static_cast<int>(days_.eventsOn(day).size()); });
    connect(calendar_, &ui::CalendarView::daySelected, this, [this](const QDate& day) { selectDay(day); });
    connect(calendar_, &ui::CalendarView::formatChanged, this, [this](ui::CalendarFormat f) { format_ = f; });
    // The shown page changes without a redraw of the screen.
    connect(calendar_, &ui::CalendarView::pageChanged, this, [this](const QDate& focused) { focusedDay_ = focused; });
    cl->addWidget(calendar_);
    auto* divider = new QFrame(content);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(ui::rgb(c.cardBorder)));
    cl->addWidget(divider);
    count_ = new QLabel(content);
    count_->setObjectName(QStringLiteral("dayCount"));
    count_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 500;").arg(ui::rgb(c.muted)));
    count_->setContentsMargins(4, 2, 4, 2);
    cl->addWidget(count_);

    body_ = new QStackedWidget(content);
    auto* empty = new QWidget(body_);
    auto* el = new QVBoxLayout(empty);
    el->addStretch(1);
    auto* icon = new QLabel(empty);
    icon->setPixmap(ui::icon(QStringLiteral("calendar-off"), c.muted, 48).pixmap(48, 48));
    el->addWidget(icon, 0, Qt::AlignHCenter);
    emptyText_ = new QLabel(empty);
    emptyText_->setObjectName(QStringLiteral("emptyDay"));
    emptyText_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(ui::rgb(c.muted)));
    emptyText_->setAlignment(Qt::AlignCenter);
    el->addWidget(emptyText_);
    el->addStretch(2);
    // The order of adding sets the indexes showSelected() relies on: 0 is the empty page, 1 the
    // cards.
    body_->addWidget(empty);
    QScrollArea* scroll = ui::newScrollArea(body_);
    cardsBox_ = new QWidget;
    cardsLayout_ = new QVBoxLayout(cardsBox_);
    cardsLayout_->setContentsMargins(0, 0, 0, 12);
    cardsLayout_->setSpacing(8);
    // This stretch stays the last item: cards are inserted before it, and it holds them at the
    // top.
    cardsLayout_->addStretch(1);
    scroll->setWidget(cardsBox_);
    body_->addWidget(scroll);
    cl->addWidget(body_, 1);
    outer->addWidget(content, 1);

    retranslate();
    // A constructor cannot await, so the load is detached and the page shows an empty day until it
    // ends.
    async::detach(_loadEvents());
}

QCoro::Task<void> CalendarScreen::_loadEvents() {
    Alive<CalendarScreen> self = this;
    struct Loaded {
        bool found = false;
        QString name;
        timeline::DayIndex days;
    };
    // The job works on a copy of the id and touches no member, so it does not depend on the screen
    // still existing.
    const QString id = projectId_;
    auto job = [id] {
        Loaded out;
        const auto project = StorageService::Blocking::loadProject(id);
        if (!project) return out;
        out.found = true;
        out.name = json::textOr(*project, "name");
        out.days = timeline::eventsByDay(timeline::readEvents(*project));
        return out;
    };
    Loaded l = co_await async::run(std::move(job));
    // A project that is not found leaves the shown events as they are, and loaded() is not
    // emitted.
    if (!self || !l.found) co_return;
    // A name passed to the constructor is kept; the stored one only fills a gap.
    if (projectName_.isEmpty()) projectName_ = l.name;
    days_ = std::move(l.days);
    ++loads_;
    calendar_->refreshCells();
    retranslate();
    showSelected();
    Q_EMIT loaded();
}

void CalendarScreen::selectDay(const QDate& day) {
    if (!day.isValid()) return;
    selectedDay_ = day;
    focusedDay_ = day;
    // Skipped when the calendar already has the day, as after a click there. Otherwise its signals
    // are blocked, so that setting the date cannot lead back into this method through daySelected.
    if (calendar_->selectedDate() != day) {
        const QSignalBlocker block(calendar_);
        calendar_->setSelectedDate(day);
    }
    showSelected();
}

QString CalendarScreen::countText() const { return count_->text(); }

QList<EventCard*> CalendarScreen::cards() const { return cardsBox_->findChildren<EventCard*>(); }

void CalendarScreen::showSelected() {
    selected_ = days_.eventsOn(selectedDay_);
    // Removes the old cards but not the final stretch. deleteLater() lets a card that is still
    // handling an event finish first; the layout item taken out is ours to delete.
    while (cardsLayout_->count() > 1) {
        QLayoutItem* item = cardsLayout_->takeAt(0);
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    // Three events go to positions 0, 1 and 2, in the list's order, and the stretch moves to 3.
    int i = 0;
    for (const auto& e : selected_) {
        auto* card = new EventCard(*e, cardsBox_);
        // The slot keeps its own copy, so it does not depend on selected_, which the next load or
        // selection replaces.
        const Event event = *e;
        connect(card, &EventCard::clicked, this, [this, event] { async::detach(open(event)); });
        cardsLayout_->insertWidget(i++, card);
    }
    showCount(count_, selected_.size());
    body_->setCurrentIndex(selected_.empty() ? 0 : 1);
    calendar_->refreshCells();
}

// event is taken by value because the coroutine may continue after the card that started it is
// gone.
QCoro::Task<void> CalendarScreen::open(Event event) {
    Alive<CalendarScreen> self = this;
    Screen* detail = makeEventDetailScreen(projectId_, event, 0);
    auto* nav = navigator();
    // With no navigator to take the new screen, it has to be deleted here; deleting a null pointer
    // does nothing.
    if (!detail || !nav) {
        delete detail;
        co_return;
    }
    co_await nav->push(detail);
    if (!self) co_return;
    // The event may have changed while its page was open, so the project is read again.
    async::detach(_loadEvents());
}

// _loadEvents() calls this too, which is how a name read from the project file reaches the title.
void CalendarScreen::retranslate() {
    title_->setSection(T::get("calendarTitle"));
    title_->setTitle(projectName_);
    emptyText_->setText(T::get("noEventsDay"));
    calendar_->setLocale(ui::calendarLocale(languageController().locale()));
    showCount(count_, selected_.size());
}

void CalendarScreen::reloadStored() { async::detach(_loadEvents()); }

// No name is passed, so the title has only its section text until the first load supplies one.
Screen* makeCalendarScreen(const QString& projectId) { return new CalendarScreen(projectId); }
