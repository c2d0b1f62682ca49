// Keystroke-to-hits times of the global search screen over a large vault:
// 100 projects of 2,000 events and the large project of 5,000 events and
// 200,000 chat messages. Also the longest stall of the UI thread while
// typing. Prints figures; asserts nothing.
//   global_search_bench            the figures
//   global_search_bench --fresh    (run by the bench itself) the first search
//                                  in a process of its own over the vault
//                                  in $HOME, beside the plain parse
//   global_search_bench --check    over the vault and files of odd forms:
//                                  whether reading each file straight from
//                                  the parser gives what its whole document
//                                  gives; then per query the number of hits
//                                  and a digest of every field of every hit
//                                  (to compare two builds: the vault is the
//                                  same each run)
#include "large_project.h"
#include "peak_memory.h"
#include "models/timestamps.h"
#include "screens/search/global_search_screen.h"
#include "services/global_search.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>

#include <simdjson.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProjects = 100;
constexpr int kProjectEvents = 2000;

const char* const kWords[] = {
    "house", "garden", "kitchen", "roof", "window", "door", "paint", "floor", "tiles", "plumber", "river", "walk",
    "summer", "winter", "school", "birthday", "trip", "market", "invoice", "permit", "meeting", "family", "friends",
    "mountain", "beach", "car", "repair", "wall", "light", "stairs", "brick", "wood", "glass", "city", "village",
    "dinner", "breakfast", "concert", "museum", "doctor", "visit", "letter", "contract", "bank", "loan", "budget",
    "plan", "sketch", "design", "terrace", "balcony", "pool", "fence", "tree", "flowers", "dog", "cat", "bike",
    "train", "airport", "hotel", "camping", "lake", "forest", "snow", "rain", "storm", "sunset", "morning", "night"};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

QString words(QRandomGenerator& rnd, int n) {
    QString s;
    for (int i = 0; i < n; ++i) {
        if (i) s += QLatin1Char(' ');
        s += QLatin1String(kWords[rnd.bounded(kWordCount)]);
    }
    return s;
}

Project everydayProject(const QString& id, int number) {
    QRandomGenerator rnd(number + 1);
    Project p = Json::object();
    p["id"] = id.toStdString();
    p["name"] = QStringLiteral("Project %1 %2").arg(number).arg(words(rnd, 2)).toStdString();
    p["description"] = words(rnd, 6).toStdString();
    p["createdAt"] = "2020-01-01T00:00:00.000";
    p["updatedAt"] = "2020-01-01T00:00:00.000";
    Json events = Json::array();
    for (int i = 0; i < kProjectEvents; ++i) {
        const QString eid = QString::number(1600000000000LL + number * 100000LL + i);
        Event::Optional o;
        o.mainNote = words(rnd, 12);
        for (int k = 0; k < 2; ++k)
            o.photos.push_back(Photo{eid + QString::number(k), "/vault/media/photos/" + eid + "_" + QString::number(k) + ".jpg",
                                     words(rnd, 4), "2024-01-01T10:00:00.000", "2024-01-01T10:00:00.000"}
                                   .toJson());
        if (i % 5 == 0)
            o.documents.push_back(Document{eid + "3", "/vault/media/documents/" + eid + ".pdf", words(rnd, 2) + ".pdf",
                                           "pdf", words(rnd, 3), "2024-01-01T10:00:00.000"}
                                      .toJson());
        if (i % 10 == 0)
            o.audios.push_back(Audio{eid + "4", "/vault/media/audios/" + eid + ".mp3", words(rnd, 2), "01:00", "",
                                     "2024-01-01T10:00:00.000"}
                                   .toJson());
        if (i % 20 == 0)
            o.videos.push_back(Video{eid + "5", "/vault/media/videos/" + eid + ".mp4", words(rnd, 2), "00:30", "", "",
                                     "2024-01-01T10:00:00.000"}
                                   .toJson());
        o.quickNotes.push_back(Note{eid + "9", words(rnd, 5), "2024-01-01T10:00:00.000"}.toJson());
        events.push_back(Event(eid, QStringLiteral("Event %1 %2").arg(i).arg(words(rnd, 3)), words(rnd, 8),
                               QStringLiteral("2024-%1-%2T10:00:00.000")
                                   .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                   .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                               "2024-01-01T10:00:00.000", "2024-01-01T10:00:00.000", std::move(o))
                             .toJson());
    }
    p["events"] = std::move(events);
    return p;
}

// One key press and release, as the keyboard sends them.
void key(QWidget* w, QChar ch) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

double ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Resident memory of the process, after giving freed memory back.
double residentMb() {
    malloc_trim(0);
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * sysconf(_SC_PAGESIZE) / 1e6 : 0;
}

// The longest gap between two ticks of a 1-ms timer on the UI thread: as
// measured on the clock, and as time the UI thread itself spent working
// (the clock's gap also counts time the system gave other programs).
class StallProbe : public QObject {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            const auto now = std::chrono::steady_clock::now();
            const double cpu = threadCpuMs();
            if (running_) {
                wall_ = std::max(wall_, std::chrono::duration<double, std::milli>(now - last_).count());
                busy_ = std::max(busy_, cpu - lastCpu_);
            }
            last_ = now;
            lastCpu_ = cpu;
            running_ = true;
        });
    }
    void start() {
        wall_ = busy_ = 0;
        running_ = false;
        timer_.start();
    }
    QString stop() {
        timer_.stop();
        return QString::asprintf("longest UI stall %.1f ms on the clock, %.1f ms of UI-thread work", wall_, busy_);
    }

private:
    QTimer timer_;
    std::chrono::steady_clock::time_point last_;
    double lastCpu_ = 0;
    bool running_ = false;
    double wall_ = 0, busy_ = 0;
};

// The application, timing every event it hands out on the UI thread: the
// slowest one is where a stall comes from.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool r = QApplication::notify(receiver, event);
            --depth_;
            return r;
        }
        const auto start = std::chrono::steady_clock::now();
        const bool r = QApplication::notify(receiver, event);
        --depth_;
        const double took = ms(start);
        if (took > slowest_) {
            slowest_ = took;
            what_ = QString::asprintf("%s (event %d)", receiver->metaObject()->className(), int(event->type()));
        }
        return r;
    }
    QString takeSlowest() {
        const QString s = QString::asprintf("slowest event %.1f ms: ", slowest_) + what_;
        slowest_ = 0;
        what_.clear();
        return s;
    }

private:
    int depth_ = 0;
    double slowest_ = 0;
    QString what_;
};

// Types the text one key at a time, each after the previous one's hits are
// shown; answers each keystroke's time to its hits.
std::vector<double> typeSlowly(GlobalSearchScreen* s, const QString& text) {
    std::vector<double> out;
    for (const QChar ch : text) {
        const int before = s->shownSearches();
        const auto start = std::chrono::steady_clock::now();
        key(s->field(), ch);
        while (s->searching() || s->shownSearches() == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        out.push_back(ms(start));
    }
    return out;
}

void clearField(GlobalSearchScreen* s) {
    s->field()->clear();
    while (s->searching()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void print(const char* what, const QString& text, const std::vector<double>& times, int hits) {
    std::printf("  %-28s", what);
    for (size_t i = 0; i < times.size(); ++i) std::printf(" %c:%6.1f", text[int(i)].toLatin1(), times[i]);
    std::printf("  ms   (%d hits at the end)\n", hits);
}

// Reading and parsing every project file once with the fast parser, on one
// thread: what the first search is held to.
double plainParseMs(const std::vector<QString>& files) {
    const auto start = std::chrono::steady_clock::now();
    simdjson::dom::parser parser;
    size_t elements = 0;
    for (const QString& file : files) {
        simdjson::padded_string text;
        if (simdjson::padded_string::load(file.toStdString()).get(text) != simdjson::SUCCESS) continue;
        simdjson::dom::element root;
        if (parser.parse(text).get(root) == simdjson::SUCCESS && root.is_object()) ++elements;
    }
    const double took = ms(start);
    if (elements != files.size()) std::printf("  (the plain parse read %zu of %zu files)\n", elements, files.size());
    return took;
}

// Files of odd forms for --check, written as they are: every kind of text
// that folding changes, keys given twice, values of the wrong kind, numbers
// the fast parser refuses, and files that cannot be read.
std::vector<QByteArray> oddFiles(const QString& id) {
    const QByteArray i = id.toUtf8();
    QByteArray deep;
    for (int k = 0; k < 600; ++k) deep += '[';
    for (int k = 0; k < 600; ++k) deep += ']';
    return {
        "{\"id\":\"" + i + "\",\"name\":\"Ölmühle İstanbul\",\"description\":\"Straße ǅemal\",\"archived\":true,"
        "\"events\":[{\"id\":\"e1\",\"title\":\"Café ÉTÉ\",\"description\":\"ΣΊΣΥΦΟΣ\",\"eventDate\":\"2024-01-02\","
        "\"photos\":[{\"id\":\"p1\",\"comment\":\"ÅNGSTRÖM\"},{\"id\":\"p2\",\"comment\":\"\"},{\"comment\":\"İi\"}],"
        "\"documents\":[{\"id\":\"d1\",\"comment\":\"Doc without name\"},{\"id\":\"d2\",\"name\":\"Ünïcödé.pdf\"}],"
        "\"audios\":[{\"name\":\"\",\"comment\":\"\"}],\"videos\":[{\"id\":\"v1\",\"name\":\"VIDEO\"}],"
        "\"mainNote\":\"MAIN \\u00c9t\\u00e9 \\u0000 nul \\ud83d\\ude00\",\"quickNotes\":[{\"id\":\"q1\",\"text\":\"Quick ẞ\"}]}]}",
        "{\"id\":\"" + i + "\",\"name\":\"first\",\"name\":\"Dup Later\",\"archived\":false,\"archived\":true,"
        "\"events\":[{\"title\":\"gone\"}],\"events\":[{\"title\":\"one\",\"title\":\"Two Later\",\"eventDate\":\"x\","
        "\"eventDate\":\"2024-05-05\",\"photos\":[{\"comment\":\"early\"}],\"photos\":[{\"comment\":\"Later photo\"}]}]}",
        "{\"id\":\"" + i + "\",\"name\":\"Big Number\",\"n\":123456789012345678901234567890,"
        "\"events\":[{\"title\":\"Big int event\",\"createdAt\":\"2023-03-03\"}]}",
        "{\"id\":5,\"name\":7,\"description\":\"Wrong kinds\",\"archived\":\"true\",\"events\":[1,\"x\",null,"
        "{\"id\":3,\"title\":[\"t\"],\"description\":\"desc here\",\"eventDate\":5,\"createdAt\":\"2024-01-01\","
        "\"photos\":{\"a\":1},\"documents\":[{\"comment\":\"doc no name\"},3,{\"name\":\"\",\"comment\":\"\"},"
        "{\"name\":9,\"comment\":\"doc number name\"}],\"quickNotes\":[\"x\",{\"text\":\"Wrong note\"}],"
        "\"mainNote\":\"Main É\"}]}",
        "{\"id\":\"someone else\",\"name\":\"Other id\",\"events\":null}",
        "{\"id\": \"x\", \"name\": \"Roof",
        "[{\"name\":\"array root\"}]",
        "{\"name\":\"Too deep\",\"d\":" + deep + "}",
        "{\"name\":\"Bad UTF-8 \xff\"}",
        " \n{ \"name\" : \"Spaced Out\" , \"events\" : [ { \"title\" : \"Spaced\\tEvent\" } ] } \n",
    };
}

// Whether each file reads alike both ways; then every field of every hit of
// each query, as a count and a digest, projects by their place in the index
// (their ids differ from run to run). False when a file reads otherwise.
bool check(const std::vector<QString>& ids) {
    int differ = 0;
    for (const QString& id : ids) {
        QFile f(StorageService::Blocking::projectFile(id));
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (search::readFileTexts(bytes, id, search::ReadPath::quick) ==
            search::readFileTexts(bytes, id, search::ReadPath::document))
            continue;
        ++differ;
        std::printf("  read otherwise straight from the parser: %s\n", bytes.left(80).constData());
    }
    std::printf("%zu files, %d read otherwise straight from the parser than through the document\n", ids.size(), differ);
    QHash<QString, int> place;
    for (size_t i = 0; i < ids.size(); ++i) place.insert(ids[i], int(i));
    for (const char* q : {"roof", "event 1", "e", "a", "r", "big", "caption", "quick note", "project 7", "pdf", "é",
                          "ss", "message", "zzzz", "later", "İ", "i̇", "σ", "ß", "ǆ", "doc", "main", "wrong", "nul",
                          "😀", "\t", "other", "spaced", "quick ß", "ángström", "video", "deep", "utf"}) {
        const search::Results r = search::Index::shared().search(QString::fromUtf8(q));
        QCryptographicHash digest(QCryptographicHash::Sha256);
        for (int i = 0; i < r.size(); ++i) {
            const search::Hit h = r.at(i);
            const QStringList fields{search::kindName(h.kind), QString::number(place.value(h.projectId, -1)),
                                     h.projectName, h.title, QString::number(h.titleIsKindWord), h.description,
                                     QString::number(h.eventIndex), h.eventId, h.eventTitle, h.eventDate,
                                     QString::number(h.itemIndex), h.itemId};
            digest.addData(fields.join(QChar(1)).toUtf8().append('\n'));
        }
        std::printf("%-12s %8d hits  archived %lld  unreadable %d  %s\n", (QString("\"") + q + "\"").toUtf8().constData(),
                    r.size(), static_cast<long long>(r.archivedIds.size()), r.unreadable,
                    digest.result().toHex().left(16).constData());
    }
    return differ == 0;
}

// The first search as after start-up: a process that has done nothing
// else, so that what it keeps is not hidden in room left over from making
// the vault.
int freshProcess(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The storage's start-up repair reads every project file on its own
    // queue: measured on its own, the search once it is over.
    const double started = residentMb();
    bench::resetPeak();
    const auto repairStart = std::chrono::steady_clock::now();
    StorageService::Blocking::storagePath();
    StorageService::_queuePool()->waitForDone();
    const double repair = ms(repairStart);
    const long repairPeakKb = bench::statusKb("VmHWM");
    const double afterRepair = residentMb();
    std::vector<QString> files;
    qint64 bytes = 0;
    for (const Json& entry : StorageService::Blocking::loadProjectsIndex()) {
        files.push_back(StorageService::Blocking::projectFile(json::textOr(entry, "id")));
        bytes += QFile(files.back()).size();
    }
    const double plain = plainParseMs(files);
    std::printf("  in a fresh process: start-up repair %.1f ms (reading and parsing every file on one thread %.1f ms);"
                " resident %+.0f MB at its peak, %+.0f MB after it (after malloc_trim)\n",
                repair, plain, repairPeakKb / 1e3 - started, afterRepair - started);
    const double before = residentMb();
    const auto t = std::chrono::steady_clock::now();
    const search::Results r = search::Index::shared().search("roof");
    const double first = ms(t);

    const double kept = residentMb() - before;
    std::printf("  in a fresh process: first search %.1f ms (%d hits); reading and parsing every file on one thread"
                " %.1f ms: %.2fx (goal 1.0x)\n",
                first, r.size(), plain, first / plain);
    const double counted = search::Index::shared().keptBytes() / 1e6;
    std::printf("  in a fresh process: kept after it, resident after malloc_trim: %.0f MB for %.0f MB of files:"
                " %.2fx (goal 1.0x); the kept texts count %.0f MB: %.2fx\n",
                kept, bytes / 1e6, kept / (bytes / 1e6), counted, counted / (bytes / 1e6));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--fresh") == 0) return freshProcess(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    StorageService::_resetForTesting();

    const bool checking = app.arguments().contains(QStringLiteral("--check"));
    auto made = std::chrono::steady_clock::now();
    std::vector<Json> index;
    std::vector<QString> ids, files;
    qint64 bytes = 0;
    for (int i = 0; i <= kProjects; ++i) {
        const QString id = ids::newProjectId();
        const Project p = i < kProjects ? everydayProject(id, i) : bigProject(id);
        StorageService::Blocking::saveProject(p);
        ids.push_back(id);
        files.push_back(StorageService::Blocking::projectFile(id));
        bytes += QFile(files.back()).size();
        index.push_back(Json{{"id", id.toStdString()}, {"name", p["name"]}, {"description", p["description"]},
                             {"createdAt", p["createdAt"]}, {"updatedAt", p["updatedAt"]}});
    }
    StorageService::Blocking::saveIndex(index);
    std::printf("Vault: %d projects of %d events + one of %d events and %d chat messages, %.0f MB of project files"
                " (made in %.1f s)\n",
                kProjects, kProjectEvents, kEvents, kMessages, bytes / 1e6, ms(made) / 1000);
    if (checking) {
        for (int k = 0;; ++k) {
            const QString id = ids::newProjectId();
            const std::vector<QByteArray> odd = oddFiles(id);
            if (k >= int(odd.size())) break;
            QFile f(StorageService::Blocking::projectFile(id));
            if (!f.open(QIODevice::WriteOnly) || f.write(odd[k]) != odd[k].size()) return 1;
            ids.push_back(id);
            index.push_back(Json{{"id", id.toStdString()}});
        }
        StorageService::Blocking::saveIndex(index);
        return check(ids) ? 0 : 1;
    }

    {
        QProcess fresh;
        fresh.setProcessChannelMode(QProcess::ForwardedChannels);
        fresh.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fresh")});
        std::fflush(stdout);
        if (!fresh.waitForFinished(-1) || fresh.exitCode() != 0) std::printf("  (the fresh process failed)\n");
    }

    Navigator nav;
    Navigator::setRoot(&nav);
    nav.resize(800, 900);
    nav.show();

    // The service alone: a cold search reads every file, a warm one none.
    // Goals: the first search within the plain parse's time, and what it
    // keeps within the files' bytes.
    search::Index& searchIndex = search::Index::shared();
    const double plain = plainParseMs(files);
    const double before = residentMb();
    auto t = std::chrono::steady_clock::now();
    search::Results r = searchIndex.search("roof");
    const double firstMs = ms(t);
    const double kept = residentMb() - before;
    std::printf("  service: first search (reads %d files)     %8.1f ms  (%d hits)\n", searchIndex.fileReads(), firstMs,
                r.size());
    std::printf("  reading and parsing every file on one thread %6.1f ms: the first search takes %.2fx (goal 1.0x)\n",
                plain, firstMs / plain);
    std::printf("  memory kept, resident after malloc_trim: %.0f MB for %.0f MB of files: %.2fx (goal 1.0x)\n", kept,
                bytes / 1e6, kept / (bytes / 1e6));
    std::printf("  the kept texts count %.0f MB\n", searchIndex.keptBytes() / 1e6);
    for (const char* q : {"r", "ro", "roof", "roof garden", "event 1999", "zzzz"}) {
        t = std::chrono::steady_clock::now();
        r = searchIndex.search(q);
        std::printf("  service: warm search %-22s %8.1f ms  (%d hits)\n", (QString("\"") + q + "\"").toUtf8().constData(),
                    ms(t), r.size());
    }

    // The screen, from a cold start: the screen opens (and warms up), the
    // user types at once.
    searchIndex.clear();
    StallProbe probe;
    auto* screen = new GlobalSearchScreen;
    nav.pushNoWait(screen);
    probe.start();
    const QString first = "kitchen";
    app.takeSlowest();
    auto times = typeSlowly(screen, first);
    QString stall = probe.stop();
    print("cold start, typing at once", first, times, screen->results().size());
    std::printf("  %-28s %s; %s\n", "", stall.toUtf8().constData(), app.takeSlowest().toUtf8().constData());
    clearField(screen);

    // Warm: each keystroke after the previous one's hits.
    for (const QString& text : {QStringLiteral("roof"), QStringLiteral("garden door"), QStringLiteral("event 12"),
                               QStringLiteral("ab")}) {
        probe.start();
        times = typeSlowly(screen, text);
        stall = probe.stop();
        print("warm, one key at a time", text, times, screen->results().size());
        std::printf("  %-28s %s; %s\n", "", stall.toUtf8().constData(), app.takeSlowest().toUtf8().constData());
        clearField(screen);
    }

    // Fast typing: a key every 40 ms; the time from the last key to its hits.
    probe.start();
    const QString fast = "mountain lake";
    const auto typed = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastKey;
    for (const QChar ch : fast) {
        lastKey = std::chrono::steady_clock::now();
        key(screen->field(), ch);
        QElapsedTimer gap;
        gap.start();
        while (gap.elapsed() < 40) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    while (screen->searching() || screen->query() != "mountain lake" || screen->results().query != "mountain lake")
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    stall = probe.stop();
    std::printf("  fast typing \"%s\" (a key every 40 ms): hits %.1f ms after the last key, %.0f ms in all,"
                " %s (%d hits)\n",
                fast.toUtf8().constData(), ms(lastKey), ms(typed), stall.toUtf8().constData(), screen->results().size());
    return 0;
}
