// Pictures of the timeline (one with rows of one moment) and the calendar of
// prepared projects, and more screens behind the project list, in the
// application's root (style sheet, theme), without clicking through the
// screens before them.
//
//   screen_shots OUT_DIR [NAME...]
#include "models/timestamps.h"
#include "screens/backup/export_screen.h"
#include "screens/calendar_screen.h"
#include "screens/projects/project_stats_screen.h"
#include "screens/search/global_search_screen.h"
#include "screens/events/event_form_screen.h"
#include "screens/events/timeline_screen.h"
#include "screens/media/add_audio_screen.h"
#include "screens/media/add_document_screen.h"
#include "screens/media/add_video_screen.h"
#include "screens/media/audios_screen.h"
#include "screens/media/documents_screen.h"
#include "screens/media/videos_screen.h"
#include "screens/notes/notes_screen.h"
#include "screens/projects/project_forms.h"
#include "screens/projects/projects_screen.h"
#include "services/backup_service.h"
#include "services/backup_settings.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "widgets/bottom_sheet.h"
#include "widgets/dialogs.h"
#include "widgets/navigator.h"
#include "widgets/theme.h"
#include "services/async.h"
#include "shot_session.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

using shots::spin;

// Dates count back from today, so the screens show the same distances in time on whatever day the
// tool runs. at(40, 9, 30) is 09:30 forty days ago; at(0, 20, 30) can still lie ahead when the
// tool runs in the morning.
std::string at(int daysAgo, int hour, int minute) {
    const QDateTime d(QDate::currentDate().addDays(-daysAgo), QTime(hour, minute));
    return timestamps::format(d).toStdString();
}

// Builds the diary as JSON, stores it as an imported project and returns its id. Other shots lean
// on its contents: deleteQuestion looks for the name "Family diary", longMenu for a title starting
// with "Handing", notesSaved for a first event, and calendarEmptyDay for a day without events.
// Change these together.
QString prepareProject() {
    const QString id = ids::newProjectId();
    // Three days from now, so the reminder that uses it is still to come when the pictures are
    // taken.
    const std::string later = timestamps::format(QDateTime::currentDateTime().addDays(3)).toStdString();
    Json events = Json::array();
    // Adds an event with all its lists empty and one date for its three time fields; the lines
    // after each call fill in just what that event should show.
    auto event = [&](const char* eid, const char* title, const char* description, const std::string& date) {
        Json e = {{"id", eid},         {"title", title},          {"description", description},
                  {"eventDate", date}, {"registeredAt", date},    {"updatedAt", date},
                  {"photos", Json::array()}, {"documents", Json::array()}, {"audios", Json::array()},
                  {"mainNote", ""},    {"quickNotes", Json::array()}, {"videos", Json::array()},
                  {"pinned", false},   {"conversations", Json::array()}};
        events.push_back(e);
        // An index and not a reference, since a later push_back may move the array's elements and
        // leave a reference dangling. The first call returns 0, the second 1.
        return events.size() - 1;
    };
    auto i = event("1001", "Moving day", "Keys handed over at noon", at(40, 9, 30));
    events[i]["pinned"] = true;
    events[i]["mainNote"] = "Boxes for the kitchen are labelled in red.";
    // The outermost braces hold the array's elements, the next ones make one object, and the
    // innermost are its key and value pairs. Dropping a level changes the kind of JSON built.
    events[i]["documents"] = Json::array({{{"id", "d1"}, {"name", "Lease contract.pdf"}, {"comment", "signed"}, {"registeredAt", at(40, 10, 0)}}});
    // Four events fall on today (1002, 1003, 1004 and 1008), which gives one day several entries.
    i = event("1002", "Beach trip", "Sunny, light wind", at(0, 8, 15));
    events[i]["photos"] = Json::array({{{"id", "p1"}, {"comment", "Sunrise over the bay"}, {"registeredAt", at(0, 8, 40)}},
                                       {{"id", "p2"}, {"comment", ""}, {"registeredAt", at(0, 9, 5)}}});
    events[i]["videos"] = Json::array({{{"id", "v1"}, {"name", "Waves.mp4"}, {"registeredAt", at(0, 9, 20)}}});
    events[i]["reminders"] = Json::array({{{"id", "r1"}, {"at", later}, {"note", "print photos"}}});
    i = event("1003", "Lunch with Marta", "", at(0, 13, 0));
    events[i]["quickNotes"] = Json::array({{{"id", "n1"}, {"text", "She recommends the bookshop on Calle Mayor"}, {"createdAt", at(0, 14, 10)}}});
    event("1004", "Evening concert", "Open-air stage by the river", at(0, 20, 30));
    i = event("1005", "Doctor's appointment", "Yearly check-up", at(1, 11, 0));
    events[i]["audios"] = Json::array({{{"id", "a1"}, {"name", "Advice.m4a"}, {"comment", ""}, {"registeredAt", at(1, 11, 40)}}});
    event("1006", "Bike repair", "New chain and brakes", at(3, 17, 45));
    i = event("1007", "Grandma's birthday", "", at(9, 16, 0));
    events[i]["photos"] = Json::array({{{"id", "p3"}, {"comment", "The cake"}, {"registeredAt", at(9, 17, 0)}}});
    events[i]["mainNote"] = "Call again next week.";
    // Stored after the 20:30 concert although it happens at 18:00, so stored order and time order
    // differ within today.
    event("1008", "Garden", "Planted tomatoes and basil", at(0, 18, 0));
    // A title longer than any menu is wide.
    event("1009", "Handing the keys of the old flat back to the agency after the final inspection and the meter readings",
          "", at(2, 12, 0));
    Json project = {{"id", id.toStdString()},
                    {"name", "Family diary"},
                    {"description", "Everything that happened this year"},
                    {"createdAt", at(60, 9, 0)},
                    {"updatedAt", at(0, 9, 0)},
                    {"events", events}};
    // Runs the event loop until the save is finished, so the id returned belongs to a project that
    // can already be loaded.
    QCoro::waitFor(StorageService::saveImportedProject(project));
    return id;
}

// A project whose one event holds videos, documents and audios, their files
// in the media folders.
Event prepareMediaProject(QString* projectId) {
    const QString id = ids::newProjectId();
    // Writes a one-byte file into the media folder of the given kind and returns its path, so that
    // the items point at files that exist, though they hold no real media. The number in front is
    // the same for every file, so two files of one kind need different names. The path is returned
    // even if the file can't be opened for writing.
    auto file = [](const char* kind, const char* name) {
        const QString path = StorageService::Blocking::mediaPath(QLatin1String(kind)) + QStringLiteral("/1709650000000_") +
                             QLatin1String(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write("x");
        return path.toStdString();
    };
    const std::string when = at(2, 10, 30);
    Json e = {{"id", "2001"}, {"title", "Kitchen works"}, {"description", ""}, {"eventDate", when},
              {"registeredAt", when}, {"updatedAt", when}, {"photos", Json::array()}, {"mainNote", ""},
              {"quickNotes", Json::array()}, {"pinned", false}, {"conversations", Json::array()}};
    // One video has a comment and a long description, the other has neither, so one list shows
    // both the full and the bare form of an item. The calls to file() create the files while this
    // JSON is being built, before the project is saved.
    e["videos"] = Json::array(
        {{{"id", "1709650000001"}, {"path", file("videos", "Tiles going up.mp4")}, {"name", "Tiles going up.mp4"},
          {"duration", "00:00"}, {"comment", "Second day of tiling"},
          {"description", "The wall behind the sink, before the grout. Marta chose the green ones after all."},
          {"registeredAt", when}},
         {{"id", "1709650000002"}, {"path", file("videos", "walkthrough.webm")}, {"name", "walkthrough.webm"},
          {"duration", "00:00"}, {"comment", ""}, {"description", ""}, {"registeredAt", when}}});
    // The order matters: runFileQuestion goes to position 2, counted from zero, and expects
    // garbage.bin there. A document added before it would shift it.
    e["documents"] = Json::array(
        {{{"id", "1709650000003"}, {"path", file("documents", "Invoice 2024-031.pdf")}, {"name", "Invoice 2024-031.pdf"},
          {"extension", "pdf"}, {"comment", "Paid on the 12th"}, {"registeredAt", when}},
         {{"id", "1709650000004"}, {"path", file("documents", "Budget.xlsx")}, {"name", "Budget.xlsx"},
          {"extension", "xlsx"}, {"comment", ""}, {"registeredAt", when}},
         // A file the desktop would run: opening it asks first.
         {{"id", "1709650000007"}, {"path", file("documents", "garbage.bin")}, {"name", "garbage.bin"},
          {"extension", "bin"}, {"comment", ""}, {"registeredAt", when}}});
    e["audios"] = Json::array(
        {{{"id", "1709650000005"}, {"path", file("audios", "Call with the carpenter.m4a")},
          {"name", "Call with the carpenter.m4a"}, {"duration", "03:12"}, {"comment", "Prices for the oak worktop"},
          {"registeredAt", when}},
         {{"id", "1709650000006"}, {"path", file("audios", "memo.ogg")}, {"name", "memo.ogg"}, {"duration", "00:41"},
          {"comment", ""}, {"registeredAt", when}}});
    Json project = {{"id", id.toStdString()}, {"name", "Flat"}, {"description", ""}, {"createdAt", at(30, 9, 0)},
                    {"updatedAt", when}, {"events", Json::array({e})}};
    QCoro::waitFor(StorageService::saveImportedProject(project));
    *projectId = id;
    // Made from the same JSON that was just stored, so the event handed to the media screens and
    // the project they get by id agree.
    return Event::fromJson(e);
}

// Makes s the navigator's sole screen and returns after its first load, so the picture isn't taken
// of a list still waiting for its data. S needs a loads() counter that reaches 1, because the loop
// has no time limit.
template <class S>
void showList(Navigator* nav, S* s) {
    nav->removeAllAndPush(s);
    while (s->loads() < 1) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The add form pushed over its list, as the add button does.
template <class Form>
Form* showForm(Navigator* nav, Screen* list) {
    // The list goes in first so that the form has a screen beneath it. pushNoWait is used because
    // the form must stay open: the caller gets it back at once and can fill it in. Unlike
    // showList, nothing here waits for the list to load.
    nav->removeAllAndPush(list);
    auto* form = new Form;
    nav->pushNoWait(form);
    return form;
}

// Takes the place of a file dialog's answer: creates a one-byte file in the temporary folder and
// describes it as a picked file. "Rental contract.docx" gives the extension "docx", without the
// dot. The file is left there afterwards.
amb::plugins::PickedFile picked(const QString& name) {
    const QString path = QDir::temp().filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write("x");
    return {path, name, QFileInfo(name).suffix()};
}

// An archived project beside the diary, so a search shows its badge.
void prepareArchivedProject() {
    // The word "garden" stands in the event's title, its photo comment, its document name and its
    // main note, so the search shots find several kinds of result in an archived project too.
    const QString id = ids::newProjectId();
    Json event = {{"id", "2001"},
                  {"title", "Garden shed"},
                  {"description", "Walls and a green door"},
                  {"eventDate", at(300, 10, 0)},
                  {"photos", Json::array({{{"id", "g1"}, {"comment", "The garden at dusk"}}})},
                  {"documents", Json::array({{{"id", "g2"}, {"name", "Garden plan.pdf"}, {"comment", ""}}})},
                  {"mainNote", "Water the garden every other day."}};
    Json project = {{"id", id.toStdString()},       {"name", "Old flat"},
                    {"description", "Before the move"}, {"createdAt", at(400, 9, 0)},
                    {"updatedAt", at(200, 9, 0)},    {"archived", true},
                    {"archivedAt", at(200, 9, 0)},   {"events", Json::array({event})}};
    QCoro::waitFor(StorageService::saveImportedProject(project));
}

// An album shot at one moment: 150 photos with the same time, numbered in
// stored order, so the timeline shows whether ties keep that order.
QString prepareAlbumProject() {
    const QString id = ids::newProjectId();
    // Taken once and shared by the event and all its photos. Calling at() again for each photo
    // could give another date if midnight passed in between.
    const std::string moment = at(2, 19, 30);
    Json photos = Json::array();
    // Ids and comments rise together: n = 1 gives id 1709650100001 and "Shot 1", n = 150 gives
    // 1709650100150 and "Shot 150". A row out of place is therefore visible from its text.
    for (int n = 1; n <= 150; ++n)
        photos.push_back({{"id", std::to_string(1709650100000LL + n)}, {"comment", "Shot " + std::to_string(n)},
                          {"registeredAt", moment}});
    Json event = {{"id", "3001"}, {"title", "Harbour fireworks"}, {"description", "All 150 frames of the burst"},
                  {"eventDate", moment}, {"registeredAt", moment}, {"updatedAt", moment}, {"photos", photos}};
    Json project = {{"id", id.toStdString()}, {"name", "Album"}, {"description", "One burst, one moment"},
                    {"createdAt", at(5, 9, 0)}, {"updatedAt", moment}, {"events", Json::array({event})}};
    QCoro::waitFor(StorageService::saveImportedProject(project));
    return id;
}

// The project list with the delete question for the diary open (its copy
// lies in the backup folder, so the question offers it), in a language.
std::function<void(Navigator*)> deleteQuestion(const char* language, bool ticked) {
    // Captured by value, because this function has long returned when the shot is taken. Only the
    // pointer to the language is copied, so the text must outlive the closure, as a string literal
    // does.
    return [language, ticked](Navigator* nav) {
        // Set when the shot runs, not when the table of shots is built, and before the screen
        // exists, so that the screen is created in that language.
        languageController().setLanguage(QLatin1String(language));
        auto* s = new ProjectsScreen;
        nav->removeAllAndPush(s);
        shots::waitFor([s] { return !s->loading(); });
        spin(100);
        // Falls back to the first row if no project has the name; if several had it, the last
        // would win.
        int project = 0;
        for (int i = 0; i < static_cast<int>(s->projects().size()); ++i)
            if (json::textOr(s->projects()[i], "name") == QLatin1String("Family diary")) project = i;
        const QPoint at = s->menuButtonRect(project).center();
        QWidget* viewport = s->listView()->viewport();
        // Just the release is sent, straight to the viewport, with the position in its own
        // coordinates and in global ones. The left button is the one that changed, and no button
        // is still held, as in a real release.
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // sendEvent returns once the event has been handled, so the lines below can look for the
        // menu at once. That needs a menu which opens without blocking.
        QCoreApplication::sendEvent(viewport, &release);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu the shot simply shows the project list.
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            // Matched by the action's data and not by its text, which changes with the language:
            // the same code has to work for "en" and "hi".
            if (a->data().toString() != QLatin1String("delete")) continue;
            // The menu is closed before the action runs, so it neither covers the dialog nor keeps
            // the popup's hold on the input.
            menu->close();
            a->trigger();
            break;
        }
        shots::waitFor([] { return ui::openDialog() != nullptr; });
        // The box is found by object name, again to be independent of the language. With no dialog
        // or no box the shot goes on without the tick.
        if (auto* d = ui::openDialog(); d && ticked)
            if (auto* box = d->findChild<QCheckBox*>(QStringLiteral("deleteBackupCopy"))) box->setChecked(true);
    };
}

// The project list's review of its archive suggestion, opened from the hint.
void reviewDialog(Navigator* nav) {
    auto* s = new ProjectsScreen;
    nav->removeAllAndPush(s);
    // Waits for a suggestion as well as for the list, since the hint's button is of use only then.
    // The suggestion comes from the quiet project that main stores; without it this condition
    // isn't met.
    shots::waitFor([s] { return !s->loading() && !s->suggestions().empty(); });
    spin(100);
    if (auto* review = s->findChild<QPushButton*>(QStringLiteral("reviewBtn"))) review->click();
    shots::waitFor([] { return ui::openDialog() != nullptr; });
}

// The project list's theme dialog, opened from its settings menu.
void themeDialog(Navigator* nav) {
    auto* s = new ProjectsScreen;
    nav->removeAllAndPush(s);
    shots::waitFor([s] { return !s->loading(); });
    if (auto* settings = s->findChild<QToolButton*>(QStringLiteral("settings"))) settings->click();
    // The settings menu is a popup of its own, so the code waits for any active popup, with a
    // limit of 2000 passed to the wait, and then checks that it really is a menu.
    shots::waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    // Fetched while the menu is still open, and by object name so that the language doesn't
    // matter. It is triggered after the menu has closed, which leaves the dialog alone in the
    // picture.
    QAction* theme = menu->findChild<QAction*>(QStringLiteral("theme"));
    menu->close();
    if (theme) theme->trigger();
    shots::waitFor([] { return ui::openDialog() != nullptr; });
}

}  // namespace

// Works in a fixed order: start the session, store the sample projects, back them up, define how
// each screen is reached, then hand the table of shots to the session. The projects are stored
// once and shared by the shots, so what one shot saves can be seen by a later one.
int main(int argc, char** argv) {
    // Declared before the application, and so destroyed after it.
    shots::Session session;
    QApplication app(argc, argv);
    // Comes after QApplication, which has by then removed Qt's own options from argc and argv;
    // what is left is the tool's folder and names.
    if (!session.start(argc, argv, "screen_shots")) return 2;
    // AMB_LANG chooses the language, English if it isn't set. The deleteQuestion shots set their
    // own, so shots that follow them in the same run no longer use this one.
    languageController().setLanguage(qEnvironmentVariable("AMB_LANG", "en"));
    const QString id = prepareProject();
    QString mediaId;
    const Event mediaEvent = prepareMediaProject(&mediaId);
    prepareArchivedProject();
    const QString albumId = prepareAlbumProject();
    // Untouched for months: the list suggests archiving it.
    {
        // Last updated 200 days ago and not marked as archived, unlike "Old flat" with the same
        // update date. The long name shows how the review dialog copes with a wide entry.
        Json quiet = {{"id", ids::newProjectId().toStdString()}, {"name", "Garden shed, the one by the old walnut tree"},
                      {"description", ""}, {"createdAt", at(400, 9, 0)}, {"updatedAt", at(200, 9, 0)},
                      {"events", Json::array()}};
        QCoro::waitFor(StorageService::saveImportedProject(quiet));
    }
    // Copies of the projects in a backup folder, for the delete question.
    QCoro::waitFor(BackupSettings::setBackupFolder(session.home() + QStringLiteral("/Backups")));
    // Must follow both the last save and the choice of folder: the diary has to be in the backup
    // for the delete question to offer its copy.
    QCoro::waitFor(BackupService::performBackup());

    // A project's timeline once it has loaded.
    auto timelineOf = [](QString projectId) {
        // The inner function keeps its own copy of the project id, because the outer one's
        // parameter is gone by the time the shot runs. One definition thus serves both the diary
        // and the album.
        return [projectId](Navigator* nav) {
            auto* s = new TimelineScreen(projectId);
            nav->removeAllAndPush(s);
            while (s->loads() < 1) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        };
    };
    const auto timeline = timelineOf(id);
    const auto album = timelineOf(albumId);
    // Returns after the first load, which is why other shots can call it and then work on
    // nav->top() as a filled calendar.
    auto calendar = [id](Navigator* nav) {
        auto* c = new CalendarScreen(id);
        nav->removeAllAndPush(c);
        while (c->loads() < 1) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    auto searchFor = [](const char* text) {
        return [text](Navigator* nav) {
            auto* s = new GlobalSearchScreen;
            nav->removeAllAndPush(s);
            // An empty text leaves the screen as it opens. Going on would wait below for a search
            // that was never asked for.
            if (!*text) return;
            // After the text is set, both conditions are needed: searching() may still be false
            // before the search begins, so the count of shown searches tells "not started" from
            // "finished".
            s->field()->setText(QString::fromUtf8(text));
            while (s->searching() || s->shownSearches() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        };
    };
    auto stats = [id](Navigator* nav) {
        auto* s = new ProjectStatsScreen(id, QStringLiteral("Family diary"));
        nav->removeAllAndPush(s);
        while (s->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // The media shots capture by reference. That works because mediaId and mediaEvent are locals
    // of main and the shots are taken while main is still running.
    auto videos = [&](Navigator* nav) { showList(nav, new VideosScreen(mediaId, mediaEvent)); };
    auto documents = [&](Navigator* nav) { showList(nav, new DocumentsScreen(mediaId, mediaEvent)); };
    auto audios = [&](Navigator* nav) { showList(nav, new AudiosScreen(mediaId, mediaEvent)); };
    auto addVideo = [&](Navigator* nav) {
        // Choosing a file directly on the form skips the file dialog. The name is long on purpose,
        // to show how the form fits it.
        auto* form = showForm<AddVideoScreen>(nav, new VideosScreen(mediaId, mediaEvent));
        form->choose(picked("Birthday at the lake, with the whole family.mp4"));
    };
    auto addDocument = [&](Navigator* nav) {
        auto* form = showForm<AddDocumentScreen>(nav, new DocumentsScreen(mediaId, mediaEvent));
        form->choose(picked("Rental contract.docx"));
    };
    auto addAudio = [&](Navigator* nav) {
        auto* form = showForm<AddAudioScreen>(nav, new AudiosScreen(mediaId, mediaEvent));
        form->choose(picked("Voice memo 14.m4a"));
    };
    auto calendarEmptyDay = [&](Navigator* nav) {
        calendar(nav);
        // The diary has events 0, 1, 2, 3, 9 and 40 days back, so the day 20 back is empty. An
        // event added there would spoil this shot.
        qobject_cast<CalendarScreen*>(nav->top())->selectDay(QDate::currentDate().addDays(-20));
    };
    auto longMenu = [&](Navigator* nav) {
        timeline(nav);
        auto* s = qobject_cast<TimelineScreen*>(nav->top());
        // The row is searched for by type and title, because its position depends on how the
        // timeline orders and groups its rows. A single diary event starts with "Handing", so one
        // menu opens.
        for (int i = 0; i < s->rowCount(); ++i)
            if (s->row(i).type == QLatin1String("event") && s->row(i).title.startsWith(QLatin1String("Handing")))
                async::detach(s->_onItemLongPress(s->row(i)));
    };
    auto runFileQuestion = [&](Navigator* nav) {
        auto* s = new DocumentsScreen(mediaId, mediaEvent);
        showList(nav, s);
        // Emits the pager's own signal, as if the user had asked for the third card: 2 is the
        // position of garbage.bin in the list from prepareMediaProject.
        Q_EMIT s->pager()->moveRequested(2);
        // Gives the pager time to bring up the new card before its button is looked for.
        spin(50);
        // The card shown: the one before it may not be gone yet.
        for (auto* open : s->pager()->findChildren<QPushButton*>(QStringLiteral("mainAction")))
            if (open->isVisible()) open->click();
        shots::waitFor([] { return ui::openDialog() != nullptr; });
    };
    // Save pressed from the keyboard: where the focus is once the note is stored.
    auto notesSaved = [id](Navigator* nav) {
        // Read when the shot runs, so the screen starts from the note as it is stored now. The
        // result is dereferenced directly, which relies on prepareProject having saved this
        // project.
        const auto project = StorageService::Blocking::loadProject(id);
        const Event first = Event::fromJson((*project)["events"][0]);
        auto* s = new NotesScreen(id, first);
        nav->removeAllAndPush(s);
        // Focus (and its ring) needs an active window.
        QApplication::setActiveWindow(nav->window());
        shots::waitFor([s] { return s->eventLoaded(); });
        s->editor()->setFocus(Qt::TabFocusReason);
        // Moves to the end first, so that the new sentence is appended to the note and gives the
        // save something to store.
        s->editor()->moveCursor(QTextCursor::End);
        s->editor()->insertPlainText(QStringLiteral(" Paint arrives on Monday."));
        // click() doesn't move the focus by itself, so the button gets it first, with the Tab
        // reason that marks keyboard use. The picture then shows whether the focus is still there
        // after saving.
        s->saveButton()->setFocus(Qt::TabFocusReason);
        s->saveButton()->click();
        // The picture has to show the state after the save, not the one during it.
        shots::waitFor([s] { return !s->saving(); });
    };
    // Each row gives the picture's name, a flag that is true for the dark ones, the window size,
    // and the function that brings up the screen. That function should return with the screen
    // ready, which is why the helpers above wait.
    session.take({
        {"search_light", false, {1000, 760}, searchFor("garden")},
        {"search_dark", true, {1000, 760}, searchFor("garden")},
        {"search_prompt_light", false, {460, 800}, searchFor("")},
        {"search_none_dark", true, {460, 800}, searchFor("Zebra")},
        {"search_preview_dark", true, {1000, 760}, [&](Navigator* nav) {
             // The search is complete when this returns, so the results can be walked at once.
             // Among the prepared photo comments just "The garden at dusk" has the word, so one
             // preview opens.
             searchFor("garden")(nav);
             auto* s = qobject_cast<GlobalSearchScreen*>(nav->top());
             for (int i = 0; i < s->results().size(); ++i)
                 if (s->results().at(i).kind == search::Kind::photo) async::detach(s->_openResult(s->results().at(i)));
         }},
        {"stats_light", false, {1000, 860}, stats},
        {"stats_dark", true, {1000, 860}, stats},
        {"stats_narrow_dark", true, {460, 860}, stats},
        {"videos_light", false, {1000, 760}, videos},
        {"videos_dark", true, {1000, 760}, videos},
        {"videos_narrow_light", false, {460, 800}, videos},
        {"add_video_empty_light", false, {1000, 760}, [&](Navigator* nav) {
             // No file is chosen, so the form is seen in its first state.
             showForm<AddVideoScreen>(nav, new VideosScreen(mediaId, mediaEvent));
         }},
        {"add_video_light", false, {1000, 760}, addVideo},
        {"add_video_dark", true, {1000, 760}, addVideo},
        {"documents_light", false, {1000, 760}, documents},
        {"documents_dark", true, {1000, 760}, documents},
        {"add_document_empty_dark", true, {1000, 760}, [&](Navigator* nav) {
             showForm<AddDocumentScreen>(nav, new DocumentsScreen(mediaId, mediaEvent));
         }},
        {"add_document_light", false, {1000, 760}, addDocument},
        {"add_document_dark", true, {1000, 760}, addDocument},
        {"audios_light", false, {1000, 760}, audios},
        {"audios_dark", true, {1000, 760}, audios},
        {"add_audio_empty_light", false, {1000, 760}, [&](Navigator* nav) {
             showForm<AddAudioScreen>(nav, new AudiosScreen(mediaId, mediaEvent));
         }},
        {"add_audio_light", false, {1000, 760}, addAudio},
        {"add_audio_dark", true, {1000, 760}, addAudio},
        {"media_empty_light", false, {1000, 760}, [&](Navigator* nav) {
             // A copy, so that the other media shots keep the real event. Its id matches no stored
             // event, which leaves the list with nothing to show.
             Event none = mediaEvent;
             none.id = QStringLiteral("no such event");
             showList(nav, new AudiosScreen(mediaId, none));
         }},
        {"timeline_light", false, {1000, 760}, timeline},
        {"timeline_dark", true, {1000, 760}, timeline},
        {"timeline_narrow_light", false, {460, 800}, timeline},
        {"timeline_tied_light", false, {1000, 900}, album},
        {"timeline_tied_dark", true, {1000, 900}, album},
        {"timeline_search_dark", true, {1000, 760}, [&](Navigator* nav) {
             timeline(nav);
             auto* s = qobject_cast<TimelineScreen*>(nav->top());
             // Filter and text work together: "Sunny, light wind" also contains "sun" but belongs
             // to an event, whereas "Sunrise over the bay" is the comment of a photo.
             s->setFilter("photo");
             s->setSearching(true);
             s->findChild<QLineEdit*>("searchField")->setText("sun");
         }},
        {"timeline_menu_light", false, {1000, 760}, [&](Navigator* nav) {
             timeline(nav);
             auto* s = qobject_cast<TimelineScreen*>(nav->top());
             // Row 0 exists because timeline() waited for the load. The coroutine is detached, not
             // waited for, as the menu has to stay open for the picture.
             async::detach(s->_onItemLongPress(s->row(0)));
         }},
        // Nothing in the desktop program opens the export screen.
        {"export_light", false, {1000, 760}, [](Navigator* nav) { nav->removeAllAndPush(new ExportScreen("Casa de campo")); }},
        {"export_dark", true, {1000, 760}, [](Navigator* nav) { nav->removeAllAndPush(new ExportScreen("Casa de campo")); }},
        {"calendar_empty_day_light", false, {1000, 860}, calendarEmptyDay},
        {"calendar_empty_day_dark", true, {1000, 860}, calendarEmptyDay},
        {"timeline_menu_long_light", false, {1000, 760}, longMenu},
        {"timeline_menu_long_dark", true, {1000, 760}, longMenu},
        {"run_file_question_light", false, {1000, 760}, runFileQuestion},
        {"run_file_question_dark", true, {1000, 760}, runFileQuestion},
        {"notes_saved_focus_light", false, {1000, 860}, notesSaved},
        {"notes_saved_focus_dark", true, {1000, 860}, notesSaved},
        {"calendar_light", false, {1000, 860}, calendar},
        {"calendar_dark", true, {1000, 860}, calendar},
        {"calendar_two_weeks_light", false, {1000, 860}, [&](Navigator* nav) {
             calendar(nav);
             // The format is changed on the loaded calendar, reached through the navigator because
             // calendar() returns nothing.
             qobject_cast<CalendarScreen*>(nav->top())->calendar()->setFormat(ui::CalendarFormat::twoWeeks);
         }},
        {"calendar_week_dark", true, {460, 800}, [&](Navigator* nav) {
             calendar(nav);
             qobject_cast<CalendarScreen*>(nav->top())->calendar()->setFormat(ui::CalendarFormat::week);
         }},
        {"event_form_light", false, {1000, 760}, [](Navigator* nav) {
             nav->removeAllAndPush(new NewEventScreen);
         }},
        {"date_picker_light", false, {1000, 760}, [](Navigator* nav) {
             auto* form = new NewEventScreen;
             nav->removeAllAndPush(form);
             // Not waited for: it is still waiting for an answer to the date dialog when the
             // picture is taken.
             async::detach(form->_pickDate());
         }},
        {"time_picker_dark", true, {1000, 760}, [](Navigator* nav) {
             auto* form = new NewEventScreen;
             nav->removeAllAndPush(form);
             // The same call asks for the date and then the time. The pause lets the date dialog
             // open, and accepting it with its preset day moves the coroutine on to the time
             // dialog.
             async::detach(form->_pickDate());
             spin(200);
             if (auto* d = ui::openDialog()) d->accept();
         }},
        {"delete_question_light", false, {1000, 760}, deleteQuestion("en", false)},
        {"delete_question_dark", true, {1000, 760}, deleteQuestion("en", false)},
        {"delete_question_ticked_light", false, {1000, 760}, deleteQuestion("en", true)},
        {"delete_question_ticked_dark", true, {1000, 760}, deleteQuestion("en", true)},
        {"delete_question_narrow_light", false, {460, 800}, deleteQuestion("en", false)},
        {"theme_dialog_light", false, {1000, 760}, themeDialog},
        {"review_dialog_light", false, {1000, 760}, reviewDialog},
        {"review_dialog_dark", true, {1000, 760}, reviewDialog},
        {"theme_dialog_dark", true, {1000, 760}, themeDialog},
        // Below 600 pixels every text is drawn at 0.95 of its size.
        {"new_project_narrow_light", false, {460, 800}, [](Navigator* nav) { nav->removeAllAndPush(new NewProjectScreen); }},
        {"new_project_wide_light", false, {1000, 760}, [](Navigator* nav) { nav->removeAllAndPush(new NewProjectScreen); }},
        // Last: the language stays for the shots after them.
        {"delete_question_hi_light", false, {1000, 760}, deleteQuestion("hi", false)},
        {"delete_question_hi_dark", true, {1000, 760}, deleteQuestion("hi", true)},
    });
    return 0;
}
