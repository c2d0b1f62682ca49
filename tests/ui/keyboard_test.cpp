// The keyboard on the desktop: a visible focus ring, Enter and Space on a
// focused button, Enter never destroying in a confirmation, and the date
// picker's year field.
#include "services/async.h"
#include "test_support.h"
#include "widgets/date_time_picker.h"
#include "widgets/dialogs.h"
#include "widgets/focus_ring.h"
#include "widgets/month_calendar.h"
#include "widgets/navigator.h"
#include "widgets/screen.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// A window with a push button and a tool button that share one click counter. The click handlers
// hold this, so a Page must stay where it was built.
struct Page {
    Navigator nav;
    Screen* screen = new Screen;
    QPushButton* first;
    QToolButton* second;
    int clicks = 0;
    Page() {
        auto* l = new QVBoxLayout(screen);
        first = new QPushButton("first", screen);
        second = new QToolButton(screen);
        second->setText("second");
        // By default a tool button takes the focus from Tab but not from a click; StrongFocus
        // allows both.
        second->setFocusPolicy(Qt::StrongFocus);
        l->addWidget(first);
        l->addWidget(second);
        QObject::connect(first, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(second, &QToolButton::clicked, [this] { ++clicks; });
        nav.resize(400, 300);
        nav.pushNoWait(screen);
        nav.show();
        QApplication::setActiveWindow(&nav);
        // A constructor can't use the ASSERT macros, because they return a value, hence EXPECT.
        // The window has to be active before the tests move the keyboard focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&nav));
    }
};

}  // namespace

TEST(Keyboard, TheFocusRingShowsForTheKeyboardOnly) {
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        ui::Theme::instance().setMode(mode);
        Page page;
        page.first->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(ui::FocusRing::target(), page.first);
        QWidget* ring = ui::FocusRing::ring();
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isVisible());
        EXPECT_TRUE(ring->geometry().contains(page.first->geometry())) << "around the button";
        // contains() is also true for equal rectangles, so this check is what demands a ring
        // larger than the button.
        EXPECT_NE(ring->geometry(), page.first->geometry());
        // Its pixels are drawn: the gold line at the ring's edge.
        const QImage shot = ring->grab().toImage();
        // Samples the middle of the second pixel row, away from the corners. name() leaves out the
        // alpha value, so the comparison is of red, green and blue.
        EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, 1)).name(), QColor(ui::kGold).name());
        // A click gives focus without a ring.
        page.second->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(ui::FocusRing::target(), nullptr);
        EXPECT_FALSE(ring->isVisible());
        page.first->setFocus(Qt::BacktabFocusReason);
        EXPECT_EQ(ui::FocusRing::target(), page.first);
    }
    // The theme is one shared object, so the dark mode of the last pass would carry over into
    // later tests.
    ui::Theme::instance().setMode(ThemeMode::light);
}

TEST(Keyboard, EnterAndSpacePressAFocusedButton) {
    struct Case {
        const char* name;
        bool toolButton;
        Qt::Key key;
        int clicks;
    };
    const Case cases[] = {
        {"Enter on a button", false, Qt::Key_Return, 1},   {"keypad Enter on a button", false, Qt::Key_Enter, 1},
        {"Space on a button", false, Qt::Key_Space, 1},    {"Enter on a toolbar item", true, Qt::Key_Return, 1},
        {"Space on a toolbar item", true, Qt::Key_Space, 1}, {"a letter", false, Qt::Key_A, 0},
    };
    for (const Case& c : cases) {
        // A new page for each case starts the click counter at 0 again.
        Page page;
        QAbstractButton* b = c.toolButton ? static_cast<QAbstractButton*>(page.second) : page.first;
        b->setFocus(Qt::TabFocusReason);
        // Sends both press and release. Qt clicks a button on the release of Space, so a press
        // alone would not count.
        QTest::keyClick(b, c.key);
        EXPECT_EQ(page.clicks, c.clicks) << c.name;
    }
}

TEST(Keyboard, EnterInAConfirmationTakesTheSafeAnswer) {
    struct Case {
        bool destructive;
        bool answer;  // of Enter right after opening
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        QWidget w;
        w.resize(400, 300);
        w.show();
        // -1 means no answer yet. The dialog's bool turns it into 0 or 1, which keeps a cancelled
        // dialog apart from one still open.
        int answer = -1;
        // The lambda needs a name that outlives the flow: a suspended coroutine reaches its
        // captures through the lambda object, and a temporary would be gone by then.
        auto flow = [&answer, &w, &c]() -> QCoro::Task<void> {
            const bool r = co_await ui::confirm(&w, "Delete", "Sure?", "Delete", "Cancel", c.destructive);
            answer = r;
        };
        async::detach(flow());
        ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
        ui::Dialog* d = ui::openDialog();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        // The key goes to the dialog rather than to a chosen button, so the dialog's own handling
        // picks the answer: false for the destructive case, true for the plain one.
        QTest::keyClick(d, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return answer != -1; }, 2000));
        EXPECT_EQ(answer, c.answer) << (c.destructive ? "destructive" : "plain");
    }
}

TEST(Keyboard, EnterInTheYearFieldAppliesTheYearAndKeepsThePicker) {
    QWidget w;
    w.show();
    ui::DatePickerDialog d(&w, QDate(2024, 2, 29), QDate(2000, 1, 1), QDate(2030, 12, 31));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // This is the object name Qt gives the year spin box inside its calendar widget, so the lookup
    // depends on Qt's internals.
    auto* year = d.calendar()->findChild<QSpinBox*>("qt_calendar_yearedit");
    ASSERT_NE(year, nullptr);
    struct Case {
        const char* typed;
        QDate selected;
    };
    // The cases build on each other. 29 February 2024 becomes the 28th in 2019, and 2028 keeps the
    // 28th although it is a leap year. 1990 lies before the minimum of 2000, so the date of the
    // case before stays.
    const Case cases[] = {{"2019", QDate(2019, 2, 28)}, {"2028", QDate(2028, 2, 28)}, {"1990", QDate(2028, 2, 28)}};  // out of range: refused, nothing changes
    for (const Case& c : cases) {
        // Qt's calendar keeps the year field hidden until it is needed and hides it again after
        // editing, so it is shown anew for each case.
        year->show();
        year->setFocus();
        // With the old year selected, the typed digits replace it instead of being added to it.
        year->selectAll();
        QTest::keyClicks(year, c.typed);
        QTest::keyClick(year, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << c.typed << ": the picker stays";
        EXPECT_EQ(d.selectedDate(), c.selected) << c.typed;
    }
}

TEST(Keyboard, SpinBoxArrowsAreDrawn) {
    ui::TimePickerDialog d(nullptr, QTime(9, 30));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTimeEdit* edit = d.editor();
    const QImage shot = edit->grab().toImage();
    // Gold pixels in the right-hand strip where the two buttons are.
    int gold = 0;
    for (int x = shot.width() - 24; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y) {
            const QColor px(shot.pixel(x, y));
            // The tolerances let blended edge pixels count as gold: red 178 to 224, green 145 to
            // 191, blue 47 to 105.
            if (qAbs(px.red() - 0xC9) < 24 && qAbs(px.green() - 0xA8) < 24 && qAbs(px.blue() - 0x4C) < 30) ++gold;
        }
    EXPECT_GT(gold, 20) << "the up and down arrows";
}
