// Load and save times of a large project through StorageService: 5,000
// events and 200,000 chat messages. Prints figures; asserts nothing.
//   storage_bench [rounds]
#include "large_project.h"
#include "models/items.h"
#include "models/timestamps.h"
#include "services/project_text.h"
#include "services/storage_service.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figures {
    double min = 0, median = 0;
};

// Needs at least one round, since front() of an empty vector is undefined. For an even count the
// median is the upper of the two middle values: with 4 rounds it is the third smallest.
Figures measure(int rounds, const std::function<void()>& step) {
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void report(const char* what, const Figures& f) {
    std::printf("  %-52s median %8.1f ms   min %8.1f ms\n", what, f.median, f.min);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, which max raises to 1, the least that measure
    // accepts.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir home;
    // The data folders are redirected before the first storage call, so the benchmark writes to
    // the temporary home.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    StorageService::_resetForTesting();

    const QString id = ids::newProjectId();
    const Project project = bigProject(id);
    std::printf("Project: %d events, %d chat messages in %d conversations, %d rounds each\n", kEvents, kMessages,
                kChatEvents, rounds);

    QByteArray encoded;
    // This step also fills `encoded`, which the in-memory steps below read, so it has to stay
    // first.
    report("encode JSON (in memory)", measure(rounds, [&] { encoded = json::encode(project); }));
    report("decode JSON (in memory)", measure(rounds, [&] { (void)json::decode(encoded); }));
    // What the parser under json::decode takes on its own, without building
    // the document: the floor that the loads below compare with.
    report("plain parse by simdjson (in memory)", measure(rounds, [&] {
               // Created anew each round, so the parser's own buffers are allocated within the
               // measured time.
               simdjson::dom::parser parser;
               simdjson::dom::element root;
               if (parser.parse(encoded.constData(), size_t(encoded.size())).get(root) != simdjson::SUCCESS) std::abort();
           }));
    // The last argument turns exceptions off: bad input would give a discarded value instead of a
    // throw.
    report("plain parse by nlohmann::ordered_json (in memory)", measure(rounds, [&] {
               (void)Json::parse(encoded.begin(), encoded.end(), nullptr, false);
           }));
    // -1 asks for compact output, and the replace handler substitutes invalid UTF-8 where the
    // default would throw.
    report("plain dump by nlohmann::ordered_json (in memory)",
           measure(rounds, [&] { (void)project.dump(-1, ' ', false, Json::error_handler_t::replace); }));
    {
        // A change of one event made on the text: the check of the whole file
        // and the splice, without reading or writing it.
        projecttext::EventChange change;
        // Event 2500 is a multiple of 50, so it carries a chat of 2000 messages and a reminder:
        // the edit is measured on one of the heavy events.
        change.eventId = project["events"][kEvents / 2]["id"].get<std::string>();
        change.change = [](Json& e) { e["title"] = "Edited"; };
        report("edit one event as text (in memory)", measure(rounds, [&] {
                   if (!projecttext::spliceEventChange(encoded, id, change, "2024-01-01T10:00:00.000")) std::abort();
               }));
        report("reminder rows of the file (in memory)", measure(rounds, [&] {
                   // A fresh vector each round keeps rows from piling up across rounds.
                   std::vector<Json> rows;
                   projecttext::appendReminderRows(std::move(*projecttext::reminderView(encoded)), rows);
               }));
    }
    std::printf("  project file size: %.1f MB\n", encoded.size() / 1e6);
    // Ends the run here, before the steps that go through the stored project.
    if (qEnvironmentVariableIsSet("AMB_BENCH_FILE")) {  // the file, for a profiler
        QFile out(qEnvironmentVariable("AMB_BENCH_FILE"));
        if (out.open(QIODevice::WriteOnly)) out.write(encoded);
        return 0;
    }

    // Puts the project in storage for the loads and edits below. waitFor blocks until the task has
    // finished, so each figure covers the whole operation and not just its start.
    report("save whole project (saveRestoredProject)",
           measure(rounds, [&] { QCoro::waitFor(StorageService::saveRestoredProject(project)); }));
    std::printf("  on disk: %.1f MB\n", QFileInfo(StorageService::Blocking::projectFile(id)).size() / 1e6);
    report("load project (loadProject)", measure(rounds, [&] { (void)QCoro::waitFor(StorageService::loadProject(id)); }));
    report("load all projects (loadProjects)", measure(rounds, [&] { (void)QCoro::waitFor(StorageService::loadProjects()); }));

    // Taken once from the project in memory, so each round writes the same event.
    const Event edited = Event::fromJson(project["events"][kEvents / 2]);
    report("edit one event (updateEventInProject)",
           measure(rounds, [&] { QCoro::waitFor(StorageService::updateEventInProject(id, edited)); }));
    // Numbers the added events so each round has a new id: 5 rounds use "90" to "94". The
    // generated events have 13-digit ids starting with 1, so none of them clash.
    int n = 0;
    report("add an event (saveEventToProject)", measure(rounds, [&] {
               QCoro::waitFor(StorageService::saveEventToProject(
                   id, Event("9" + QString::number(n++), "New", "", "2024-01-01T10:00:00.000",
                             "2024-01-01T10:00:00.000", "2024-01-01T10:00:00.000")));
           }));
    report("add a reminder (addEventReminder)", measure(rounds, [&] {
               Json r = Json::object();
               r["id"] = ids::micros().toStdString();
               r["at"] = "2031-01-01T10:00:00.000";
               (void)QCoro::waitFor(StorageService::addEventReminder(id, edited.id, r));
           }));
    // Starts again at 0 so that the delete step, run for the same number of rounds, names exactly
    // the ids added above.
    n = 0;
    report("delete an event (deleteEventFromProject)", measure(rounds, [&] {
               QCoro::waitFor(StorageService::deleteEventFromProject(id, "9" + QString::number(n++)));
           }));
    report("rename project (updateProject)",
           measure(rounds, [&] { QCoro::waitFor(StorageService::updateProject(id, "Renamed", "")); }));
    report("all reminders (loadAllReminders)",
           measure(rounds, [&] { (void)QCoro::waitFor(StorageService::loadAllReminders()); }));
    // Passes the unedited project, not the one changed by the steps above.
    report("replace over its own id (replaceProject)",
           measure(rounds, [&] { QCoro::waitFor(StorageService::replaceProject(project)); }));
    // Above, every event with a reminder holds one of the chats, and a row
    // carries its whole event: the same project with the reminders on
    // events without chats.
    Project moved = project;
    // Moves the reminders from event 0 to 1, from 50 to 51, and so on. Where an event has no such
    // key, operator[] creates it as null, and the swap leaves that null on the chat event.
    for (int i = 0; i < kEvents; i += kEvents / kChatEvents) std::swap(moved["events"][i]["reminders"], moved["events"][i + 1]["reminders"]);
    // Drops the nulls left by the swap, so those events have no reminders key at all.
    for (Json& e : moved["events"])
        if (e.contains("reminders") && e["reminders"].is_null()) e.erase("reminders");
    // Stored outside measure, so the figure below holds only the loading.
    QCoro::waitFor(StorageService::replaceProject(moved));
    report("all reminders, none on events with chats", measure(rounds, [&] { (void)QCoro::waitFor(StorageService::loadAllReminders()); }));
    return 0;
}
