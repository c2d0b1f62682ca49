// The calendar's three forms (month, two weeks, week) and the ways between
// them, alone and on the project calendar.
#include "screens/calendar_screen.h"
#include "services/storage_service.h"
#include "test_support.h"
#include "widgets/calendar_view.h"
#include "widgets/navigator.h"

#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;
using ui::CalendarFormat;
using ui::CalendarPage;

namespace {

// Press, four moves and release, all in the coordinates of w. Dividing a QPoint rounds, so the
// last move can miss the target by a few pixels; the release therefore names the end point itself.
void drag(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    const QPoint step = (to - from) / 4;
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(w, from + step * i);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// Sends one wheel event with Ctrl held to the middle of w. A delta of 120 is one notch of a common
// wheel. sendEvent returns after the event is handled, so callers can check the form at once.
void ctrlWheel(QWidget* w, int delta) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(CalendarPages, EachFormShowsTheWeeksThatHoldTheFocusedDay) {
    // A page is its first Sunday and its number of weeks. May 2024 starts on a Wednesday, so three
    // days of April lead in: 3 + 31 = 34 days fill five weeks from 28 April. March 2024 has five
    // leading days, and 5 + 31 = 36 needs six.
    const struct {
        CalendarFormat format;
        QDate focused;
        CalendarPage page;
    } cases[] = {
        {CalendarFormat::month, QDate(2024, 5, 8), {QDate(2024, 4, 28), 5}},
        {CalendarFormat::month, QDate(2024, 3, 31), {QDate(2024, 2, 25), 6}},   // starts on a Friday
        {CalendarFormat::month, QDate(2026, 2, 14), {QDate(2026, 2, 1), 4}},    // Sunday the 1st, 28 days
        {CalendarFormat::twoWeeks, QDate(2024, 5, 8), {QDate(2024, 5, 5), 2}},
        {CalendarFormat::twoWeeks, QDate(2024, 5, 5), {QDate(2024, 5, 5), 2}},  // a Sunday starts its own week
        {CalendarFormat::week, QDate(2024, 5, 11), {QDate(2024, 5, 5), 1}},     // a Saturday ends it
        {CalendarFormat::week, QDate(2024, 5, 12), {QDate(2024, 5, 12), 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::pageFor(c.format, c.focused), c.page) << c.focused.toString().toStdString();
}

TEST(CalendarPages, SwipesWheelAndKeysChangeTheFormAndKeepTheDay) {
    ui::CalendarView view;
    view.resize(420, 420);
    view.show();
    view.setDateRange(QDate(2020, 1, 1), QDate(2030, 12, 31));
    // Four markers are reported for this one day, while markersOn is expected to answer 3 further
    // down: the view caps the count.
    view.setMarkers([](const QDate& d) { return d == QDate(2024, 5, 8) ? 4 : 0; });
    view.setSelectedDate(QDate(2024, 5, 8));
    // Collects the forms in the order of their signals, so a missing, repeated or needless signal
    // shows up in the comparison below.
    std::vector<CalendarFormat> seen;
    QObject::connect(&view, &ui::CalendarView::formatChanged, &view, [&](CalendarFormat f) { seen.push_back(f); });
    QWidget* grid = view.grid();
    const QPoint mid = view.dayRect(QDate(2024, 5, 8)).center();

    // Up: fewer weeks, one form per swipe, and no further than a week.
    drag(grid, mid, mid - QPoint(0, 60));
    EXPECT_EQ(view.format(), CalendarFormat::twoWeeks);
    // The day is located again because the first swipe took rows away: 8 May was in the second row
    // of the month and is now in the first.
    drag(grid, view.dayRect(QDate(2024, 5, 8)).center(), view.dayRect(QDate(2024, 5, 8)).center() - QPoint(0, 60));
    EXPECT_EQ(view.format(), CalendarFormat::week);
    EXPECT_EQ(view.page(), (CalendarPage{QDate(2024, 5, 5), 1}));
    EXPECT_EQ(view.selectedDate(), QDate(2024, 5, 8));
    EXPECT_EQ(view.markersOn(QDate(2024, 5, 8)), 3);
    // A negative delta asks for fewer weeks, but the week is already the smallest form.
    ctrlWheel(&view, -120);
    EXPECT_EQ(view.format(), CalendarFormat::week);
    // A short or slanting drag is no swipe, and a click still selects.
    const QPoint day = view.dayRect(QDate(2024, 5, 9)).center();
    // 30 pixels are too few for a swipe. The next drag goes 50 sideways but also 40 down, too
    // slanting for either direction. Form and page must both stay.
    drag(grid, day, day + QPoint(30, 10));
    drag(grid, day, day + QPoint(50, 40));
    EXPECT_EQ(view.format(), CalendarFormat::week);
    EXPECT_EQ(view.page().first, QDate(2024, 5, 5));
    QTest::mouseClick(grid, Qt::LeftButton, {}, day);
    EXPECT_EQ(view.selectedDate(), QDate(2024, 5, 9));
    // Down, the wheel with Ctrl, and the keys.
    drag(grid, day, day + QPoint(0, 60));
    EXPECT_EQ(view.format(), CalendarFormat::twoWeeks);
    ctrlWheel(&view, 120);
    EXPECT_EQ(view.format(), CalendarFormat::month);
    QTest::keyClick(&view, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(view.format(), CalendarFormat::twoWeeks);
    QTest::keyClick(&view, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view.format(), CalendarFormat::month);
    // Six changes give six entries. The wheel turn at the week form and the two drags that were no
    // swipes left none.
    EXPECT_EQ(seen, (std::vector<CalendarFormat>{CalendarFormat::twoWeeks, CalendarFormat::week,
                                                 CalendarFormat::twoWeeks, CalendarFormat::month,
                                                 CalendarFormat::twoWeeks, CalendarFormat::month}));
    // Plain arrows move the selection; the page follows it.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.selectedDate(), QDate(2024, 5, 16));
    // Follows the comparison of seen, so this change does not belong to the expected list.
    view.setFormat(CalendarFormat::week);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Right);
    // Down added a week to 9 May, and two steps right lead from 16 to 18 May, the Saturday that
    // ends the week of 12 May. The next step crosses into the week of 19 May and turns the page.
    EXPECT_EQ(view.selectedDate(), QDate(2024, 5, 18));
    EXPECT_EQ(view.page().first, QDate(2024, 5, 12));
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.page().first, QDate(2024, 5, 19));
    // Sideways swipes turn the page and select nothing.
    const QPoint here = view.dayRect(QDate(2024, 5, 22)).center();
    // Left goes forward and right goes back: 19 to 26 May, then over 19 to 12 May. The selection
    // stays on 19 May, where the last arrow key put it, although its week is no longer shown.
    drag(grid, here, here - QPoint(80, 0));
    EXPECT_EQ(view.page().first, QDate(2024, 5, 26));
    drag(grid, here, here + QPoint(80, 0));
    drag(grid, here, here + QPoint(80, 0));
    EXPECT_EQ(view.page().first, QDate(2024, 5, 12));
    EXPECT_EQ(view.selectedDate(), QDate(2024, 5, 19));
}

TEST(CalendarPages, PagesStopAtTheRange) {
    ui::CalendarView view;
    view.setDateRange(QDate(2020, 1, 1), QDate(2030, 12, 31));
    view.setSelectedDate(QDate(2020, 1, 9));
    view.setFormat(CalendarFormat::week);
    view.previousPage();  // the week of 29 December 2019 still holds 1 January
    EXPECT_EQ(view.page().first, QDate(2019, 12, 29));
    // The week before, 22 to 28 December, holds no day of the range, so the page stays.
    view.previousPage();
    EXPECT_EQ(view.page().first, QDate(2019, 12, 29));
    view.setSelectedDate(QDate(2019, 12, 31));  // outside: refused
    EXPECT_EQ(view.selectedDate(), QDate(2020, 1, 9));
    view.setFormat(CalendarFormat::month);
    view.setSelectedDate(QDate(2030, 12, 20));
    // The next page would be January 2031, wholly past the end, so the focus stays in December.
    view.nextPage();
    EXPECT_EQ(view.focusedDay().month(), 12);
}

// Runs the same gestures on the screen that shows a stored project, where the selected day also
// decides which events are listed.
TEST(CalendarPages, TheProjectCalendarKeepsItsDayAndEventsAcrossForms) {
    testsupport::FreshStorage storage;
    const QString id = await(StorageService::saveProject("Trip", ""));
    Json p = *StorageService::Blocking::loadProject(id);
    // The events go straight into the stored JSON and must be there before the screen is pushed,
    // since it reads the project once on opening.
    p["events"] = Json::array({Json{{"id", "1"}, {"title", "Beach"}, {"eventDate", "2024-05-08T10:00:00.000"}},
                               Json{{"id", "2"}, {"title", "Dinner"}, {"eventDate", "2024-05-08T21:00:00.000"}}});
    StorageService::Blocking::saveProject(p);
    Navigator nav;
    // The navigator is made the root before the screen is pushed.
    Navigator::setRoot(&nav);
    nav.resize(800, 900);
    nav.show();
    auto* c = new CalendarScreen(id);
    nav.pushNoWait(c);
    // The first load has to finish before the selection, or the day would have no events to list.
    ASSERT_TRUE(waitUntil([&] { return c->loads() == 1; }));
    c->calendar()->setSelectedDate(QDate(2024, 5, 8));
    ASSERT_EQ(c->selectedEvents().size(), 2u);
    // Measured in the month form, before the swipe, as the height that the week form must stay
    // below.
    const int monthHeight = c->calendar()->grid()->height();
    const QPoint day = c->calendar()->dayRect(QDate(2024, 5, 8)).center();
    drag(c->calendar()->grid(), day, day - QPoint(0, 80));
    EXPECT_EQ(c->calendarFormat(), CalendarFormat::twoWeeks);
    QTest::keyClick(c->calendar(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(c->calendarFormat(), CalendarFormat::week);
    EXPECT_LT(c->calendar()->grid()->height(), monthHeight);  // the list below gets the room
    EXPECT_EQ(c->selectedDay(), QDate(2024, 5, 8));
    EXPECT_EQ(c->selectedEvents().size(), 2u);
    EXPECT_EQ(c->calendar()->markersOn(QDate(2024, 5, 8)), 2);
    // In the week form a page is seven days, so the focus goes from 8 to 15 May while the selected
    // day stays.
    QTest::keyClick(c->calendar(), Qt::Key_PageDown);
    EXPECT_EQ(c->focusedDay(), QDate(2024, 5, 15));
    EXPECT_EQ(c->selectedDay(), QDate(2024, 5, 8));  // turning the page selects nothing
    while (nav.depth() > 0) nav.popScreen(nav.top());
}
