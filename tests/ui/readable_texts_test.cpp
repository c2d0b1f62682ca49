// Texts a person must read whole, the keyboard after a save and the dark
// theme's pager and chip: long choices wrap, a long menu title ends in "…",
// file names keep their underscores, questions name a file as the user knows
// it, sizes follow the window's width, and a save leaves the focus on a safe
// control.
#include "app_root.h"
#include "media_screens_fixture.h"
#include "screens/backup/backup_screen.h"
#include "screens/conversations/add_conversation_screen.h"
#include "screens/events/timeline_screen.h"
#include "screens/media/documents_screen.h"
#include "screens/notes/notes_screen.h"
#include "screens/projects/project_forms.h"
#include "screens/projects/projects_screen.h"
#include "services/async.h"
#include "services/backup_service.h"
#include "services/backup_settings.h"
#include "services/settings_controllers.h"
#include "services/translations.h"
#include "widgets/bottom_sheet.h"
#include "widgets/open_externally.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>
#include <functional>

using testsupport::waitUntil;

namespace {

// Relative luminance as WCAG defines it: each sRGB channel is made linear first, then weighted.
// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
// Contrast ratio from 1 (equal colours) to 21: white on black is (1 + 0.05) / (0 + 0.05). The
// order of the arguments does not matter, and the 0.05 also keeps black from dividing by zero.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Every label text of a dialog, without the invisible break chances that
// long words get.
QString dialogText(QWidget* d) {
    // The zero-width spaces come out so that a search for a long file name finds it in one piece.
    QStringList out;
    for (QLabel* l : d->findChildren<QLabel*>()) out << l->text();
    return out.join(QLatin1Char('\n')).remove(QChar(0x200B));
}

// The project list in the application's root (its style sheet, its width
// rule), over a fresh storage folder.
class Root : public ::testing::Test {
protected:
    void SetUp() override { languageController().setLanguage(QStringLiteral("en")); }
    // The order matters: popups and the dialog close while their root still stands, a running
    // backup ends before the root goes, and the process-wide language and theme are put back last,
    // for the tests that follow.
    void TearDown() override {
        while (QWidget* w = QApplication::activePopupWidget()) w->close();
        if (ui::Dialog* d = ui::openDialog()) d->reject();
        QCoro::waitFor(BackupService::waitForRunningRun());
        app.reset();
        // Objects given to deleteLater() go only when such events are delivered. No event loop
        // runs here, so they are sent by hand, for all receivers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        languageController().setLanguage(QStringLiteral("es"));
        themeController().setTheme(ThemeMode::light);
        ui::Theme::instance().setMode(ThemeMode::light);
    }
    // The new root is built before the assignment destroys an old one. Tests that open several
    // roots therefore call app.reset() at the end of each round, so that two do not exist
    // together.
    void openRoot(int width) {
        app = std::make_unique<AmbrelithApp>();
        app->resize(width, 760);
        app->show();
    }
    // Returns once the list has loaded. The check is an EXPECT because ASSERT macros need a
    // function that returns void; after a timeout the caller still gets the screen.
    ProjectsScreen* openList(int width = 1000) {
        openRoot(width);
        auto* s = new ProjectsScreen;
        app->navigator()->removeAllAndPush(s);
        EXPECT_TRUE(waitUntil([s] { return !s->loading(); }));
        QApplication::processEvents();
        return s;
    }
    // Gives null when no dialog comes up in time, so callers test the result instead of the wait.
    static ui::Dialog* waitDialog() {
        waitUntil([] { return ui::openDialog() != nullptr; });
        return ui::openDialog();
    }
    // The card menu's entry with that value, picked as the mouse does.
    static void pick(ProjectsScreen* s, const QString& value) {
        // An item view takes its mouse events on the viewport, so the click goes there. Row 0 is
        // the first card: callers need at least one project in the list.
        QTest::mouseClick(s->listView()->viewport(), Qt::LeftButton, {}, s->menuButtonRect(0).center());
        QMenu* menu = nullptr;
        // The lambda stores the popup as it tests for it. A failed ASSERT here leaves only pick(),
        // and the caller goes on, so it must cope with a dialog that does not open.
        ASSERT_TRUE(waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
        for (QAction* a : menu->actions()) {
            if (a->data().toString() != value) continue;
            // The menu closes before the action runs, so that a dialog the action opens does not
            // come up under an active popup. A menu that deletes itself on close does so through
            // deleteLater(), so the action is still there for the next line.
            menu->close();
            a->trigger();
            return;
        }
        FAIL() << "no entry " << value.toStdString();
    }

    // A project whose one event is made of the given keys.
    Event storeEvent(const char* keys) {
        // Saves an empty project, then rewrites its JSON with a single event and leaves its id in
        // projectId for the screens that need it.
        projectId = QCoro::waitFor(StorageService::saveProject("Flat", ""));
        Json p = *StorageService::Blocking::loadProject(projectId);
        Json e = Json::parse(R"({"id":"1","title":"Kitchen","eventDate":"2024-05-06T09:00:00.000",
                                 "registeredAt":"2024-05-06T09:00:00.000"})");
        // Keys given by the caller are added to the basic event or replace its own; "{}" leaves it
        // as it is.
        e.update(Json::parse(keys));
        p["events"] = Json::array({e});
        StorageService::Blocking::saveProject(p);
        return Event::fromJson(e);
    }

    // Members are destroyed in reverse order, so the storage folder outlasts the root declared
    // after it.
    testsupport::FreshStorage storage;
    std::unique_ptr<AmbrelithApp> app;
    QString projectId;
};

// ---------------------------------------------------------------- choices

TEST_F(Root, LongChoicesInDialogsWrapAndShortOnesKeepOneLine) {
    // The delete question's checkbox is about a backup copy, so there has to be a project on the
    // list and a finished backup before it is asked.
    QCoro::waitFor(StorageService::saveProject("Casa de campo", ""));
    QCoro::waitFor(BackupSettings::setBackupFolder(storage.home() + "/Backups"));
    ASSERT_TRUE(QCoro::waitFor(BackupService::performBackup()).ok);
    // The delete question's box, or the theme dialog's dark choice.
    auto deleteBox = [this](ProjectsScreen* s) -> QAbstractButton* {
        pick(s, "delete");
        ui::Dialog* d = waitDialog();
        return d ? d->findChild<QCheckBox*>("deleteBackupCopy") : nullptr;
    };
    auto darkChoice = [](ProjectsScreen* s) -> QAbstractButton* {
        QTest::mouseClick(s->findChild<QToolButton*>("settings"), Qt::LeftButton);
        QMenu* menu = nullptr;
        waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
        if (!menu) return nullptr;
        QAction* theme = menu->findChild<QAction*>("theme");
        menu->close();
        theme->trigger();
        ui::Dialog* d = waitDialog();
        return d ? d->findChild<QRadioButton*>("theme_dark") : nullptr;
    };
    // The last row is the counterpart: a short choice must stay on one line, so a rule that
    // wrapped every choice would fail here.
    const struct {
        const char* language;
        std::function<QAbstractButton*(ProjectsScreen*)> open;
        bool wraps;
    } rows[] = {{"en", deleteBox, true}, {"hi", deleteBox, true}, {"fr", deleteBox, true}, {"en", darkChoice, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.language);
        languageController().setLanguage(QLatin1String(r.language));
        ProjectsScreen* s = openList();
        QAbstractButton* choice = r.open(s);
        ASSERT_NE(choice, nullptr);
        // Before the dialog is laid out its widths mean nothing, and the comparison with the
        // text's width would be decided by chance.
        ASSERT_TRUE(waitUntil([&] { return choice->isVisible() && choice->width() > 0; }));
        QApplication::processEvents();
        const QFontMetrics fm = choice->fontMetrics();
        // The whole text in one line is wider than the box is: it needs
        // more lines, and the box is as tall as they are.
        const bool long_ = fm.horizontalAdvance(choice->text()) > choice->width();
        EXPECT_EQ(long_, r.wraps) << choice->text().toStdString();
        // With a font 16 pixels high, for example, a wrapped choice must be at least 32 high; a
        // box that wraps but keeps the height of one line would cut its text.
        if (r.wraps) EXPECT_GE(choice->height(), 2 * fm.height()) << choice->text().toStdString();
        EXPECT_LE(choice->geometry().right(), choice->window()->width());
        ui::openDialog()->reject();
        QApplication::processEvents();
        // The next round sets its language before it opens a root, so this one goes first and each
        // screen is built in the language it is tested in.
        app.reset();
    }
}

// Works without a root: the style sheet is put on a bare holder and the theme is set directly on
// the shared instance, which is why the test sets it back to light itself.
TEST(Choices, ATickedBoxShowsItsTick) {
    // The unticked row is the control. It shows that the pixels counted belong to the tick and not
    // to the box's border or fill.
    const struct {
        ThemeMode mode;
        bool checked;
    } rows[] = {{ThemeMode::light, true}, {ThemeMode::dark, true}, {ThemeMode::light, false}};
    for (const auto& r : rows) {
        ui::Theme::instance().setMode(r.mode);
        QWidget holder;
        holder.setStyleSheet(ui::Theme::instance().styleSheet());
        // The holder owns the box, and both go at the end of the round.
        auto* box = new QCheckBox(&holder);
        box->setChecked(r.checked);
        holder.resize(40, 40);
        holder.show();
        QApplication::processEvents();
        const QImage shot = box->grab().toImage();
        // The tick is drawn in the colour on gold; a plain square has none of it.
        const QColor ink = ui::Theme::instance().colors().onPrimary;
        int tick = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The distances of the three channels are added, so the softened edges of the tick
                // count as well. With an ink of (20, 20, 20), a pixel of (45, 45, 45) is 75 away
                // and counts, while (50, 50, 50) is 90 away and does not.
                if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) < 90)
                    ++tick;
            }
        if (r.checked) EXPECT_GT(tick, 4) << "theme " << int(r.mode);
        else EXPECT_EQ(tick, 0);
    }
    ui::Theme::instance().setMode(ThemeMode::light);
}

// ---------------------------------------------------------------- file names

TEST_F(Root, TheChosenFilesNameKeepsItsUnderscores) {
    const Event event = storeEvent("{}");
    openRoot(900);
    auto* s = new AddConversationScreen(event, projectId);
    app->navigator()->removeAllAndPush(s);
    // A name of underscores alone draws nothing but them; one of blanks, nothing.
    const struct {
        const char* name;
        bool drawn;
    } rows[] = {{"WhatsApp_Chat_2024.zip", true}, {"__________", true}, {"          ", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Only the name is under test, and no file is written at this path.
        s->choose(storage.home() + "/" + r.name, r.name);
        auto* name = s->findChild<ui::ElidedLabel*>("fileName");
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(waitUntil([&] { return name->isVisible() && name->width() > 0; }));
        QApplication::processEvents();
        const QImage shot = name->grab().toImage();
        // Ink: any pixel unlike the background in the label's corner.
        const QRgb background = shot.pixel(0, 0);
        // Counts the differing pixels; each comparison adds 0 or 1. The blank name must give
        // exactly 0, which also shows that the label draws no frame or icon that could pass for
        // text.
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) ink += shot.pixel(x, y) != background;
        EXPECT_EQ(ink > 0, r.drawn);
        // Underscores sit below the baseline, so a label lower than its font's height could cut
        // off just them.
        EXPECT_GE(name->height(), QFontMetrics(name->textFont()).height());
    }
}

// ---------------------------------------------------------------- dark theme

TEST_F(Root, ThePagersArrowFollowsTheTheme) {
    // Two documents, so that from the first one there is a next item and the pager's button is
    // enabled.
    const Event event = storeEvent(R"({"documents":[{"id":"1","path":"/nowhere/a.pdf","name":"a.pdf","extension":"pdf"},
                                                    {"id":"2","path":"/nowhere/b.pdf","name":"b.pdf","extension":"pdf"}]})");
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        SCOPED_TRACE(int(mode));
        themeController().setTheme(mode);  // the root takes its theme from here
        openRoot(900);
        auto* s = new DocumentsScreen(projectId, event);
        app->navigator()->removeAllAndPush(s);
        ASSERT_TRUE(waitUntil([s] { return s->loads() >= 1; }));
        auto* next = s->findChild<QToolButton*>("nextItem");
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(waitUntil([&] { return next->isVisible() && next->isEnabled(); }));
        QApplication::processEvents();
        // Inside the round button, above its arrow, as the window shows it.
        const QImage shot = app->grab().toImage();
        // The point is halfway across the button and 4 pixels below its top edge, turned into the
        // root's coordinates because the image starts at the root's corner.
        const QColor background = shot.pixelColor(next->mapTo(app.get(), QPoint(next->width() / 2, 4)));
        const QColor screen = ui::Theme::instance().colors().screen;
        // The two limits leave a gap: a middle grey, with a lightness of 0.5 for example, fails in
        // both themes.
        if (mode == ThemeMode::dark)
            EXPECT_LT(background.lightnessF(), 0.35) << background.name().toStdString();
        else
            EXPECT_GT(background.lightnessF(), 0.75) << background.name().toStdString();
        // It stands on the screen without glaring out of it.
        EXPECT_LT(contrast(background, screen), 2.0) << background.name().toStdString();
        app.reset();
    }
}

// ---------------------------------------------------------------- sizes

TEST_F(Root, FixedTextSizesFollowTheWindowsWidth) {
    // Each text, the screen it is on and its size at full scale.
    using Find = std::function<QWidget*(Screen*)>;
    auto named = [](const char* name) -> Find { return [name](Screen* s) { return s->findChild<QWidget*>(name); }; };
    // Finds a label by its text in the current language, looked up when the search runs. The first
    // match wins, and null means that no label has the text.
    auto labelled = [](const char* key) -> Find {
        return [key](Screen* s) -> QWidget* {
            for (QLabel* l : s->findChildren<QLabel*>())
                if (l->text() == T::get(key)) return l;
            return nullptr;
        };
    };
    // Opens the question only if none is open. The detached coroutine stays waiting for an answer
    // until the round rejects the dialog.
    auto dialogTitle = [](Screen* s) -> QWidget* {
        if (!ui::openDialog()) async::detach(ui::confirm(s, "Delete?", "Sure?", "Delete", "Cancel"));
        waitUntil([] { return ui::openDialog() != nullptr; });
        return ui::openDialog() ? ui::openDialog()->findChild<QLabel*>("dialogTitle") : nullptr;
    };
    using Make = std::function<Screen*()>;
    const Make list = [] { return new ProjectsScreen; };
    const Make form = [] { return new NewProjectScreen; };
    const Make edit = [] { return new EditProjectScreen("none", "Casa", ""); };
    // Sizes are in pixels at scale 1.0. Each is large enough for the 0.95 scale to change the
    // rounded value: 11 becomes 10.45 and so 10, and 13 becomes 12.35 and so 12.
    const struct {
        const char* what;
        Make screen;
        Find find;
        int size;
    } rows[] = {
        {"top bar title", form, named("topBarTitle"), 18},
        {"form heading", form, labelled("projectName"), 18},
        {"form button", form, named("createProject"), 18},
        {"edit caption", edit, labelled("projectName"), 13},
        {"edit button", edit, named("saveButton"), 18},
        {"list toolbar", list, named("newProject"), 11},
        {"list title strip", list, named("stripTitle"), 18},
        {"empty state title", list, named("emptyTitle"), 20},
        {"empty state hint", list, named("emptyHint"), 14},
        {"dialog title", list, dialogTitle, 20},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        openRoot(1000);
        Screen* s = r.screen();
        app->navigator()->removeAllAndPush(s);
        QApplication::processEvents();
        QWidget* w = r.find(s);
        ASSERT_NE(w, nullptr);
        // 1.0 from 600 logical pixels, 0.95 below.
        for (const int width : {1000, 600, 599}) {
            app->resize(width, 760);
            QApplication::processEvents();
            // Fonts from a style sheet arrive when a widget is polished, which a widget that has
            // not been shown may still be waiting for.
            w->ensurePolished();
            EXPECT_EQ(w->font().pixelSize(), qRound(r.size * ui::Theme::textScaleFor(width))) << "at " << width;
        }
        // Only the dialog row leaves one open. It is rejected while its screen exists, and the
        // events after it let the waiting coroutine finish.
        if (ui::Dialog* d = ui::openDialog()) d->reject();
        QApplication::processEvents();
        app.reset();
    }
}

// ---------------------------------------------------------------- timeline and calendar

class Project : public ::testing::Test {
protected:
    // Uses a bare navigator as the root and stores two events in a fixed order: 0 has a title too
    // long for one line and the note "Boxes", 1 has a short title. Tests refer to them by these
    // indexes.
    void SetUp() override {
        languageController().setLanguage(QStringLiteral("en"));
        Navigator::setRoot(&nav);
        nav.resize(900, 700);
        nav.show();
        projectId = QCoro::waitFor(StorageService::saveProject("Trip", ""));
        Json p = *StorageService::Blocking::loadProject(projectId);
        p["events"] = Json::parse(R"([
            {"id":"1","title":"Handing the keys of the old flat back to the agency after the final inspection and the meter readings",
             "eventDate":"2024-05-06T09:00:00.000","registeredAt":"2024-05-06T09:00:00.000","mainNote":"Boxes"},
            {"id":"2","title":"Lunch","eventDate":"2024-05-06T13:00:00.000","registeredAt":"2024-05-06T13:00:00.000"}])");
        StorageService::Blocking::saveProject(p);
    }
    // An open sheet is dismissed first, so that no screen is popped while its menu still waits for
    // an answer. Then the screens go, and their deferred deletion is carried out while the
    // navigator and the storage still exist.
    void TearDown() override {
        if (auto* sheet = ui::BottomSheet::current()) sheet->choose(-1);
        while (nav.depth() > 0) nav.popScreen(nav.top());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        languageController().setLanguage(QStringLiteral("es"));
        ui::Theme::instance().setMode(ThemeMode::light);
    }
    TimelineScreen* openTimeline() {
        auto* s = new TimelineScreen(projectId);
        nav.pushNoWait(s);
        EXPECT_TRUE(waitUntil([&] { return s->loads() >= 1; }));
        return s;
    }
    // Reads the project from storage at each call, so it also sees what an earlier step has saved.
    // The index is the place in the stored array and is not checked.
    Event storedEvent(int i) { return Event::fromJson((*StorageService::Blocking::loadProject(projectId))["events"][i]); }

    testsupport::FreshStorage storage;
    Navigator nav;
    // Holds a pointer to nav, so it is declared after it and is destroyed before it.
    ui::MessageHost messages{&nav};
    QString projectId;
};

TEST_F(Project, TheEventMenuCutsALongTitleWithAnEllipsis) {
    const struct {
        const char* startsWith;
        bool cut;
    } rows[] = {{"Handing", true}, {"Lunch", false}};
    TimelineScreen* s = openTimeline();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.startsWith);
        // Stays empty if no row matches; then no menu is opened and the wait for the sheet fails.
        QString title;
        for (int i = 0; i < s->rowCount(); ++i)
            if (s->row(i).type == "event" && s->row(i).title.startsWith(QLatin1String(r.startsWith))) {
                title = s->row(i).title;
                async::detach(s->_onItemLongPress(s->row(i)));
            }
        ASSERT_TRUE(waitUntil([] { return ui::BottomSheet::current() != nullptr; }));
        // The cast gives null for a plain label, which has no shortened text to ask for.
        auto* heading = qobject_cast<ui::ElidedLabel*>(ui::BottomSheet::current()->findChild<QWidget*>("sheetTitle"));
        ASSERT_NE(heading, nullptr) << "a title that can be cut";
        ASSERT_TRUE(waitUntil([&] { return heading->width() > 0; }));
        // The text as drawn, after any cut. The checks below want the ellipsis only where the
        // title does not fit, and the result to fit the label in both cases.
        const QString shown = heading->shownText();
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), r.cut) << shown.toStdString();
        if (!r.cut) EXPECT_EQ(shown, title);
        EXPECT_LE(QFontMetrics(heading->textFont()).horizontalAdvance(shown), heading->width());
        ui::BottomSheet::current()->choose(-1);
        // Lets the handler of the dismissed sheet finish, so that the next round does not take the
        // old sheet for its own.
        QApplication::processEvents();
    }
}

TEST_F(Project, TheSelectedAllChipReadsInBothThemes) {
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        ui::Theme::instance().setMode(mode);
        TimelineScreen* s = openTimeline();
        auto* chip = s->findChild<QAbstractButton*>("chip_all");
        ASSERT_NE(chip, nullptr);
        ASSERT_TRUE(chip->isChecked());
        QTest::qWait(300);  // past the chip's 200 ms change of look
        const QImage shot = chip->grab().toImage();
        // Near the left edge at half height, to read the chip's fill and not its icon or text.
        const QColor fill = shot.pixelColor(6, shot.height() / 2);
        // White icon and text on the fill: at least the 4.5:1 of body text.
        EXPECT_GE(contrast(fill, Qt::white), 4.5) << "theme " << int(mode) << " fill " << fill.name().toStdString();
        // The next round needs a timeline built under its own theme, so this one is removed
        // completely.
        nav.popScreen(s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---------------------------------------------------------------- keyboard

TEST_F(Project, ASaveLeavesTheFocusOnASafeControl) {
    QCoro::waitFor(BackupSettings::setBackupFolder(storage.home() + "/Backups"));
    // Qt reports a focus widget only while one of the application's windows is active; without
    // this the focus checks would compare with null.
    QApplication::setActiveWindow(&nav);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&nav));
    // What a row needs once its screen is ready: the button to press, a test that its work has
    // ended, the control that must then have the focus and the one that must not.
    struct Pressed {
        QWidget* button;
        std::function<bool()> done;
        QWidget* expected;
        QWidget* destructive;
    };
    auto notes = [this]() -> Pressed {
        auto* s = new NotesScreen(projectId, storedEvent(0));
        nav.pushNoWait(s);
        waitUntil([s] { return s->eventLoaded(); });
        s->editor()->setFocus(Qt::TabFocusReason);
        // The typed text has to go at the end: "Boxes" becomes "Boxes and tape". Typed at the
        // start it would give " and tapeBoxes", and the test for "tape" at the end would wait in
        // vain.
        s->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(s->editor(), " and tape");
        return {s->saveButton(), [s] { return !s->saving() && s->currentEvent().mainNote.endsWith("tape"); }, s->editor(),
                s->deleteButton()};
    };
    auto backup = [this]() -> Pressed {
        auto* s = new BackupScreen;
        nav.pushNoWait(s);
        waitUntil([s] { return !s->loading(); });
        // Shared by the slot and the returned predicate, since both outlive this lambda's own
        // variables.
        auto ended = std::make_shared<bool>(false);
        QObject::connect(s, &BackupScreen::backupEnded, s, [ended] { *ended = true; });
        QWidget* now = s->findChild<QPushButton*>("backupNow");
        return {now, [ended] { return *ended; }, now, s->findChild<QPushButton*>("restoreBackup")};
    };
    const struct {
        const char* screen;
        std::function<Pressed()> open;
    } rows[] = {{"notes: Save", notes}, {"backup: Back up now", backup}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.screen);
        const Pressed p = r.open();
        ASSERT_NE(p.button, nullptr);
        ASSERT_NE(p.destructive, nullptr);
        p.button->setFocus(Qt::TabFocusReason);
        // Space presses the focused button as a keyboard user would. Qt moves the focus on when a
        // focused widget is disabled, so a button disabled during its work could pass it to a
        // neighbour.
        QTest::keyClick(p.button, Qt::Key_Space);
        // A backup writes files, so this wait has a longer limit of 20 seconds.
        ASSERT_TRUE(waitUntil(p.done, 20000));
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), p.destructive);
        EXPECT_EQ(QApplication::focusWidget(), p.expected);
        nav.popScreen(nav.top());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---------------------------------------------------------------- chat import

class ChatImport : public Project {
protected:
    // Long enough that its reading is still going on when the test looks.
    QString chat(const QString& name) {
        const QString path = dir.path() + "/" + name;
        // The two lines are 59 bytes together, so 40000 repeats make about 2.4 MB and 80000
        // messages.
        testsupport::writeFile(path, QByteArray("3/14/24, 9:02 AM - Marta: Hello\n3/14/24, 9:05 AM - You: Hi\n").repeated(40000));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(ChatImport, ReadingAChatSaysSoInEveryLanguage) {
    const QString path = chat("chat.txt");
    for (const char* language : {"es", "en", "fr", "hi", "zh"}) {
        SCOPED_TRACE(language);
        languageController().setLanguage(QLatin1String(language));
        auto* s = new AddConversationScreen(storedEvent(1), projectId);
        nav.pushNoWait(s);
        s->choose(path, "chat.txt");
        bool done = false;
        // Connected before the reading starts, so the signal cannot be missed. The slot refers to
        // a variable of this round, which is why the round waits for the end before it pops the
        // screen.
        QObject::connect(s, &AddConversationScreen::processed, s, [&done] { done = true; });
        async::detach(s->_processFile());
        // Checked straight after the call, with no events handled in between: the screen must be
        // busy and show its status from the first moment.
        ASSERT_TRUE(s->busy());
        const std::string status = s->status().toStdString();
        EXPECT_EQ(status, T::get("processingChat").toStdString());
        EXPECT_NE(status, T::get("importProject").toStdString()) << "not the project import's words";
        EXPECT_NE(status, "processingChat") << "a text, not its key";
        EXPECT_EQ(s->statusBox()->text().toStdString(), status);
        ASSERT_TRUE(waitUntil([&] { return done; }));
        nav.popScreen(s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---------------------------------------------------------------- documents

class Documents : public testsupport::MediaScreensTest {
protected:
    void SetUp() override {
        MediaScreensTest::SetUp();
        languageController().setLanguage(QStringLiteral("en"));
    }
    // The language and any open dialog are dealt with before the base class takes down what the
    // screens stand on. The theme comes last, after everything that draws with it.
    void TearDown() override {
        languageController().setLanguage(QStringLiteral("es"));
        if (ui::Dialog* d = ui::openDialog()) d->reject();
        QApplication::processEvents();
        MediaScreensTest::TearDown();
        ui::Theme::instance().setMode(ThemeMode::light);
    }
    // A file in the documents media folder, as a copy of a pick is named.
    QString stored(const QString& name) {
        const QString path = StorageService::Blocking::mediaPath("documents") + "/" + name;
        testsupport::writeFile(path, "#!/bin/sh\n");
        return path;
    }
    // Returns an empty text when no question appears, so the caller's search for the name fails as
    // well instead of reading a null dialog.
    QString runQuestion() {
        EXPECT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
        return ui::openDialog() ? dialogText(ui::openDialog()) : QString();
    }
};

TEST_F(Documents, TheRunQuestionNamesTheFileAsTheUserKnowsIt) {
    // Through the documents pager: the document's own name.
    storeItems("documents", Json::array({{{"id", "1798978916960"}, {"path", stored("1798978916960_setup.sh").toStdString()},
                                          {"name", "Setup tool.sh"}, {"extension", "sh"}, {"comment", ""},
                                          {"registeredAt", "2027-01-03T10:00:00.000"}}}));
    auto* s = open(new DocumentsScreen(projectId, event()));
    QPushButton* openButton = nullptr;
    // Several widgets may carry this name, so the visible one is taken; the click must land on the
    // page being shown.
    for (auto* b : s->findChildren<QPushButton*>("mainAction"))
        if (b->isVisible()) openButton = b;
    ASSERT_NE(openButton, nullptr);
    QTest::mouseClick(openButton, Qt::LeftButton);
    const QString shown = runQuestion();
    EXPECT_TRUE(shown.contains("Setup tool.sh")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("1798978916960")) << shown.toStdString();
    ui::openDialog()->reject();
    // Rejecting the question must leave the file unopened, so the launcher has nothing recorded.
    EXPECT_TRUE(launcher.opened.isEmpty());

    // Without a name: the file as it was before it was copied in.
    const struct {
        const char* file;
        const char* named;
    } rows[] = {{"1798978916960_garbage.bin", "\"garbage.bin\""}, {"1798978916960_2024_plan.sh", "\"2024_plan.sh\""},
                {"2024_notes.sh", "\"2024_notes.sh\""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        // Detached because the call waits for the answer to its question; rejecting the dialog
        // below lets it end before the next file is tried.
        async::detach(ui::openExternally(s, stored(r.file)));
        const QString text = runQuestion();
        EXPECT_TRUE(text.contains(r.named)) << text.toStdString();
        if (ui::openDialog()) ui::openDialog()->reject();
        QApplication::processEvents();
    }
}

}  // namespace
