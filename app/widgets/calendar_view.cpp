/*
 * Shows a calendar of one week, two weeks or a month and lets the user pick a day by mouse,
 * keyboard, wheel or swipe. Two dates drive it: selected_ is the chosen day, focused_ the day
 * whose page is on show, and paging moves only the latter. Changes to the page go through
 * showFocused(), which asks pageFor() for the first day and week count and hands them to the
 * model. The model turns cells into dates, and the delegate paints each one from the view's
 * current state.
 */
#include "widgets/calendar_view.h"

#include "widgets/month_calendar.h"
#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ui {

namespace {
// The Sunday that starts the week of d.
QDate weekStart(const QDate& d) { return d.addDays(-(d.dayOfWeek() % 7)); }
}  // namespace

// Pages consist of whole weeks from Sunday. The shorter formats begin with the focused day's own
// week, so picking a day in the second row of a two-week page moves that row to the top.
CalendarPage pageFor(CalendarFormat format, const QDate& focused) {
    switch (format) {
    case CalendarFormat::month: {
        const QDate first(focused.year(), focused.month(), 1);
        // Days of the previous month before the 1st: dayOfWeek() is 7 for Sunday, which gives 0,
        // and 6 for Saturday.
        const int lead = first.dayOfWeek() % 7;
        // Adding 6 rounds up to whole weeks: 30 days from a Saturday give (6 + 30 + 6) / 7 = 6
        // rows, 28 days from a Sunday give 34 / 7 = 4.
        return {first.addDays(-lead), (lead + first.daysInMonth() + 6) / 7};
    }
    case CalendarFormat::twoWeeks: return {weekStart(focused), 2};
    case CalendarFormat::week: return {weekStart(focused), 1};
    }
    return {};
}

// ---------------------------------------------------------------- model

void CalendarDaysModel::setPage(const CalendarPage& page) {
    // The same page needs no reset, but its cells may look different now, so views are told to
    // repaint them.
    if (page == page_) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 6));
        return;
    }
    beginResetModel();
    page_ = page;
    endResetModel();
}

// Cells count on from the page's first day: row 2, column 3 is 17 days after it. An invalid index
// gives a null date.
QDate CalendarDaysModel::dateAt(const QModelIndex& index) const {
    return index.isValid() ? page_.first.addDays(index.row() * 7 + index.column()) : QDate();
}

// The reverse of dateAt(): 17 days after the first is row 17 / 7 = 2, column 17 % 7 = 3. Dates
// before or after the page give an invalid index.
QModelIndex CalendarDaysModel::indexOf(const QDate& date) const {
    const qint64 n = page_.first.daysTo(date);
    if (n < 0 || n >= page_.weeks * 7) return {};
    return index(static_cast<int>(n / 7), static_cast<int>(n % 7));
}

int CalendarDaysModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : page_.weeks; }
int CalendarDaysModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 7; }

QVariant CalendarDaysModel::data(const QModelIndex& index, int role) const {
    // The delegate reads the date back through the display role, so this must stay a QDate and not
    // become text.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return dateAt(index);
    return {};
}

// ---------------------------------------------------------------- delegate

void CalendarDayDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Range, focus and selection are read from the view while painting, so a change to them shows
    // only after the viewport is updated. Comparing month numbers without the year is enough
    // below, as a month page reaches at most six days into its neighbours.
    DayCell cell;
    cell.date = index.data().toDate();
    // Days of the next or previous month are muted on the month page only.
    cell.inMonth = view_->format_ != CalendarFormat::month || cell.date.month() == view_->focused_.month();
    cell.enabled = cell.date >= view_->first_ && cell.date <= view_->last_;
    cell.today = cell.date == QDate::currentDate();
    cell.selected = cell.date == view_->selected_;
    // The marker callback is not asked about days outside the range.
    cell.markers = cell.enabled ? view_->markersOn(cell.date) : 0;
    paintDayCell(p, option.rect, cell);
}

// ---------------------------------------------------------------- view

CalendarView::CalendarView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    selected_ = focused_ = clamp(QDate::currentDate());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    auto* head = new QHBoxLayout;
    prev_ = new QToolButton(this);
    prev_->setObjectName(QStringLiteral("previousPage"));
    next_ = new QToolButton(this);
    next_->setObjectName(QStringLiteral("nextPage"));
    for (QToolButton* b : {prev_, next_}) {
        b->setAutoRaise(true);
        b->setIconSize(QSize(22, 22));
        // Neither the arrows nor the table take the focus, so keys keep going to keyPressEvent()
        // of the calendar.
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
    }
    prev_->setIcon(icon(QStringLiteral("chevron-left"), QColor(kGold), 22));
    next_->setIcon(icon(QStringLiteral("chevron-right"), QColor(kGold), 22));
    connect(prev_, &QToolButton::clicked, this, &CalendarView::previousPage);
    connect(next_, &QToolButton::clicked, this, &CalendarView::nextPage);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("calendarMonth"));
    title_->setAlignment(Qt::AlignCenter);
    head->addWidget(prev_);
    head->addWidget(title_, 1);
    head->addWidget(next_);
    outer->addLayout(head);
    auto* days = new QHBoxLayout;
    days->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(this);
        l->setAlignment(Qt::AlignCenter);
        weekdays_ << l;
        days->addWidget(l, 1);
    }
    outer->addLayout(days);

    model_ = new CalendarDaysModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("calendarDays"));
    table_->setModel(model_);
    table_->setItemDelegate(new CalendarDayDelegate(this));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table_->verticalHeader()->setMinimumSectionSize(kRowHeight);
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Mouse events of a table arrive at its viewport, so swipes have to be caught there.
    table_->viewport()->installEventFilter(this);
    table_->viewport()->setCursor(Qt::PointingHandCursor);
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& i) { setSelectedDate(model_->dateAt(i)); });
    outer->addWidget(table_);
    connect(&Theme::instance(), &Theme::changed, this, [this] { restyle(); });
    // Needs the labels and the table to exist; through setLocale() it also fills in the weekday
    // names.
    restyle();
    // Gives the model its first page and the table its height, without a signal.
    showFocused(false);
}

QWidget* CalendarView::grid() const { return table_->viewport(); }

// qBound() needs first_ <= last_, which setDateRange() keeps up.
QDate CalendarView::clamp(const QDate& d) const { return qBound(first_, d, last_); }

void CalendarView::setDateRange(const QDate& first, const QDate& last) {
    first_ = first;
    // A last day before the first shrinks the range to the first day alone.
    last_ = qMax(first, last);
    // Selection and focus are pulled into the new range silently: neither daySelected() nor
    // pageChanged() is emitted.
    selected_ = clamp(selected_);
    focused_ = clamp(focused_);
    showFocused(false);
}

void CalendarView::setSelectedDate(const QDate& day) {
    // Clicks on greyed days outside the range end here and change nothing.
    if (!day.isValid() || day < first_ || day > last_) return;
    const bool changed = day != selected_;
    selected_ = day;
    // Copied before showFocused() replaces it, so that pageChanged() is sent only when the page
    // really moves. Picking the selected day again can still bring its page back, but does not
    // emit daySelected().
    const CalendarPage before = model_->page();
    focused_ = day;
    showFocused(model_->page() != before);
    if (changed) Q_EMIT daySelected(day);
}

void CalendarView::setFormat(CalendarFormat format) {
    if (format == format_) return;
    format_ = format;
    // The focused day stays on the new page.
    showFocused(false);
    Q_EMIT formatChanged(format_);
}

// One step at a time, month to two weeks to one week; at one week nothing happens. showMoreWeeks()
// goes the other way.
void CalendarView::showFewerWeeks() {
    if (format_ == CalendarFormat::month) setFormat(CalendarFormat::twoWeeks);
    else if (format_ == CalendarFormat::twoWeeks) setFormat(CalendarFormat::week);
}

void CalendarView::showMoreWeeks() {
    if (format_ == CalendarFormat::week) setFormat(CalendarFormat::twoWeeks);
    else if (format_ == CalendarFormat::twoWeeks) setFormat(CalendarFormat::month);
}

void CalendarView::nextPage() {
    // A month step starts from the 1st, so 31 January leads to 1 February. Shorter formats keep
    // the weekday.
    const QDate to = format_ == CalendarFormat::month
                         ? QDate(focused_.year(), focused_.month(), 1).addMonths(1)
                         : focused_.addDays(format_ == CalendarFormat::twoWeeks ? 14 : 7);
    // The step is refused only when the whole next page lies after the range.
    if (pageFor(format_, to).first > last_) return;
    // The page may begin inside the range while the target day is past it: from Friday the 5th
    // with a range ending on Wednesday the 10th, a week's step aims at the 12th and lands on the
    // 10th.
    focused_ = clamp(to);
    showFocused(true);
}

void CalendarView::previousPage() {
    const QDate to = format_ == CalendarFormat::month
                         ? QDate(focused_.year(), focused_.month(), 1).addMonths(-1)
                         : focused_.addDays(format_ == CalendarFormat::twoWeeks ? -14 : -7);
    const CalendarPage page = pageFor(format_, to);
    // Mirrors nextPage(): refused when even the last day of the earlier page comes before the
    // range.
    if (page.first.addDays(page.weeks * 7 - 1) < first_) return;
    // A month page is entered at its first day, or the range's when later.
    focused_ = clamp(format_ == CalendarFormat::month ? QDate(to.year(), to.month(), 1) : to);
    showFocused(true);
}

// Brings model, height, title and arrows in line with format_ and focused_, so it has to run after
// either changes. notify decides whether pageChanged() follows.
void CalendarView::showFocused(bool notify) {
    const CalendarPage page = pageFor(format_, focused_);
    model_->setPage(page);
    // Exactly as tall as its rows, since the scroll bars are switched off; the widget's height
    // changes with the format.
    table_->setFixedHeight(page.weeks * kRowHeight);
    title_->setText(title());
    // An arrow works only while the range goes on beyond that edge of the page.
    prev_->setEnabled(page.first > first_);
    next_->setEnabled(page.first.addDays(page.weeks * 7 - 1) < last_);
    table_->viewport()->update();
    if (notify) Q_EMIT pageChanged(focused_);
}

QString CalendarView::title() const {
    QString t = locale_.toString(focused_, QStringLiteral("MMMM yyyy"));
    // Some languages write month names in lower case; as a heading the first letter is raised.
    if (!t.isEmpty()) t[0] = t[0].toUpper();
    return t;
}

void CalendarView::setMarkers(std::function<int(const QDate&)> markers) {
    markers_ = std::move(markers);
    refreshCells();
}

// Runs for each in-range cell at every repaint, so the callback should be quick. Its answer is
// capped at 3, and without a callback there are no markers. When its answers change,
// refreshCells() has to be called.
int CalendarView::markersOn(const QDate& day) const { return markers_ ? qMin(3, markers_(day)) : 0; }

void CalendarView::refreshCells() { table_->viewport()->update(); }

void CalendarView::setLocale(const QLocale& locale) {
    locale_ = locale;
    QWidget::setLocale(locale);
    // QLocale counts Monday as 1 and Sunday as 7, while column 0 is Sunday: column 0 asks for 7,
    // column 1 for 1.
    for (int i = 0; i < 7; ++i) weekdays_[i]->setText(locale_.dayName(i == 0 ? 7 : i, QLocale::ShortFormat));
    title_->setText(title());
}

// In the coordinates of grid(); empty for a day that is not on the page.
QRect CalendarView::dayRect(const QDate& day) const {
    const QModelIndex i = model_->indexOf(day);
    return i.isValid() ? table_->visualRect(i) : QRect();
}

void CalendarView::restyle() {
    const Colors& c = Theme::instance().colors();
    setStyleSheet(QStringLiteral("QLabel#calendarMonth { color: %1; font-size: 16px; font-weight: 600; }"
                                 "QTableView#calendarDays { background: %2; border: none; }"
                                 "QToolButton { background: transparent; border: none; padding: 6px; }"
                                 "QToolButton:hover { background: rgba(201,168,76,40); border-radius: 6px; }")
                      .arg(rgb(c.text), rgb(c.surface)));
    for (QLabel* l : weekdays_)
        l->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 600;").arg(rgb(c.muted)));
    setLocale(locale_);
    table_->viewport()->update();
}

bool CalendarView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != table_->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        pressPos_ = e->position();
        pressed_ = e->button() == Qt::LeftButton;
        swiped_ = false;
        // The table refuses focus, so a click has to give it to the calendar by hand. The press
        // itself still goes on to the table, which needs it to report a click.
        setFocus(Qt::MouseFocusReason);
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // One swipe per press: further movement does nothing until the button is pressed again.
        if (!pressed_ || swiped_) break;
        // One direction must be more than twice the other. With both lengths past kSwipe, (30,
        // -70) is a swipe up because 70 > 60, but (40, -70) is no swipe because 70 < 80.
        const QPointF d = e->position() - pressPos_;
        // A mostly vertical drag: up shows fewer weeks, down more. A mostly
        // sideways one turns the page, as the arrows do.
        if (qAbs(d.y()) >= kSwipe && qAbs(d.y()) > 2 * qAbs(d.x())) {
            swiped_ = true;
            if (d.y() < 0) showFewerWeeks();
            else showMoreWeeks();
        } else if (qAbs(d.x()) >= kSwipe && qAbs(d.x()) > 2 * qAbs(d.y())) {
            swiped_ = true;
            if (d.x() < 0) nextPage();
            else previousPage();
        }
        return swiped_;
    }
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        // The end of a swipe selects nothing.
        if (swiped_) {
            // Swallowing the release keeps the table from emitting clicked(), which would select
            // the day under the pointer.
            swiped_ = false;
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// Arrow keys move from the selected day, not the focused one, so after paging they return to the
// selection's page. Clamping lets a step past the edge stop there: with the range starting on the
// 2nd, Up from the 4th selects the 2nd, where setSelectedDate() alone would refuse.
void CalendarView::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Up:
        if (ctrl) showFewerWeeks();
        else setSelectedDate(clamp(selected_.addDays(-7)));
        return;
    case Qt::Key_Down:
        if (ctrl) showMoreWeeks();
        else setSelectedDate(clamp(selected_.addDays(7)));
        return;
    case Qt::Key_Left: setSelectedDate(clamp(selected_.addDays(-1))); return;
    case Qt::Key_Right: setSelectedDate(clamp(selected_.addDays(1))); return;
    case Qt::Key_PageUp: previousPage(); return;
    case Qt::Key_PageDown: nextPage(); return;
    default: QWidget::keyPressEvent(e);
    }
}

void CalendarView::wheelEvent(QWheelEvent* e) {
    // With Ctrl the wheel swipes: rolled down (or two fingers up) is a swipe up.
    if (!(e->modifiers() & Qt::ControlModifier) || e->angleDelta().y() == 0) {
        // A plain wheel turn is left to the parent, so a surrounding scroll area can still scroll.
        e->ignore();
        return;
    }
    if (e->angleDelta().y() < 0) showFewerWeeks();
    else showMoreWeeks();
    e->accept();
}

}  // namespace ui
