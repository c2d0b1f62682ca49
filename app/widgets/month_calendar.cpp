/*
 * Gives Qt's stock calendar the application's colours and paints its days. The constructor sets
 * formats, arrows and style sheet once, reaching Qt's inner widgets by their object names. The
 * cells are drawn in paintCell, which sums up a date as a DayCell and hands it to the free
 * function paintDayCell. Enter in the year field takes its own path: eventFilter catches the key
 * and applyYear moves the selection.
 */
#include "widgets/month_calendar.h"

#include <QKeyEvent>
#include <QSpinBox>

#include "widgets/theme.h"
#include "widgets/top_bar.h"

#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>

namespace ui {

MonthCalendar::MonthCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(false);
    const Colors& c = Theme::instance().colors();
    // Weekends look like the other days: the cells are painted here.
    QTextCharFormat plain;
    plain.setForeground(c.text);
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d) setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(d), plain);
    QTextCharFormat header;
    header.setForeground(c.muted);
    header.setBackground(c.surface);
    header.setFontWeight(QFont::DemiBold);
    setHeaderTextFormat(header);
    for (const char* name : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
        if (auto* b = findChild<QToolButton*>(QLatin1String(name))) {
            const bool prev = QLatin1String(name) == QLatin1String("qt_calendar_prevmonth");
            b->setIcon(icon(prev ? QStringLiteral("chevron-left") : QStringLiteral("chevron-right"), QColor(kGold), 22));
            b->setIconSize(QSize(22, 22));
        }
    }
    // The colours go into the sheet as text, so they are those of the theme at construction; the
    // cells read the theme again at every paint.
    setStyleSheet(QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
                                 "QCalendarWidget QToolButton { color: %2; background: transparent; border: none;"
                                 " font-size: 16px; font-weight: 600; padding: 6px; }"
                                 "QCalendarWidget QToolButton:hover { background: rgba(201,168,76,40); border-radius: 6px; }"
                                 "QCalendarWidget QToolButton::menu-indicator { image: none; }"
                                 "QCalendarWidget QSpinBox { background: %1; color: %2; border: 1px solid %3;"
                                 " font-size: 16px; font-weight: 600; }"
                                 "QCalendarWidget QMenu { background: %1; color: %2; }"
                                 "QCalendarWidget QAbstractItemView { background: %1; selection-background-color: transparent;"
                                 " selection-color: %2; outline: none; }")
                          .arg(rgb(c.surface), rgb(c.text), rgb(c.fieldBorder)) +
                      spinArrowRules(QStringLiteral("QCalendarWidget QSpinBox")));
    // Enter in the year field applies the year there and then; it does not
    // close the dialog around the calendar.
    if (auto* year = findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"))) year->installEventFilter(this);
}

// Takes Enter from the year field, so that neither the spin box nor a default button sees it. The
// rest goes to QCalendarWidget, which filters events of its own here.
bool MonthCalendar::eventFilter(QObject* o, QEvent* e) {
    auto* year = qobject_cast<QSpinBox*>(o);
    if (year && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            applyYear(year);
            return true;
        }
    }
    return QCalendarWidget::eventFilter(o, e);
}

void MonthCalendar::applyYear(QSpinBox* year) {
    // Turns the typed text into the spin box's value; without this, value() could still give the
    // old year.
    year->interpretText();
    const int y = year->value();
    const QDate was = selectedDate();
    // The same day in that year (29 February becomes the 28th), kept in range.
    QDate moved(y, was.month(), 1);
    // The 1st exists in every month, so moved starts out valid. From 29 February 2024 to 2023,
    // min(29, 28) - 1 = 27 days are added, giving 28 February.
    moved = moved.addDays(qMin(was.day(), moved.daysInMonth()) - 1);
    setSelectedDate(qBound(minimumDate(), moved, maximumDate()));
    // Reads the selection back, so the page shown is that of the date after clamping.
    setCurrentPage(selectedDate().year(), selectedDate().month());
    year->clearFocus();  // the calendar's own "year edited" step hides the field
    setFocus();
}

// The function is called while cells are painted, so it should be quick; an empty one means no
// dots.
void MonthCalendar::setMarkers(std::function<int(const QDate&)> markers) {
    markers_ = std::move(markers);
    updateCells();
}

// Caps the count at 3 but not from below: a negative count passes through, and paintDayCell draws
// nothing for it.
int MonthCalendar::markersOn(const QDate& day) const { return markers_ ? qMin(3, markers_(day)) : 0; }

void MonthCalendar::paintCell(QPainter* p, const QRect& rect, QDate date) const {
    DayCell cell;
    cell.date = date;
    cell.inMonth = date.month() == monthShown() && date.year() == yearShown();
    cell.enabled = date >= minimumDate() && date <= maximumDate();
    cell.today = date == QDate::currentDate();
    cell.selected = date == selectedDate();
    cell.markers = cell.enabled ? markersOn(date) : 0;
    paintDayCell(p, rect, cell);
}

void paintDayCell(QPainter* p, const QRect& rect, const DayCell& cell) {
    const Colors& c = Theme::instance().colors();
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(rect, c.surface);
    // The 13 px leave room for the dots: in a 60 x 50 cell the circle is 37 px wide, starts 3 px
    // from the top and leaves 10 px below.
    const int d = qMin(rect.width(), rect.height()) - 13;
    const QRectF circle(rect.center().x() - d / 2.0 + 0.5, rect.top() + 3, d, d);
    QColor number = cell.inMonth ? c.text : c.muted;
    if (!cell.enabled) number.setAlphaF(0.3);
    QFont f = Theme::instance().font(14);
    // Selected is tested first, so today, once selected, gets the full gold circle. Both cases
    // replace the number's colour, including the fading of a disabled day.
    if (cell.selected) {
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(kGold));
        p->drawEllipse(circle);
        number = QColor(kInk);
        f.setBold(true);
    } else if (cell.today) {
        QColor light(kGold);
        light.setAlphaF(0.3);
        p->setPen(Qt::NoPen);
        p->setBrush(light);
        p->drawEllipse(circle);
        // Dark on the light circle; on the dark theme the light text reads better.
        number = Theme::instance().dark() ? QColor(kPaper) : QColor(kInk);
        f.setBold(true);
    }
    p->setFont(f);
    p->setPen(number);
    p->drawText(circle, Qt::AlignCenter, QString::number(cell.date.day()));
    const int markers = qMin(3, cell.markers);
    if (markers > 0) {
        const double r = 2.5, gap = 3;
        // Three dots are 3 * 5 + 2 * 3 = 21 px wide. The first centre lies 10.5 - 2.5 = 8 px left
        // of the middle and the next ones follow 8 px apart: -8, 0, +8.
        const double total = markers * 2 * r + (markers - 1) * gap;
        double x = rect.center().x() - total / 2 + r;
        const double y = qMin<double>(rect.bottom() - r - 1, circle.bottom() + r + 2);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(kGold));
        for (int i = 0; i < markers; ++i, x += 2 * r + gap) p->drawEllipse(QPointF(x, y), r, r);
    }
    // Puts back pen, brush and font, which would otherwise carry over to whatever this painter
    // draws next.
    p->restore();
}

}  // namespace ui
