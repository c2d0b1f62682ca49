// The event page in the real root: the detail's three tabs, reminders set
// from a preset and from a chosen time through the notifications library on
// a private session bus (the recording server of tests/notify), the notes
// screen and the all-reminders screen.
#include "bus_fixture.h"

#include "app_root.h"
#include "models/timestamps.h"
#include "screens/events/event_detail_screen.h"
#include "screens/events/event_form_screen.h"
#include "screens/events/reminder_pieces.h"
#include "screens/notes/notes_screen.h"
#include "screens/reminders_screen.h"
#include "services/async.h"
#include "services/reminder_service.h"
#include "services/reminder_texts.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "widgets/date_time_picker.h"
#include "widgets/month_calendar.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/tabs.h"
#include "widgets/spinner.h"

#include <QApplication>
#include <QDir>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

using testsupport::waitUntil;

namespace {

// Notes that a signal came; the connection ends with it.
struct Seen : QObject {
    // Polled by waitUntil, so a Seen has to be created before the action whose signal it waits
    // for; a signal sent earlier is missed.
    bool hit = false;
    template <typename S, typename Signal>
    Seen(S* sender, Signal signal) {
        // The lambda takes no arguments, which Qt accepts for a signal with any parameters, so one
        // type serves all the signals used here.
        connect(sender, signal, this, [this] { hit = true; });
    }
};

// Keeps every worker of the global pool busy, so that reads started now wait
// until release(): the state before a load ends can be looked at.
class HoldWorkers {
public:
    // Starts one blocking task per thread the pool may have and waits until all of them run. With
    // a maximum of 8 threads, 8 tasks block on the semaphore and a ninth, started by the code
    // under test, stays in the queue. Waiting for the active count matters: before that, a thread
    // could still be free for the test's own read.
    explicit HoldWorkers(QThreadPool* pool = QThreadPool::globalInstance()) : n_(pool->maxThreadCount()) {
        for (int i = 0; i < n_; ++i) pool->start([this] { gate_.acquire(); });
        waitUntil([this, pool] { return pool->activeThreadCount() >= n_; });
    }
    // Covers a test that leaves early through a failed ASSERT: without it the pool's threads would
    // stay blocked for the tests that follow.
    ~HoldWorkers() { release(); }
    void release() {
        // Makes the destructor's call harmless after an explicit release(), so the permits are
        // handed out once.
        if (released_) return;
        released_ = true;
        gate_.release(n_);
    }

private:
    QSemaphore gate_;
    // Read from the pool once, so that release() gives exactly as many permits as tasks were
    // started.
    int n_;
    bool released_ = false;
};

// Gives each test fresh storage, a running root window and one empty project. The helpers drive
// the screens as a user would and then read the project file back, so a test can compare what is
// shown with what is stored.
class EventPage : public NotificationBus {
protected:
    // The order matters: storage stands before the root is built, the state folder and library
    // path are set before beforeRoot(), and the project is saved last, once there is storage to
    // hold it.
    void SetUp() override {
        storage_ = std::make_unique<testsupport::FreshStorage>();
        // The library keeps its schedule where the state folder was at its
        // first use: one folder for the whole run, not one per test.
        static QTemporaryDir state;
        // Set before beforeRoot(), because an override there hands this same folder to a separate
        // client process.
        qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
        ReminderService::setLibraryPathForTesting(QStringLiteral(AMB_TEST_NOTIFICATIONS_LIBRARY));
        beforeRoot();
        // Some expectations are literal English, such as "Video, Trip", so the language is fixed
        // here and put back to Spanish in TearDown.
        languageController().setLanguage("en");
        root_ = new AmbrelithApp;
        root_->resize(1000, 800);
        root_->show();
        projectId_ = QCoro::waitFor(StorageService::saveProject("Lake house", ""));
    }
    // A test stopped by a failed ASSERT may leave a dialog open, so that is rejected first. The
    // root then goes with its screens, and the storage folder is dropped only after the remaining
    // events have run.
    void TearDown() override {
        if (auto* d = ui::openDialog()) d->reject();
        delete root_;
        QApplication::processEvents();
        storage_.reset();
        languageController().setLanguage("es");
        NotificationBus::TearDown();
    }

    // Runs after storage and library path are set and before the root exists. A derived fixture
    // overrides it to decide whether a server is there when the app starts.
    virtual void beforeRoot() { startServer(); }

    // Saves the event and returns the same value, without reading it back. The default
    // registration is 45 minutes after the event date, well inside the day after which the info
    // tab calls an event late. The registered text fills two of the constructor's date arguments.
    Event addEvent(const QString& id, const QString& title, Event::Optional o = {},
                   const QString& date = "2024-03-05T08:15:00.000", const QString& registered = "2024-03-05T09:00:00.000") {
        Event e(id, title, "", date, registered, registered, std::move(o));
        QCoro::waitFor(StorageService::saveEventToProject(projectId_, e));
        return e;
    }

    // Reads the project file anew on each call, so it shows what was really written and not what a
    // screen holds in memory. Gives a null Json when the project or the event is missing; callers
    // check for deletion with is_null().
    Json storedEvent(const QString& id) const {
        const auto p = StorageService::Blocking::loadProject(projectId_);
        if (!p) return nullptr;
        for (const Json& e : (*p)["events"])
            if (e["id"] == id.toStdString()) return e;
        return nullptr;
    }

    // Hands the screen to the navigator and returns the typed pointer without waiting for the
    // screen to close. The pointer is good only until the screen is popped and deleted.
    template <typename S>
    S* open(S* screen) {
        root_->navigator()->pushNoWait(screen);
        return screen;
    }

    // Polls the reload count instead of using a Seen, which could be connected only after the
    // constructor and so miss the first read. Tabs are numbered 0 for content, 1 for info and 2
    // for reminders.
    EventDetailScreen* openDetail(const Event& e, int tab) {
        // The first read may end inside the constructor already.
        auto* d = open(new EventDetailScreen(projectId_, e, tab));
        EXPECT_TRUE(waitUntil([&] { return d->reloads() > 0; }));
        return d;
    }

    // Opens the sheet and answers it.
    ReminderSheet* openSheet(EventDetailScreen* d) {
        // Filled by the sheetOpened signal while the click is being handled. If the signal does
        // not come during the click, the result is null, which is why callers assert it. The local
        // context object ends the connection on return, so the lambda cannot write to a dead local
        // later.
        QPointer<ReminderSheet> sheet;
        QObject context;
        QObject::connect(d, &EventDetailScreen::sheetOpened, &context, [&](ReminderSheet* s) { sheet = s; });
        QTest::mouseClick(d->page(2)->findChild<QPushButton*>("addReminder"), Qt::LeftButton);
        return sheet;
    }

    // Presses Save in a sheet that fails to set the reminder: it must stay
    // open with the time and the note, listing and storing nothing.
    void expectSaveKeepsTheSheet(EventDetailScreen* d, QPointer<ReminderSheet> sheet, const Event& e) {
        // Taken before Save, so that the comparison after the failure shows the chosen time was
        // not reset.
        const QDateTime chosen = sheet->chosen();
        sheet->noteField()->setPlainText("Bring the papers");
        // Waits for the end of the save and not of the whole flow: the flow goes on as long as the
        // sheet is open, so finishFlow would time out here.
        Seen ended(d, &EventDetailScreen::reminderSaveEnded);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return ended.hit; }, 10000));
        QApplication::processEvents();
        EXPECT_EQ(message(), T::get("reminderError"));
        // The QPointer turns null if the sheet was deleted. This has to be an ASSERT because the
        // lines below use the sheet.
        ASSERT_TRUE(sheet && ui::ModalSheet::current() == sheet.data()) << "the sheet closed";
        EXPECT_EQ(sheet->chosen(), chosen);
        EXPECT_EQ(sheet->noteField()->toPlainText(), "Bring the papers");
        EXPECT_TRUE(sheet->saveButton()->isEnabled());
        EXPECT_TRUE(tiles(d, true).isEmpty());
        // The event may be gone altogether, as in the case that deletes it before Save. The result
        // is then null, so its kind is tested before looking for the key.
        const Json stored = storedEvent(e.id);
        EXPECT_FALSE(stored.is_object() && stored.contains("reminders"));
    }

    // Runs one reminder flow to its end.
    void finishFlow(EventDetailScreen* d, const std::function<void()>& act) {
        // Connected before act() runs, so a flow that ends inside the action itself is seen too.
        // The limit is 10 seconds, since a flow can include dialogs and writes to disk.
        Seen ended(d, &EventDetailScreen::reminderFlowEnded);
        act();
        EXPECT_TRUE(waitUntil([&] { return ended.hit; }, 10000));
    }

    // Selects tiles by their "pending" property and keeps the order of the page, on which tests
    // rely when they expect the soonest reminder at index 0. The pointers are good until the tab
    // is rebuilt, so tests call this again after each change.
    static QList<QFrame*> tiles(EventDetailScreen* d, bool pending) {
        QList<QFrame*> out;
        for (QFrame* f : d->page(2)->findChildren<QFrame*>("reminderTile"))
            if (f->property("pending").toBool() == pending) out << f;
        return out;
    }

    // Label names are built from the text key: "remindersPending" finds "remindersPendingHeading".
    // A missing label gives an empty string, so a comparison fails instead of crashing.
    static QString heading(QWidget* page, const char* key) {
        auto* l = page->findChild<QLabel*>(QString::fromLatin1(key) + "Heading");
        return l ? l->text() : QString();
    }

    // Waits for a dialog, then clicks its accepting or its cancelling button. Returns false when
    // no dialog comes in time or the button is missing. What follows the click may still be under
    // way on return, so callers wait for the result themselves.
    static bool answerDialog(bool accept) {
        if (!waitUntil([] { return ui::openDialog() != nullptr; })) return false;
        auto* b = ui::openDialog()->findChild<QPushButton*>(accept ? "actionButton" : "cancelButton");
        if (!b) return false;
        b->click();
        return true;
    }

    // Gives an empty string when there is no message host, so an expected text fails to match
    // rather than reading through null.
    static QString message() { return ui::MessageHost::instance() ? ui::MessageHost::instance()->currentText() : QString(); }

    // Held by pointer so that TearDown can drop it at a chosen point, after the root.
    std::unique_ptr<testsupport::FreshStorage> storage_;
    // Owned by the fixture: created in SetUp and deleted in TearDown.
    AmbrelithApp* root_ = nullptr;
    QString projectId_;
};

// The path need not exist; a missing file is one of the cases tested.
Json photo(const QString& path) { return Json{{"id", "p"}, {"path", path.toStdString()}}; }
// With a null name the key is left out altogether, which lets the previews be tested for items
// that have no name.
Json named(const char* name) { return name ? Json{{"id", "i"}, {"name", name}} : Json{{"id", "i"}}; }

}  // namespace

// ---------------------------------------------------------------- reminders

TEST_F(EventPage, SetsRemindersFromAPresetAndFromAChosenTime) {
    const Event e = addEvent("1709650029123", "Dentist");
    auto* d = openDetail(e, 2);
    EXPECT_EQ(d->currentTab(), 2);
    EXPECT_EQ(heading(d->page(2), "remindersPending"), T::get("remindersPending") + " (0)");

    ReminderSheet* sheet = openSheet(d);
    ASSERT_TRUE(sheet);
    // The third preset is already selected when a sheet opens.
    EXPECT_EQ(sheet->chosen(), sheet->presets()[2].at);
    EXPECT_TRUE(sheet->presetChip(2)->isChecked());
    QTest::mouseClick(sheet->presetChip(0), Qt::LeftButton);
    // Read from the sheet rather than computed from the clock, so time passing during the test
    // cannot change the expected value.
    const QDateTime in10 = sheet->presets()[0].at;
    EXPECT_EQ(sheet->chosen(), in10);
    EXPECT_TRUE(sheet->presetChip(0)->isChecked());
    EXPECT_FALSE(sheet->presetChip(2)->isChecked());
    // The blanks around the text must not reach the file: the stored note below is compared
    // without them.
    sheet->noteField()->setPlainText("  Bring the papers  ");
    finishFlow(d, [&] { QTest::mouseClick(sheet->saveButton(), Qt::LeftButton); });
    EXPECT_EQ(message(), T::get("reminderScheduled") + " " + reminders::whenText(in10));

    Json stored = storedEvent(e.id);
    ASSERT_EQ(stored["reminders"].size(), 1u);
    const Json r = stored["reminders"][0];
    EXPECT_EQ(r["note"], "Bring the papers");
    EXPECT_EQ(r["at"], timestamps::format(in10).toStdString());
    // The notification's number can be worked out again from the event id and the reminder id.
    // This ties the stored record to the scheduled notification.
    EXPECT_EQ(r["notificationId"].get<int>(),
              ReminderService::getEventReminderId(e.id, QString::fromStdString(r["id"].get<std::string>())));
    EXPECT_TRUE(timestamps::parse(QString::fromStdString(r["createdAt"].get<std::string>())));
    ASSERT_EQ(tiles(d, true).size(), 1);
    EXPECT_TRUE(tiles(d, true)[0]->findChild<QLabel*>("reminderSubtitle")->text().endsWith(" • Bring the papers"));

    // A chosen day and time: tomorrow at 10:30.
    sheet = openSheet(d);
    // A second sheet: the first one closed with its Save, so the old pointer is no longer used.
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->pickDateChip(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return qobject_cast<ui::DatePickerDialog*>(ui::openDialog()) != nullptr; }));
    auto* dateDialog = qobject_cast<ui::DatePickerDialog*>(ui::openDialog());
    const QDate tomorrow = QDate::currentDate().addDays(1);
    EXPECT_EQ(dateDialog->calendar()->minimumDate(), QDate::currentDate());
    // 31,536,000 seconds are 365 days of 86,400 seconds, so the calendar runs from today to a year
    // ahead.
    EXPECT_EQ(dateDialog->calendar()->maximumDate(), QDateTime::currentDateTime().addSecs(31'536'000).date());
    dateDialog->calendar()->setSelectedDate(tomorrow);
    dateDialog->findChild<QPushButton*>("okButton")->click();
    ASSERT_TRUE(waitUntil([] { return qobject_cast<ui::TimePickerDialog*>(ui::openDialog()) != nullptr; }));
    auto* timeDialog = qobject_cast<ui::TimePickerDialog*>(ui::openDialog());
    timeDialog->editor()->setTime(QTime(10, 30));
    timeDialog->findChild<QPushButton*>("okButton")->click();
    const QDateTime chosen(tomorrow, QTime(10, 30));
    // The chosen time changes only after both dialogs are accepted, the date first and then the
    // time, so the test waits for the combined value.
    ASSERT_TRUE(waitUntil([&] { return sheet->chosen() == chosen; }));
    // A chip is checked exactly when its preset equals the chosen time. Usually none is, but a
    // preset may happen to fall on tomorrow at 10:30, and this comparison holds then too.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sheet->presetChip(i)->isChecked(), sheet->presets()[i].at == chosen);
    finishFlow(d, [&] { QTest::mouseClick(sheet->saveButton(), Qt::LeftButton); });
    EXPECT_EQ(message(), T::get("reminderScheduled") + " " + reminders::whenText(chosen));
    const auto pending = tiles(d, true);
    ASSERT_EQ(pending.size(), 2);
    // Soonest first.
    EXPECT_EQ(pending[0]->findChild<QLabel*>("reminderTime")->text(), reminders::format(in10));
    EXPECT_EQ(pending[1]->findChild<QLabel*>("reminderTime")->text(), reminders::format(chosen));
    EXPECT_EQ(heading(d->page(2), "remindersPending"), T::get("remindersPending") + " (2)");
    EXPECT_EQ(heading(d->page(2), "remindersDone"), T::get("remindersDone") + " (0)");
    EXPECT_EQ(storedEvent(e.id)["reminders"].size(), 2u);
}

TEST_F(EventPage, ThePastWarningBlocksSavingAndDismissingStoresNothing) {
    const Event e = addEvent("1709650029123", "Dentist");
    auto* d = openDetail(e, 2);
    ReminderSheet* sheet = openSheet(d);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->pastWarningShown());
    // Set directly, one hour back, rather than picked by hand through the two dialogs.
    sheet->setChosen(QDateTime::currentDateTime().addSecs(-3600));
    EXPECT_TRUE(sheet->pastWarningShown());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    // Cancelling the date picker keeps the chosen time.
    const QDateTime before = sheet->chosen();
    QTest::mouseClick(sheet->pickDateChip(), Qt::LeftButton);
    ASSERT_TRUE(answerDialog(false));
    QApplication::processEvents();
    EXPECT_EQ(sheet->chosen(), before);
    // Esc dismisses the sheet, not the screen under it.
    finishFlow(d, [&] { QTest::keyClick(sheet, Qt::Key_Escape); });
    EXPECT_EQ(root_->navigator()->top(), d);
    EXPECT_FALSE(storedEvent(e.id).contains("reminders"));
    // Nothing reached the bus either: a notification for this event would carry the title built
    // from the reminder text and "Dentist".
    EXPECT_TRUE(notifiesTitled(T::get("reminder") + ": Dentist").empty());
}

TEST_F(EventPage, TheSheetGoesWithItsScreen) {
    const Event e = addEvent("1709650029123", "Dentist");
    auto* d = openDetail(e, 2);
    // A QPointer, because the test needs to see the moment the sheet is deleted.
    QPointer<ReminderSheet> sheet = openSheet(d);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(ui::ModalSheet::current(), sheet.data());
    root_->navigator()->popScreen(d);
    EXPECT_EQ(ui::ModalSheet::current(), nullptr);
    // Carries out pending deleteLater() calls at once. The sheet stops being the current one as
    // soon as its screen is popped, but the object itself may wait for this event.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    EXPECT_FALSE(storedEvent(e.id).contains("reminders"));
}

// A reminder a few seconds ahead rings through the bus, and once its time is
// past the refresh moves it to done.
TEST_F(EventPage, AReminderFallsDueRingsAndMovesToDone) {
    const Event e = addEvent("1709650029123", "Dentist");
    auto* d = openDetail(e, 2);
    ReminderSheet* sheet = openSheet(d);
    ASSERT_TRUE(sheet);
    // The time is a whole second. The test later sleeps until 1.5 seconds past it, so a reminder
    // due at 12:00:05 is checked at 12:00:06.5.
    const QDateTime soon = QDateTime::fromSecsSinceEpoch(nextSecond() + 1);
    sheet->setChosen(soon);
    // A note of blanks counts as no note: it is stored as an empty string, and the notification's
    // body falls back to the application name.
    sheet->noteField()->setPlainText("   ");
    finishFlow(d, [&] { QTest::mouseClick(sheet->saveButton(), Qt::LeftButton); });
    ASSERT_EQ(tiles(d, true).size(), 1);
    EXPECT_EQ(storedEvent(e.id)["reminders"][0]["note"], "");

    // Leaves a margin after the due time for the notification to travel over the bus to the
    // recording server.
    sleepUntilMs(soon.toMSecsSinceEpoch() + 1500);
    QApplication::processEvents();
    const auto shown = notifiesTitled(T::get("reminder") + ": Dentist");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].value("body").toString(), QStringLiteral("Ambrelith"));

    // The refresh rebuilds the tab only while it is selected.
    d->setCurrentTab(0);
    // Counting the builds shows that the tick did no work on another tab, which the tiles alone
    // could not prove. The tick is called directly, so the test need not wait 30 seconds for the
    // timer.
    const int builds = d->reminderBuilds();
    d->_onTick();
    EXPECT_EQ(d->reminderBuilds(), builds);
    EXPECT_EQ(tiles(d, true).size(), 1) << "not rebuilt on another tab";
    d->setCurrentTab(2);
    // The same tick with the tab selected builds it again: the time is past by now, so the one
    // tile moves from pending to done.
    d->_onTick();
    EXPECT_EQ(tiles(d, true).size(), 0);
    ASSERT_EQ(tiles(d, false).size(), 1);
    EXPECT_EQ(heading(d->page(2), "remindersDone"), T::get("remindersDone") + " (1)");
    EXPECT_EQ(d->refreshTimer()->interval(), 30'000);
    EXPECT_TRUE(d->refreshTimer()->isActive());
}

// Setting a reminder fails: the sheet stays open with what was typed, and a
// Save after the cause is gone sets it. A notification whose record cannot
// be stored is cancelled again, so it never rings.
TEST_F(EventPage, AReminderThatCannotBeSetKeepsTheSheetWithWhatWasTyped) {
    // The schedule is written by way of this temporary file. A directory with the same name stops
    // the write until it is removed.
    const QString blocker =
        qEnvironmentVariable("XDG_STATE_HOME") + "/" + kApplicationId + "/scheduled_notifications.tmp";
    // Later cases schedule into the same file, whatever happens here.
    const auto unblock = qScopeGuard([&] { QDir(blocker).removeRecursively(); });
    struct Case {
        const char* name;
        const char* eventId;
        bool fails;
        std::function<void(const Event&)> spoil;  // before Save
        std::function<void()> mend;               // then Save again; none: dismissed
    };
    // The first case is the control: it saves at once, so the failures in the others come from
    // what was spoiled. The second is mended and saved again, the third cannot be mended and is
    // dismissed.
    const Case cases[] = {
        {"nothing in the way", "1709650029131", false, [](const Event&) {}, nullptr},
        {"the schedule cannot be written", "1709650029132", true, [&](const Event&) { QDir().mkpath(blocker); },
         [&] { QDir(blocker).removeRecursively(); }},
        {"the event is gone", "1709650029133", true,
         [&](const Event& e) { QCoro::waitFor(StorageService::deleteEventFromProject(projectId_, e.id)); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the message of the case before, which could otherwise match the expected text
        // without the new save having said anything.
        ui::MessageHost::instance()->dismiss();
        // The event id is part of the title, so each case can count its own notifications among
        // those recorded for the whole test.
        const Event e = addEvent(c.eventId, QString("Dentist ") + c.eventId);
        const QString title = T::get("reminder") + ": " + e.title;
        auto* d = openDetail(e, 2);
        QPointer<ReminderSheet> sheet = openSheet(d);
        ASSERT_TRUE(sheet);
        // Far enough ahead for a failed Save, the mending and a second Save to end before the
        // reminder is due.
        const QDateTime soon = QDateTime::fromSecsSinceEpoch(nextSecond() + 3);
        sheet->setChosen(soon);
        // Done after the sheet is open, so that opening it goes normally and only Save meets the
        // trouble.
        c.spoil(e);
        if (!c.fails) {
            sheet->noteField()->setPlainText("Bring the papers");
            finishFlow(d, [&] { QTest::mouseClick(sheet->saveButton(), Qt::LeftButton); });
        } else {
            // An ASSERT inside the helper returns only from the helper. This wrapper ends the test
            // as well, before the code below uses a sheet that may be gone.
            ASSERT_NO_FATAL_FAILURE(expectSaveKeepsTheSheet(d, sheet, e));
            if (c.mend) {
                c.mend();
                // Nothing is typed again: the second Save must work with the time and the note
                // that the sheet kept.
                finishFlow(d, [&] { QTest::mouseClick(sheet->saveButton(), Qt::LeftButton); });
            } else {
                finishFlow(d, [&] { QTest::keyClick(sheet, Qt::Key_Escape); });
            }
        }
        // True for the first case, which does not fail, and for the second, which has a mend.
        // False for the third, which fails and has none.
        const bool set = !c.fails || c.mend;
        QApplication::processEvents();
        EXPECT_EQ(ui::ModalSheet::current(), nullptr);
        if (set) {
            EXPECT_EQ(message(), T::get("reminderScheduled") + " " + reminders::whenText(soon));
            ASSERT_EQ(storedEvent(e.id)["reminders"].size(), 1u);
            EXPECT_EQ(storedEvent(e.id)["reminders"][0]["note"], "Bring the papers");
            EXPECT_EQ(tiles(d, true).size(), 1);
        }
        // Waits past the due time in the failed case too. A notification scheduled before the
        // record failed to store would show up by now if it had not been cancelled.
        sleepUntilMs(soon.toMSecsSinceEpoch() + 1500);
        EXPECT_EQ(notifiesTitled(title).size(), set ? 1u : 0u);
        // Leaves the root on top again, so the next case does not stack its detail over this one.
        root_->navigator()->popScreen(d);
    }
}

TEST_F(EventPage, RemovesPendingAndDoneReminders) {
    const Event e = addEvent("1709650029123", "Dentist");
    const QString later = timestamps::format(QDateTime::currentDateTime().addDays(2));
    // Written straight to storage with notification numbers that this test has scheduled nowhere,
    // so removing the record has to work even when there is no notification to take back.
    QCoro::waitFor(StorageService::addEventReminder(projectId_, e.id,
                                                    {{"id", "p1"}, {"at", later.toStdString()}, {"note", ""}, {"notificationId", 777}}));
    QCoro::waitFor(StorageService::addEventReminder(projectId_, e.id,
                                                    {{"id", "d1"}, {"at", "2024-01-01T08:00:00.000"}, {"note", "old"}, {"notificationId", 778}}));
    // The text "soon" is not a time, so this record gets no tile and is not counted in a heading,
    // yet it stays in the file. The stored sizes below include it: 3 at first, then 2, then 1.
    QCoro::waitFor(StorageService::addEventReminder(projectId_, e.id, {{"id", "bad"}, {"at", "soon"}}));
    auto* d = openDetail(e, 2);
    ASSERT_EQ(tiles(d, true).size(), 1);
    ASSERT_EQ(tiles(d, false).size(), 1);
    EXPECT_EQ(heading(d->page(2), "remindersDone"), T::get("remindersDone") + " (1)") << "an unreadable time is not counted";

    // Cancel answered no: nothing changes.
    finishFlow(d, [&] {
        tiles(d, true)[0]->findChild<QToolButton*>("removeReminder")->click();
        ASSERT_TRUE(answerDialog(false));
    });
    // Still the pending, the done and the unreadable record.
    EXPECT_EQ(storedEvent(e.id)["reminders"].size(), 3u);

    finishFlow(d, [&] {
        tiles(d, true)[0]->findChild<QToolButton*>("removeReminder")->click();
        ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
        EXPECT_TRUE(ui::openDialog()->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively));
        ASSERT_TRUE(answerDialog(true));
    });
    EXPECT_EQ(message(), T::get("reminderCancelled"));
    EXPECT_TRUE(tiles(d, true).isEmpty());
    // The pending record is gone; the done and the unreadable one are left.
    ASSERT_EQ(storedEvent(e.id)["reminders"].size(), 2u);

    // Without this the message of the cancelled reminder could still be on show, and the check for
    // an empty message would fail for the wrong reason.
    ui::MessageHost::instance()->dismiss();
    finishFlow(d, [&] {
        tiles(d, false)[0]->findChild<QToolButton*>("removeReminder")->click();
        ASSERT_TRUE(answerDialog(true));
    });
    EXPECT_TRUE(tiles(d, false).isEmpty());
    EXPECT_EQ(message(), QString()) << "removing a done reminder says nothing";
    ASSERT_EQ(storedEvent(e.id)["reminders"].size(), 1u);
    // Removing the others left the unreadable record alone.
    EXPECT_EQ(storedEvent(e.id)["reminders"][0]["id"], "bad");
}

// A directory where the temporary file of the atomic write goes makes the
// record's removal fail: the reminder stays listed and still rings.
TEST_F(EventPage, AReminderWhoseRecordCannotBeRemovedKeepsRinging) {
    const Event e = addEvent("1709650029124", "Dentist");
    // Four seconds leave room to open the screen and try the removal before the reminder rings.
    const QDateTime at = QDateTime::currentDateTime().addSecs(4);
    // Worked out as the app does it, so the record and the scheduled notification share one number
    // and the app can find the notification from the record.
    const int nid = ReminderService::getEventReminderId(e.id, "p1");
    ASSERT_EQ(QCoro::waitFor(ReminderService::scheduleReminder(nid, T::get("reminder") + ": Dentist", "Ambrelith", at)),
              ReminderResult::scheduled);
    QCoro::waitFor(StorageService::addEventReminder(
        projectId_, e.id, {{"id", "p1"}, {"at", timestamps::format(at).toStdString()}, {"note", ""}, {"notificationId", nid}}));
    auto* d = openDetail(e, 2);
    ASSERT_EQ(tiles(d, true).size(), 1);
    const QString blocker = StorageService::Blocking::projectFile(projectId_) + ".tmp";
    // Made only after the record is stored and the detail has loaded, so that nothing but the
    // removal fails.
    QDir().mkpath(blocker);
    finishFlow(d, [&] {
        tiles(d, true)[0]->findChild<QToolButton*>("removeReminder")->click();
        ASSERT_TRUE(answerDialog(true));
    });
    EXPECT_TRUE(testsupport::isFailureText(message(), "reminderCancelFailed")) << message().toStdString();
    EXPECT_EQ(storedEvent(e.id)["reminders"].size(), 1u);
    // Removed before the wait, so the project file can be written again whatever the rest of the
    // test finds.
    QDir(blocker).removeRecursively();
    // Sleeps until 1.8 seconds past the due time. Exactly one notification must have come: none
    // would mean it was cancelled although the record stayed, and two that it was scheduled twice.
    sleepUntilMs(at.toMSecsSinceEpoch() + 1800);
    EXPECT_EQ(notifiesTitled(T::get("reminder") + ": Dentist").size(), 1u) << "list and notification agree";
}

// No notifications library in this program (run in a process of its own:
// the library, once loaded, stays loaded).
class EventPageWithoutNotifications : public EventPage {
protected:
    // The base SetUp comes first because it sets the path of the real library; called afterwards,
    // it would overwrite the missing path set here. The folder exists but the file in it does not,
    // so loading fails.
    void SetUp() override {
        EventPage::SetUp();
        static QTemporaryDir dir;
        ReminderService::setLibraryPathForTesting(dir.filePath("no_such_notifications_library"));
    }
};

// Without the library nothing can be taken out of its schedule: the record
// stays listed and the message says why.
TEST_F(EventPageWithoutNotifications, RemovingAPendingReminderKeepsTheRecordAndSaysWhy) {
    const Event e = addEvent("1709650029125", "Dentist");
    const QString later = timestamps::format(QDateTime::currentDateTime().addDays(2));
    QCoro::waitFor(StorageService::addEventReminder(projectId_, e.id,
                                                    {{"id", "p1"}, {"at", later.toStdString()}, {"note", ""}, {"notificationId", 777}}));
    auto* d = openDetail(e, 2);
    ASSERT_EQ(tiles(d, true).size(), 1);
    finishFlow(d, [&] {
        tiles(d, true)[0]->findChild<QToolButton*>("removeReminder")->click();
        ASSERT_TRUE(answerDialog(true));
    });
    EXPECT_EQ(message(), T::get("reminderNoNotifications"));
    // The tile and the record both stay: dropping them while the schedule could not be changed
    // would leave a notification that may still ring with nothing in the list to cancel it.
    EXPECT_EQ(tiles(d, true).size(), 1);
    EXPECT_EQ(storedEvent(e.id)["reminders"].size(), 1u);
}

TEST_F(EventPageWithoutNotifications, AReminderThatCannotBeScheduledKeepsTheSheet) {
    const Event e = addEvent("1709650029126", "Dentist");
    auto* d = openDetail(e, 2);
    QPointer<ReminderSheet> sheet = openSheet(d);
    ASSERT_TRUE(sheet);
    // No flow is finished afterwards: the sheet is still open when the test ends and goes with the
    // root in TearDown.
    expectSaveKeepsTheSheet(d, sheet, e);
}

// No notification server in this run (a process of its own); an earlier run
// with a server scheduled one reminder per case, due at once. A reminder
// removed here, or gone with its event, leaves the library's schedule too:
// the next start with a server shows only the one kept.
class EventPageWithoutServer : public EventPage {
protected:
    // One reminder scheduled in advance and what the test later does with it. The title tells the
    // notifications apart on the bus.
    struct Case {
        const char* title;  // the notification's title
        const char* eventId;
        enum Way { kept, removed, eventDeleted } way;
    };
    // Shared by beforeRoot(), which schedules the three, and by the test, which treats each in its
    // way and then counts what rang.
    static constexpr Case kCases[] = {
        {"Removed here", "1709650029141", Case::removed},
        {"Gone with its event", "1709650029142", Case::eventDeleted},
        {"Kept", "1709650029143", Case::kept},
    };
    // Uses the fixed reminder id "r1". The test stores its records under the same id, so what the
    // app cancels is what the client scheduled.
    static int notificationId(const Case& c) { return ReminderService::getEventReminderId(c.eventId, "r1"); }

    // A client process schedules the reminders while a server is up, and the server is stopped
    // before the root is built. The app then starts with entries in the library's schedule but no
    // server to show them.
    void beforeRoot() override {
        startServer();
        // A whole second in milliseconds, so dividing by 1000 for the client's command loses
        // nothing.
        dueMs_ = (nextSecond() + 1) * 1000;
        QStringList commands{"init"};
        for (const Case& c : kCases)
            commands << "schedule" << QString::number(notificationId(c)) << QString::number(dueMs_ / 1000) << c.title << "b";
        // The client gets the same state folder as the app, which makes both work on one schedule.
        const QStringList out = client(commands, qEnvironmentVariable("XDG_STATE_HOME"));
        // One line for "init" and one for each of the three "schedule" commands. Each must end in
        // 0, the result these tests expect of a command that worked.
        ASSERT_EQ(out.size(), 4);
        for (const QString& line : out) EXPECT_TRUE(line.endsWith(" 0")) << line.toStdString();
        stopServer();
    }
    // Kept for the test, which must not look for notifications before this time.
    qint64 dueMs_ = 0;
};

TEST_F(EventPageWithoutServer, RemovedRemindersDoNotRingAtTheNextStart) {
    // The stored record says two days ahead although the library's entry is due at once. This
    // keeps the tile under pending, where it can be cancelled, however long the earlier steps
    // take.
    const QString later = timestamps::format(QDateTime::currentDateTime().addDays(2));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.title);
        const Event e = addEvent(c.eventId, c.title);
        QCoro::waitFor(StorageService::addEventReminder(
            projectId_, e.id, {{"id", "r1"}, {"at", later.toStdString()}, {"note", ""}, {"notificationId", notificationId(c)}}));
        auto* d = openDetail(e, 2);
        ASSERT_EQ(tiles(d, true).size(), 1);
        if (c.way == Case::removed) {
            finishFlow(d, [&] {
                tiles(d, true)[0]->findChild<QToolButton*>("removeReminder")->click();
                ASSERT_TRUE(answerDialog(true));
            });
            EXPECT_EQ(message(), T::get("reminderCancelled"));
            EXPECT_TRUE(tiles(d, true).isEmpty());
        } else if (c.way == Case::eventDeleted) {
            // The event goes through the screen's own delete button, so the test covers whether
            // deleting an event also takes its reminders out of the schedule.
            QTest::mouseClick(d->deleteButton(), Qt::LeftButton);
            ASSERT_TRUE(answerDialog(true));
            ASSERT_TRUE(waitUntil([&] { return root_->navigator()->top() != d; }));
            EXPECT_TRUE(storedEvent(e.id).is_null());
        }
        // Deleting the event has already closed its screen; in the other two ways it is still on
        // top and has to be popped here.
        if (root_->navigator()->top() == d) root_->navigator()->popScreen(d);
    }

    startServer();
    // By now the entry that was kept is due, so the client started next finds it so in the
    // schedule.
    sleepUntilMs(dueMs_);
    // Stands for the next start with a server: it reads the same schedule and runs 700 ms longer,
    // time enough to show what is due.
    const QStringList next =
        client({"init", "until", QString::number(QDateTime::currentMSecsSinceEpoch() + 700)}, qEnvironmentVariable("XDG_STATE_HOME"));
    EXPECT_EQ(next, QStringList({"init 0", "until 0"}));
    for (const Case& c : kCases)
        EXPECT_EQ(notifiesTitled(c.title).size(), c.way == Case::kept ? 1u : 0u) << c.title;
}

// ---------------------------------------------------------------- content and info

TEST_F(EventPage, CardsShowCountsAndPreviews) {
    const QString photos = QCoro::waitFor(StorageService::getMediaPath("photos"));
    // A small but real image, so that one photo can be decoded while the others have no file.
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    img.save(photos + "/real.png");
    Event::Optional o;
    // Six photos of which only the first exists: enough to see that the badge counts all of them
    // while the card shows four thumbnails.
    for (int i = 0; i < 6; ++i) o.photos.push_back(photo(i == 0 ? photos + "/real.png" : "/nowhere/missing.png"));
    // Three names, of which the preview shows the first two: "A, B".
    o.documents = Json::array({named("A"), named("B"), named("C")});
    // An item without a name is shown by its kind, which gives "Video, Trip".
    o.videos = Json::array({named(nullptr), named("Trip")});
    o.audios = Json::array({named(nullptr)});
    o.conversations = Json::array({named(nullptr)});
    o.mainNote = "Poured";
    const Event full = addEvent("1", "Full", o);
    const Event empty = addEvent("2", "Empty");
    Event::Optional quick;
    // No main note here: the card counts the three quick notes and shows the text of the first
    // one. In the full event the main note alone counts as 1 and is the preview.
    quick.quickNotes = Json::array({{{"id", "1"}, {"text", "x"}}, {{"id", "2"}, {"text", "y"}}, {{"id", "3"}, {"text", "z"}}});
    const Event onlyQuick = addEvent("3", "Quick", quick);

    struct Case {
        // A reference is enough, since the three events outlive the table.
        const Event& event;
        int card;
        int count;
        QString preview;
    };
    using D = EventDetailScreen;
    const Case cases[] = {
        {full, D::photosCard, 6, ""},
        {full, D::documentsCard, 3, "A, B"},
        {full, D::videosCard, 2, "Video, Trip"},
        {full, D::audiosCard, 1, "Audio"},
        {full, D::conversationsCard, 1, T::get("conversations")},
        {full, D::notesCard, 1, "Poured"},
        {empty, D::photosCard, 0, T::get("noPhotosYet")},
        {empty, D::videosCard, 0, T::get("noVideosYet")},
        {empty, D::documentsCard, 0, T::get("noDocumentsYet")},
        {empty, D::audiosCard, 0, T::get("noAudiosYet")},
        {empty, D::notesCard, 0, T::get("noQuickNotesYet")},
        {empty, D::conversationsCard, 0, T::get("noConversationsYet")},
        {onlyQuick, D::notesCard, 3, "x"},
    };
    for (const Case& c : cases) {
        // The count and the preview are static functions of an event, so all the cases run without
        // opening a screen.
        EXPECT_EQ(D::cardCount(c.event, c.card), c.count) << c.event.title.toStdString() << " card " << c.card;
        EXPECT_EQ(D::cardPreview(c.event, c.card), c.preview) << c.event.title.toStdString() << " card " << c.card;
    }

    auto* d = openDetail(full, 0);
    // The thumbnails are decoded off the UI thread; the page shows them when ready.
    auto thumbsOf = [&] {
        // Looked up again on every call, because the page may be rebuilt when a thumbnail is ready
        // and older pointers would then be stale.
        auto* card = d->page(0)->findChild<QFrame*>("card_photos");
        return card ? card->findChildren<QLabel*>("thumbnail") : QList<QLabel*>();
    };
    // Waits for both conditions: four labels are there, and the first one no longer shows the
    // placeholder because its image has been decoded.
    ASSERT_TRUE(waitUntil([&] { return thumbsOf().size() == 4 && !thumbsOf()[0]->property("placeholder").toBool(); }));
    auto* photosCard = d->page(0)->findChild<QFrame*>("card_photos");
    const auto thumbs = thumbsOf();
    // The second photo has no file, so its label keeps the placeholder.
    EXPECT_TRUE(thumbs[1]->property("placeholder").toBool());
    EXPECT_EQ(photosCard->findChild<QLabel*>("cardBadge")->text(), "6");
    root_->navigator()->pop();

    d = openDetail(empty, 0);
    // With nothing to count there is no badge at all, not one that reads 0.
    EXPECT_TRUE(d->page(0)->findChildren<QLabel*>("cardBadge").isEmpty());
}

TEST_F(EventPage, InfoTabShowsTheDatesAndTheLateNotice) {
    struct Case {
        const char* registered;
        bool late;
    };
    // The event is on 5 March at 08:15. Registered exactly 24 hours later it is not late, one
    // minute more makes it late, and an empty registration date gives no notice.
    const Case cases[] = {{"2024-03-06T08:15:00.000", false}, {"2024-03-06T08:16:00.000", true}, {"", false}};
    int n = 0;
    for (const Case& c : cases) {
        const Event e = addEvent(QString::number(++n), "Slab", {}, "2024-03-05T08:15:00.000", c.registered);
        auto* d = openDetail(e, 1);
        EXPECT_EQ(d->page(1)->findChild<QLabel*>("infoEventDate")->text(), "05/03/2024 08:15");
        // Expected through the same function the screen offers, which also covers the empty date
        // without fixing its text here.
        EXPECT_EQ(d->page(1)->findChild<QLabel*>("infoRegisteredAt")->text(), EventDetailScreen::_formatDate(c.registered));
        EXPECT_EQ(d->page(1)->findChild<QFrame*>("addedLateNotice") != nullptr, c.late) << c.registered;
        // addEvent leaves the description empty, and then no label is made for it.
        EXPECT_EQ(d->page(1)->findChild<QLabel*>("infoDescription"), nullptr);
        root_->navigator()->pop();
    }
    // A time without milliseconds and with a trailing Z is readable too.
    EXPECT_EQ(EventDetailScreen::_formatDate("2024-03-05T08:15:00Z"), "05/03/2024 08:15");
}

// The screen shows the stored event, not the copy it was given; a stored
// value of the wrong kind keeps the last readable one on show.
TEST_F(EventPage, ShowsTheStoredEventAndSurvivesAnUnreadableOne) {
    Event::Optional o;
    o.mainNote = "stored note";
    const Event stored = addEvent("1", "Stored title", o);
    // The same id as the stored event but another title, so the title on show tells which of the
    // two was used.
    Event given("1", "Given title", "", "", "", "");
    auto* d = openDetail(given, 0);
    EXPECT_EQ(d->currentEvent().title, "Stored title");
    EXPECT_EQ(EventDetailScreen::cardPreview(d->currentEvent(), EventDetailScreen::notesCard), "stored note");

    auto p = *StorageService::Blocking::loadProject(projectId_);
    // An object where a list belongs makes the event unreadable. The title is changed along with
    // it: if the screen took over the readable parts, it would show "Broken".
    p["events"][0]["photos"] = Json::object({{"oops", 1}});
    p["events"][0]["title"] = "Broken";
    StorageService::Blocking::saveProject(p);
    // Connected before the reload starts. The signal is expected even when the event cannot be
    // read, so the wait ends in that case too.
    Seen reloaded(d, &EventDetailScreen::reloaded);
    async::detach(d->_reloadEvent());
    ASSERT_TRUE(waitUntil([&] { return reloaded.hit; }));
    EXPECT_EQ(d->currentEvent().title, "Stored title");
}

TEST_F(EventPage, DeletesTheEventOnlyWhenConfirmed) {
    const Event e = addEvent("1709650029123", "Dentist");
    auto* d = openDetail(e, 0);
    Alive<EventDetailScreen> alive = d;
    QTest::mouseClick(d->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    EXPECT_EQ(ui::openDialog()->windowTitle(), T::get("deleteEvent"));
    ASSERT_TRUE(answerDialog(false));
    // Gives a wrongly started delete the chance to show itself before the checks.
    QApplication::processEvents();
    EXPECT_FALSE(storedEvent(e.id).is_null());
    EXPECT_EQ(root_->navigator()->top(), d);

    // With the write queue held, the delete is seen running: the page is busy.
    HoldWorkers queue(StorageService::_queuePool());
    QTest::mouseClick(d->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(answerDialog(true));
    QApplication::processEvents();
    // The overlay must be visible while the delete waits in the held queue; without the hold it
    // could be over before the test looks.
    EXPECT_TRUE(std::ranges::any_of(d->findChildren<ui::BusyOverlay*>(), [](QWidget* w) { return w->isVisible(); }));
    EXPECT_EQ(root_->navigator()->top(), d);
    // Has to come before the wait below, since the delete cannot run while the queue's threads are
    // blocked.
    queue.release();
    ASSERT_TRUE(waitUntil([&] { return root_->navigator()->top() != d; }));
    EXPECT_TRUE(storedEvent(e.id).is_null());
}

TEST_F(EventPage, EditsThroughTheEventForm) {
    Event::Optional o;
    o.mainNote = "kept";
    const Event e = addEvent("1709650029123", "Dentist", o);
    // Added through storage after the event was saved, so the local copy lacks it. Saving the form
    // must keep it all the same.
    QCoro::waitFor(StorageService::addEventReminder(projectId_, e.id, {{"id", "r"}, {"at", "2030-01-01T08:00:00.000"}}));
    auto* d = openDetail(e, 1);
    ASSERT_TRUE(d->editButton()->isEnabled());

    // Cancelled: nothing stored, the detail stays.
    QTest::mouseClick(d->editButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditEventScreen*>(root_->navigator()->top()) != nullptr; }));
    // Leaving the form without Save counts as cancelling.
    root_->navigator()->pop();
    QApplication::processEvents();
    EXPECT_EQ(root_->navigator()->top(), d);
    EXPECT_EQ(storedEvent(e.id)["title"], "Dentist");

    QTest::mouseClick(d->editButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditEventScreen*>(root_->navigator()->top()) != nullptr; }));
    auto* form = qobject_cast<EditEventScreen*>(root_->navigator()->top());
    EXPECT_EQ(form->titleField()->text(), "Dentist");
    form->titleField()->setText("Dentist at nine");
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return storedEvent(e.id)["title"] == "Dentist at nine"; }));
    // After a save both the form and the detail under it are closed, so the test waits until
    // neither is on top.
    ASSERT_TRUE(waitUntil([&] { return root_->navigator()->top() != d && root_->navigator()->top() != form; }));
    const Json stored = storedEvent(e.id);
    // The form was used to change the title only; the main note and the reminder must come through
    // the save untouched.
    EXPECT_EQ(stored["mainNote"], "kept");
    EXPECT_EQ(stored["reminders"].size(), 1u);
}

// A clock time the spring change skips (02:00 became 03:00 on 31 March
// 2024 in Madrid) becomes the first time after the gap.
TEST_F(EventPage, TheFormTakesATimeInTheSpringGapAsTheFirstTimeAfterIt) {
    // Puts the zone in place before the event and the form are made, so that the form's clock
    // times are read in it.
    testsupport::TimeZone zone("Europe/Madrid");
    const Event e = addEvent("1709650029126", "Clocks");
    auto* d = openDetail(e, 1);
    QTest::mouseClick(d->editButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditEventScreen*>(root_->navigator()->top()) != nullptr; }));
    auto* form = qobject_cast<EditEventScreen*>(root_->navigator()->top());
    struct Case {
        QTime picked;
        const char* expected;
    };
    // 01:59 is before the gap and 03:15 after it, so both stay. 02:00 and 02:30 do not exist that
    // night and both become 03:00; adding the missing hour to 02:30 would give 03:30 instead. The
    // order matters too: the last case is the one that is saved.
    const Case cases[] = {
        {QTime(1, 59), "2024-03-31T01:59"},
        {QTime(2, 0), "2024-03-31T03:00"},
        {QTime(3, 15), "2024-03-31T03:15"},
        {QTime(2, 30), "2024-03-31T03:00"},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(form->dateBox(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return qobject_cast<ui::DatePickerDialog*>(ui::openDialog()) != nullptr; }));
        auto* dateDialog = qobject_cast<ui::DatePickerDialog*>(ui::openDialog());
        dateDialog->calendar()->setSelectedDate(QDate(2024, 3, 31));
        dateDialog->findChild<QPushButton*>("okButton")->click();
        ASSERT_TRUE(waitUntil([] { return qobject_cast<ui::TimePickerDialog*>(ui::openDialog()) != nullptr; }));
        auto* timeDialog = qobject_cast<ui::TimePickerDialog*>(ui::openDialog());
        timeDialog->editor()->setTime(c.picked);
        timeDialog->findChild<QPushButton*>("okButton")->click();
        // The next case clicks the date box again, so the dialog of this one has to be closed
        // first.
        ASSERT_TRUE(waitUntil([] { return ui::openDialog() == nullptr; }));
        QApplication::processEvents();
        EXPECT_EQ(form->selectedDate().toString("yyyy-MM-ddTHH:mm"), c.expected) << c.picked.toString().toStdString();
    }
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return root_->navigator()->top() != form; }));
    // The form may close before the file can be seen to change, so the test waits until the stored
    // date differs from the one addEvent gave it.
    ASSERT_TRUE(waitUntil([&] { return storedEvent(e.id)["eventDate"] != "2024-03-05T08:15:00.000"; }));
    // The last pick, 02:30, reaches the file as 03:00 as well, so the rule holds for what is
    // stored and not just for what is shown.
    EXPECT_TRUE(QString::fromStdString(storedEvent(e.id)["eventDate"].get<std::string>()).startsWith("2024-03-31T03:00:00"))
        << storedEvent(e.id)["eventDate"];
}

TEST_F(EventPage, TheNotesCardOpensTheNotesScreenAndReloadsOnReturn) {
    const Event e = addEvent("1", "Slab");
    auto* d = openDetail(e, 0);
    QTest::mouseClick(d->page(0)->findChild<QFrame*>("card_notes"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<NotesScreen*>(root_->navigator()->top()) != nullptr; }));
    auto* notes = qobject_cast<NotesScreen*>(root_->navigator()->top());
    // Save is disabled until the event has been read, so a click before that would do nothing.
    ASSERT_TRUE(waitUntil([&] { return notes->eventLoaded(); }));
    notes->editor()->setPlainText("Dry morning");
    QTest::mouseClick(notes->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !notes->saving() && message() == T::get("mainNoteSaved"); }));
    // Connected before the screen is popped, because the detail reloads on return.
    Seen reloaded(d, &EventDetailScreen::reloaded);
    root_->navigator()->pop();
    ASSERT_TRUE(waitUntil([&] { return reloaded.hit; }));
    // The detail showed no note before; the new main note alone makes the count 1.
    EXPECT_EQ(d->page(0)->findChild<QFrame*>("card_notes")->findChild<QLabel*>("cardBadge")->text(), "1");
}

// ---------------------------------------------------------------- notes

TEST_F(EventPage, WritesAndChangesTheMainNote) {
    Event::Optional o;
    o.mainNote = "Old";
    o.conversations = Json::array({named("Crew")});
    const Event e = addEvent("1", "Slab", o);
    QCoro::waitFor(StorageService::addEventReminder(projectId_, e.id, {{"id", "r"}, {"at", "2030-01-01T08:00:00.000"}}));
    // Placed after the event and reminder are stored and before the screen opens: only the
    // screen's own read is caught waiting.
    HoldWorkers hold;
    auto* n = open(new NotesScreen(projectId_, e));
    // Nothing can be stored over the real note before it is read.
    EXPECT_FALSE(n->eventLoaded());
    EXPECT_FALSE(n->saveButton()->isEnabled());
    EXPECT_FALSE(n->deleteButton()->isEnabled());
    // Calls the save directly, since a disabled button would swallow a click and prove nothing
    // about the function itself. It must return without starting.
    async::detach(n->_saveMainNote());
    EXPECT_FALSE(n->saving());
    hold.release();
    ASSERT_TRUE(waitUntil([&] { return n->eventLoaded(); }));
    // The early save wrote nothing: the empty editor did not replace the stored note.
    EXPECT_EQ(storedEvent(e.id)["mainNote"], "Old");
    EXPECT_EQ(n->editor()->toPlainText(), "Old");
    EXPECT_TRUE(n->saveButton()->isEnabled());
    EXPECT_FALSE(n->switcher()->isVisible()) << "one event: no switcher";

    n->editor()->setPlainText("  Poured at seven  ");
    QTest::mouseClick(n->saveButton(), Qt::LeftButton);
    // The flag is set while the click is still being handled, so it can be checked without
    // waiting, and a second Save is shut out from the first moment.
    EXPECT_TRUE(n->saving());
    EXPECT_FALSE(n->saveButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !n->saving(); }));
    EXPECT_EQ(message(), T::get("mainNoteSaved"));
    // The editor keeps the blanks as typed, while the file gets the text without them.
    EXPECT_EQ(n->editor()->toPlainText(), "  Poured at seven  ");
    Json stored = storedEvent(e.id);
    EXPECT_EQ(stored["mainNote"], "Poured at seven");
    EXPECT_EQ(stored["conversations"].size(), 1u);
    EXPECT_EQ(stored["reminders"].size(), 1u);

    QTest::mouseClick(n->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(answerDialog(true));
    // Deleting leaves an empty string under the key. The wait also covers the end of the save,
    // since the buttons change only with it.
    ASSERT_TRUE(waitUntil([&] { return storedEvent(e.id)["mainNote"] == "" && !n->saving(); }));
    EXPECT_TRUE(n->editor()->toPlainText().isEmpty());
    // With no note left there is nothing to delete.
    EXPECT_FALSE(n->deleteButton()->isEnabled());
}

TEST_F(EventPage, AddsPagesEditsAndDeletesQuickNotes) {
    const Event e = addEvent("1", "Slab");
    auto* n = open(new NotesScreen(projectId_, e));
    ASSERT_TRUE(waitUntil([&] { return n->eventLoaded(); }));
    // Adds one note through the dialog and waits until the list has grown. A blank text returns
    // early: the list does not grow for it, and the wait would run out.
    auto add = [&](const QString& text) {
        const size_t before = n->quickNotes().size();
        QTest::mouseClick(n->findChild<QPushButton*>("addQuickNote"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
        ui::openDialog()->findChild<QPlainTextEdit*>("noteField")->setPlainText(text);
        ASSERT_TRUE(answerDialog(true));
        if (text.trimmed().isEmpty()) return;
        ASSERT_TRUE(waitUntil([&] { return n->quickNotes().size() == before + 1; }));
    };
    add("   ");
    QApplication::processEvents();
    EXPECT_TRUE(n->quickNotes().empty()) << "a blank note is not added";
    EXPECT_TRUE(n->findChild<QLabel*>("noQuickNotes"));
    add(" first ");
    EXPECT_EQ(n->findChild<QWidget*>("notePager"), nullptr) << "one note: no pager";
    // Fast enough to turn a page, but with a single note there is nowhere to go.
    n->_onSwipeEnd(-250);
    EXPECT_EQ(n->quickNoteIndex(), 0);
    add("second");
    add("third");
    EXPECT_EQ(n->quickNoteIndex(), 2) << "a new note is shown";
    // The index counts from 0 and the pager text from 1, so index 2 reads as note 3 of 3.
    EXPECT_EQ(n->findChild<QLabel*>("pagerText")->text(), T::get("note") + " 3 " + T::get("of") + " 3");
    Json stored = storedEvent(e.id);
    ASSERT_EQ(stored["quickNotes"].size(), 3u);
    EXPECT_EQ(stored["quickNotes"][0]["text"], "first");

    struct Swipe {
        std::optional<double> velocity;
        int from, to;
    };
    // A negative velocity goes to the next note and a positive one to the previous, but only
    // beyond 200: -150 stays, -201 moves from 1 to 2. At the ends the index holds: 250 at note 0
    // stays at 0 and -250 at note 2 stays at 2. A swipe without a velocity changes nothing.
    const Swipe swipes[] = {{-150, 0, 0}, {-250, 0, 1}, {250, 1, 0}, {150, 1, 1}, {250, 0, 0},
                            {-250, 2, 2}, {std::nullopt, 1, 1}, {-201, 1, 2}};
    for (const Swipe& s : swipes) {
        n->showQuickNote(s.from);
        n->_onSwipeEnd(s.velocity);
        EXPECT_EQ(n->quickNoteIndex(), s.to) << s.velocity.value_or(0) << " from " << s.from;
    }
    n->showQuickNote(0);
    n->findChild<QToolButton*>("nextNote")->click();
    EXPECT_EQ(n->quickNoteIndex(), 1);

    // Edit the second note: same id and date, new text.
    const Note second = n->quickNotes()[1];
    n->noteCard()->findChild<QToolButton*>("editNote")->click();
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    auto* field = ui::openDialog()->findChild<QPlainTextEdit*>("noteField");
    // The dialog opens with the note's present text, so an edit starts from it.
    EXPECT_EQ(field->toPlainText(), "second");
    field->setPlainText(" second, changed ");
    ASSERT_TRUE(answerDialog(true));
    ASSERT_TRUE(waitUntil([&] { return n->quickNotes()[1].text == "second, changed"; }));
    stored = storedEvent(e.id);
    EXPECT_EQ(stored["quickNotes"][1]["text"], "second, changed");
    // The id and the creation date keep the note the same one; only its text is replaced.
    EXPECT_EQ(stored["quickNotes"][1]["id"], second.id.toStdString());
    EXPECT_EQ(stored["quickNotes"][1]["createdAt"], second.createdAt.toStdString());

    // Deleting the last shown note shows the one before it.
    n->showQuickNote(2);
    n->noteCard()->findChild<QToolButton*>("deleteNote")->click();
    ASSERT_TRUE(answerDialog(true));
    ASSERT_TRUE(waitUntil([&] { return n->quickNotes().size() == 2; }));
    // The index was 2 and two notes are left, so it falls back to 1, the last valid one.
    EXPECT_EQ(n->quickNoteIndex(), 1);
    EXPECT_EQ(storedEvent(e.id)["quickNotes"].size(), 2u);
}

// A quick note that cannot be read is not shown, and a change of another note
// leaves it in the file as it was.
TEST_F(EventPage, ChangingOneQuickNoteKeepsAnUnreadableOne) {
    Event::Optional o;
    // Wrong twice over: the id is a number and the text is a list.
    const Json unreadable = {{"id", 5}, {"text", Json::array({"not", "text"})}};
    // The unreadable note stands in the middle on purpose. The two readable ones are shown at 0
    // and 1 but lie at 0 and 2 in the file, so a change that used the shown position as the file
    // position would hit the wrong entry.
    o.quickNotes = Json::array({{{"id", "1"}, {"text", "one"}, {"createdAt", "2024-03-05T10:00:00.000"}}, unreadable,
                                {{"id", "2"}, {"text", "two"}, {"createdAt", "2024-03-05T11:00:00.000"}}});
    const Event e = addEvent("1709650029125", "Notes", o);
    auto* n = open(new NotesScreen(projectId_, e));
    ASSERT_TRUE(waitUntil([&] { return n->eventLoaded(); }));
    ASSERT_EQ(n->quickNotes().size(), 2u);

    n->showQuickNote(0);
    n->noteCard()->findChild<QToolButton*>("editNote")->click();
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    ui::openDialog()->findChild<QPlainTextEdit*>("noteField")->setPlainText("one, changed");
    ASSERT_TRUE(answerDialog(true));
    ASSERT_TRUE(waitUntil([&] { return storedEvent(e.id)["quickNotes"][0]["text"] == "one, changed"; }));
    // Compared as a whole, so every field of the unreadable note must be as it was.
    EXPECT_EQ(storedEvent(e.id)["quickNotes"][1], unreadable);

    n->showQuickNote(1);
    // Shown position 1 is the note with id "2", at file position 2. Taking out file position 1
    // would remove the unreadable note instead.
    n->noteCard()->findChild<QToolButton*>("deleteNote")->click();
    ASSERT_TRUE(answerDialog(true));
    ASSERT_TRUE(waitUntil([&] { return n->quickNotes().size() == 1; }));
    const Json left = storedEvent(e.id)["quickNotes"];
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1], unreadable);
}

// Typed text is never thrown away unasked: not in a quick note, not in the main note.
TEST_F(EventPage, LeavingTypedNotesAsksFirst) {
    const Event e = addEvent("1709650029126", "Typed");
    auto* n = open(new NotesScreen(projectId_, e));
    ASSERT_TRUE(waitUntil([&] { return n->eventLoaded(); }));
    QTest::mouseClick(n->findChild<QPushButton*>("addQuickNote"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    // Kept to tell the note's dialog from the question that opens over it, and to see it come back
    // on top.
    QPointer<ui::Dialog> note = ui::openDialog();
    note->findChild<QPlainTextEdit*>("noteField")->setPlainText("half a thought");
    note->reject();  // Esc
    // Rejecting the dialog with text typed does not close it but opens another one, so the test
    // waits for a dialog other than the note's.
    ASSERT_TRUE(waitUntil([&] { return ui::openDialog() && ui::openDialog() != note; }));
    EXPECT_EQ(ui::openDialog()->windowTitle(), T::get("discardChangesTitle"));
    ASSERT_TRUE(answerDialog(false));  // keep editing
    ASSERT_TRUE(waitUntil([&] { return ui::openDialog() == note; }));
    EXPECT_EQ(note->findChild<QPlainTextEdit*>("noteField")->toPlainText(), "half a thought");
    // Now the accepting button of the note's own dialog, which saves the text that was kept.
    ASSERT_TRUE(answerDialog(true));
    ASSERT_TRUE(waitUntil([&] { return n->quickNotes().size() == 1; }));

    n->editor()->setPlainText("main, unsaved");
    // True means the screen deals with going back itself, here by asking, so the navigator does
    // not close it right away.
    EXPECT_TRUE(n->handleBack());
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    ASSERT_TRUE(answerDialog(false));
    // A screen closed by mistake may go a little later, so the event loop runs for 30 ms before
    // the check.
    QTest::qWait(30);
    EXPECT_EQ(root_->navigator()->top(), n);
    EXPECT_TRUE(n->handleBack());
    // Accepting the question throws the text away and lets the screen close.
    ASSERT_TRUE(answerDialog(true));
    EXPECT_TRUE(waitUntil([&] { return root_->navigator()->top() != n; }));
}

TEST_F(EventPage, PagesBetweenEvents) {
    Event::Optional a, b;
    a.mainNote = "note of A";
    b.mainNote = "note of B";
    b.quickNotes = Json::array({{{"id", "1"}, {"text", "quick of B"}, {"createdAt", "2024-03-05T10:00:00.000"}}});
    const Event first = addEvent("1", "A", a);
    addEvent("2", "B", b);
    // An event that cannot be read is left out; the others still show.
    auto p = *StorageService::Blocking::loadProject(projectId_);
    // A text where the list of photos belongs makes this event unreadable, so two of the three
    // stored events are listed.
    p["events"].push_back({{"id", "3"}, {"title", "Broken"}, {"photos", "not a list"}});
    StorageService::Blocking::saveProject(p);

    auto* n = open(new NotesScreen(projectId_, first));
    // The list of events and the shown event are separate reads that can end in either order.
    ASSERT_TRUE(waitUntil([&] { return n->eventsListed() && n->eventLoaded(); }));
    ASSERT_EQ(n->events().size(), 2u);
    EXPECT_TRUE(n->switcher()->isVisible());
    EXPECT_FALSE(n->previousEventButton()->isEnabled());
    EXPECT_TRUE(n->nextEventButton()->isEnabled());

    // Keeps the read of B waiting, so the state between the two events can be looked at.
    HoldWorkers hold;
    n->nextEventButton()->click();
    // Emptied at once, so A's notes never show under B's title.
    EXPECT_EQ(n->currentEvent().id, "2");
    EXPECT_TRUE(n->editor()->toPlainText().isEmpty());
    EXPECT_TRUE(n->quickNotes().empty());
    EXPECT_FALSE(n->saveButton()->isEnabled());
    EXPECT_FALSE(n->deleteButton()->isEnabled());
    hold.release();
    ASSERT_TRUE(waitUntil([&] { return n->eventLoaded(); }));
    EXPECT_EQ(n->editor()->toPlainText(), "note of B");
    ASSERT_EQ(n->quickNotes().size(), 1u);
    EXPECT_EQ(n->noteCard()->findChild<QLabel*>("noteDate")->text(), "05/03/2024 10:00");
    EXPECT_TRUE(n->previousEventButton()->isEnabled());
    EXPECT_FALSE(n->nextEventButton()->isEnabled());

    n->editor()->setPlainText("B changed");
    QTest::mouseClick(n->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !n->saving(); }));
    // The note goes to the event on show and not to the one the screen was opened with.
    EXPECT_EQ(storedEvent("2")["mainNote"], "B changed");
    EXPECT_EQ(storedEvent("1")["mainNote"], "note of A");
    // The list held by the screen gets the saved note too, not just the file.
    EXPECT_EQ(n->events()[1].mainNote, "B changed");
    n->previousEventButton()->click();
    ASSERT_TRUE(waitUntil([&] { return n->eventLoaded(); }));
    EXPECT_EQ(n->editor()->toPlainText(), "note of A");
}

// ---------------------------------------------------------------- all reminders

TEST_F(EventPage, AllRemindersOpensAnEventOnItsRemindersTab) {
    // With no reminder stored yet, the screen must show its empty view and not an empty list.
    auto* empty = open(new RemindersScreen);
    ASSERT_TRUE(waitUntil([&] { return !empty->loading(); }));
    EXPECT_EQ(empty->body()->currentWidget()->objectName(), "emptyView");
    root_->navigator()->pop();

    const Event dentist = addEvent("1", "Dentist");
    const Event keys = addEvent("2", "Keys");
    // The times run against the order of the events: Keys is stored after Dentist but is due
    // first, in 2 hours instead of 3 days. Only sorting by time puts it on top.
    const QString soon = timestamps::format(QDateTime::currentDateTime().addSecs(7200));
    const QString later = timestamps::format(QDateTime::currentDateTime().addDays(3));
    QCoro::waitFor(StorageService::addEventReminder(projectId_, dentist.id, {{"id", "a"}, {"at", later.toStdString()}, {"note", " papers "}}));
    QCoro::waitFor(StorageService::addEventReminder(projectId_, keys.id, {{"id", "b"}, {"at", soon.toStdString()}}));
    QCoro::waitFor(StorageService::addEventReminder(projectId_, keys.id, {{"id", "c"}, {"at", "2024-01-01T08:00:00.000"}}));
    // Another project, archived, with an event whose reminders are not a list.
    const QString other = QCoro::waitFor(StorageService::saveProject("Archive", ""));
    // Archiving a project does not hide its reminders: "Old trip" is expected in the list below.
    QCoro::waitFor(StorageService::setArchived(other, true));
    auto p = *StorageService::Blocking::loadProject(other);
    // The first event's reminders are not a list, so it adds no row. The second shows that the
    // rest of the project is still read.
    p["events"] = Json::array({{{"id", "9"}, {"title", "Broken"}, {"reminders", "oops"}},
                               {{"id", "10"}, {"title", "Old trip"},
                                {"reminders", Json::array({{{"id", "d"}, {"at", "2023-05-01T08:00:00.000"}}})}}});
    StorageService::Blocking::saveProject(p);

    auto* s = open(new RemindersScreen);
    ASSERT_TRUE(waitUntil([&] { return !s->loading(); }));
    ASSERT_EQ(s->pending().size(), 2u);
    ASSERT_EQ(s->done().size(), 2u);
    // Pending reminders run from the soonest on, done ones from the latest back: "c" of 2024 comes
    // before "d" of 2023.
    EXPECT_EQ(s->pending()[0].row["reminderId"], "b");
    EXPECT_EQ(s->pending()[1].row["reminderId"], "a");
    EXPECT_EQ(s->done()[0].row["reminderId"], "c");
    EXPECT_EQ(s->done()[1].row["reminderId"], "d");
    // The list as shown: headings, tiles, the hint.
    ReminderListModel* m = s->model();
    QStringList shown;
    int rowOfA = -1;
    // Goes through the rows as the view shows them and notes where reminder "a" stands, so the
    // click further down need not assume a row number.
    for (int i = 0; i < m->rowCount(); ++i) {
        const QModelIndex ix = m->index(i);
        shown << ix.data().toString();
        if (ix.data(ReminderListModel::ReminderIdRole) == "a") rowOfA = i;
    }
    // Seven rows: a heading with two reminders, another heading with two, and the hint at the end.
    // "Old trip" is therefore row 5.
    EXPECT_EQ(shown, (QStringList{T::get("remindersPending") + " (2)", "Keys", "Dentist", T::get("remindersDone") + " (2)",
                                  "Keys", "Old trip", T::get("reminderOpenEvent")}));
    // An ASSERT, because -1 would give an invalid index and a click on nothing.
    ASSERT_GE(rowOfA, 0);
    const QString sub = m->index(rowOfA).data(ReminderListModel::SubtitleRole).toString();
    // The second line holds the project and the note without its blanks; the first line, checked
    // next, holds the time left.
    EXPECT_TRUE(sub.endsWith("\nLake house • papers")) << sub.toStdString();
    EXPECT_TRUE(sub.contains(" • " + T::get("reminderLeft") + " ")) << sub.toStdString();
    const QString oldTrip = m->index(5).data(ReminderListModel::SubtitleRole).toString();
    EXPECT_EQ(oldTrip, "01/05/2023 08:00\nArchive") << "done: no time left; no note: the project alone";

    // The list draws its rows itself and has no widget per row, so the click goes to the viewport
    // at the middle of the row's rectangle.
    const QRect rect = s->list()->visualRect(m->index(rowOfA));
    QTest::mouseClick(s->list()->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EventDetailScreen*>(root_->navigator()->top()) != nullptr; }));
    auto* d = qobject_cast<EventDetailScreen*>(root_->navigator()->top());
    EXPECT_EQ(d->currentTab(), 2);
    EXPECT_EQ(d->currentEvent().id, "1");
    // The detail reads its event on its own after it opens, so the tile can come later than the
    // screen.
    ASSERT_TRUE(waitUntil([&] { return tiles(d, true).size() == 1; }));
    // Cancelling it there: back on the list it is gone.
    finishFlow(d, [&] {
        tiles(d, true)[0]->findChild<QToolButton*>("removeReminder")->click();
        ASSERT_TRUE(answerDialog(true));
    });
    // Connected before the detail is popped, so the list's reload on return is not missed.
    Seen reloaded(s, &RemindersScreen::loaded);
    root_->navigator()->pop();
    ASSERT_TRUE(waitUntil([&] { return reloaded.hit; }));
    // Only "b" is still pending, so the list has read the change made on the other screen.
    EXPECT_EQ(s->pending().size(), 1u);
}

