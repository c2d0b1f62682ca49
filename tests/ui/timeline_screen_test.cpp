/*
 * Drives the timeline, calendar and event form screens with simulated clicks and keys, then checks
 * both what they show and what the project store holds. The fixture gives each test fresh storage,
 * a navigator and one saved project; tests that need events write them straight into the store
 * before they open the timeline, which picks them up when it loads. The screens work
 * asynchronously, so tests wait for a sign such as loads(), the top screen or an open dialog
 * before they go on. A grown loads() proves a reload, and an unchanged one proves that none took
 * place.
 */
#include <gtest/gtest.h>

#include "screens/calendar_screen.h"
#include "screens/events/event_form_screen.h"
#include "screens/events/timeline_screen.h"
#include "screens/media/photos_screen.h"
#include "models/timestamps.h"
#include "services/async.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "widgets/bottom_sheet.h"
#include "widgets/color_chip.h"
#include "widgets/dialogs.h"
#include "widgets/date_time_picker.h"
#include "widgets/messages.h"
#include "widgets/month_calendar.h"
#include "widgets/navigator.h"
#include "widgets/two_line_title.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QSemaphore>
#include <QThreadPool>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using testsupport::waitUntil;

namespace {

// Fixture for a navigator with one stored project. Member order matters: storage is built first
// and destroyed last, so it outlasts the screens, and the message host is built after the
// navigator it is given and goes before it.
class TimelineScreens : public ::testing::Test {
protected:
    // Runs before each test body. The save is a coroutine, and waitFor spins the event loop until
    // it ends, so projectId is set before a screen is made. A fatal failure here makes gtest skip
    // the body.
    void SetUp() override {
        Navigator::setRoot(&nav);
        nav.resize(900, 700);
        nav.show();
        projectId = QCoro::waitFor(StorageService::saveProject("Trip", "Summer"));
        ASSERT_FALSE(projectId.isEmpty());
    }
    // Pops whatever screens a test left open, including after an assertion ended it early, while
    // the navigator and the storage still exist.
    void TearDown() override {
        while (nav.depth() > 0) nav.popScreen(nav.top());
        // Objects given to deleteLater() go only when their DeferredDelete event is handled.
        // Sending those events here destroys them before the fixture's members are torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Loads the project anew on each call, so checks compare against what was stored and not
    // against a screen's copy. The result is dereferenced unchecked: the project must be loadable.
    Json project() { return *StorageService::Blocking::loadProject(projectId); }
    Json events() { return project()["events"]; }
    // Swaps the event list and writes the whole project back, keeping its other fields. An open
    // timeline is not told; it shows the new list only after its next load.
    void setEvents(const Json& list) {
        Json p = project();
        p["events"] = list;
        StorageService::Blocking::saveProject(p);
    }

    // Pushes a new timeline and waits for its first load, so callers can read rows at once. It
    // uses EXPECT because gtest's fatal assertions work only in functions that return void; the
    // pointer is returned even when the wait runs out.
    TimelineScreen* openTimeline() {
        auto* s = new TimelineScreen(projectId);
        nav.pushNoWait(s);
        EXPECT_TRUE(waitUntil([&] { return s->loads() >= 1; }));
        return s;
    }

    // Presses the row of the event with right-click (the row menu) and
    // answers the sheet.
    ui::BottomSheet* openMenuOnEvent(TimelineScreen* s) {
        // The loop has no break, so the last event row wins and photo or note rows are passed
        // over. With one event in the project that is its only event row; tests with several
        // events must find the row themselves.
        int row = -1;
        for (int i = 0; i < s->rowCount(); ++i)
            if (s->row(i).type == "event") row = i;
        EXPECT_GE(row, 0);
        if (row < 0) return nullptr;
        QListView* list = s->list();
        // visualRect() answers in viewport coordinates, so the click is sent to the viewport and
        // not to the list widget. The row has to be scrolled into view for its centre to be hit.
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, r.center());
        EXPECT_TRUE(waitUntil([] { return ui::BottomSheet::current() != nullptr; }));
        return ui::BottomSheet::current();
    }

    // Polls until the open dialog is of type D. A dialog of another type casts to null and the
    // wait goes on, so a date picker that is still closing is not taken for the time picker.
    // Returns null when time runs out, which callers must check.
    template <typename D>
    D* waitDialog() {
        D* d = nullptr;
        waitUntil([&] { return (d = qobject_cast<D*>(ui::openDialog())) != nullptr; });
        return d;
    }

    testsupport::FreshStorage storage;
    Navigator nav;
    ui::MessageHost messages{&nav};
    QString projectId;
};

}  // namespace

// Follows one event from creation to deletion on a single timeline. The steps build on each other:
// the load count goes from 1 at opening to 2 after the add and 3 after the pin, and later checks
// use the photo and stamps left by earlier steps.
TEST_F(TimelineScreens, AddPinEditAndDeleteAnEventThroughTheScreens) {
    TimelineScreen* s = openTimeline();
    EXPECT_EQ(s->rowCount(), 0);
    EXPECT_EQ(s->findChild<QLabel*>("projectName")->text(), "Trip");
    EXPECT_EQ(s->findChild<QLabel*>("emptyText")->text(), T::get("noElementsYet"));

    // Add: an empty title keeps the form open; then a title, a day and a time.
    QTest::mouseClick(s->findChild<QToolButton*>("addEventButton"), Qt::LeftButton);
    auto* form = qobject_cast<NewEventScreen*>(nav.top());
    ASSERT_NE(form, nullptr);
    // Blanks alone count as an empty title: saving leaves the form on top.
    form->titleField()->setText("   ");
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(nav.top(), form);
    // The spaces and the line break around both texts must be gone in the store: "Beach day" and
    // "Sand" are expected below.
    form->titleField()->setText("  Beach day ");
    form->descriptionField()->setPlainText(" Sand \n");
    QTest::mouseClick(form->dateBox(), Qt::LeftButton);
    auto* datePicker = waitDialog<ui::DatePickerDialog>();
    ASSERT_NE(datePicker, nullptr);
    // The form lets the date run from 2000 up to today, so no future day can be picked. 6 May 2024
    // below lies inside that range.
    EXPECT_EQ(datePicker->calendar()->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(datePicker->calendar()->maximumDate(), QDate::currentDate());
    datePicker->calendar()->setSelectedDate(QDate(2024, 5, 6));
    QTest::mouseClick(datePicker->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    auto* timePicker = waitDialog<ui::TimePickerDialog>();
    ASSERT_NE(timePicker, nullptr);
    timePicker->editor()->setTime(QTime(7, 8));
    QTest::mouseClick(timePicker->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // The box changes only after both dialogs are accepted, the day first and the time second. It
    // reads day/month/year, so 6 May 2024 with 07:08 becomes "06/05/2024 07:08".
    ASSERT_TRUE(waitUntil([&] { return form->dateBox()->text() == "06/05/2024 07:08"; }));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return s->loads() == 2; }));
    ASSERT_EQ(events().size(), 1u);
    Json stored = events()[0];
    EXPECT_EQ(stored["title"], "Beach day");
    EXPECT_EQ(stored["description"], "Sand");
    // The picked time has no seconds, yet the stored text carries seconds and milliseconds as
    // zeros.
    EXPECT_EQ(stored["eventDate"], "2024-05-06T07:08:00.000");
    // A new event gets one moment for both stamps. This is the base for the later check that
    // pinning moves updatedAt away from registeredAt.
    EXPECT_EQ(stored["registeredAt"], stored["updatedAt"]);
    EXPECT_EQ(stored["pinned"], false);
    EXPECT_EQ(stored["id"].get<std::string>().size(), 13u);
    EXPECT_EQ(s->rowCount(), 1);
    EXPECT_TRUE(s->savedShown());
    // The first load with events schedules the one-time hint; the chip goes
    // after two seconds.
    EXPECT_TRUE(waitUntil([&] { return messages.currentText() == T::get("longPressHint"); }, 2000));
    EXPECT_TRUE(waitUntil([&] { return !s->savedShown(); }, 3000));
    // Clears the first hint, so that the empty message expected at the end of the test would
    // reveal a second one.
    messages.dismiss();

    // Meanwhile a photo is stored for the event elsewhere: the timeline's copy
    // is stale, and pinning must not lose the photo.
    Json withPhoto = events();
    // Changes the store behind the open timeline, whose loaded event still has no photos. If
    // pinning wrote back that loaded copy, the photo would vanish. The list is also kept to
    // compare registeredAt after the edit.
    withPhoto[0]["photos"] = Json::array({{{"id", "p1"}, {"path", ""}, {"comment", "shell"}}});
    setEvents(withPhoto);
    const Json projectStampBefore = project()["updatedAt"];

    auto* sheet = openMenuOnEvent(s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "Beach day");
    // The menu's entries are addressed by position throughout these tests: 0 pins or unpins, 1
    // edits and 2 deletes. Reordering the menu means changing these indexes.
    EXPECT_EQ(sheet->entry(0)->text(), T::get("pinEvent"));
    QTest::mouseClick(sheet->entry(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return s->loads() == 3; }));
    stored = events()[0];
    EXPECT_EQ(stored["pinned"], true);
    EXPECT_EQ(stored["photos"].size(), 1u);
    EXPECT_NE(stored["updatedAt"], stored["registeredAt"]);
    // Pinning stamps the project as well as the event.
    EXPECT_NE(project()["updatedAt"], projectStampBefore);
    // The reload after the pin also brings in the photo stored meanwhile, so the single event now
    // fills two rows: its own, which comes first, and the photo's.
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_TRUE(s->row(0).pinned());

    // Edit, first cancelled (nothing written), then saved.
    const QByteArray beforeCancel = testsupport::readFile(StorageService::Blocking::projectFile(projectId));
    sheet = openMenuOnEvent(s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->entry(0)->text(), T::get("unpinEvent"));
    QTest::mouseClick(sheet->entry(1), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditEventScreen*>(nav.top()) != nullptr; }));
    nav.top()->handleBack();
    ASSERT_TRUE(waitUntil([&] { return nav.top() == s; }));
    // Nothing signals that a write did not happen, so the test gives a stray one time to land
    // before it compares. Comparing the file's bytes would catch even a changed stamp.
    QTest::qWait(50);
    EXPECT_EQ(testsupport::readFile(StorageService::Blocking::projectFile(projectId)), beforeCancel);

    sheet = openMenuOnEvent(s);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->entry(1), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditEventScreen*>(nav.top()) != nullptr; }));
    auto* edit = qobject_cast<EditEventScreen*>(nav.top());
    EXPECT_EQ(edit->titleField()->text(), "Beach day");
    EXPECT_EQ(edit->dateBox()->text(), "06/05/2024 07:08");
    edit->titleField()->setText("Beach night");
    // Takes the count afresh, because the test does not fix whether the cancelled edit caused a
    // reload. Only growth from here on shows that the save did.
    const int loadsBefore = s->loads();
    QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return s->loads() > loadsBefore; }));
    stored = events()[0];
    EXPECT_EQ(stored["title"], "Beach night");
    EXPECT_EQ(stored["description"], "Sand");
    EXPECT_EQ(stored["eventDate"], "2024-05-06T07:08:00.000");
    EXPECT_EQ(stored["pinned"], true);
    EXPECT_EQ(stored["photos"].size(), 1u);
    // Editing must leave the creation stamp alone, along with the pin and the photo, which the
    // form was not used to change.
    EXPECT_EQ(stored["registeredAt"], withPhoto[0]["registeredAt"]);

    // Delete: cancel keeps it, delete removes it and its rows, with no chip.
    ASSERT_TRUE(waitUntil([&] { return !s->savedShown(); }, 3000));
    sheet = openMenuOnEvent(s);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->entry(2), Qt::LeftButton);
    ui::Dialog* confirm = waitDialog<ui::Dialog>();
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(events().size(), 1u);
    sheet = openMenuOnEvent(s);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->entry(2), Qt::LeftButton);
    confirm = waitDialog<ui::Dialog>();
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->findChild<QPushButton*>("actionButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return s->rowCount() == 0; }));
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(s->savedShown());
    // The hint came once only.
    QTest::qWait(900);
    EXPECT_TRUE(messages.currentText().isEmpty());
}

TEST_F(TimelineScreens, PressAndHoldOrTheMoreButtonOpenTheMenuOfEventRowsOnly) {
    // The photo is dated a month before the event, so with the newest first the event is row 0 and
    // its photo row 1.
    setEvents(Json::parse(R"([{"id":"1","title":"Held","eventDate":"2024-01-01T10:00:00.000",
        "photos":[{"comment":"p","registeredAt":"2023-12-01T10:00:00.000"}]}])"));
    TimelineScreen* s = openTimeline();
    ASSERT_EQ(s->rowCount(), 2);
    QListView* list = s->list();
    const QRect eventRow = list->visualRect(list->model()->index(0, 0));
    const QRect photoRow = list->visualRect(list->model()->index(1, 0));

    // The button stays down while the test waits, so the sheet must come from holding and not from
    // the release.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, eventRow.center());
    ASSERT_TRUE(waitUntil([] { return ui::BottomSheet::current() != nullptr; }, 1500));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, eventRow.center());
    EXPECT_EQ(ui::BottomSheet::current()->title(), "Held");
    s->handleBack();  // Esc closes the sheet, not the screen
    EXPECT_EQ(ui::BottomSheet::current(), nullptr);
    EXPECT_EQ(nav.top(), s);

    // The button is painted by the delegate and is no widget of its own, so its place is worked
    // out from the row's rectangle.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, TimelineDelegate::moreRect(eventRow).center());
    ASSERT_TRUE(waitUntil([] { return ui::BottomSheet::current() != nullptr; }));
    // Closes the sheet without picking an entry. Were it left open, the check below that photo
    // rows open no sheet would find this one.
    ui::BottomSheet::current()->choose(-1);

    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, photoRow.center());
    // Holds the photo row for 700 ms, then releases and right-clicks it. The two checks after that
    // cover both gestures: no sheet has opened, and the release after a long hold has not counted
    // as a tap, since the timeline is still on top.
    QTest::qWait(700);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, photoRow.center());
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, photoRow.center());
    QTest::qWait(50);
    EXPECT_EQ(ui::BottomSheet::current(), nullptr);
    EXPECT_EQ(nav.top(), s);
    // A tap on a photo row opens the event's photos; the timeline reloads
    // when they close.
    const int loadsBefore = s->loads();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, photoRow.center());
    ASSERT_TRUE(waitUntil([&] { return nav.top() != s; }));
    auto* photos = qobject_cast<PhotosScreen*>(nav.top());
    ASSERT_NE(photos, nullptr);
    EXPECT_EQ(photos->event().title, "Held");
    nav.popScreen(photos);
    EXPECT_TRUE(waitUntil([&] { return s->loads() > loadsBefore; }));
    EXPECT_EQ(events().size(), 1u);
}

// Two events, two photos and one note make five rows. Chip, search and order are checked right
// after each click or key, with no wait, so they must act at once on the rows already loaded.
TEST_F(TimelineScreens, ChipsSearchAndOrderWorkOnTheLoadedRows) {
    setEvents(Json::parse(R"([
        {"id":"1","title":"Old","eventDate":"2020-01-01T10:00:00.000","photos":[{"comment":"Red roses","registeredAt":"2020-01-02T10:00:00.000"}]},
        {"id":"2","title":"New","eventDate":"2024-01-01T10:00:00.000","photos":[{"comment":"tulips","registeredAt":"2024-01-02T10:00:00.000"}],
         "quickNotes":[{"text":"roses again","createdAt":"2024-01-03T10:00:00.000"}]}
    ])"));
    TimelineScreen* s = openTimeline();
    ASSERT_EQ(s->rowCount(), 5);
    EXPECT_EQ(s->row(0).title, "roses again");

    QTest::mouseClick(s->findChild<ui::ColorChip*>("chip_photo"), Qt::LeftButton);
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(s->findChild<QLabel*>("countLine")->text(), "2 " + T::get("elements"));

    QTest::mouseClick(s->findChild<QToolButton*>("searchButton"), Qt::LeftButton);
    auto* field = s->findChild<QLineEdit*>("searchField");
    ASSERT_TRUE(field->isVisible());
    // Upper case finds "Red roses", so case is ignored. The note "roses again" matches too but
    // stays hidden, because the photo chip and the search apply together; that leaves one row and
    // the singular word in the count line.
    QTest::keyClicks(field, "ROSES");
    ASSERT_EQ(s->rowCount(), 1);
    EXPECT_EQ(s->row(0).title, "Red roses");
    EXPECT_EQ(s->findChild<QLabel*>("countLine")->text(), "1 " + T::get("element"));
    EXPECT_TRUE(s->findChild<QLabel*>("countQuery")->isVisible());
    // The key is added to the text already there, making "ROSESx". The empty text quotes the query
    // just as it was typed.
    QTest::keyClicks(field, "x");
    EXPECT_EQ(s->rowCount(), 0);
    EXPECT_EQ(s->findChild<QLabel*>("emptyText")->text(), T::get("noResults") + " \"ROSESx\"");

    // Closing the search empties the query; the chip stays.
    QTest::mouseClick(s->findChild<QToolButton*>("searchButton"), Qt::LeftButton);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(s->rowCount(), 2);
    EXPECT_EQ(s->filter(), "photo");

    // Flipping the order reads nothing again.
    const int loads = s->loads();
    QTest::mouseClick(s->findChild<QToolButton*>("orderButton"), Qt::LeftButton);
    EXPECT_FALSE(s->newestFirst());
    // With the photo chip still on, the oldest first puts the photo of 2 January 2020 on top.
    // Going back to all rows below keeps that order, and the event of 1 January 2020 comes before
    // it.
    EXPECT_EQ(s->row(0).title, "Red roses");
    EXPECT_EQ(s->loads(), loads);
    QTest::mouseClick(s->findChild<ui::ColorChip*>("chip_all"), Qt::LeftButton);
    EXPECT_EQ(s->row(0).title, "Old");
    EXPECT_EQ(s->rowCount(), 5);
}

// Rows of one moment keep the order they were built in (file order, then the
// item lists in stored order), newest first and oldest first alike; rows of
// different moments are ordered by their moment, not by that order.
TEST_F(TimelineScreens, TiedRowsKeepTheirStoredOrder) {
    // Builds photos numbered from..to, both ends included, which share one moment. The number in
    // the comment makes each row's place readable on screen.
    auto shots = [](int from, int to, const char* at) {
        Json photos = Json::array();
        for (int i = from; i <= to; ++i)
            photos.push_back(Json{{"id", std::to_string(1700000000000LL + i)},
                                  {"comment", "Shot " + std::to_string(i)},
                                  {"registeredAt", at}});
        return photos;
    };
    auto titles = [](int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i) out << QStringLiteral("Shot %1").arg(i);
        return out;
    };
    const char* moment = "2024-05-06T10:00:00.000";
    struct Case {
        const char* name;
        Json events;
        QStringList newestFirst, oldestFirst;
    };
    // Tied rows are expected as 1, 2, 3 and so on in both orders, so the oldest first cannot be
    // had by reversing the newest first: that would give 150 down to 1. Long runs matter, as an
    // unstable sort may leave a short one in order by luck. In the last case the days 6, 8 and 7
    // May give shots 2, 3, 1 with the newest first.
    const Case cases[] = {
        {"an album of 150 photos taken at one moment",
         Json::array({Json{{"id", "1"}, {"title", "Album"}, {"eventDate", "2024-05-01T10:00:00.000"},
                           {"photos", shots(1, 150, moment)}}}),
         titles(1, 150), titles(1, 150)},
        {"two events at one moment, in file order",
         Json::array({Json{{"id", "1"}, {"title", "A"}, {"eventDate", "2020-01-01T10:00:00.000"},
                           {"photos", shots(1, 40, moment)}},
                      Json{{"id", "2"}, {"title", "B"}, {"eventDate", "2020-01-01T10:00:00.000"},
                           {"photos", shots(41, 80, moment)}}}),
         titles(1, 80), titles(1, 80)},
        {"different moments follow their moment, not the stored order",
         Json::array({Json{{"id", "1"}, {"title", "C"}, {"eventDate", "2020-01-01T10:00:00.000"},
                           {"photos", Json::array({Json{{"id", "1"}, {"comment", "Shot 1"}, {"registeredAt", "2024-05-06T10:00:00.000"}},
                                                   Json{{"id", "2"}, {"comment", "Shot 2"}, {"registeredAt", "2024-05-08T10:00:00.000"}},
                                                   Json{{"id", "3"}, {"comment", "Shot 3"}, {"registeredAt", "2024-05-07T10:00:00.000"}}})}}}),
         {"Shot 2", "Shot 3", "Shot 1"}, {"Shot 1", "Shot 3", "Shot 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setEvents(c.events);
        TimelineScreen* s = openTimeline();
        // Hides the event rows, leaving only the "Shot" titles to compare.
        QTest::mouseClick(s->findChild<ui::ColorChip*>("chip_photo"), Qt::LeftButton);
        // As one line, so a failure reads like the screen.
        auto shown = [s] {
            QStringList out;
            for (int i = 0; i < s->rowCount(); ++i) out << s->row(i).title;
            return out.join(", ").toStdString();
        };
        auto expected = [](const QStringList& titles) { return titles.join(", ").toStdString(); };
        EXPECT_EQ(shown(), expected(c.newestFirst));
        QTest::mouseClick(s->findChild<QToolButton*>("orderButton"), Qt::LeftButton);
        ASSERT_FALSE(s->newestFirst());
        EXPECT_EQ(shown(), expected(c.oldestFirst));
        QTest::mouseClick(s->findChild<QToolButton*>("orderButton"), Qt::LeftButton);
        EXPECT_EQ(shown(), expected(c.newestFirst)) << "flipped back";
        // Each case opens its own timeline on the events just stored, so the old one is taken off
        // first.
        nav.popScreen(s);
    }
}

// One odd field must not cost the event its row, nor the project its other events. The object
// title, the text in place of a photo list and the numeric date still give three rows, one per
// event, with none made from "none".
TEST_F(TimelineScreens, StoredValuesOfTheWrongKindStillOpen) {
    setEvents(Json::parse(R"([
        {"id":"1","title":"Readable","eventDate":"2024-01-01T10:00:00.000"},
        {"id":"2","title":{"odd":true},"description":"odd one","eventDate":"2024-01-02T10:00:00.000","photos":"none","pinned":1},
        {"id":"3","title":"No date","eventDate":17}
    ])"));
    TimelineScreen* s = openTimeline();
    ASSERT_EQ(s->rowCount(), 3);
    EXPECT_EQ(s->row(0).event->id, "2");
    // A date that cannot be read puts the event last when the newest come first.
    EXPECT_EQ(s->row(2).title, "No date");

    auto* c = new CalendarScreen(projectId);
    nav.pushNoWait(c);
    ASSERT_TRUE(waitUntil([&] { return c->loads() == 1; }));
    // The calendar must cope with the same data: the event with the odd title still has a readable
    // date and is found on its day.
    EXPECT_EQ(c->_getEventsForDay(QDate(2024, 1, 2)).size(), 1u);
}

// Sets the edges of a day: 23:30 still belongs to 6 May, while 00:00 on the 7th is the next day.
// Ids 1, 2, 4 and 6 fall on the 6th and one event has no readable date.
TEST_F(TimelineScreens, CalendarListsTheDaysEventsInFileOrder) {
    setEvents(Json::parse(R"([
        {"id":"1","title":"Breakfast","description":"eggs\nand toast","eventDate":"2024-05-06T08:00:00.000",
         "photos":[{},{}],"audios":[{}],"documents":[{}]},
        {"id":"2","title":"Late walk","eventDate":"2024-05-06T23:30:00.000"},
        {"id":"3","title":"Next day","eventDate":"2024-05-07T00:00:00.000"},
        {"id":"4","title":"Lunch","eventDate":"2024-05-06T13:00:00.000"},
        {"id":"5","title":"Undated","eventDate":"someday"},
        {"id":"6","title":"Dinner","eventDate":"2024-05-06T20:00:00.000"}
    ])"));
    TimelineScreen* t = openTimeline();
    QTest::mouseClick(t->findChild<QToolButton*>("calendarButton"), Qt::LeftButton);
    auto* c = qobject_cast<CalendarScreen*>(nav.top());
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(waitUntil([&] { return c->loads() == 1; }));
    EXPECT_EQ(c->selectedDay(), QDate::currentDate());
    EXPECT_LE(c->calendar()->minimumDate(), QDate::currentDate());
    EXPECT_GE(c->calendar()->maximumDate(), QDate::currentDate());
    EXPECT_EQ(c->calendar()->firstDayOfWeek(), Qt::Sunday);
    EXPECT_TRUE(c->findChild<ui::TwoLineTitle*>("calendarTitle")->shownLines().join(" ").contains("Trip"));

    c->calendar()->setSelectedDate(QDate(2024, 5, 6));
    EXPECT_EQ(c->selectedDay(), QDate(2024, 5, 6));
    EXPECT_EQ(c->countText(), "4 " + T::get("events"));
    // Markers stop at three although the day has four events; the count text above still gives the
    // full number.
    EXPECT_EQ(c->calendar()->markersOn(QDate(2024, 5, 6)), 3);
    EXPECT_EQ(c->calendar()->markersOn(QDate(2024, 5, 7)), 1);
    // The cards are not built at once when the day changes, so their number is waited for, whereas
    // the day and the count text are checked right away.
    ASSERT_TRUE(waitUntil([&] { return c->cards().size() == 4; }));
    std::vector<QString> titles;
    for (const auto& e : c->selectedEvents()) titles.push_back(e->title);
    // "Late walk" at 23:30 stands before "Lunch" at 13:00: the day's list keeps the file order and
    // is not sorted by time.
    EXPECT_EQ(titles, (std::vector<QString>{"Breakfast", "Late walk", "Lunch", "Dinner"}));

    c->calendar()->setSelectedDate(QDate(2024, 5, 8));
    // An empty day says so once, under its icon, and has no count line.
    int saying = 0;
    for (QLabel* l : c->findChildren<QLabel*>())
        if (l->isVisibleTo(c) && l->text() == T::get("noEventsDay")) ++saying;
    EXPECT_EQ(saying, 1);
    EXPECT_TRUE(c->findChild<QLabel*>("emptyDay")->isVisibleTo(c));
    EXPECT_FALSE(c->findChild<QLabel*>("dayCount")->isVisibleTo(c));
    EXPECT_TRUE(c->selectedEvents().empty());

    // The undated event is on no day of the range.
    int all = 0;
    for (QDate d(2024, 1, 1); d <= QDate(2024, 12, 31); d = d.addDays(1)) all += int(c->_getEventsForDay(d).size());
    // Four events on 6 May and one on 7 May make 5 of the 6 stored.
    EXPECT_EQ(all, 5);

    // Month and weekday names follow the application's language.
    const QString language = languageController().locale();
    languageController().setLanguage("fr");
    EXPECT_EQ(c->calendar()->locale().name(), "fr_FR");
    EXPECT_EQ(c->calendar()->locale().monthName(5), QStringLiteral("mai"));
    languageController().setLanguage("es");
    // The language code alone does not name the region: "es" gives the Mexican locale, as "fr"
    // gives that of France.
    EXPECT_EQ(c->calendar()->locale().name(), "es_MX");
    // The language controller is reached through a global function and is not a member of the
    // fixture, so the earlier language is put back.
    languageController().setLanguage(language);

    // Closing the calendar does not reload the timeline.
    const int loads = t->loads();
    c->handleBack();
    ASSERT_TRUE(waitUntil([&] { return nav.top() == t; }));
    QTest::qWait(50);
    EXPECT_EQ(t->loads(), loads);
}

TEST_F(TimelineScreens, EventFormsKeepTheirDates) {
    setEvents(Json::parse(R"([{"id":"1","title":"Odd date","eventDate":"someday","registeredAt":"2024-01-01T10:00:00.000",
        "pinned":true,"mainNote":"kept","reminders":[{"id":"r","at":"2030-01-01T10:00:00.000"}]}])"));
    TimelineScreen* s = openTimeline();

    // Saved at once: dated at the moment the form opened, to the microsecond.
    QTest::mouseClick(s->findChild<QToolButton*>("addEventButton"), Qt::LeftButton);
    auto* form = qobject_cast<NewEventScreen*>(nav.top());
    ASSERT_NE(form, nullptr);
    const QString shown = form->dateBox()->text();
    // A day picked, then the time cancelled: nothing changes.
    QTest::mouseClick(form->dateBox(), Qt::LeftButton);
    auto* datePicker = waitDialog<ui::DatePickerDialog>();
    ASSERT_NE(datePicker, nullptr);
    datePicker->calendar()->setSelectedDate(QDate(2010, 2, 3));
    QTest::mouseClick(datePicker->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    auto* timePicker = waitDialog<ui::TimePickerDialog>();
    ASSERT_NE(timePicker, nullptr);
    QTest::mouseClick(timePicker->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    QTest::qWait(20);
    // The day picked in the first dialog is dropped with the cancelled time; the form takes both
    // or neither.
    EXPECT_EQ(form->dateBox()->text(), shown);
    form->titleField()->setText("Quick");
    // Puts a gap between opening and saving, so that the strict comparison of the two stamps below
    // holds.
    QTest::qWait(5);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return events().size() == 2; }));
    const Json quick = events()[1];
    const auto opened = timestamps::parse(QString::fromStdString(quick["eventDate"].get<std::string>()));
    const auto saved = timestamps::parse(QString::fromStdString(quick["registeredAt"].get<std::string>()));
    ASSERT_TRUE(opened && saved);
    EXPECT_LT(opened->microsSinceEpoch(), saved->microsSinceEpoch());
    // The box shows whole minutes, but the stored date keeps the finer part. A form opened at
    // 10:15:42.318 gives 42318 here, while one cut to the minute would give 0.
    EXPECT_NE(opened->local.time().second() * 1000 + opened->local.time().msec() + opened->extraMicros, 0);

    // An event whose date cannot be read: the form starts at the present
    // moment and stores it even when no day is picked; the rest stays.
    ASSERT_TRUE(waitUntil([&] { return s->rowCount() == 3; }));
    // Two events are listed now, so the row is found by id; openMenuOnEvent() takes the last event
    // row, which might be the new one.
    int row = -1;
    for (int i = 0; i < s->rowCount(); ++i)
        if (s->row(i).type == "event" && s->row(i).event->id == "1") row = i;
    ASSERT_GE(row, 0);
    // Calls the long-press handler directly and starts its coroutine without waiting for it, since
    // the sheet it opens is answered only further down.
    async::detach(s->_onItemLongPress(s->row(row)));
    ASSERT_TRUE(waitUntil([] { return ui::BottomSheet::current() != nullptr; }));
    QTest::mouseClick(ui::BottomSheet::current()->entry(1), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditEventScreen*>(nav.top()) != nullptr; }));
    auto* edit = qobject_cast<EditEventScreen*>(nav.top());
    const qint64 before = timestamps::nowMicros();
    // nowMicros() counts microseconds, so it is divided by 1000 to compare with milliseconds. Five
    // seconds of slack covers the time spent opening the form.
    EXPECT_LE(std::abs(edit->selectedDate().toMSecsSinceEpoch() - before / 1000), 5000);
    QTest::mouseClick(edit->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return events()[0]["eventDate"] != "someday"; }));
    const Json stored = events()[0];
    EXPECT_TRUE(timestamps::parse(QString::fromStdString(stored["eventDate"].get<std::string>())).has_value());
    // The form was saved untouched, so the pin, the main note, the reminder and the creation stamp
    // must come through the save as they were.
    EXPECT_EQ(stored["pinned"], true);
    EXPECT_EQ(stored["mainNote"], "kept");
    EXPECT_EQ(stored["reminders"].size(), 1u);
    EXPECT_EQ(stored["registeredAt"], "2024-01-01T10:00:00.000");
}

// An event without a title shows the word for a title in brackets, and a photo without a comment
// shows the word for a photo. Both must be rebuilt when the language changes under an open
// timeline, not only on opening.
TEST_F(TimelineScreens, TextsFollowTheLanguage) {
    setEvents(Json::parse(R"([{"id":"1","title":"","eventDate":"2024-01-01T10:00:00.000",
        "photos":[{"registeredAt":"2023-12-01T10:00:00.000"}]}])"));
    const QString language = languageController().locale();
    languageController().setLanguage("es");
    TimelineScreen* s = openTimeline();
    ASSERT_EQ(s->rowCount(), 2);
    EXPECT_EQ(s->row(1).title, T::get("photo", "es"));
    EXPECT_EQ(s->row(0).title, "(" + T::get("eventTitle", "es") + ")");
    languageController().setLanguage("fr");
    // Only the first text is waited for; the other row and the count line are then read at once,
    // so they must change in the same pass.
    EXPECT_TRUE(waitUntil([&] { return s->row(1).title == T::get("photo", "fr"); }));
    EXPECT_EQ(s->row(0).title, "(" + T::get("eventTitle", "fr") + ")");
    EXPECT_EQ(s->findChild<QLabel*>("countLine")->text(), "2 " + T::get("elements", "fr"));
    languageController().setLanguage(language);
}

// A directory where the temporary file of the atomic write goes makes every
// write of the project fail.
TEST_F(TimelineScreens, RowMenuActionsThatCannotBeStoredSaySo) {
    languageController().setLanguage("en");
    const QString now = timestamps::nowText();
    setEvents(Json::array({Event("1700000000000", "Held", "", now, now, now).toJson()}));
    TimelineScreen* s = openTimeline();
    const QString blocker = StorageService::Blocking::projectFile(projectId) + ".tmp";
    struct Case {
        int entry;
        bool blocked;
        const char* shown;
    };
    // The order matters: the two blocked cases must leave the event in place for the next one, and
    // the delete that succeeds comes last because it takes the event away.
    const Case cases[] = {{2, true, "deleteFailed"}, {0, true, "saveFailed"}, {2, false, ""}};
    for (const Case& c : cases) {
        if (c.blocked) QDir().mkpath(blocker);
        // Clears the message of the case before, so the wait below cannot be met by an old text.
        messages.dismiss();
        auto* sheet = openMenuOnEvent(s);
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->entry(c.entry), Qt::LeftButton);
        if (c.entry == 2) {
            ui::Dialog* confirm = waitDialog<ui::Dialog>();
            ASSERT_NE(confirm, nullptr);
            QTest::mouseClick(confirm->findChild<QPushButton*>("actionButton"), Qt::LeftButton);
        }
        if (c.blocked) {
            EXPECT_TRUE(waitUntil([&] { return testsupport::isFailureText(messages.currentText(), c.shown); })) << c.shown;
            // A failed delete or pin must not have removed the event from the store.
            EXPECT_EQ(events().size(), 1u);
        } else {
            EXPECT_TRUE(waitUntil([&] { return events().empty() && s->rowCount() == 0; }));
            EXPECT_NE(messages.currentText(), T::get("deleteFailed"));
        }
        // Unblocks the store again, so the last case can write. Where no directory was made there
        // is nothing to remove.
        QDir(blocker).removeRecursively();
    }
    languageController().setLanguage("es");
}

// The hint about the timeline goes when another screen comes on top, and no
// message takes a click meant for what lies under it.
TEST_F(TimelineScreens, TheHintDoesNotOutliveItsScreenNorSwallowClicks) {
    const QString now = timestamps::nowText();
    setEvents(Json::array({Event("1700000000000", "Held", "", now, now, now).toJson()}));
    TimelineScreen* s = openTimeline();
    // A load while shown schedules the hint (the first may end before the screen shows).
    QCoro::waitFor(s->loadEvents());
    ASSERT_TRUE(waitUntil([&] { return messages.currentText() == T::get("longPressHint"); }, 3000));
    // The host is a child of the navigator, so its geometry is in the navigator's coordinates and
    // can go straight to childAt(), which passes over widgets that let the mouse through. Neither
    // the host nor anything inside it may be found there.
    const QPoint middle = messages.geometry().center();
    EXPECT_NE(nav.childAt(middle), &messages) << "the message lets the click through";
    EXPECT_FALSE(messages.isAncestorOf(nav.childAt(middle)));
    QTest::mouseClick(s->findChild<QToolButton*>("addEventButton"), Qt::LeftButton);
    ASSERT_NE(qobject_cast<NewEventScreen*>(nav.top()), nullptr);
    EXPECT_TRUE(messages.currentText().isEmpty()) << "the timeline's hint went with it";
    // A plain message stays over the next screen.
    ui::showMessage("kept");
    // Going back closes a screen as well, but a message not tied to any screen has to survive it.
    nav.top()->handleBack();
    EXPECT_EQ(messages.currentText(), "kept");
}

TEST_F(TimelineScreens, TheBusyStateShowsUntilTheFirstLoadEnds) {
    const QString now = timestamps::nowText();
    setEvents(Json::array({Event("1700000000000", "Held", "", now, now, now).toJson()}));
    struct Case {
        const char* name;
        bool stored;
        bool emptyAfter;
    };
    const Case cases[] = {{"a project with events", true, false}, {"a project that is gone", false, true}};
    for (const Case& c : cases) {
        // Every worker held: the load cannot end before they are let go.
        QSemaphore gate;
        const int n = QThreadPool::globalInstance()->maxThreadCount();
        // Each task holds one worker until it gets a permit, and release(n) below frees all n. The
        // tasks refer to the local semaphore, so nothing before that release may leave the loop
        // early; the checks in between are therefore EXPECT and not ASSERT.
        for (int i = 0; i < n; ++i) QThreadPool::globalInstance()->start([&gate] { gate.acquire(); });
        // No project is stored under the second id. Its load must still end and be counted, and
        // then the empty text replaces the busy page.
        auto* s = new TimelineScreen(c.stored ? projectId : QStringLiteral("5e1d0000-7a2b-4c3d-8e4f-000000000000"));
        // openTimeline() is of no use here: it waits for the first load, which cannot end while
        // the workers are held.
        nav.pushNoWait(s);  // looked at before any event runs: painting needs the workers too
        // The load has not ended before the event loop runs again.
        EXPECT_TRUE(s->findChild<QWidget*>("loadingPage")->isVisible()) << c.name;
        EXPECT_FALSE(s->findChild<QLabel*>("emptyText")->isVisible()) << c.name << ": not \"no items\" while loading";
        gate.release(n);
        ASSERT_TRUE(waitUntil([&] { return s->loads() >= 1; })) << c.name;
        EXPECT_FALSE(s->findChild<QWidget*>("loadingPage")->isVisible()) << c.name;
        EXPECT_EQ(s->findChild<QLabel*>("emptyText")->isVisible(), c.emptyAfter) << c.name;
        nav.popScreen(s);
    }
}

// Leaving the form asks only when there is text to lose. The first case answers both ways: cancel
// keeps the form and its text, and a second attempt asks again and drops them.
TEST_F(TimelineScreens, TheEventFormAsksBeforeDroppingTypedText) {
    struct Case {
        const char* name;
        bool typed;
        bool asked;
    };
    const Case cases[] = {{"typed a title", true, true}, {"nothing typed", false, false}};
    for (const Case& c : cases) {
        TimelineScreen* s = openTimeline();
        QTest::mouseClick(s->findChild<QToolButton*>("addEventButton"), Qt::LeftButton);
        auto* form = qobject_cast<NewEventScreen*>(nav.top());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(nav.window()->focusWidget(), form->titleField()) << c.name << ": the first field has the focus";
        if (c.typed) form->titleField()->setText("Half typed");
        form->handleBack();
        // Gives a dialog time to appear. The case with nothing typed needs this most, since there
        // the check is that none came.
        QTest::qWait(30);
        EXPECT_EQ(ui::openDialog() != nullptr, c.asked) << c.name;
        if (c.asked) {
            QTest::mouseClick(ui::openDialog()->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);  // keep editing
            ASSERT_TRUE(waitUntil([] { return ui::openDialog() == nullptr; }));
            QTest::qWait(30);  // the answer reaches the form
            EXPECT_EQ(nav.top(), form);
            EXPECT_EQ(form->titleField()->text(), "Half typed");
            form->handleBack();
            ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
            QTest::mouseClick(ui::openDialog()->findChild<QPushButton*>("actionButton"), Qt::LeftButton);
        }
        // Both cases end here: the untouched form closes at once, the other after its text is
        // given up. The timeline is then popped, so the next case starts with a new one.
        EXPECT_TRUE(waitUntil([&] { return nav.top() == s; })) << c.name;
        nav.popScreen(s);
    }
}
