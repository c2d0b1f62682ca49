// Timeline of a large project: 10,000 events holding 50,000 media items.
// Prints the time to read, build, order and filter the rows, the time the
// timeline screen takes to show them, the longest stall of the window's
// thread while it loads, and the cost of painting while scrolling.
#include "models/timestamps.h"
#include "screens/events/timeline_screen.h"
#include "services/storage_service.h"
#include "services/timeline.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each event built below carries two photos, one document, one audio and one video. The media
// count printed as kEvents * 5 relies on that, so a change to the attachments must change the 5 as
// well.
constexpr int kEvents = 10'000;

Json makeProject(const QString& id) {
    Json events = Json::array();
    const QDateTime start(QDate(2015, 1, 1), QTime(9, 0));
    const char* words[] = {"beach", "garden", "meeting", "trip", "dinner", "concert", "school", "market"};
    for (int i = 0; i < kEvents; ++i) {
        // Events lie four hours apart: event 6 falls exactly one day after event 0, and the 10,000
        // of them run from January 2015 into July 2019.
        const QDateTime when = start.addSecs(qint64(i) * 4 * 3600);
        // Attachments are stamped 20 to 60 minutes after their event, well inside the four-hour
        // gap, so the times of one event never overlap those of the next. The lambda refers to
        // this iteration's when and must not outlive it.
        auto at = [&](int minutes) { return timestamps::format(when.addSecs(minutes * 60)).toStdString(); };
        const std::string word = words[i % 8];
        // The index makes each id and title unique. Each word serves 1,250 events, and ten events
        // are pinned (0, 1000, up to 9000). Since 1000 is a multiple of 8, all pinned ones are
        // "beach" events.
        Json e = {{"id", std::to_string(1'600'000'000'000LL + i)},
                  {"title", word + " " + std::to_string(i)},
                  {"description", "a day of " + word},
                  {"eventDate", at(0)},
                  {"registeredAt", at(5)},
                  {"updatedAt", at(10)},
                  {"photos", Json::array({{{"id", "p1"}, {"path", "/x/p1.jpg"}, {"comment", word + " photo"}, {"registeredAt", at(20)}},
                                          {{"id", "p2"}, {"path", "/x/p2.jpg"}, {"comment", ""}, {"registeredAt", at(30)}}})},
                  {"documents", Json::array({{{"id", "d"}, {"path", "/x/d.pdf"}, {"name", "notes.pdf"}, {"comment", ""}, {"registeredAt", at(40)}}})},
                  {"audios", Json::array({{{"id", "a"}, {"path", "/x/a.mp3"}, {"name", "voice"}, {"comment", "memo"}, {"registeredAt", at(50)}}})},
                  {"videos", Json::array({{{"id", "v"}, {"path", "/x/v.mp4"}, {"name", "clip"}, {"comment", ""}, {"description", word}, {"registeredAt", at(60)}}})},
                  {"mainNote", ""},
                  {"quickNotes", Json::array()},
                  {"pinned", i % 1000 == 0},
                  {"conversations", Json::array()}};
        events.push_back(std::move(e));
    }
    return Json{{"id", id.toStdString()}, {"name", "Large project"}, {"description", "10,000 events"},
                {"createdAt", "2015-01-01T09:00:00.000"}, {"updatedAt", "2024-01-01T09:00:00.000"}, {"events", std::move(events)}};
}

// Median of runs, in milliseconds.
double median(int runs, const std::function<void()>& f) {
    // Needs at least one run, since an empty vector has no middle element. Seven runs give index
    // 3, the fourth fastest, so a single slow run does not shift the result; an even count gives
    // the upper of the two middle values.
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Runs in full on every round, so a variable that f assigns keeps the value of the last
        // run. The measurements in main use this to pass their result to the next step.
        f();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Handles events on the calling thread until done answers true, in passes of at most about 5 ms
// while more keep arriving. There is no time limit, so the condition must be one that event
// handling brings about.
void spinUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plug-in when the QApplication is built, so this has to be set before
    // that. No display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so it is destroyed after it; the folder and the generated
    // project are removed at the end of main.
    QTemporaryDir home;
    // Both variables point into the temporary folder before the storage service is first used,
    // which keeps the benchmark project apart from the user's own data.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    QApplication app(argc, argv);
    StorageService::_resetForTesting();

    const QString id = ids::newProjectId();
    StorageService::Blocking::saveProject(makeProject(id));
    const qint64 bytes = QFileInfo(StorageService::Blocking::projectFile(id)).size();
    std::printf("project: %d events, %d media items, file %.1f MB\n", kEvents, kEvents * 5, bytes / 1e6);

    // One decoded copy feeds the steps below, so their times contain no file reading.
    const Json project = *StorageService::Blocking::loadProject(id);
    const int runs = 7;
    std::printf("\n-- rows (median of %d runs, worker-thread work)\n", runs);
    std::printf("read and decode the project file   %8.1f ms\n",
                median(runs, [&] { (void)StorageService::Blocking::loadProject(id); }));
    EventList events;
    std::printf("events from JSON                   %8.1f ms\n", median(runs, [&] { events = timeline::readEvents(project); }));
    std::vector<TimelineItem> items;
    std::printf("build the rows                     %8.1f ms\n", median(runs, [&] { items = timeline::buildUnsorted(events); }));
    // Sorting works in place, so each run takes a fresh copy of the unsorted rows; otherwise later
    // runs would sort rows already in order. The copying counts towards the time.
    std::printf("order the rows (pinned first)      %8.1f ms\n", median(runs, [&] {
        auto copy = items;
        timeline::sortItems(copy, true);
    }));
    std::printf("build and order together           %8.1f ms  (%zu rows)\n",
                median(runs, [&] { items = timeline::buildTimelineItems(events, true); }), items.size());
    std::printf("\n-- filters (median of %d runs, window thread)\n", runs);
    struct F { const char* filter; const char* query; };
    // The queries differ in how much they match: "beach" is the word of one event in eight, "e"
    // occurs in six of the eight words, and the last text occurs in no generated field.
    for (const F& f : {F{"all", ""}, F{"photo", ""}, F{"note", ""}, F{"all", "beach"}, F{"all", "e"}, F{"video", "garden"},
                       F{"all", "no such text"}}) {
        size_t n = 0;
        const double ms = median(runs, [&] { n = timeline::filteredItems(items, f.filter, f.query).size(); });
        std::printf("filter %-6s query %-14s %8.2f ms  (%zu rows)\n", f.filter, ("\"" + std::string(f.query) + "\"").c_str(), ms, n);
    }
    std::printf("flip the order                     %8.1f ms\n", median(runs, [&] { timeline::sortItems(items, false); }));

    // The screen.
    std::printf("\n-- screen\n");
    Navigator nav;
    Navigator::setRoot(&nav);
    nav.resize(1000, 800);
    nav.show();
    QCoreApplication::processEvents();
    // Opening is measured three times, so one-time costs of the first round can be told from the
    // later ones. Scrolling is measured in the last round only.
    for (int round = 0; round < 3; ++round) {
        qint64 longestGap = 0, last = 0;
        QElapsedTimer clock;
        QTimer probe;
        probe.setInterval(1);
        // A timer cannot fire while the window's thread is busy, so the distance between two ticks
        // shows how long it was held up. Ticks at 3 ms and 48 ms give a gap of 45 ms.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            // Zero means no tick has come yet: the first one only sets the starting point.
            if (last) longestGap = std::max(longestGap, now - last);
            last = now;
        });
        clock.start();
        probe.start();
        auto* screen = new TimelineScreen(id);
        nav.pushNoWait(screen);
        spinUntil([&] { return screen->loads() >= 1; });
        const double loadedMs = clock.nsecsElapsed() / 1e6;
        (void)screen->list()->viewport()->grab();
        // Counted from the same start as loadedMs, so it includes the loading; the difference
        // between the two is the cost of the first paint.
        const double shownMs = clock.nsecsElapsed() / 1e6;
        // No events are handled between the grab and this stop, so the paint does not enter the
        // longest gap.
        probe.stop();
        std::printf("open: rows loaded %7.1f ms, first rows painted %7.1f ms, longest window stall %5.1f ms (%d rows)\n",
                    loadedMs, shownMs, longestGap / 1e6, screen->rowCount());

        if (round == 2) {
            // Scrolling: one repaint per step of a few rows, then jumps.
            QListView* list = screen->list();
            QScrollBar* bar = list->verticalScrollBar();
            // Until the rows are laid out the bar has no range, and setting its value would move
            // nothing.
            spinUntil([&] { return bar->maximum() > 0; });
            std::vector<double> frames;
            double scrollPart = 0;
            for (int step = 0; step < 400; ++step) {
                QElapsedTimer t;
                t.start();
                bar->setValue(bar->value() + 180);
                // Taken before the grab, so the cost of moving the bar can be told from the
                // painting; the frame time below includes both.
                scrollPart += t.nsecsElapsed() / 1e6;
                (void)list->viewport()->grab();
                frames.push_back(t.nsecsElapsed() / 1e6);
            }
            std::sort(frames.begin(), frames.end());
            std::printf("(of which moving the scroll bar %.2f ms a step)\n", scrollPart / 400);
            std::printf("scroll 400 steps of 180 px: median frame %.2f ms, slowest %.2f ms\n", frames[frames.size() / 2],
                        frames.back());
            QElapsedTimer t;
            t.start();
            list->scrollToBottom();
            (void)list->viewport()->grab();
            const double bottom = t.nsecsElapsed() / 1e6;
            t.restart();
            list->scrollToTop();
            (void)list->viewport()->grab();
            std::printf("jump to the last row %.2f ms, back to the first %.2f ms\n", bottom, t.nsecsElapsed() / 1e6);
            QElapsedTimer f;
            f.start();
            screen->setFilter("photo");
            (void)list->viewport()->grab();
            const double chip = f.nsecsElapsed() / 1e6;
            f.restart();
            screen->setSearching(true);
            screen->setSearchQuery("beach");
            (void)list->viewport()->grab();
            std::printf("chip \"photo\" %.1f ms, search \"beach\" %.1f ms (%d rows)\n", chip, f.nsecsElapsed() / 1e6,
                        screen->rowCount());
        }
        nav.popScreen(screen);
        // No exec loop runs here and processEvents leaves deferred deletions waiting, so they are
        // delivered by hand before the next round starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}
