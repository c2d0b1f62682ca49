// Pictures of the event page for review: prepares a project with one rich
// event in the storage folder of $HOME, opens each screen in the real root
// and saves what the window shows.
//
//   event_page_shots OUT_DIR light|dark [language]
#include "app_root.h"
#include "models/event.h"
#include "models/timestamps.h"
#include "screens/events/event_detail_screen.h"
#include "screens/notes/notes_screen.h"
#include "screens/reminders_screen.h"
#include "screens/screen_factories.h"
#include "services/async.h"
#include "services/reminder_service.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "widgets/navigator.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <QCoro/QCoroTask>

namespace {

// Waits by running the event loop instead of sleeping, so timers, layout, painting and resumed
// coroutines go on during the wait. It returns once at least ms milliseconds have passed; a single
// pass may handle events for up to 20 ms, so the wait can run slightly over.
void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Paints a 480x360 gradient from a at the top left to b at the bottom right, with a pale disc on
// it, and returns the path it was saved under. The suffix in name decides the image format.
QString picture(const QString& folder, const QString& name, QColor a, QColor b) {
    QImage img(480, 360, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 480, 360);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    p.setBrush(QColor(255, 255, 255, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(330, 120), 70, 70);
    // The painter has to let go of the image before it is saved, so that all drawing has reached
    // the pixels.
    p.end();
    const QString path = folder + QLatin1Char('/') + name;
    img.save(path);
    return path;
}

// Builds a reminder as the JSON record that addEventReminder() takes. The notification id is
// worked out from the event id written here, which must stay equal to the id of the event e in
// prepare(), as that is the event the reminders are attached to.
Json reminder(const QString& id, const QDateTime& at, const QString& note) {
    Json r = Json::object();
    r["id"] = id.toStdString();
    r["at"] = timestamps::format(at).toStdString();
    r["note"] = note.toStdString();
    r["notificationId"] = ReminderService::getEventReminderId(QStringLiteral("1709650029123"), id);
    r["createdAt"] = timestamps::nowText().toStdString();
    return r;
}

// What the screens are opened with. The event is the copy built in memory before its reminders
// were stored, so the reminders exist in storage and not in this object.
struct Prepared {
    QString projectId;
    Event event;
};

// Fills the storage and waits for each step before the next, since the project id from the first
// call is needed by the event and reminder calls. waitFor() spins an event loop, so the
// application object must exist by then.
Prepared prepare() {
    const QString projectId = QCoro::waitFor(StorageService::saveProject("Casa del lago", "Building the lake house"));
    const QString photos = QCoro::waitFor(StorageService::getMediaPath("photos"));
    Event::Optional o;
    // Each row holds the start and end colour of one picture as alpha, red, green, blue. The loop
    // below reads five rows, so the table and the loop bound have to change together.
    const QColor pairs[][2] = {{0xFF8DB3C7, 0xFF2F5D73}, {0xFFE9C46A, 0xFFB5651D}, {0xFF9BC59D, 0xFF3C6E47},
                               {0xFFD8A7B1, 0xFF7D4E57}, {0xFFB0B0D8, 0xFF4B4B8F}};
    for (int i = 0; i < 5; ++i) {
        Json ph = Json::object();
        // Gives ids 1709650029200 to 1709650029204, which stay clear of the event ids ending in
        // 100, 123 and 300.
        ph["id"] = std::to_string(1709650029200LL + i);
        ph["path"] = picture(photos, QStringLiteral("shot_%1.png").arg(i), pairs[i][0], pairs[i][1]).toStdString();
        ph["comment"] = "";
        // The taken and registered times lie two days apart, so a page that mixes up the two dates
        // shows it.
        ph["takenAt"] = "2024-03-05T10:00:00.000";
        ph["registeredAt"] = "2024-03-07T18:30:00.000";
        o.photos.push_back(ph);
    }
    // Unlike the photos, which are written to disk above, documents and audio get paths for which
    // no file is created here; their entries depend on the name and extension given.
    o.documents.push_back({{"id", "1"}, {"path", "/nowhere/permit.pdf"}, {"name", "Building permit.pdf"}, {"extension", "pdf"}});
    o.documents.push_back({{"id", "2"}, {"path", "/nowhere/plan.pdf"}, {"name", "Floor plan rev. C.pdf"}, {"extension", "pdf"}});
    o.documents.push_back({{"id", "3"}, {"path", "/nowhere/quote.pdf"}, {"name", "Quote.pdf"}, {"extension", "pdf"}});
    o.audios.push_back({{"id", "4"}, {"path", "/nowhere/a.m4a"}, {"name", "Call with the architect"}});
    o.mainNote = "Foundations poured on a dry morning. The crew finished the north wall before noon.";
    o.quickNotes.push_back({{"id", "5"}, {"text", "Ask for the drainage quote"}, {"createdAt", "2024-03-07T18:31:00.000"}});
    // Long enough to wrap in a narrow place, between two short notes.
    o.quickNotes.push_back({{"id", "6"}, {"text", "Concrete needs seven days before the next load. Keep it wet in the afternoons."},
                            {"createdAt", "2024-03-08T09:12:00.000"}});
    o.quickNotes.push_back({{"id", "7"}, {"text", "Photos of the rebar for the insurer"}, {"createdAt", "2024-03-08T10:02:00.000"}});
    o.conversations.push_back({{"id", "8"}, {"name", "Site crew"}, {"source", "whatsapp"}});
    // The three events are dated 20 February, 5 March and 2 April, so the one in the pictures has
    // a neighbour on either side in time.
    Event first("1709650029100", "Site survey", "", "2024-02-20T09:00:00.000", "2024-02-20T12:00:00.000",
                "2024-02-20T12:00:00.000");
    Event e("1709650029123", "Foundations poured", "The concrete truck came at seven; the slab is 18 m² and level.",
            "2024-03-05T08:15:00.000", "2024-03-07T18:30:00.000", "2024-03-07T18:30:00.000", o);
    Event last("1709650029300", "Walls up", "", "2024-04-02T09:00:00.000", "2024-04-02T12:00:00.000",
               "2024-04-02T12:00:00.000");
    QCoro::waitFor(StorageService::saveEventToProject(projectId, first));
    QCoro::waitFor(StorageService::saveEventToProject(projectId, e));
    QCoro::waitFor(StorageService::saveEventToProject(projectId, last));
    const QDateTime now = QDateTime::currentDateTime();
    // Drops the seconds so that the reminders fall on whole minutes: 14:37:52 becomes 14:37:00.
    const QDateTime base(now.date(), QTime(now.time().hour(), now.time().minute()));
    // The three reminders cover different cases. The first is 12000 seconds ahead, so a base of
    // 14:37 gives 17:57 the same day, while a run after 20:40 puts it on the next day. The second
    // is four days ahead with an empty note, and the third is already two days past.
    QCoro::waitFor(StorageService::addEventReminder(projectId, e.id, reminder("1", base.addSecs(3 * 3600 + 1200), "Call the plumber")));
    QCoro::waitFor(StorageService::addEventReminder(projectId, e.id, reminder("2", base.addDays(4), "")));
    QCoro::waitFor(StorageService::addEventReminder(projectId, e.id, reminder("3", base.addDays(-2), "Pick up the keys")));
    return {projectId, e};
}

}  // namespace

int main(int argc, char** argv) {
    // Built before the arguments are counted, because Qt takes the options it knows, such as
    // -platform, out of argc and argv.
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Any word other than "dark" gives the light theme, but the word goes into the file names as
    // it was typed.
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const QString lang = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("en");
    QDir().mkpath(out);
    // Language and theme are set before the root and the screens are built, so none of them starts
    // out in another one.
    languageController().setLanguage(lang);
    themeController().setTheme(mode == QLatin1String("dark") ? ThemeMode::dark : ThemeMode::light);
    const Prepared p = prepare();

    AmbrelithApp root;
    root.resize(1000, 760);
    root.show();
    settle(300);
    Navigator* nav = root.navigator();
    // Pushes a screen, lets it load and finish its transition, runs the optional hook, waits again
    // for what the hook changed, saves the picture and pops the screen. The hook runs inside this
    // call, while the screen is still on top, so a pointer to that screen captured by the hook can
    // be used there.
    auto take = [&](Screen* s, const QString& name, const std::function<void()>& before = {}) {
        nav->pushNoWait(s);
        settle(700);
        if (before) before();
        settle(400);
        // The root widget draws itself into the picture, so other windows on the desktop do not
        // get in. With dark as the mode the first file is event_content_dark.png.
        root.grab().save(out + QLatin1Char('/') + name + QLatin1Char('_') + mode + QStringLiteral(".png"));
        nav->pop();
        settle(100);
    };
    // The last argument goes through 0, 1 and 2 for the pictures of content, info and reminders.
    take(makeEventDetailScreen(p.projectId, p.event, 0), QStringLiteral("event_content"));
    take(makeEventDetailScreen(p.projectId, p.event, 1), QStringLiteral("event_info"));
    take(makeEventDetailScreen(p.projectId, p.event, 2), QStringLiteral("event_reminders"));
    {
        // Built by its own type rather than through the factory, because the hook calls a method
        // of EventDetailScreen that take() cannot see through a Screen pointer.
        auto* detail = new EventDetailScreen(p.projectId, p.event, 2);
        // The task is detached, not waited for: the picture has to be taken while the dialog is
        // still open.
        take(detail, QStringLiteral("event_reminder_sheet"), [detail] { async::detach(detail->_showReminderDialog()); });
        settle(50);
    }
    take(makeNotesScreen(p.projectId, p.event), QStringLiteral("notes"));
    {
        auto* notes = new NotesScreen(p.projectId, p.event);
        // Counts from 0, so 1 asks for the second of the three quick notes made in prepare().
        take(notes, QStringLiteral("notes_second_quick_note"), [notes] { notes->showQuickNote(1); });
    }
    take(makeRemindersScreen(), QStringLiteral("all_reminders"));
    // The root stays narrow from here on, so pictures meant for the full width of 1000 must be
    // taken before this. The wait lets the layout follow the new size.
    root.resize(480, 760);
    settle(200);
    take(makeEventDetailScreen(p.projectId, p.event, 0), QStringLiteral("event_content_narrow"));
    return 0;
}
