// The storage folder: atomic writes, the change queue, the index and project
// files, events, reminders, whole-project saves and media copies.
#include <gtest/gtest.h>

#include "models/timestamps.h"
#include "services/durable_files.h"
#include "services/project_text.h"
#include "services/storage_service.h"
#include "services/user_error.h"
#include "test_support.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <functional>
#include <numeric>
#include <set>
#include <map>
#include <thread>

using testsupport::await;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Json::parse throws on malformed text, so a slip in a test's literal stops that test instead of
// passing on as null.
Json J(const char* text) { return Json::parse(text); }

// Wraps a pending result in a task, the form that await takes and that a vector can hold until
// later. The argument is taken by value so that it lives in the coroutine's own frame; a reference
// could dangle once the coroutine suspends.
template <typename R>
QCoro::Task<R> asTask(async::Pending<R> pending) {
    co_return co_await std::move(pending);
}

// Gives the keys in the order the object holds them. Comparing them with a list such as id, name,
// description tests the written order, which works because Json keeps insertion order instead of
// sorting.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// An object without an id shows up as "?", so a gap stays visible in the compared list. An entry
// that is not an object, or an id that is not a text, makes value() throw.
std::vector<std::string> idsOf(const Json& list) {
    std::vector<std::string> ids;
    for (const Json& e : list) ids.push_back(e.value("id", std::string("?")));
    return ids;
}

// An event object with media items: {kind, path} pairs.
Json eventObject(const std::string& id, const std::vector<std::pair<const char*, QString>>& media = {}) {
    // Going through Event::toJson gives the same keys as a saved event, so tests can compare a
    // stored event with a new eventObject of the same id as a whole.
    Json e = Event(QString::fromStdString(id), "Event " + QString::fromStdString(id), "", "2024-01-01T10:00:00.000",
                   "2024-01-01T10:00:00.000", "2024-01-01T10:00:00.000")
                 .toJson();
    // The counter runs across all kinds, so media ids stay distinct within an event: the second
    // item of event "1" is "1-1", whatever its kind.
    int n = 0;
    for (const auto& [kind, path] : media) {
        Json item = Json::object();
        item["id"] = id + "-" + std::to_string(n++);
        item["path"] = path.toStdString();
        // Appending lets one kind occur several times in the argument: two "photos" pairs end up
        // in the same list, in the order given.
        e[kind].push_back(item);
    }
    return e;
}

// The times are fixed in the past so that a test can recognise a new stamp by its being different
// from 2024-01-01T00:00:00.000. The id is taken unchecked, which lets tests build projects whose
// id is not of the accepted form, such as "legacy".
Json projectObject(const QString& id, Json events = Json::array(), const char* name = "Project") {
    Json p = Json::object();
    p["id"] = id.toStdString();
    p["name"] = name;
    p["description"] = "";
    p["createdAt"] = "2024-01-01T00:00:00.000";
    p["updatedAt"] = "2024-01-01T00:00:00.000";
    p["events"] = std::move(events);
    return p;
}

// Makes every write of target fail: its temporary name is taken by a folder.
void blockWrites(const QString& target) { QDir().mkpath(target + ".tmp"); }
// Has to run before a later write of the same target is expected to succeed, since the blocking
// folder stays in place until it is removed.
void unblockWrites(const QString& target) { QDir(target + ".tmp").removeRecursively(); }

// The helpers here read and write the files directly, around the service. Tests can therefore set
// up a state that an earlier run might have left, and can judge a change by what is on disk rather
// than by what the service reports.
class StorageTest : public ::testing::Test {
protected:
    testsupport::FreshStorage storage;

    QString root() const { return storage.root(); }
    QString indexPath() const { return root() + "/projects_index.json"; }
    QString projectFile(const QString& id) const { return root() + "/projects/" + id + ".json"; }
    // A file that doesn't decode gives a null Json instead of an exception, so the comparison that
    // follows fails with a readable message.
    static Json readJson(const QString& path) {
        auto j = json::decode(readFile(path));
        return j ? *j : Json();
    }
    Json index() const { return readJson(indexPath()); }
    Json project(const QString& id) const { return readJson(projectFile(id)); }
    // project() returns a temporary that may be changed, so asking a null result for "events"
    // gives null again. A missing project therefore compares unequal to an expected list and
    // doesn't throw.
    Json events(const QString& id) const { return project(id)["events"]; }

    // A media file inside the storage folder.
    QString media(const QString& kind, const QString& name, const QByteArray& content = "media") const {
        const QString path = root() + "/media/" + kind + "/" + name;
        writeFile(path, content);
        return path;
    }
    // A project stored as an earlier run left it: its file and an index entry.
    QString store(const Json& p) {
        // The id must be a text, or get throws. It names the file as given, without the check on
        // its form that the service makes.
        const QString id = QString::fromStdString(p["id"].get<std::string>());
        writeFile(projectFile(id), json::encode(p));
        // The index is read again on each call and the new entry goes to its end, so index()[0] is
        // the first project stored. Nothing looks for an entry with the same id.
        Json idx = QFileInfo::exists(indexPath()) ? index() : Json::array();
        Json entry = Json::object();
        // A key the project lacks becomes an empty text in its entry, which is how a test that
        // erases "name" still gets a complete entry.
        for (const char* key : {"id", "name", "description", "createdAt", "updatedAt"}) entry[key] = p.value(key, "");
        idx.push_back(entry);
        writeFile(indexPath(), json::encode(idx));
        return id;
    }
    QString storeNew(Json events = Json::array(), const char* name = "Project") {
        return store(projectObject(ids::newProjectId(), std::move(events), name));
    }
};

}  // namespace

// ================================================================ folder and files

TEST_F(StorageTest, FirstAccessLaysOutTheFolder) {
    // Asking for the path is enough to create the folder: it is checked right after the call,
    // before the test has written anything.
    const QString projects = await(StorageService::getProjectsPath());
    EXPECT_EQ(projects, root() + "/projects");
    EXPECT_TRUE(QFileInfo(projects).isDir());
    EXPECT_TRUE(await(StorageService::loadProjects()).empty());
    EXPECT_EQ(readFile(indexPath()), "[]");
    for (const QString& kind : StorageService::mediaKinds()) {
        const QString folder = await(StorageService::getMediaPath(kind));
        EXPECT_EQ(folder, root() + "/media/" + kind);
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
}

TEST_F(StorageTest, WriteAtomicReplacesAndLeavesNoTemporary) {
    const QString file = root() + "/file.json";
    // The leftover is longer than the new content on purpose. A writer that reused the temporary
    // without truncating it would leave the old tail behind "one".
    writeFile(file + ".tmp", "stale leftovers of an earlier crash, longer than the new content");
    await(StorageService::writeAtomic(file, "one"));
    EXPECT_EQ(readFile(file), "one");
    await(StorageService::writeAtomic(file, "two"));
    EXPECT_EQ(readFile(file), "two");
    EXPECT_FALSE(QFileInfo::exists(file + ".tmp"));
}

TEST_F(StorageTest, FailedWriteKeepsThePreviousContentAndReachesTheCaller) {
    const QString file = root() + "/file.json";
    await(StorageService::writeAtomic(file, "previous"));
    blockWrites(file);
    EXPECT_ANY_THROW(await(StorageService::writeAtomic(file, "next")));
    EXPECT_EQ(readFile(file), "previous");
    // The writer doesn't create missing parent folders. It reports the failure, here as an
    // exception from the blocking form.
    EXPECT_ANY_THROW(StorageService::Blocking::writeAtomic(root() + "/no/such/folder/f.json", "x"));
}

TEST_F(StorageTest, ConcurrentWritersOfOneFileNeverTearIt) {
    const QString file = root() + "/shared.json";
    std::vector<QByteArray> contents;
    // Each writer has its own letter, repeated 300,000 times. A file mixed from two writers, cut
    // short or empty equals none of the six, so one comparison of the whole content finds every
    // kind of tear.
    for (char c = 'a'; c < 'a' + 6; ++c) contents.push_back(QByteArray(300'000, c));
    // The file must exist before the reader starts, or its first reads would find nothing and be
    // counted as torn.
    StorageService::Blocking::writeAtomic(file, contents[0]);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            const QByteArray now = readFile(file);
            if (std::find(contents.begin(), contents.end(), now) == contents.end()) ++torn;
        }
    });
    std::atomic<int> failed{0};
    std::vector<std::thread> writers;
    // Each thread gets its own copy of w because the loop goes on changing it. The rest is
    // captured by reference, which holds because the threads are joined before those variables go
    // out of scope.
    for (size_t w = 0; w < contents.size(); ++w)
        writers.emplace_back([&, w] {
            // The try wraps the body of each round, so one failed write is counted and the next
            // still runs. An exception that left the thread's function would end the whole
            // program.
            for (int i = 0; i < 15; ++i) try {
                    StorageService::Blocking::writeAtomic(file, contents[w]);
                } catch (...) {
                    ++failed;
                }
        });
    for (auto& t : writers) t.join();
    // Set after the writers have been joined, so that the reader covers the whole time in which
    // the file is being replaced.
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_NE(std::find(contents.begin(), contents.end(), readFile(file)), contents.end());
}

// Every reader of a stored file, while saves replace it: on Windows a reader
// that opens the file as a replace puts the new one in place must wait for
// it, not read a project as gone or an index as empty.
TEST_F(StorageTest, ReadersRacingSavesSeeTheOldOrTheNewFileNeverNone) {
    const QString id = ids::newProjectId();
    // Two versions of one project, large enough that reads and writes overlap.
    std::vector<Json> versions;
    // Both versions share one id and differ in name, so the name in a read tells which version was
    // seen. The 400 events give each file its size.
    for (const char* name : {"Version one", "Version two"}) {
        Json events = Json::array();
        for (int i = 0; i < 400; ++i) events.push_back(eventObject(std::to_string(1700000000000LL + i)));
        versions.push_back(projectObject(id, std::move(events), name));
    }
    auto indexOf = [&](const Json& p) {
        Json entry = Json::object();
        for (const char* key : {"id", "name", "description", "createdAt", "updatedAt"}) entry[key] = p[key];
        return std::vector<Json>{entry};
    };
    // Both files are in place before the first reader starts. From then on a missing project or an
    // index without its one entry counts as a miss, not as an early read.
    StorageService::Blocking::saveProject(versions[0]);
    StorageService::Blocking::saveIndex(indexOf(versions[0]));
    auto known = [](const std::string& name) { return name == "Version one" || name == "Version two"; };

    std::atomic<bool> done{false};
    struct Reader {
        const char* label;
        std::function<bool()> readsAVersion;
    };
    // Three separate ways of reading stored data race the same saves. Each one answers true just
    // when it sees a complete version, so a missing file, a failed decode and an unknown name all
    // count alike.
    const std::vector<Reader> readers{
        {"loadProject",
         [&] {
             const auto p = StorageService::Blocking::loadProject(id);
             return p && known(p->value("name", ""));
         }},
        {"readProjectFile",
         [&] {
             const auto bytes = projecttext::readProjectFile(id);
             const auto j = bytes ? json::decode(*bytes) : std::nullopt;
             return j && j->is_object() && known(j->value("name", ""));
         }},
        {"loadProjectsIndex",
         [&] {
             const auto index = StorageService::Blocking::loadProjectsIndex();
             return index.size() == 1 && known(index[0].value("name", ""));
         }},
    };
    // The counters start at zero. Atomics can't be copied or moved, so the vectors get their full
    // size here and must not grow later.
    std::vector<std::atomic<int>> misses(readers.size());
    std::vector<std::atomic<int>> reads(readers.size());
    // Workers that live to the program's end, as the app's own do: with
    // mingw a thread that matched a regular expression can crash as it exits.
    static QThreadPool* lasting = [] {
        auto* pool = new QThreadPool;
        pool->setExpiryTimeout(-1);
        return pool;
    }();
    // There must be a thread for each reader. The readers loop until done is set, so with fewer
    // threads one of them would wait in the pool's queue through the whole race and finish with no
    // reads.
    lasting->setMaxThreadCount(int(readers.size()));
    std::vector<QFuture<void>> threads;
    for (size_t r = 0; r < readers.size(); ++r)
        threads.push_back(QtConcurrent::run(lasting, [&, r] {
            while (!done) {
                ++reads[r];
                if (!readers[r].readsAVersion()) ++misses[r];
            }
        }));
    int failedWrites = 0;
    // Rounds alternate between the two versions: i = 1 writes versions[1] and i = 40 writes
    // versions[0], which is why the last check of the test expects "Version one".
    for (int i = 1; i <= 40; ++i) try {
            const Json& p = versions[i % 2];
            StorageService::Blocking::saveProject(p);
            StorageService::Blocking::saveIndex(indexOf(p));
        } catch (...) {
            // Counting the failure instead of letting it through also makes sure that done is
            // reached. Leaving early would destroy variables that the pool's threads still use.
            ++failedWrites;
        }
    done = true;
    for (auto& t : threads) t.waitForFinished();
    for (size_t r = 0; r < readers.size(); ++r) {
        SCOPED_TRACE(readers[r].label);
        // A reader that did no reads would also show no misses, so the zero below means something
        // only together with this check.
        EXPECT_GT(reads[r], 0);
        EXPECT_EQ(misses[r], 0) << "of " << reads[r] << " reads";
    }
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(StorageService::Blocking::loadProject(id)->value("name", ""), "Version one");
}

// ================================================================ queue

TEST_F(StorageTest, QueueRunsChangesOneAtATimeInCallOrderAndGoesOnAfterAFailure) {
    // A plain vector without a lock is enough because the changes must not overlap; the counters
    // below check that very rule.
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<int> overlap{0};
    std::vector<QCoro::Task<int>> tasks;
    for (int i = 0; i < 20; ++i) {
        auto change = [&, i] {
            // The count goes up on entry and down before the change ends, so a value above 1 means
            // that another change is still inside. The short sleep widens the time in which an
            // overlap would show.
            if (++running > 1) ++overlap;
            QThread::usleep(500);
            order.push_back(i);
            --running;
            // The throw comes after the bookkeeping, so change 7 still stands in the order and
            // running is back at zero for change 8.
            if (i == 7) throw std::runtime_error("change 7 fails");
            return i * 10;
        };
        // All twenty are handed over before the first is awaited. Their order therefore comes from
        // the calls and not from the awaits below.
        tasks.push_back(asTask(StorageService::_synchronized(std::move(change))));
    }
    for (int i = 0; i < 20; ++i) {
        if (i == 7) {
            // The exception reaches the one who awaits change 7 with its type kept, and the
            // changes queued behind it still deliver their results.
            EXPECT_THROW(await(std::move(tasks[i])), std::runtime_error);
            continue;
        }
        EXPECT_EQ(await(std::move(tasks[i])), i * 10);
    }
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    // The list holds 0 to 19 without a gap: the failed change also took its turn.
    EXPECT_EQ(order, expected);
    EXPECT_EQ(overlap, 0);
}

// The program's end waits for the change in flight, within its bound, and
// leaves the queue working.
TEST_F(StorageTest, FinishingQueuedChangesWaitsForTheOneInFlightWithinItsBound) {
    std::atomic<bool> release{false}, ended{false};
    auto running = asTask(StorageService::_synchronized([&] {
        while (!release) QThread::msleep(1);
        ended = true;
        return 1;
    }));
    // The change can't end before release is set, so this wait has to give up and answer false.
    // Giving up must not end or drop the change, which the next check and the later await confirm.
    EXPECT_FALSE(StorageService::finishQueuedChanges(50));
    EXPECT_FALSE(ended);
    release = true;
    EXPECT_TRUE(StorageService::finishQueuedChanges(10000));
    EXPECT_TRUE(ended);
    EXPECT_EQ(await(std::move(running)), 1);
    // Finishing is not a shutdown of the queue: a change handed over afterwards still runs and
    // returns its value.
    EXPECT_EQ(await(asTask(StorageService::_synchronized([] { return 7; }))), 7);
}

TEST_F(StorageTest, BackToBackUpdatesApplyInOrderAndAFailedOneDoesNotStopTheNext) {
    const QString a = await(StorageService::saveProject("A", ""));
    const QString b = await(StorageService::saveProject("B", ""));
    // Both updates are started before either is awaited, so the second is handed over without
    // waiting for the first. The last call must win, in the project file as well as in the index.
    auto first = StorageService::updateProject(a, "A1", "first");
    auto second = StorageService::updateProject(a, "A2", "second");
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(project(a)["name"], "A2");
    EXPECT_EQ(index()[0]["name"], "A2");

    // This blocks just the file of project a. The index and the file of b stay writable, so the
    // next update has no reason of its own to fail.
    blockWrites(projectFile(a));
    auto failing = StorageService::updateProject(a, "lost", "");
    auto next = StorageService::updateProject(b, "B1", "still runs");
    EXPECT_ANY_THROW(await(std::move(failing)));
    await(std::move(next));
    EXPECT_EQ(project(a)["name"], "A2");
    EXPECT_EQ(project(b)["name"], "B1");
    EXPECT_EQ(index()[1]["description"], "still runs");
}

// ================================================================ index and projects

TEST_F(StorageTest, SaveProjectWritesRecordAndIndexEntryInOrder) {
    const QString id = await(StorageService::saveProject("Casa", "La obra"));
    EXPECT_TRUE(ids::isProjectId(id));
    const QByteArray bytes = readFile(projectFile(id));
    // Neither the name nor the description contains a line break or a colon with a space, so
    // finding one would mean that the JSON was written with indentation.
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains(": "));  // compact
    const Json p = project(id);
    EXPECT_EQ(keysOf(p), (std::vector<std::string>{"id", "name", "description", "createdAt", "updatedAt", "events"}));
    EXPECT_EQ(p["name"], "Casa");
    // One moment is used for both keys; two readings of the clock could differ in their fractions
    // and make a new project look edited.
    EXPECT_EQ(p["createdAt"], p["updatedAt"]);
    EXPECT_TRUE(timestamps::parse(QString::fromStdString(p["createdAt"].get<std::string>())));
    EXPECT_EQ(p["events"], Json::array());
    const Json idx = index();
    ASSERT_EQ(idx.size(), 1u);
    EXPECT_EQ(keysOf(idx[0]), (std::vector<std::string>{"id", "name", "description", "createdAt", "updatedAt"}));
    EXPECT_EQ(idx[0]["id"], id.toStdString());
    EXPECT_EQ(idx[0]["updatedAt"], p["updatedAt"]);

    const QString second = await(StorageService::saveProject("Two", ""));
    const QString third = await(StorageService::saveProject("Three", ""));
    const auto all = await(StorageService::loadProjects());
    // Projects are listed in the order in which they were saved. Their ids would give no such
    // order.
    EXPECT_EQ(idsOf(Json(all)), (std::vector<std::string>{id.toStdString(), second.toStdString(), third.toStdString()}));
}

TEST_F(StorageTest, AnIndexThatDoesNotDecodeIsKeptAsideAndRebuiltFromTheProjectFiles) {
    struct Case {
        const char* content;
        bool rebuilt;  // false: a well-formed index, taken as it is
    };
    // The last row is the contrast: "[]" is a valid index, so it stays empty although two project
    // files lie beside it. "{}", a text and null decode as JSON but are not lists, so they are
    // rebuilt like the malformed rows.
    const Case cases[] = {{"", true}, {"{not json", true}, {"{}", true}, {"\"text\"", true},
                          {"null", true}, {"[1,2", true}, {"[]", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // The rows share one storage folder. Copies set aside, project files and notices from the
        // row before would otherwise add to this row's counts.
        for (const QString& f : QDir(root()).entryList({"projects_index.json.damaged-*"}, QDir::Files)) QFile::remove(root() + "/" + f);
        for (const QString& f : QDir(root() + "/projects").entryList(QDir::Files)) QFile::remove(root() + "/projects/" + f);
        StorageService::takeNotices();
        // Two projects, the later-made one first on disk by name.
        Json older = projectObject("ffffffff-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
        older["createdAt"] = "2023-01-01T10:00:00.000";
        Json newer = projectObject("11111111-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
        newer["createdAt"] = "2024-01-01T10:00:00.000";
        writeFile(projectFile("ffffffff-0d4e-4f5a-9b6c-7d8e9f0a1b2c"), json::encode(older));
        writeFile(projectFile("11111111-0d4e-4f5a-9b6c-7d8e9f0a1b2c"), json::encode(newer));
        writeFile(indexPath(), c.content);

        // The rebuilt list goes by createdAt, not by file name: ffffffff from 2023 comes before
        // 11111111 from 2024, the reverse of their order by name.
        const std::vector<std::string> both{"ffffffff-0d4e-4f5a-9b6c-7d8e9f0a1b2c", "11111111-0d4e-4f5a-9b6c-7d8e9f0a1b2c"};
        EXPECT_EQ(idsOf(Json(await(StorageService::loadProjects()))), c.rebuilt ? both : std::vector<std::string>{});
        // The new project must be added behind the rebuilt entries. A save that took the damaged
        // index for an empty one would leave a list holding just the new id.
        const QString id = await(StorageService::saveProject("New", ""));
        std::vector<std::string> after = c.rebuilt ? both : std::vector<std::string>{};
        after.push_back(id.toStdString());
        EXPECT_EQ(idsOf(index()), after);
        const QStringList aside = QDir(root()).entryList({"projects_index.json.damaged-*"}, QDir::Files);
        // One copy and one notice are expected although both a load and a save have met the
        // damaged index. The checks on sizes are ASSERTs because the lines below index into both
        // lists.
        ASSERT_EQ(aside.size(), c.rebuilt ? 1 : 0);
        const auto notices = StorageService::takeNotices();
        ASSERT_EQ(notices.size(), c.rebuilt ? 1u : 0u);
        if (!c.rebuilt) continue;
        // The copy set aside keeps the damaged bytes as they were, so whatever was in the index
        // can still be looked at.
        EXPECT_EQ(readFile(root() + "/" + aside[0]), QByteArray(c.content));
        EXPECT_EQ(notices[0].key(), "indexRebuilt");
    }
}

TEST_F(StorageTest, AFolderWhereTheIndexGoesIsMovedAsideAndTheListRebuilt) {
    const std::string a = "ffffffff-0d4e-4f5a-9b6c-7d8e9f0a1b2c", b = "11111111-0d4e-4f5a-9b6c-7d8e9f0a1b2c";
    struct Case {
        const char* what;
        bool atStartUp;  // else the next change mends it
    };
    // Both rounds start from the same state and differ in what mends it: a save, which also adds a
    // project, or the repair at start-up, which adds nothing.
    for (const Case c : {Case{"the next change", false}, Case{"the start-up repair", true}}) {
        SCOPED_TRACE(c.what);
        // What was set aside here is a folder, so the filter asks for Dirs and the removal has to
        // be recursive; QFile::remove would not take it away.
        for (const QString& f : QDir(root()).entryList({"projects_index.json.damaged-*"}, QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(root() + "/" + f).removeRecursively();
        for (const QString& f : QDir(root() + "/projects").entryList(QDir::Files)) QFile::remove(root() + "/projects/" + f);
        StorageService::takeNotices();
        Json older = projectObject(QString::fromStdString(a));
        older["createdAt"] = "2023-01-01T10:00:00.000";
        Json newer = projectObject(QString::fromStdString(b));
        newer["createdAt"] = "2024-01-01T10:00:00.000";
        writeFile(projectFile(QString::fromStdString(a)), json::encode(older));
        writeFile(projectFile(QString::fromStdString(b)), json::encode(newer));
        // After the first round the index is a plain file again. It must go before a folder of the
        // same name can be made in its place.
        QFile::remove(indexPath());
        writeFile(indexPath() + "/inside.txt", "someone's file");  // a folder in the index's place

        // Read: the projects of the files, nothing written yet.
        EXPECT_EQ(idsOf(Json(await(StorageService::loadProjects()))), (std::vector<std::string>{a, b}));
        // Loading answers from the project files but leaves the disk as it is; the folder is moved
        // when something is about to be written or at the start-up repair.
        EXPECT_TRUE(QFileInfo(indexPath()).isDir());

        std::vector<std::string> expected{a, b};
        if (c.atStartUp) {
            StorageService::Blocking::startUpRepair();
        } else {
            expected.push_back(await(StorageService::saveProject("New", "")).toStdString());
        }
        EXPECT_TRUE(QFileInfo(indexPath()).isFile());
        EXPECT_EQ(idsOf(index()), expected);
        // Set aside whole, never deleted, and said.
        const QStringList aside = QDir(root()).entryList({"projects_index.json.damaged-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(root() + "/" + aside[0] + "/inside.txt"), "someone's file");
        const auto notices = StorageService::takeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].key(), "indexFolderAside");
        // The notice carries the bare name of the folder that was set aside, as the value for
        // {file}, so a message built from it can tell the user what to look for.
        EXPECT_EQ(notices[0].values(), (UserError::Values{{"{file}", aside[0]}}));
    }
}

TEST_F(StorageTest, LoadProjectsLeavesOutWhatDoesNotLoad) {
    const QString good = storeNew();
    const QString missing = ids::newProjectId();
    const QString broken = ids::newProjectId();
    const QString notObject = ids::newProjectId();
    // Two kinds of unusable file: this one is cut off and doesn't decode, while the next holds
    // valid JSON that is a list and not an object.
    writeFile(projectFile(broken), "{\"id\":");
    writeFile(projectFile(notObject), "[]");
    // This file exists and decodes well. It is still left out, because its id is not of the form
    // that names project files.
    writeFile(projectFile("legacy"), json::encode(projectObject("legacy")));
    Json idx = index();
    for (const QString& id : {missing, broken, notObject, QString("legacy")}) idx.push_back(Json{{"id", id.toStdString()}});
    idx.push_back(5);
    idx.push_back(Json{{"id", 7}});
    idx.push_back(Json{{"name", "no id"}});
    writeFile(indexPath(), json::encode(idx));

    // The raw index is not filtered: one good entry, four with ids that don't load and three of
    // other shapes make 8. Leaving entries out is the work of loadProjects.
    EXPECT_EQ(await(StorageService::loadProjectsIndex()).size(), 8u);
    EXPECT_EQ(idsOf(Json(await(StorageService::loadProjects()))), std::vector<std::string>{good.toStdString()});
    EXPECT_FALSE(await(StorageService::loadProject(missing)));
    EXPECT_FALSE(await(StorageService::loadProject(broken)));
    EXPECT_FALSE(await(StorageService::loadProject(notObject)));
    // Only ids of the UUID form name project files.
    EXPECT_FALSE(await(StorageService::loadProject("legacy")));
    // Put into projects/<id>.json, this id would lead to the index file itself, so the form of the
    // id is checked and not just whether a file exists.
    EXPECT_FALSE(await(StorageService::loadProject("../projects_index")));
    EXPECT_FALSE(await(StorageService::loadProject("")));
}

TEST_F(StorageTest, UpdateProjectChangesNamedKeysAndKeepsTheRest) {
    Json p = projectObject(ids::newProjectId(), Json::array({eventObject("1")}));
    // Two keys besides the ones an update names. They must survive, so an update has to change the
    // stored object and not write a new one from known fields.
    p["archived"] = true;
    p["custom"] = {{"kept", 1}};
    const QString id = store(p);
    const QString other = storeNew();
    await(StorageService::updateProject(id, "Renamed", "New text"));
    const Json after = project(id);
    EXPECT_EQ(after["name"], "Renamed");
    EXPECT_EQ(after["description"], "New text");
    EXPECT_EQ(after["custom"], p["custom"]);
    EXPECT_EQ(after["events"], p["events"]);
    EXPECT_EQ(after["archived"], true);
    EXPECT_NE(after["updatedAt"], p["updatedAt"]);
    EXPECT_EQ(after["createdAt"], p["createdAt"]);
    const Json idx = index();
    EXPECT_EQ(idx[0]["name"], "Renamed");
    // The project file and its index entry must carry the same stamp, while the entry of the other
    // project keeps its old one.
    EXPECT_EQ(idx[0]["updatedAt"], after["updatedAt"]);
    EXPECT_EQ(idx[1]["id"], other.toStdString());
    EXPECT_EQ(idx[1]["updatedAt"], "2024-01-01T00:00:00.000");
}

TEST_F(StorageTest, OperationsOnAMissingProjectChangeNothing) {
    const QString id = storeNew();
    const QByteArray indexBefore = readFile(indexPath());
    const QByteArray projectBefore = readFile(projectFile(id));
    const QString missing = ids::newProjectId();
    // Three ways to name no project: a well-formed id without a file, an id of another form, and
    // one that would lead out of the projects folder. The operations return without an exception
    // for each of them.
    for (const QString& target : {missing, QString("legacy"), QString("../projects_index")}) {
        SCOPED_TRACE(target.toStdString());
        await(StorageService::updateProject(target, "x", "y"));
        await(StorageService::setArchived(target, true));
        await(StorageService::saveEventToProject(target, Event::fromJson(eventObject("1"))));
        await(StorageService::updateEventInProject(target, Event::fromJson(eventObject("1"))));
        await(StorageService::deleteEventFromProject(target, "1"));
        // Adding a reminder is the one call here that reports the miss, by answering false; for
        // the others nothing tells the caller.
        EXPECT_FALSE(await(StorageService::addEventReminder(target, "1", J(R"({"id":"r"})"))));
        await(StorageService::removeEventReminder(target, "1", "r"));
    }
    EXPECT_FALSE(QFileInfo::exists(projectFile(missing)));
    // Comparing bytes also rules out a rewrite with a new updatedAt, which a comparison of ids or
    // names would overlook.
    EXPECT_EQ(readFile(indexPath()), indexBefore);
    EXPECT_EQ(readFile(projectFile(id)), projectBefore);
    EXPECT_EQ(QDir(root() + "/projects").entryList(QDir::Files).size(), 1);
}

TEST_F(StorageTest, SetArchivedAddsAndRemovesItsKeys) {
    const QString id = storeNew();
    await(StorageService::setArchived(id, true));
    Json p = project(id);
    EXPECT_TRUE(StorageService::isArchived(p));
    EXPECT_TRUE(p.contains("archivedAt"));
    // Archiving counts as a change of the project, so the new updatedAt has to reach the index
    // too, while the name in the entry stays.
    EXPECT_EQ(index()[0]["updatedAt"], p["updatedAt"]);
    EXPECT_EQ(index()[0]["name"], "Project");
    await(StorageService::setArchived(id, false));
    p = project(id);
    // Taking a project out of the archive removes both keys instead of storing false, so its file
    // looks again like one that was never archived.
    EXPECT_FALSE(p.contains("archived"));
    EXPECT_FALSE(p.contains("archivedAt"));
    EXPECT_FALSE(StorageService::isArchived(p));
    EXPECT_EQ(index()[0]["updatedAt"], p["updatedAt"]);

    // Only the JSON value true inside an object counts as archived. The text "true", the number 1
    // and a list holding true do not.
    const std::pair<const char*, bool> cases[] = {{R"({"archived":true})", true},   {R"({"archived":false})", false},
                                                  {R"({"archived":"true"})", false}, {R"({"archived":1})", false},
                                                  {R"({})", false},                  {R"([true])", false}};
    for (const auto& [json, archived] : cases) EXPECT_EQ(StorageService::isArchived(J(json)), archived) << json;
}

// ================================================================ deleting projects

TEST_F(StorageTest, DeleteProjectRemovesFileEntriesAndOnlyItsOwnMedia) {
    const QString own = media("photos", "1_own.jpg");
    const QString ownVideo = media("videos", "2_own.mp4");
    const QString shared = media("audios", "3_shared.mp3");
    QTemporaryDir outside;
    const QString foreign = outside.path() + "/imported.pdf";
    writeFile(foreign, "not ours");
    // This path begins like a media path but leads back up to the storage folder and so names the
    // index. Deleting media must judge the resolved path; the last check of the test looks for the
    // index file.
    const QString sneaky = root() + "/media/photos/../../projects_index.json";

    // The third event mixes paths that must not lead to a deletion: a file outside the storage
    // folder, the path leading upwards and an empty one.
    const QString id = storeNew(Json::array(
        {eventObject("1", {{"photos", own}, {"audios", shared}}), eventObject("2", {{"videos", ownVideo}}),
         eventObject("3", {{"documents", foreign}, {"photos", sneaky}, {"photos", ""}})}));
    // The other project refers to the shared file in upper case. Whether media is still in use
    // must be decided without regard to case, or the file would be deleted under this project.
    const QString other = storeNew(Json::array({eventObject("9", {{"audios", shared.toUpper()}})}));
    Json idx = index();
    // Deleting has to remove every entry with the id; stopping at the first would leave one that
    // points to a file that is gone.
    idx.push_back(idx[0]);  // the same id twice
    writeFile(indexPath(), json::encode(idx));

    await(StorageService::deleteProject(id));
    EXPECT_FALSE(QFileInfo::exists(projectFile(id)));
    EXPECT_EQ(idsOf(index()), std::vector<std::string>{other.toStdString()});
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_FALSE(QFileInfo::exists(ownVideo));
    EXPECT_TRUE(QFileInfo::exists(shared));   // still used by the other project
    EXPECT_TRUE(QFileInfo::exists(foreign));  // outside the media folders
    EXPECT_TRUE(QFileInfo::exists(indexPath()));
}

TEST_F(StorageTest, RelativeMediaPathsAreNeverOurs) {
    const QString photo = media("photos", "1_rel.jpg");
    const QString id = storeNew(Json::array({eventObject("1", {{"photos", "1_rel.jpg"}, {"photos", "media/photos/1_rel.jpg"}})}));
    const QString before = QDir::currentPath();
    // With this as the current folder the bare name "1_rel.jpg" would resolve to the real photo,
    // and with the storage root the longer relative path would. Both deletes must leave it, since
    // a relative path is not resolved against the current folder.
    QDir::setCurrent(root() + "/media/photos");
    await(StorageService::deleteProject(id));
    QDir::setCurrent(root());
    await(StorageService::deleteEventFromProject(storeNew(Json::array({eventObject("2", {{"photos", "media/photos/1_rel.jpg"}})})), "2"));
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(before);
    EXPECT_TRUE(QFileInfo::exists(photo));
}

TEST_F(StorageTest, MediaOfAProjectFileMissingFromTheIndexIsStillShared) {
    const QString shared = media("photos", "1_shared.jpg");
    const QString id = storeNew(Json::array({eventObject("1", {{"photos", shared}})}));
    const QString unlisted = ids::newProjectId();
    // The second project is written straight to disk without an index entry. Whether media is
    // shared must therefore be looked up in the project files; a search that followed the index
    // would miss this use and delete the photo.
    writeFile(projectFile(unlisted), json::encode(projectObject(unlisted, Json::array({eventObject("2", {{"photos", shared}})}))));
    await(StorageService::deleteProject(id));
    EXPECT_TRUE(QFileInfo::exists(shared));
}

TEST_F(StorageTest, DeleteProjectWhoseFileIsGoneStillRemovesItsEntries) {
    const QString id = storeNew();
    const QString other = storeNew();
    // Without the file there is no media list to go by, but the entry must still go, or the list
    // would keep a project that can't be opened.
    QFile::remove(projectFile(id));
    await(StorageService::deleteProject(id));
    EXPECT_EQ(idsOf(index()), std::vector<std::string>{other.toStdString()});
}

TEST_F(StorageTest, DeleteProjectWithAnIdOfAnotherFormTouchesNoFile) {
    const QString path = media("photos", "1_a.jpg");
    writeFile(projectFile("legacy"), json::encode(projectObject("legacy", Json::array({eventObject("1", {{"photos", path}})}))));
    Json idx = index();
    idx.push_back(Json{{"id", "legacy"}});
    writeFile(indexPath(), json::encode(idx));
    const QByteArray indexBefore = readFile(indexPath());
    // Deleting by such an id is no error and also leaves its index entry, so the index keeps its
    // bytes, and the file and its media stay.
    await(StorageService::deleteProject("legacy"));
    await(StorageService::deleteProject("../projects_index"));
    EXPECT_TRUE(QFileInfo::exists(projectFile("legacy")));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readFile(indexPath()), indexBefore);
}

TEST_F(StorageTest, DeleteProjectCommitsTheJsonBeforeTouchingMedia) {
    const QString photo = media("photos", "1_a.jpg");
    Json event = eventObject("1", {{"photos", photo}});
    event["reminders"] = J(R"([{"id":"1","at":"2030-01-01T10:00:00.000","notificationId":42}])");
    const QString id = storeNew(Json::array({event}));
    // The block sits on the index and not on the project file, so the delete fails before its JSON
    // changes are complete. Media must wait until then, because a photo that is gone can't be
    // brought back by trying again.
    blockWrites(indexPath());
    EXPECT_ANY_THROW(await(StorageService::deleteProject(id)));
    EXPECT_TRUE(QFileInfo::exists(photo));
    EXPECT_EQ(idsOf(index()), std::vector<std::string>{id.toStdString()});
    unblockWrites(indexPath());
    // Cancelling notifications may fail (no notifications here): the delete still succeeds.
    await(StorageService::deleteProject(id));
    // The same call works once the index can be written, and this time the photo goes too. The
    // failed attempt didn't stand in the way of a second one.
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_EQ(index(), Json::array());
}

// ================================================================ events

TEST_F(StorageTest, SaveEventAppendsItsFourteenKeysAndStampsOnlyTheProject) {
    const QString id = storeNew(Json::array({eventObject("1")}));
    const QByteArray indexBefore = readFile(indexPath());
    Event::Optional o;
    // The event is given a reminder on purpose. Saving must leave it out: reminders are stored
    // through addEventReminder, and the saved event has its 14 keys and no "reminders".
    o.reminders = {J(R"({"id":"r1"})")};
    o.mainNote = "note";
    await(StorageService::saveEventToProject(id, Event("2", "New", "", "2024-02-01T00:00:00.000",
                                                       "2024-02-01T00:00:00.000", "2024-02-01T00:00:00.000", o)));
    const Json p = project(id);
    ASSERT_EQ(idsOf(p["events"]), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(p["events"][1].size(), 14u);
    EXPECT_FALSE(p["events"][1].contains("reminders"));
    EXPECT_EQ(p["events"][1]["mainNote"], "note");
    EXPECT_NE(p["updatedAt"], "2024-01-01T00:00:00.000");
    // Event changes leave the index alone, so after one the updatedAt in the project file is newer
    // than the one in its index entry.
    EXPECT_EQ(readFile(indexPath()), indexBefore);
}

TEST_F(StorageTest, UpdateEventCarriesStoredRemindersOverOnEveryEdit) {
    Json stored = eventObject("1");
    stored["reminders"] = J(R"([{"id":"a","at":"2030-01-01T10:00:00.000"},{"id":"b","at":"2030-01-02T10:00:00.000"}])");
    stored["reminder"] = J(R"({"at":"2029-01-01T10:00:00.000","note":"legacy"})");
    Json plain = eventObject("2");
    plain["reminders"] = nullptr;
    const QString id = storeNew(Json::array({stored, plain, eventObject("3")}));
    const QByteArray indexBefore = readFile(indexPath());

    // Two rounds, because the second starts from what the first wrote. Reminders that survived one
    // edit but were stored in a changed form would show up in the next.
    for (const char* title : {"First edit", "Second edit"}) {
        Event edited = Event::fromJson(project(id)["events"][0]);
        edited.title = title;
        await(StorageService::updateEventInProject(id, edited));
        const Json e = events(id)[0];
        EXPECT_EQ(e["title"], title);
        EXPECT_EQ(e["reminders"], stored["reminders"]);
        EXPECT_EQ(e["reminder"], stored["reminder"]);
        // The 14 keys of an event, plus "reminders" and the older single "reminder", make 16.
        // Another count would mean a key lost or one added.
        EXPECT_EQ(e.size(), 16u);
    }
    await(StorageService::updateEventInProject(id, Event::fromJson(plain)));
    // A stored null is not carried over: after the edit the key is gone and not kept as null.
    EXPECT_FALSE(events(id)[1].contains("reminders"));
    EXPECT_EQ(events(id)[2], eventObject("3"));
    EXPECT_EQ(readFile(indexPath()), indexBefore);
}

TEST_F(StorageTest, UpdateEventWithAnUnknownIdStillStampsTheProject) {
    const QString id = storeNew(Json::array({eventObject("1")}));
    // No event matches, so the list stays as it was, but the project still counts as changed and
    // gets a new updatedAt. For a missing project, by contrast, nothing is written.
    await(StorageService::updateEventInProject(id, Event::fromJson(eventObject("99"))));
    EXPECT_EQ(events(id), Json::array({eventObject("1")}));
    EXPECT_NE(project(id)["updatedAt"], "2024-01-01T00:00:00.000");
}

// Ids should not repeat, but a stored file may hold two events with one id. An update then changes
// the first alone, whereas a delete removes every match.
TEST_F(StorageTest, UpdateEventReplacesOnlyTheFirstMatch) {
    const QString id = storeNew(Json::array({eventObject("1"), eventObject("1")}));
    Event e = Event::fromJson(eventObject("1"));
    e.title = "changed";
    await(StorageService::updateEventInProject(id, e));
    EXPECT_EQ(events(id)[0]["title"], "changed");
    EXPECT_EQ(events(id)[1]["title"], "Event 1");
}

TEST_F(StorageTest, DeleteEventRemovesEveryMatchAndMediaNoLongerUsed) {
    const QString gone = media("photos", "1_gone.jpg");
    const QString sameProject = media("photos", "2_same.jpg");
    const QString otherProject = media("documents", "3_other.pdf");
    // Three files for one deleted event: one that nobody else uses, one used by another event of
    // the same project and one used by another project. Only the first may go.
    Json doomed = eventObject("1", {{"photos", gone}, {"photos", sameProject}, {"documents", otherProject}});
    doomed["reminders"] = J(R"([{"id":"r","notificationId":7}])");
    const QString id = storeNew(Json::array({doomed, eventObject("2", {{"photos", sameProject}}), eventObject("1")}));
    // The other project writes the same path with backslashes. Both separators must count as equal
    // when media in use is compared, or the document would be taken for unused.
    storeNew(Json::array({eventObject("5", {{"documents", QString(otherProject).replace('/', '\\')}})}));

    await(StorageService::deleteEventFromProject(id, "1"));
    EXPECT_EQ(idsOf(events(id)), std::vector<std::string>{"2"});
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(sameProject));
    EXPECT_TRUE(QFileInfo::exists(otherProject));
}

TEST_F(StorageTest, DeleteEventKeepsMediaWhenTheChangeCannotBeWritten) {
    const QString photo = media("photos", "1_a.jpg");
    const QString id = storeNew(Json::array({eventObject("1", {{"photos", photo}})}));
    // An event lives in its project's file, so that is the write to block. The photo must still be
    // there afterwards, because the event that refers to it is also still stored.
    blockWrites(projectFile(id));
    EXPECT_ANY_THROW(await(StorageService::deleteEventFromProject(id, "1")));
    EXPECT_TRUE(QFileInfo::exists(photo));
    EXPECT_EQ(idsOf(events(id)), std::vector<std::string>{"1"});
}

// ================================================================ reminders

TEST_F(StorageTest, AddingAReminderFoldsTheLegacyOneIn) {
    Json e = eventObject("1");
    // The older form: a single object under "reminder", without an id. Adding a reminder moves it
    // into the list and removes this key.
    e["reminder"] = J(R"({"at":"2029-01-01T10:00:00.000","note":"old","notificationId":3})");
    const QString id = storeNew(Json::array({e, eventObject("2")}));
    const Json added = J(R"({"id":"1700000000000000","at":"2030-01-01T10:00:00.000","note":"new",
                             "notificationId":4,"createdAt":"2024-01-01T10:00:00.000"})");
    EXPECT_TRUE(await(StorageService::addEventReminder(id, "1", added)));
    const Json stored = events(id)[0];
    EXPECT_FALSE(stored.contains("reminder"));
    ASSERT_EQ(stored["reminders"].size(), 2u);
    // The moved reminder gets the id "legacy" as its first key and stands ahead of the new one.
    // From then on it can be removed by id like the others, as the call further down does.
    EXPECT_EQ(keysOf(stored["reminders"][0]), (std::vector<std::string>{"id", "at", "note", "notificationId"}));
    EXPECT_EQ(stored["reminders"][0]["id"], "legacy");
    EXPECT_EQ(stored["reminders"][1], added);
    EXPECT_EQ(events(id)[1], eventObject("2"));
    // The project exists but the event does not, and the caller learns of it through false.
    EXPECT_FALSE(await(StorageService::addEventReminder(id, "99", added)));

    await(StorageService::removeEventReminder(id, "1", "legacy"));
    EXPECT_EQ(events(id)[0]["reminders"], Json::array({added}));
    await(StorageService::removeEventReminder(id, "1", "1700000000000000"));
    // Removing the last reminder drops the key instead of leaving an empty list, so the event
    // equals one that never had a reminder.
    EXPECT_FALSE(events(id)[0].contains("reminders"));
    EXPECT_EQ(events(id)[0], eventObject("1"));
}

TEST_F(StorageTest, RemovingAReminderRemovesEveryRecordWithItsId) {
    Json e = eventObject("1");
    // The id "a" occurs twice in the list and once in the single "reminder"; all three must go.
    // The entry that is not an object goes as well, so just "b" is left.
    e["reminders"] = J(R"([{"id":"a"},{"id":"b"},{"id":"a"},"junk"])");
    e["reminder"] = J(R"({"id":"a","at":"x"})");
    const QString id = storeNew(Json::array({e}));
    await(StorageService::removeEventReminder(id, "1", "a"));
    const Json stored = events(id)[0];
    EXPECT_EQ(stored["reminders"], J(R"([{"id":"b"}])"));
    EXPECT_FALSE(stored.contains("reminder"));
}

// ================================================================ whole projects

TEST_F(StorageTest, ReplacingAByBLeavesNothingOfAAndDeletesOnlyUnreferencedMedia) {
    const QString keptByB = media("photos", "1_kept.jpg");
    // The name mixes upper and lower case so that the reference in B, written in upper case,
    // differs from it as text.
    const QString keptByKey = media("videos", "2_Kept.MP4");
    const QString dropped = media("audios", "3_dropped.mp3");
    const QString droppedDoc = media("documents", "4_dropped.pdf");
    const QString sharedWithC = media("photos", "5_shared.jpg");
    QTemporaryDir outside;
    const QString foreign = outside.path() + "/elsewhere.jpg";
    writeFile(foreign, "not ours");

    // Each path stands for one outcome: two kept because B uses them, two dropped, one kept
    // because C uses it and one outside the media folders that must not be touched.
    Json aEvent = eventObject("1", {{"photos", keptByB}, {"videos", keptByKey}, {"audios", dropped},
                                    {"documents", droppedDoc}, {"photos", sharedWithC}, {"photos", foreign}});
    aEvent["reminders"] = J(R"([{"id":"r","notificationId":11}])");
    const QString a = storeNew(Json::array({aEvent, eventObject("2")}), "A");
    const QString x = storeNew(Json::array(), "X");
    storeNew(Json::array({eventObject("7", {{"photos", sharedWithC}})}), "C");

    // B refers to the same copies, written with other case and slashes.
    QString otherForm = keptByKey.toUpper();
    otherForm.replace('/', '\\');
    Json b = projectObject(ids::newProjectId(), Json::array({eventObject("1", {{"photos", keptByB}, {"videos", otherForm}})}), "B");
    b["createdAt"] = "2020-02-02T00:00:00.000";
    // The second argument names the project to be replaced. B has another id, so A's file and
    // entry go and B's are added.
    await(StorageService::replaceProject(b, QString(a)));

    EXPECT_FALSE(QFileInfo::exists(projectFile(a)));
    // The file holds B exactly as given, with its own updatedAt. The index entry differs on that
    // point: it takes B's createdAt but a new updatedAt.
    EXPECT_EQ(project(QString::fromStdString(b["id"].get<std::string>())), b);
    const Json idx = index();
    // X, C and B remain. A stood first, so its removal moves X up to index 0.
    ASSERT_EQ(idx.size(), 3u);
    EXPECT_EQ(idx[0]["id"], x.toStdString());
    EXPECT_EQ(idx[2]["id"], b["id"]);  // appended: B had no entry
    EXPECT_EQ(idx[2]["name"], "B");
    EXPECT_EQ(idx[2]["createdAt"], "2020-02-02T00:00:00.000");
    EXPECT_NE(idx[2]["updatedAt"], b["updatedAt"]);

    EXPECT_TRUE(QFileInfo::exists(keptByB));
    EXPECT_TRUE(QFileInfo::exists(keptByKey));
    EXPECT_FALSE(QFileInfo::exists(dropped));
    EXPECT_FALSE(QFileInfo::exists(droppedDoc));
    EXPECT_TRUE(QFileInfo::exists(sharedWithC));
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

TEST_F(StorageTest, ReplacingKeepsBsPlaceInTheIndex) {
    const QString b = storeNew(Json::array(), "B old");
    const QString x = storeNew();
    const QString a = storeNew();
    Json newB = projectObject(b, Json::array(), "B new");
    // Without createdAt in the project, its index entry needs another value; a time that parses is
    // expected, and the comment below says which.
    newB.erase("createdAt");
    await(StorageService::replaceProject(newB, QString(a)));
    const Json idx = index();
    // B already had an entry, so that one is changed in place and stays first, while A's is
    // removed. A replace that took the entry out and appended it would put B behind X.
    EXPECT_EQ(idsOf(idx), (std::vector<std::string>{b.toStdString(), x.toStdString()}));
    EXPECT_EQ(idx[0]["name"], "B new");
    EXPECT_EQ(idx[0]["description"], "");
    EXPECT_TRUE(timestamps::parse(QString::fromStdString(idx[0]["createdAt"].get<std::string>())));  // now
}

TEST_F(StorageTest, ReplacingOverItsOwnIdDropsMediaTheNewVersionLost) {
    const QString stays = media("photos", "1_stays.jpg");
    const QString goes = media("photos", "2_goes.jpg");
    const QString id = storeNew(Json::array({eventObject("1", {{"photos", stays}}), eventObject("2", {{"photos", goes}})}));
    Json next = projectObject(id, Json::array({eventObject("1", {{"photos", stays}})}), "Restored");
    next["extra"] = "kept as given";
    // Without a second argument the project replaces the stored one with the same id. The old
    // version has to be read before it is overwritten, since it alone tells that the second photo
    // was in use.
    await(StorageService::replaceProject(next));
    // The whole object is compared, so a key like "extra" must be kept and the file must not get a
    // new stamp.
    EXPECT_EQ(project(id), next);
    EXPECT_EQ(idsOf(index()), std::vector<std::string>{id.toStdString()});
    EXPECT_EQ(index()[0]["name"], "Restored");
    EXPECT_TRUE(QFileInfo::exists(stays));
    EXPECT_FALSE(QFileInfo::exists(goes));
}

TEST_F(StorageTest, WholeProjectSavesRefuseIdsThatNameNoProjectFile) {
    const QByteArray before = readFile(indexPath());
    // Ids that are a path, of another form, a number or missing, and then two roots that are not
    // objects. Each is refused before anything is written.
    const char* bad[] = {R"({"id":"../projects_index","name":"x"})", R"({"id":"legacy"})", R"({"id":5})", R"({})",
                         R"([])", R"("project")"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_ANY_THROW(await(StorageService::replaceProject(J(text))));
        EXPECT_ANY_THROW(await(StorageService::saveImportedProject(J(text))));
    }
    // A restore accepts more than the two calls above: a missing id or one of another form gets a
    // new id there, as the next test shows. A value that is not an object is refused all the same.
    EXPECT_ANY_THROW(await(StorageService::saveRestoredProject(J("[]"))));
    EXPECT_EQ(readFile(indexPath()), before);
    EXPECT_TRUE(QDir(root() + "/projects").entryList(QDir::Files).isEmpty());
}

TEST_F(StorageTest, RestoredProjectKeepsItsTimesAndGetsAnIdWhenItHasNone) {
    const QString existing = storeNew(Json::array(), "Old name");
    const QString x = storeNew();
    Json restored = projectObject(existing, Json::array({eventObject("1")}), "Restored");
    restored["updatedAt"] = "2023-06-01T12:00:00.000";
    await(StorageService::saveRestoredProject(restored));
    EXPECT_EQ(project(existing), restored);
    Json idx = index();
    EXPECT_EQ(idsOf(idx), (std::vector<std::string>{existing.toStdString(), x.toStdString()}));
    EXPECT_EQ(idx[0]["name"], "Restored");
    // Unlike replaceProject, a restore keeps the project's updatedAt in the index as well, so the
    // project shows the time of its last edit and not that of the restore.
    EXPECT_EQ(idx[0]["updatedAt"], "2023-06-01T12:00:00.000");

    for (const char* text : {R"({"name":"No id"})", R"({"id":"legacy","name":"Old form"})"}) {
        await(StorageService::saveRestoredProject(J(text)));
        idx = index();
        const QString newId = QString::fromStdString(idx.back()["id"].get<std::string>());
        EXPECT_TRUE(ids::isProjectId(newId)) << text;
        // The new id must be written into the project and not just used for the file name, or the
        // file would name no project or an old one.
        EXPECT_EQ(project(newId)["id"], newId.toStdString());
        EXPECT_EQ(project(newId)["name"], J(text)["name"]);
        EXPECT_TRUE(timestamps::parse(QString::fromStdString(idx.back()["updatedAt"].get<std::string>())));
    }
    // The project restored over its own entry added none: two stored at the start plus two with
    // new ids make 4.
    EXPECT_EQ(idx.size(), 4u);
}

// An import doesn't search the index. With an id that is already stored, as here, the file is
// overwritten and the index holds the id twice, so a caller who wants a separate project has to
// bring a new id.
TEST_F(StorageTest, ImportedProjectIsAppendedWithoutLookingForItsId) {
    const QString id = storeNew();
    Json imported = projectObject(id, Json::array(), "Imported");
    imported["importedAt"] = "2024-05-05T00:00:00.000";
    await(StorageService::saveImportedProject(imported));
    const Json idx = index();
    EXPECT_EQ(idsOf(idx), (std::vector<std::string>{id.toStdString(), id.toStdString()}));
    EXPECT_EQ(idx[1]["name"], "Imported");
    EXPECT_NE(idx[1]["updatedAt"], imported["updatedAt"]);
    EXPECT_EQ(project(id), imported);
}

// ================================================================ type errors

TEST_F(StorageTest, AWrongKindInAStoredProjectFailsTheOperationCleanly) {
    Json badEvents = projectObject(ids::newProjectId());
    // "events" is an object where a list belongs, and in the second project "reminders" is a
    // number. The file decodes in both cases; the wrong kind shows up when an operation goes into
    // it.
    badEvents["events"] = J(R"({"1":{}})");
    const QString a = store(badEvents);
    Json badReminders = projectObject(ids::newProjectId(), Json::array({eventObject("1")}));
    badReminders["events"][0]["reminders"] = 5;
    const QString b = store(badReminders);
    const QByteArray aBefore = readFile(projectFile(a));
    const QByteArray bBefore = readFile(projectFile(b));

    // The type of the exception matters: TypeError says that the stored data has the wrong kind.
    // The byte comparisons below check that the operation stopped before writing.
    EXPECT_THROW(await(StorageService::saveEventToProject(a, Event::fromJson(eventObject("1")))), TypeError);
    EXPECT_THROW(await(StorageService::updateEventInProject(a, Event::fromJson(eventObject("1")))), TypeError);
    EXPECT_THROW(await(StorageService::deleteEventFromProject(a, "1")), TypeError);
    EXPECT_THROW(await(StorageService::addEventReminder(b, "1", J(R"({"id":"r"})"))), TypeError);
    EXPECT_THROW(await(StorageService::removeEventReminder(b, "1", "r")), TypeError);
    // A read: what cannot be read is left out, the rest is listed.
    EXPECT_TRUE(await(StorageService::loadAllReminders()).empty());
    EXPECT_EQ(readFile(projectFile(a)), aBefore);
    EXPECT_EQ(readFile(projectFile(b)), bBefore);

    // The queue goes on, and the project-level operations still work on them.
    await(StorageService::updateProject(a, "Renamed", ""));
    // Renaming doesn't look into "events", so the damaged project can still be renamed and,
    // further down, deleted.
    EXPECT_EQ(project(a)["name"], "Renamed");
    await(StorageService::deleteProject(a));
    EXPECT_FALSE(QFileInfo::exists(projectFile(a)));
}

// ================================================================ media copies

TEST_F(StorageTest, CopyToVaultNamesTheCopyAfterTheTimeAndTheBaseName) {
    QTemporaryDir src;
    const QString plain = src.path() + "/beach.jpg";
    writeFile(plain, "jpeg bytes");
    // On Linux a backslash is an ordinary character, so this is one file in the temporary folder
    // with a long name. The copy's name must still be cut at backslashes, which leaves sunset.png.
    const QString windowsStyle = src.path() + "/C:\\Users\\ana\\Pictures\\sunset.png";
    writeFile(windowsStyle, "png bytes");

    // Microseconds divided by 1000 give the milliseconds used in the copy's name. The times taken
    // before and after the call enclose the stamp, so the test needs no fixed clock.
    const qint64 before = timestamps::nowMicros() / 1000;
    const QString copy = await(StorageService::copyFileToVault(plain, "photos"));
    const qint64 after = timestamps::nowMicros() / 1000;
    const QFileInfo info(copy);
    EXPECT_EQ(info.absolutePath(), root() + "/media/photos");
    const QString name = info.fileName();
    ASSERT_TRUE(name.endsWith("_beach.jpg")) << name.toStdString();
    // The part before the first underscore is the stamp: 1700000000123_beach.jpg gives
    // 1700000000123.
    const qint64 stamp = name.section('_', 0, 0).toLongLong();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(readFile(copy), "jpeg bytes");
    EXPECT_EQ(readFile(plain), "jpeg bytes");

    const QString second = await(StorageService::copyFileToVault(windowsStyle, "documents"));
    EXPECT_TRUE(QFileInfo(second).fileName().endsWith("_sunset.png")) << second.toStdString();
    EXPECT_FALSE(QFileInfo(second).fileName().contains('\\'));
    EXPECT_EQ(QFileInfo(second).absolutePath(), root() + "/media/documents");
}

TEST_F(StorageTest, CopiesInOneMillisecondNeverReplaceEachOther) {
    QTemporaryDir src;
    const QString source = src.path() + "/photo.jpg";
    // Every name the next half second could produce is already taken.
    const QString folder = await(StorageService::getMediaPath("photos"));
    const qint64 now = timestamps::nowMicros() / 1000;
    // The 500 names cover each millisecond in which the copy is likely to be made, so its first
    // choice of name is taken. It has to find another one without writing over a file.
    for (qint64 ms = now; ms < now + 500; ++ms) writeFile(folder + "/" + QString::number(ms) + "_photo.jpg", "earlier");
    writeFile(source, "new");
    const QString copy = await(StorageService::copyFileToVault(source, "photos"));
    EXPECT_EQ(readFile(copy), "new");
    for (qint64 ms = now; ms < now + 500; ++ms)
        ASSERT_EQ(readFile(folder + "/" + QString::number(ms) + "_photo.jpg"), "earlier") << ms;

    // Copies running at once each get their own file.
    std::vector<QCoro::Task<QString>> copies;
    // Sixteen sources in separate folders share the base name same.jpg, and the copies are started
    // without waiting in between. Nothing but the target names can keep them apart.
    for (int i = 0; i < 16; ++i) {
        const QString s = src.path() + "/" + QString::number(i) + "/same.jpg";
        writeFile(s, QByteArray::number(i));
        copies.push_back(StorageService::copyFileToVault(s, "photos"));
    }
    std::set<QString> targets;
    for (int i = 0; i < 16; ++i) {
        const QString target = await(std::move(copies[i]));
        // Each source holds its own number, so a copy that was overwritten by another one shows
        // the wrong content here.
        EXPECT_EQ(readFile(target), QByteArray::number(i));
        targets.insert(target);
    }
    // A set drops duplicates, so a size of 16 means that no two copies were given the same path.
    EXPECT_EQ(targets.size(), 16u);
}

TEST_F(StorageTest, CopyErrorsReachTheCaller) {
    EXPECT_ANY_THROW(await(StorageService::copyFileToVault(root() + "/missing.jpg", "videos")));
    // A copy that fails must not leave an empty or partial file behind in the media folder.
    EXPECT_TRUE(QDir(root() + "/media/videos").isEmpty());
}

// ================================================================ all reminders

TEST_F(StorageTest, LoadAllRemindersWalksProjectsEventsAndRemindersInOrder) {
    EXPECT_TRUE(await(StorageService::loadAllReminders()).empty());
    storeNew(Json::array({eventObject("1"), eventObject("2")}), "No reminders");
    EXPECT_TRUE(await(StorageService::loadAllReminders()).empty());

    Json e1 = eventObject("1");
    // The list mixes usable and unusable times: "whenever" doesn't parse and "none" has no time,
    // so neither gives a row. The other two stand in reverse order of time, which shows that rows
    // are not sorted.
    e1["reminders"] = J(R"([{"id":"b","at":"2031-01-01T10:00:00.000250","note":"second","notificationId":2},
                            {"id":"bad","at":"whenever"},{"id":"none"},
                            {"id":"a","at":"2030-01-01T10:00:00.000","notificationId":1}])");
    e1["reminder"] = J(R"({"at":"2029-01-01T10:00:00.000"})");
    Json p = projectObject(ids::newProjectId(), Json::array({e1, "not an event"}), "With");
    // Erasing the name checks that a project without one still gives rows, with an empty
    // projectName.
    p.erase("name");
    const QString first = store(p);
    Json e2 = eventObject("9");
    e2["reminders"] = J(R"([{"id":"c","at":"2032-01-01T10:00","note":7,"notificationId":3}])");
    const QString second = storeNew(Json::array({e2}), "Second");

    const auto rows = await(StorageService::loadAllReminders());
    // From the first project come b, a and the single older reminder, from the second comes c: 4
    // rows. The text among the events and the earlier project without reminders add none.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(keysOf(rows[0]), (std::vector<std::string>{"projectId", "projectName", "event", "reminderId", "at",
                                                          "note", "notificationId"}));
    EXPECT_EQ(rows[0]["projectId"], first.toStdString());
    EXPECT_EQ(rows[0]["projectName"], "");
    // Each row carries the whole stored event, so a caller can show it without loading the project
    // again.
    EXPECT_EQ(rows[0]["event"], e1);
    EXPECT_EQ(rows[0]["reminderId"], "b");
    // Microseconds survive when they are there. Further down the shorter "2032-01-01T10:00" comes
    // back filled up to seconds and milliseconds, so "at" is parsed and written anew and not
    // passed on as text.
    EXPECT_EQ(rows[0]["at"], "2031-01-01T10:00:00.000250");
    EXPECT_EQ(rows[0]["note"], "second");
    EXPECT_EQ(rows[0]["notificationId"], 2);
    EXPECT_EQ(rows[1]["reminderId"], "a");
    // The single older reminder comes after those of the list, under the id "legacy", although its
    // time is the earliest.
    EXPECT_EQ(rows[2]["reminderId"], "legacy");
    EXPECT_EQ(rows[2]["note"], "");
    EXPECT_EQ(rows[3]["projectId"], second.toStdString());
    EXPECT_EQ(rows[3]["projectName"], "Second");
    EXPECT_EQ(rows[3]["at"], "2032-01-01T10:00:00.000");
    // The stored note is the number 7. A note that is not a text becomes an empty one and doesn't
    // cost the reminder its row.
    EXPECT_EQ(rows[3]["note"], "");
}

TEST_F(StorageTest, AChangeGoesOnlyToTheFileTheProjectWasReadFrom) {
    const QString victim = storeNew(Json::array(), "Victim");
    const QByteArray victimBefore = readFile(projectFile(victim));
    // A copy of the victim's file under another name, as a hand copy makes it.
    const QString copy = ids::newProjectId();
    // The file's name now says one id and its content says the victim's. A change that chose its
    // target by the id inside would write over the victim.
    writeFile(projectFile(copy), readFile(projectFile(victim)));
    Json idx = index();
    idx.push_back(Json{{"id", copy.toStdString()}, {"name", "Victim"}});
    writeFile(indexPath(), json::encode(idx));

    await(StorageService::updateProject(copy, "Copy", "edited"));
    await(StorageService::saveEventToProject(copy, Event("1", "t", "", "", "", "")));
    EXPECT_EQ(readFile(projectFile(victim)), victimBefore);
    // The first change also puts the id from the file's name into the content, so the two agree
    // from then on.
    EXPECT_EQ(project(copy)["id"], copy.toStdString());
    EXPECT_EQ(project(copy)["name"], "Copy");
}

TEST_F(StorageTest, AFailedWriteSaysWhatFailedForWhichFileAndLeavesNoTemporary) {
    struct Case {
        const char* what;
        // The set-up is a function because it needs the test's storage folder and must run just
        // before its own write, not while the table is built.
        std::function<QString()> target;  // sets the failure up; answers the file written
        const char* key;                  // nullptr: the write succeeds
    };
    const Case cases[] = {
        {"a folder where the temporary goes",
         [this] {
             QDir().mkpath(root() + "/x/a.json.tmp");
             return root() + "/x/a.json";
         },
         "writeFailed"},
        {"a file where a folder should be",
         [this] {
             writeFile(root() + "/plain", "x");
             return root() + "/plain/a.json";
         },
         "writeFailedNotFolder"},
        {"a folder that is not there", [this] { return root() + "/none/a.json"; }, "writeFailed"},
        {"a stale temporary, even a link", [this] {
             writeFile(root() + "/elsewhere", "theirs");
             // A link stands where the temporary goes. Writing through it would change the file it
             // leads to, so the writer has to remove it first; the check after the loop reads that
             // file again.
             QFile::link(root() + "/elsewhere", root() + "/b.json.tmp");
             return root() + "/b.json";
         }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = c.target();
        try {
            StorageService::Blocking::writeAtomic(target, "{}");
            EXPECT_EQ(c.key, nullptr) << "the write did not fail";
        } catch (const UserError& e) {
            ASSERT_NE(c.key, nullptr) << e.what();
            EXPECT_EQ(e.key(), c.key);
            ASSERT_FALSE(e.values().empty());
            // The first value must contain the name of the file that was to be written and not
            // just that of the temporary.
            EXPECT_TRUE(e.values()[0].second.contains(QFileInfo(target).fileName())) << e.values()[0].second.toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not told in the user's words: " << e.what();
        }
        // In the first row the temporary's name is a folder made by the test, which is not the
        // writer's to remove. In the others nothing may be left under that name.
        if (!QFileInfo(target + ".tmp").isDir()) EXPECT_FALSE(QFileInfo::exists(target + ".tmp"));
    }
    EXPECT_EQ(readFile(root() + "/elsewhere"), "theirs");  // never written through the link
    EXPECT_EQ(readFile(root() + "/b.json"), "{}");
    // What the system said, in the user's words (a full disk cannot be made here).
    const std::pair<int, const char*> errors[] = {{ENOSPC, "writeFailedNoSpace"}, {EACCES, "writeFailedNoPermission"},
                                                  {EROFS, "writeFailedNoPermission"}, {ENOTDIR, "writeFailedNotFolder"},
                                                  {EIO, "writeFailed"}};
    // Two errors share a key, since a read-only disk and a missing permission are told in the same
    // words. EIO has no wording of its own and gets the general key.
    for (const auto& [error, key] : errors) {
        try {
            durable::writeFailure(root() + "/p.json", error);
        } catch (const UserError& e) {
            EXPECT_EQ(e.key(), key);
            EXPECT_TRUE(e.values()[0].second.endsWith("p.json"));
        }
    }
}

TEST_F(StorageTest, StartUpClearsLeftOverTemporariesAndTheFileNamesTheProject) {
    const QString id = storeNew(Json::array(), "Renamed in file");
    // A kill between the project file's write and the index's.
    Json idx = index();
    // The project file is written before the index, so after a kill in between the file is the
    // newer of the two. The repair therefore takes name and description from the file and not the
    // other way round.
    idx[0]["name"] = "Old name";
    idx[0]["description"] = "old";
    writeFile(indexPath(), json::encode(idx));
    const QStringList leftovers{root() + "/projects/" + id + ".json.tmp", root() + "/projects_index.json.tmp",
                                root() + "/.backup_settings.tmp",
                                StorageService::Blocking::mediaPath("photos") + "/.restoring-1-0.part"};
    for (const QString& f : leftovers) writeFile(f, "half");
    // The ending .part alone doesn't mark a leftover. The name of the one to be cleared also
    // starts with ".restoring-", and a user's file with the same ending must stay.
    const QString kept = StorageService::Blocking::mediaPath("photos") + "/1_keep.jpg.part";  // not ours to judge
    writeFile(kept, "user");
    // A replace that stopped half-way kept the old file aside.
    writeFile(root() + "/.archive_dismissed.old", "[\"x\"]");

    // Makes the service forget that it has already started, so that the next request for the path
    // goes through the start-up work again in the same process.
    StorageService::_resetForTesting();
    StorageService::Blocking::storagePath();
    // The clean-up runs on the queue's pool, not inside storagePath(). Without this wait the
    // checks could look at the folder before the work is done.
    StorageService::_queuePool()->waitForDone();
    for (const QString& f : leftovers) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(kept));
    // The .old file was put back under its proper name because that name was free: its content is
    // the older list, whole.
    EXPECT_EQ(readFile(root() + "/.archive_dismissed"), "[\"x\"]");
    EXPECT_EQ(index()[0]["name"], "Renamed in file");
    // An empty description in the file is a value like any other and replaces "old" in the index.
    EXPECT_EQ(index()[0]["description"], "");
    EXPECT_EQ(project(id)["name"], "Renamed in file");
}

TEST_F(StorageTest, StartUpRepairTakesTheValuesTheWholeFileHolds) {
    struct Case {
        const char* what;
        QByteArray file;  // "@" stands for the project's id
        const char* name;         // in the index after the repair
        const char* description;  // likewise
    };
    QByteArray deep;
    // 600 opening brackets and as many closing ones form valid JSON that is nested deeper than the
    // reader accepts, so that row must keep its index entry.
    for (int k = 0; k < 600; ++k) deep += '[';
    for (int k = 0; k < 600; ++k) deep += ']';
    // Every index entry starts as {"name": "Old", "description": "old"}.
    const std::vector<Case> cases{
        {"escapes and non-ASCII", R"({"id":"@","name":"Caf\u00e9 \"\u00d6l\" \ud83d\ude00\n","description":"Straße\t|","events":[]})",
         "Café \"Öl\" \xF0\x9F\x98\x80\n", "Straße\t|"},
        {"a key twice: its last value", R"({"id":"@","name":"first","events":[],"name":"Later","description":"d1","description":"d2"})",
         "Later", "d2"},
        {"a later value not a text", R"({"id":"@","name":"first","name":null,"description":["x"]})", "Old", "old"},
        {"name not a text", R"({"id":"@","name":7,"description":"kept"})", "Old", "kept"},
        {"description missing", R"({"id":"@","name":"No description","events":[{"description":"an event's"}]})",
         "No description", "old"},
        {"another project's id in the file", R"({"id":"someone else","name":"Other id"})", "Other id", "old"},
        {"an integer beyond 64 bits", R"({"id":"@","name":"Big","n":123456789012345678901234567890})", "Big", "old"},
        {"unchanged", R"({"id":"@","name":"Old","description":"old"})", "Old", "old"},
        // Files that do not decode are skipped.
        {"cut off", R"({"id":"@","name":"Cut off","description":"","events":[{"title":"x")", "Old", "old"},
        {"malformed among the events", R"({"id":"@","name":"Bad inside","events":[1,,2]})", "Old", "old"},
        {"something after the object", R"({"id":"@","name":"Trailing"} x)", "Old", "old"},
        {"a list, not an object", R"([{"id":"@","name":"In a list"}])", "Old", "old"},
        {"nested too deep", R"({"id":"@","name":"Deep","d":)" + deep + "}", "Old", "old"},
        {"malformed UTF-8", "{\"id\":\"@\",\"name\":\"Bad \xff\"}", "Old", "old"},
        {"empty", "", "Old", "old"},
    };
    Json idx = Json::array();
    std::vector<std::optional<Project>> wholeFiles;
    for (const Case& c : cases) {
        const QString id = ids::newProjectId();
        // The row about another project's id has no "@" and so keeps the foreign id. Its name is
        // still taken, because the repair finds a file by its name and not by the id inside.
        writeFile(projectFile(id), QByteArray(c.file).replace('@', id.toUtf8()));
        // Read before the repair runs, as a second and independent source for what each file
        // holds; the loop at the end compares the two.
        wholeFiles.push_back(StorageService::Blocking::loadProject(id));
        idx.push_back(Json{{"id", id.toStdString()}, {"name", "Old"}, {"description", "old"},
                           {"createdAt", "2024-01-01T00:00:00.000"}, {"updatedAt", "2024-01-01T00:00:00.000"}});
    }
    idx.push_back(Json{{"id", ids::newProjectId().toStdString()}, {"name", "No file"}});
    writeFile(indexPath(), json::encode(idx));

    StorageService::Blocking::startUpRepair();

    const Json after = index();
    ASSERT_EQ(after.size(), cases.size() + 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Starting from the old entry means that a repair which touched createdAt or updatedAt
        // would fail here too, not just one with a wrong name.
        Json expected = idx[i];
        expected["name"] = cases[i].name;
        expected["description"] = cases[i].description;
        EXPECT_EQ(after[i], expected);
        // What the whole document gives, as the repair read it before.
        Json whole = idx[i];
        // Name and description are judged separately: with a name of 7 and the description "kept",
        // the name stays "Old" and the description changes. A file that didn't load leaves both as
        // they were.
        for (const char* key : {"name", "description"})
            if (wholeFiles[i] && wholeFiles[i]->contains(key) && (*wholeFiles[i])[key].is_string())
                whole[key] = (*wholeFiles[i])[key];
        EXPECT_EQ(after[i], whole);
    }
    // The entry without a project file stays exactly as it was; the repair corrects entries and
    // doesn't remove them.
    EXPECT_EQ(after.back(), idx.back());
}
