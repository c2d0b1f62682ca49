// Restoring the backup folder into the app, and the folder lock.
#include "backup_fixture.h"
#include "services/translations.h"
#include "zip_fixture.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <gtest/gtest.h>

#include <random>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

using bf::kIdA;
using bf::kIdB;
using bf::kIdC;

// Expected messages are put together from the app's own translations, so these tests hold in
// whichever language is active.
QString restoredText() { return T::get("backupRestored"); }
QString upToDateText() { return T::get("restoreUpToDate"); }

// Lists the root sorted by name, so tests choose the listing order.
class SortedStore : public LocalBackupStore {
public:
    SortedStore(QString root, bool descending) : LocalBackupStore(std::move(root)), descending_(descending) {}
    // Sorting happens on each listing, so the service sees a fixed order whatever the file system
    // returns. Tests use it where the first copy listed matters, as with equal times or two copies
    // sharing a name.
    std::vector<StoreEntry> listNow(const QString& path) override {
        auto v = LocalBackupStore::listNow(path);
        std::sort(v.begin(), v.end(), [this](const StoreEntry& a, const StoreEntry& b) {
            return descending_ ? a.name > b.name : a.name < b.name;
        });
        return v;
    }

private:
    bool descending_;
};

// A null stamp removes the field, while an empty string stores an empty one; the two are separate
// cases in the newer test. The project is taken by value, so the caller's object stays as it was.
Json withStamp(Json p, const char* updatedAt) {
    if (updatedAt)
        p["updatedAt"] = updatedAt;
    else
        p.erase("updatedAt");
    return p;
}

// Stands in for the dialog about projects with the same name: it records what was asked and
// returns a prepared answer. The answer holds backup ids whose app project is to be replaced; left
// empty, both projects stay.
struct Conflicts {
    std::vector<RestoreConflict> seen;
    std::set<QString> answer;
    int calls = 0;
    BackupService::SameNameCallback callback() {
        // Captures a pointer to this object, so the Conflicts must live until the restore has
        // finished. Each call overwrites the pairs seen, hence the separate count of calls.
        return [this](std::vector<RestoreConflict> c) -> QCoro::Task<std::set<QString>> {
            ++calls;
            seen = std::move(c);
            co_return answer;
        };
    }
};

// Lets a test start an operation without blocking on it. The result is stored before the flag is
// raised, so whoever sees the flag may read the result. Both pointers must outlive the task, and
// the flag stays down if the task throws.
QCoro::Task<void> markDone(QCoro::Task<BackupResult> t, bool* done, BackupResult* out) {
    *out = co_await std::move(t);
    *done = true;
}

// Gives each test fresh storage and its own backup folder next to it, then runs restores to
// completion. Tests fill the app side through the storage service and the folder side through
// putCopy and putFolderMedia.
class Restore : public ::testing::Test {
protected:
    testsupport::FreshStorage fs;
    QString folder;
    void SetUp() override {
        folder = bf::useBackupFolder(fs.home() + "/backup");
        // Choosing the folder does not create it, and a restore from a missing folder ends with a
        // different message from one without copies.
        QDir().mkpath(folder);
    }
    // A copy in the folder's root, as a backup run writes it.
    void putCopy(const QString& fileName, const Json& project) {
        // The archive gets the current time, independent of the project's "updatedAt". Tests about
        // which side is newer must therefore set the stamp inside the project.
        writeFile(folder + "/" + fileName, BackupService::_buildArchive(json::encode(project), QDateTime::currentDateTime()));
    }
    void putFolderMedia(const QString& kind, const QString& name, const QByteArray& bytes) {
        writeFile(folder + "/media/" + kind + "/" + name, bytes);
    }
    // Without a Conflicts argument a local one with an empty answer is used, so same-name projects
    // are both kept. It can live on the stack because waitFor returns only after the restore is
    // over.
    BackupResult restore(Conflicts* c = nullptr) {
        Conflicts none;
        return QCoro::waitFor(BackupService::restoreBackup((c ? c : &none)->callback()));
    }
    // Goes through restoreFrom to pass in a store of its own, where restore() lets the service
    // open the configured folder.
    BackupResult restoreSorted(bool descending, Conflicts* c = nullptr) {
        Conflicts none;
        return QCoro::waitFor(
            BackupService::restoreFrom(std::make_shared<SortedStore>(folder, descending), (c ? c : &none)->callback()));
    }
    // Loads what the app holds, keyed by id. Projects sharing an id would collapse into one entry,
    // so a size check here counts distinct ids.
    std::map<QString, Json> appProjects() {
        std::map<QString, Json> out;
        for (Json& p : StorageService::Blocking::loadProjects()) {
            // Read before the move below, which leaves the project empty.
            const QString id = json::textOr(p, "id");
            out[id] = std::move(p);
        }
        return out;
    }
    static QString pathOf(const Json& p, const char* kind, std::size_t i = 0) {
        return json::str(p["events"][0][kind][i]["path"].get<std::string>());
    }
};

// ---------------------------------------------------------------- newer test

TEST_F(Restore, NewerTestDecidesPerProject) {
    // The folder's copy wins only if its time is strictly later or the app has nothing to compare.
    // An equal time keeps the app's version, and so does a copy without a time; an app project
    // with an empty time gives way.
    struct Case {
        const char* what;
        const char* app;     // nullptr: the app lacks the project
        const char* folder;  // nullptr: no "updatedAt"
        bool restored;
    };
    const std::vector<Case> cases = {
        {"app lacks it", nullptr, "2024-01-01T10:00:00.000", true},
        {"folder newer", "2024-01-01T10:00:00.000", "2024-02-01T10:00:00.000", true},
        {"same time", "2024-01-01T10:00:00.000", "2024-01-01T10:00:00.000", false},
        {"app newer", "2024-03-01T10:00:00.000", "2024-02-01T10:00:00.000", false},
        {"app's time empty", "", "2024-01-01T10:00:00.000", true},
        {"folder's time absent", "2024-01-01T10:00:00.000", nullptr, false},
        {"microseconds count", "2024-01-01T10:00:00.000", "2024-01-01T10:00:00.000001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from nothing on both sides. The index is kept apart from the project
        // files, so it has to be emptied as well.
        QDir(fs.root() + "/projects").removeRecursively();
        StorageService::Blocking::saveIndex({});
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (c.app) bf::storeProjects({withStamp(bf::makeProject(kIdA, "app"), c.app)});
        putCopy("folder_aaaaaaaa.omni", withStamp(bf::makeProject(kIdA, "folder"), c.folder));

        const BackupResult r = restore();
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The count of restored projects is shown even when it is zero, followed by the up-to-date
        // count when there is one.
        const QString expected = c.restored ? "1 " + restoredText() : "0 " + restoredText() + " · 1 " + upToDateText();
        EXPECT_EQ(r.message, expected);
        // The two sides differ by name, so this shows which version is really stored and not just
        // what the message claims.
        EXPECT_EQ(json::textOr(appProjects()[kIdA], "name"), c.restored ? "folder" : "app");
    }
}

// Four copies hold two projects. For the first id the times differ, so the later one must win in
// both listing orders; for the second they are equal, so the order decides. The result counts
// projects, not copies: 2.
TEST_F(Restore, NewestCopyPerIdWinsWhateverTheListingOrder) {
    putCopy("a_aaaaaaaa.omni", withStamp(bf::makeProject(kIdA, "older"), "2024-01-01T10:00:00.000"));
    putCopy("b_aaaaaaaa.omni", withStamp(bf::makeProject(kIdA, "newer"), "2024-05-01T10:00:00.000"));
    putCopy("c_bbbbbbbb.omni", withStamp(bf::makeProject(kIdB, "first tie"), "2024-01-01T10:00:00.000"));
    putCopy("d_bbbbbbbb.omni", withStamp(bf::makeProject(kIdB, "second tie"), "2024-01-01T10:00:00.000"));
    for (bool descending : {false, true}) {
        SCOPED_TRACE(descending);
        // The second pass needs an empty app, or it would find the first pass's projects up to
        // date.
        QDir(fs.root() + "/projects").removeRecursively();
        StorageService::Blocking::saveIndex({});
        const BackupResult r = restoreSorted(descending);
        EXPECT_EQ(r.message, "2 " + restoredText());
        auto app = appProjects();
        EXPECT_EQ(json::textOr(app[kIdA], "name"), "newer");
        // Equal times: the copy listed first stays.
        EXPECT_EQ(json::textOr(app[kIdB], "name"), descending ? "second tie" : "first tie");
        // Index order follows each id's first appearance.
        const auto index = StorageService::Blocking::loadProjectsIndex();
        ASSERT_EQ(index.size(), 2u);
        // Descending order meets d_bbbbbbbb.omni first, so the second id leads the index;
        // ascending order starts with a_aaaaaaaa.omni.
        EXPECT_EQ(json::textOr(index[0], "id"), descending ? kIdB : kIdA);
    }
}

// Three different outcomes: an existing folder without copies, one holding a directory named like
// a copy, and a folder that does not exist. A file with another extension is passed over silently,
// but the directory is mentioned, since a user may take it for a copy.
TEST_F(Restore, EmptyOrMissingFolder) {
    EXPECT_EQ(restore().message, T::get("backupNoCopies"));
    EXPECT_FALSE(restore().ok);
    writeFile(folder + "/notes.txt", "x");
    QDir().mkpath(folder + "/sub.omni");  // a folder, not a copy, and named
    EXPECT_EQ(restore().message,
              T::get("backupNoCopies") + " · " + T::get("restoreCopyFolder").replace("{file}", "sub.omni"));
    bf::useBackupFolder(fs.home() + "/nowhere");
    EXPECT_EQ(restore().message, T::get("noBackupFolder"));
}

// ---------------------------------------------------------------- same names

TEST_F(Restore, SameNamePairsAskTheUser) {
    // Run twice on the same data, differing only in the user's answer, to show that both folder
    // projects come back either way and that the answer decides the fate of the app's project.
    struct Case {
        const char* what;
        bool replace;
    };
    for (const Case& c : {Case{"keep both", false}, Case{"replace", true}}) {
        SCOPED_TRACE(c.what);
        QDir(fs.root() + "/projects").removeRecursively();
        StorageService::Blocking::saveIndex({});
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString own = bf::addMedia("photos", "1_own.jpg", "app photo");
        // Names are matched without regard to case or outer spaces, so "  viaje " pairs with
        // "Viaje". The app's later stamp does not hold back the restore: ids differ, so these are
        // separate projects and their times are just shown to the user.
        bf::storeProjects({withStamp(bf::makeProject(kIdB, "  viaje ", {{"photos", own}}), "2024-09-09T10:00:00.000")});
        putCopy("Viaje_aaaaaaaa.omni", withStamp(bf::makeProject(kIdA, "Viaje"), "2024-01-02T10:00:00.000"));
        // A second folder project of that name forms no pair of its own.
        putCopy("Viaje_cccccccc.omni", withStamp(bf::makeProject(kIdC, "VIAJE"), "2024-01-03T10:00:00.000"));

        Conflicts conflicts;
        // Includes the id that was never asked about; it must do no harm when the app's project
        // has already been replaced through the other one.
        if (c.replace) conflicts.answer = {kIdA, kIdC};
        // Ascending order puts Viaje_aaaaaaaa.omni first, which makes it the copy that forms the
        // pair.
        const BackupResult r = restoreSorted(false, &conflicts);
        EXPECT_EQ(r.message, "2 " + restoredText());
        // All pairs are put in one question, and an app project appears in it once even if several
        // copies carry its name.
        ASSERT_EQ(conflicts.calls, 1);
        ASSERT_EQ(conflicts.seen.size(), 1u);
        const RestoreConflict& k = conflicts.seen[0];
        EXPECT_EQ(k.name, "Viaje");
        EXPECT_EQ(k.backupId, kIdA);
        EXPECT_EQ(k.localId, kIdB);
        EXPECT_EQ(k.backupUpdatedAt, "2024-01-02T10:00:00.000");
        EXPECT_EQ(k.localUpdatedAt, "2024-09-09T10:00:00.000");

        auto app = appProjects();
        EXPECT_TRUE(app.count(kIdA));
        EXPECT_TRUE(app.count(kIdC));
        // Replacing means the app's project is deleted while the copy arrives under its own id;
        // nothing is merged.
        EXPECT_EQ(app.count(kIdB), c.replace ? 0u : 1u);
        EXPECT_EQ(QFileInfo::exists(own), !c.replace) << "a replaced project takes its unused media along";
    }
}

// The copy without an id shares the name "Casa" with an app project and still raises no question.
// It is restored as a project of its own, which makes three with the app's and "Viaje".
TEST_F(Restore, NoPairWithoutAnAppProjectOfThatName) {
    bf::storeProjects({bf::makeProject(kIdB, "Casa")});
    putCopy("x_aaaaaaaa.omni", bf::makeProject(kIdA, "Viaje"));
    putCopy("y.omni", [] {
        Json p = bf::makeProject(kIdC, "Casa");
        p.erase("id");  // projects without id never pair
        return p;
    }());
    Conflicts conflicts;
    EXPECT_TRUE(restore(&conflicts).ok);
    EXPECT_EQ(conflicts.calls, 0);
    EXPECT_EQ(appProjects().size(), 3u);
}

// ---------------------------------------------------------------- media

TEST_F(Restore, MediaComeBackWithoutTouchingTheAppsFiles) {
    const QString media = fs.root() + "/media";
    // Same length as the folder's version, ten bytes, but different letters. The app's file is
    // accepted as the same one by its size, without comparing contents.
    const QString samePath = bf::addMedia("photos", "1_same.jpg", "same size!");
    const QString differentPath = bf::addMedia("photos", "2_diff.jpg", "the app's own version");
    // An empty file in the app differs in size from the folder's nine bytes, so it does not count
    // as the media already being there.
    const QString emptyPath = bf::addMedia("documents", "5_empty.pdf", "");
    putFolderMedia("photos", "1_same.jpg", "SAME SIZE!");
    putFolderMedia("photos", "2_diff.jpg", "the folder's version, longer");
    putFolderMedia("videos", "3_new.mp4", "video bytes");
    putFolderMedia("documents", "5_empty.pdf", "pdf bytes");
    // Taken before the restore, so the end of the test can show that existing files kept their
    // recorded state.
    const bf::Snapshot before = bf::snapshot(media);

    const QString elsewhere = "C:\\Users\\ana\\AppData\\Ambrelith\\media\\";
    // Paths from another machine, in Windows and Unix form. Just the last part is used to look for
    // the file, whichever slash separates it. The last two items yield no usable file name: one
    // ends in "..", the other holds a bar.
    putCopy("p_aaaaaaaa.omni", bf::makeProject(kIdA, "P",
                                                {{"photos", elsewhere + "photos\\1_same.jpg"},
                                                 {"photos", elsewhere + "photos\\2_diff.jpg"},
                                                 {"videos", "/old/machine/3_new.mp4"},
                                                 {"audios", "/old/machine/4_gone.mp3"},
                                                 {"documents", elsewhere + "documents\\5_empty.pdf"},
                                                 {"photos", "/old/machine/.."},
                                                 {"photos", "C:\\x\\a|b.jpg"}}));
    const BackupResult r = restore();
    // The copy counts as restored although three media are missing. Items without a usable name
    // are listed by their whole path, the lost one by its file name.
    ASSERT_EQ(r.message, "1 " + restoredText() + " · " +
                             T::get("restoreMediaMissing")
                                 .replace("{n}", "3")
                                 .replace("{files}", "/old/machine/.., C:\\x\\a|b.jpg, 4_gone.mp3"));
    // A copy of the project, since the map it comes from is a temporary; the event reference below
    // points into it.
    const Json p = appProjects()[kIdA];
    const Json& event = p["events"][0];
    auto path = [&](const char* kind, std::size_t i) { return json::str(event[kind][i]["path"].get<std::string>()); };

    EXPECT_EQ(path("photos", 0), samePath) << "same size: the app's file serves";
    EXPECT_EQ(readFile(samePath), "same size!");

    // The name is taken by a file of another size, so the folder's version gets a prefix and the
    // project's item is pointed at the new file. Other projects that use the app's file keep
    // seeing their own content.
    const QString renamed = path("photos", 1);
    EXPECT_NE(renamed, differentPath);
    EXPECT_EQ(QFileInfo(renamed).absolutePath(), media + "/photos");
    EXPECT_TRUE(renamed.endsWith("_2_diff.jpg"));
    EXPECT_EQ(readFile(renamed), "the folder's version, longer");
    EXPECT_EQ(readFile(differentPath), "the app's own version") << "never overwritten in place";

    EXPECT_EQ(path("videos", 0), media + "/videos/3_new.mp4");
    EXPECT_EQ(readFile(media + "/videos/3_new.mp4"), "video bytes");
    // Nowhere to be found: marked missing in the app's own folder, never the
    // other machine's path (which may name some file of this one).
    EXPECT_EQ(path("audios", 0), media + "/audios/4_gone.mp3");
    EXPECT_FALSE(QFileInfo::exists(media + "/audios/4_gone.mp3"));
    // The item must not lead to the empty file; the folder's version is stored beside it under
    // another name.
    EXPECT_NE(path("documents", 0), emptyPath);
    EXPECT_EQ(readFile(path("documents", 0)), "pdf bytes");
    // Nothing can be derived from these two paths, so the items keep them as they came instead of
    // being dropped.
    EXPECT_EQ(path("photos", 2), "/old/machine/..");
    EXPECT_EQ(path("photos", 3), "C:\\x\\a|b.jpg");

    // The files that were there are untouched, and no temporary is left.
    const bf::Snapshot after = bf::snapshot(media);
    for (const auto& [rel, stat] : before.files) EXPECT_EQ(after.files.at(rel), stat) << rel.toStdString();
    // Three files are added: the renamed photo, the video and the document. The photo of equal
    // size adds none.
    EXPECT_EQ(after.files.size(), before.files.size() + 3);
    for (const auto& [rel, stat] : after.files) EXPECT_FALSE(rel.contains(".restoring-")) << rel.toStdString();
}

// ---------------------------------------------------------------- hostile ids

TEST_F(Restore, IdsThatWouldNameAnotherFileGetNewOnes) {
    bf::storeProjects({withStamp(bf::makeProject(kIdA, "mine"), "2024-01-01T10:00:00.000")});
    const auto before = readFile(StorageService::Blocking::projectFile(kIdA));
    // Stamped 2030, later than the app's project. If one of these ids were taken as equal to the
    // app's, the copy would win and overwrite it.
    putCopy("1.omni", withStamp(bf::makeProject("../../etc/passwd", "path id"), "2030-01-01T10:00:00.000"));
    putCopy("2.omni", withStamp(bf::makeProject(kIdA.toUpper(), "case only"), "2030-01-01T10:00:00.000"));
    putCopy("3.omni", withStamp(bf::makeProject("short", "short id"), "2030-01-01T10:00:00.000"));

    const BackupResult r = restore();
    EXPECT_EQ(r.message, "3 " + restoredText());
    EXPECT_EQ(readFile(StorageService::Blocking::projectFile(kIdA)), before) << "the app's project is left alone";
    std::set<QString> names;
    for (const auto& [id, p] : appProjects()) {
        EXPECT_TRUE(ids::isProjectId(id));
        // On a file system that ignores case, an upper-case variant of the id would open the same
        // project file, so no such variant may remain.
        EXPECT_TRUE(id == kIdA || id.compare(kIdA, Qt::CaseInsensitive) != 0);
        names.insert(json::textOr(p, "name"));
    }
    EXPECT_EQ(names, (std::set<QString>{"mine", "path id", "case only", "short id"}));
    // Only the storage folder's own files exist.
    QDirIterator it(fs.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Walks the whole test home, hidden files included, to find anything written outside the
    // storage root and the backup folder.
    while (it.hasNext()) {
        const QString f = it.next();
        EXPECT_TRUE(f.startsWith(fs.root() + "/") || f.startsWith(folder + "/")) << f.toStdString();
    }
}

// One copy that cannot be read must not stop the others, and the result stays ok while each is
// named. The cases are a file that is no archive, a project that is a list, an id that is a
// number, and an entry with a false size.
TEST_F(Restore, BrokenCopiesAreSkipped) {
    putCopy("good_aaaaaaaa.omni", bf::makeProject(kIdA, "good"));
    writeFile(folder + "/junk.omni", "not a zip");
    zf::writeZip(folder + "/list.omni", {{"project.json", "[1,2]"}});
    zf::writeZip(folder + "/badid.omni", {{"project.json", "{\"id\":5,\"name\":\"x\"}"}});
    zf::writeZip(folder + "/bomb.omni", {{"project.json", QByteArray(8 << 20, ' ') + "{}"}});
    // The entry unpacks to 8,388,610 bytes but now claims 10. The claimed size must not be relied
    // on when reading.
    zf::patch(folder + "/bomb.omni", "project.json", zf::Field::size, 10);
    const BackupResult r = restore();
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.message.startsWith("1 " + restoredText() + " · ")) << r.message.toStdString();
    // Each copy that could not be read is named.
    for (const char* name : {"junk.omni", "list.omni", "badid.omni", "bomb.omni"})
        EXPECT_TRUE(r.message.contains(T::get("restoreCopySkipped").replace("{file}", name))) << name;
    EXPECT_FALSE(r.message.contains("good_aaaaaaaa.omni"));
    EXPECT_EQ(appProjects().size(), 1u);
}

// These copies are not damaged: the archives open, yet hold no project that may be used, or the
// item is no archive at all. The user gets a reason for each, different from that for unreadable
// copies.
TEST_F(Restore, CopiesThatGiveNothingAreNamedWithTheirReason) {
    putCopy("good_aaaaaaaa.omni", bf::makeProject(kIdA, "good"));
    // A valid project under a second id. If any of the archives below gave it up, the app would
    // end with two projects instead of one.
    const QByteArray project = json::encode(bf::makeProject(kIdB, "hidden"));
    struct Case {
        const char* file;
        std::function<void(const QString& path)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"unsafe.omni",
         [&](const QString& p) { zf::writeZip(p, {{"../project.json", project}, {"a/../project.json", project}}); },
         "restoreCopyEmpty"},
        {"entryfolder.omni",
         [&](const QString& p) {
             // A "project.json" entry that is a folder by its Unix type.
             zf::writeZip(p, {{"project.json", project}});
             // The Unix mode sits in the upper 16 bits of the external attributes, and 040755
             // marks a directory. The entry keeps its content and name, so its type alone makes it
             // unusable.
             int code = 0;
             zip_t* za = zip_open(zipFileName(p).constData(), 0, &code);
             zip_file_set_external_attributes(za, 0, 0, ZIP_OPSYS_UNIX, 040755u << 16);
             // libzip writes pending changes on closing; without this call the file would keep its
             // ordinary entry.
             zip_close(za);
         },
         "restoreCopyEmpty"},
        {"nothing.omni", [](const QString& p) { zf::writeZip(p, {{"media/photos/1.jpg", "x"}}); }, "restoreCopyEmpty"},
        {"x.omni", [](const QString& p) { QDir().mkpath(p + "/inside"); }, "restoreCopyFolder"},
    };
    for (const Case& c : cases) c.make(folder + "/" + c.file);
    const BackupResult r = restore();
    EXPECT_TRUE(r.message.startsWith("1 " + restoredText() + " · ")) << r.message.toStdString();
    for (const Case& c : cases)
        EXPECT_TRUE(r.message.contains(T::get(c.reason).replace("{file}", c.file))) << c.file << ": " << r.message.toStdString();
    EXPECT_FALSE(r.message.contains("good_aaaaaaaa.omni"));
    EXPECT_EQ(appProjects().size(), 1u);
}

// An up-to-date project is not rewritten, but its media are still checked and files that are gone
// are fetched from the folder. Files that exist are left alone, even with another size than the
// folder's.
TEST_F(Restore, MediaGoneFromAnUpToDateProjectComeBackBesideTheFilesThatStayed) {
    const QString gone = bf::addMedia("photos", "1_gone.jpg", "pixels");
    const QString kept = bf::addMedia("documents", "2_kept.pdf", "pdf");
    const QString other = bf::addMedia("audios", "3_other.mp3", "sound");
    bf::storeProjects({bf::makeProject(kIdA, "P", {{"photos", gone}, {"documents", kept}, {"audios", other}})});
    // The backup puts the project and its media in the folder with the same time, so the restore
    // below finds the project up to date.
    ASSERT_TRUE(QCoro::waitFor(BackupService::performBackup()).ok);
    // Removed by hand; the kept one changed in the app since (it stays).
    QFile::remove(gone);
    QFile::remove(other);
    writeFile(kept, "the app's newer pdf");
    QFile::remove(folder + "/media/audios/3_other.mp3");  // the folder lacks this one too
    // Read after the media were removed, to show byte for byte that bringing a photo back does not
    // touch the project file.
    const QByteArray projectFile = readFile(StorageService::Blocking::projectFile(kIdA));

    // One file returned. The audio is missing on both sides and is not mentioned in this message.
    EXPECT_EQ(restore().message, "0 " + restoredText() + " · 1 " + upToDateText() + " · " +
                                     T::get("restoreMediaBack").replace("{n}", "1"));
    EXPECT_EQ(readFile(gone), "pixels");
    EXPECT_EQ(readFile(kept), "the app's newer pdf");
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(readFile(StorageService::Blocking::projectFile(kIdA)), projectFile) << "the project is not written";
    // Nothing left to bring back.
    EXPECT_EQ(restore().message, "0 " + restoredText() + " · 1 " + upToDateText());
}

// ---------------------------------------------------------------- round trip

TEST_F(Restore, RoundTripBringsEverythingBack) {
    // A fixed seed makes a failure repeatable with the same standard library. The checks compare
    // before and after, so they do not depend on which values come out.
    std::mt19937 rng(20240607);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Json> projects;
    std::vector<QString> shared;  // media files some projects share
    int fileNo = 0;
    for (int pi = 0; pi < 6; ++pi) {
        Json p = Json::object();
        p["id"] = ids::newProjectId().toStdString();
        p["name"] = QStringLiteral("Proyecto %1 ñ 家").arg(pi).toStdString();
        p["description"] = "desc";
        p["createdAt"] = "2024-01-01T10:00:00.000";
        // The offset of 10 gives days 10 to 15, which keeps the date at two digits. The
        // microseconds must survive the trip as well.
        p["updatedAt"] = QStringLiteral("2024-06-%1T10:00:00.123456").arg(pi + 10).toStdString();
        // One project carries two extra fields, to show that a restore keeps what the other
        // projects lack.
        if (pi == 2) {
            p["archived"] = true;
            p["archivedAt"] = "2024-06-01T10:00:00.000";
        }
        p["events"] = Json::array();
        for (int ei = 0, n = pick(0, 3); ei < n; ++ei) {
            Json e = Json::object();
            e["id"] = std::to_string(1700000000000LL + pi * 10 + ei);
            e["title"] = "t";
            e["mainNote"] = "note\nline";
            e["quickNotes"] = Json::array({Json{{"id", "1"}, {"text", "q"}, {"createdAt", "2024-01-01T10:00:00.000"}}});
            e["conversations"] = Json::array();
            e["reminders"] = Json::array();
            e["pinned"] = ei == 0;
            for (const QString& kind : StorageService::mediaKinds()) {
                Json items = Json::array();
                for (int k = 0, m = pick(0, 2); k < m; ++k) {
                    QString path;
                    // Once photos exist, about one in five reuses an earlier path, so several
                    // items or projects may point to one file. The backup and restore must handle
                    // it without making a second copy.
                    if (!shared.empty() && pick(0, 4) == 0 && kind == "photos") {
                        path = shared[pick(0, static_cast<int>(shared.size()) - 1)];
                    } else {
                        // The running number makes each name unique, and the space in it checks
                        // that names are carried over unchanged.
                        const QString name = QStringLiteral("%1_file %2.bin").arg(1700000000000LL + fileNo).arg(fileNo);
                        ++fileNo;
                        // Sizes run from 0 to 70000 bytes, so empty files can occur. The number
                        // also varies the content, so mixed-up files would show in the final
                        // comparison.
                        path = bf::addMedia(kind, name, zf::noise(pick(0, 70000), fileNo));
                        if (kind == "photos") shared.push_back(path);
                    }
                    items.push_back(Json{{"id", std::to_string(k)}, {"path", path.toStdString()}, {"comment", "c"}});
                }
                e[kind.toStdString()] = std::move(items);
            }
            p["events"].push_back(std::move(e));
        }
        projects.push_back(std::move(p));
    }
    std::vector<Json> index;
    for (const Json& p : projects) {
        StorageService::Blocking::saveProject(p);
        index.push_back(Json{{"id", p["id"]}, {"name", p["name"]}, {"description", p["description"]},
                             {"createdAt", p["createdAt"]}, {"updatedAt", p["updatedAt"]}});
    }
    StorageService::Blocking::saveIndex(index);
    const BackupResult backup = QCoro::waitFor(BackupService::performBackup());
    ASSERT_TRUE(backup.ok) << backup.message.toStdString();

    const std::map<QString, QByteArray> mediaBefore = bf::contents(fs.root() + "/media");
    // Keyed by id because the restored index follows the folder's listing order, which need not be
    // the order in which the projects were saved.
    auto indexById = [] {
        std::map<QString, Json> out;
        for (const Json& e : StorageService::Blocking::loadProjectsIndex()) out.emplace(json::textOr(e, "id"), e);
        return out;
    };
    const auto indexBefore = indexById();
    std::map<QString, QByteArray> filesBefore;
    for (const Json& p : projects) {
        const QString id = json::textOr(p, "id");
        filesBefore[id] = readFile(StorageService::Blocking::projectFile(id));
    }

    // Everything of the app goes.
    ASSERT_TRUE(QDir(fs.root()).removeRecursively());
    // Drops what the storage service remembers about the removed files; the backup folder is then
    // set again so that the restore can find the copies.
    StorageService::_resetForTesting();
    bf::useBackupFolder(folder);

    Conflicts conflicts;
    const BackupResult r = restore(&conflicts);
    EXPECT_EQ(r.message, QString::number(projects.size()) + " " + restoredText());
    // The app is empty, so no name can collide.
    EXPECT_EQ(conflicts.calls, 0);
    auto app = appProjects();
    ASSERT_EQ(app.size(), projects.size());
    for (const Json& p : projects) {
        const QString id = json::textOr(p, "id");
        SCOPED_TRACE(id.toStdString());
        // Checks the parsed project, then the stored bytes, so a change in formatting or field
        // order would show too.
        EXPECT_EQ(app[id], p);
        EXPECT_EQ(readFile(StorageService::Blocking::projectFile(id)), filesBefore[id]);
    }
    EXPECT_EQ(bf::contents(fs.root() + "/media"), mediaBefore);
    EXPECT_EQ(indexById(), indexBefore);

    // A second restore finds everything up to date and writes nothing.
    const bf::Snapshot settled = bf::snapshot(fs.root() + "/projects");
    EXPECT_EQ(restore().message, "0 " + restoredText() + " · " + QString::number(projects.size()) + " " + upToDateText());
    EXPECT_EQ(bf::snapshot(fs.root() + "/projects"), settled);
}

// ---------------------------------------------------------------- the lock

TEST_F(Restore, RestoresRunsAndDeletionsWaitForEachOther) {
    // The restore, the backup run and the deletion all work on one folder and take the same lock.
    // The test holds it first, starts all three, and expects none to finish until it is released.
    bf::storeProjects({bf::makeProject(kIdA, "P")});
    putCopy("p_aaaaaaaa.omni", bf::makeProject(kIdA, "P"));

    // Kept in an optional so that reset() can release the lock at a chosen point in the test.
    auto held = std::make_optional(QCoro::waitFor(BackupService::_lockFolder()));
    bool restoreDone = false, runDone = false, deleteDone = false;
    BackupResult restoreResult, runResult;
    Conflicts none;
    // The returned task is dropped; a QCoro coroutine goes on running after its task object is
    // gone. The flags, results and callback object therefore have to stay alive until the wait at
    // the end.
    markDone(BackupService::restoreBackup(none.callback()), &restoreDone, &restoreResult);
    markDone(BackupService::performBackup(), &runDone, &runResult);
    // Named instead of called in place, because the coroutine reads its captures through this
    // closure after it resumes. A temporary closure would be gone by then.
    auto deletion = [&]() -> QCoro::Task<void> {
        // Even with nothing to delete the call waits its turn. The list lives in the coroutine's
        // frame, so it stays valid during the wait.
        const std::vector<BackupCopy> nothing;
        co_await BackupService::deleteCopies(nothing);
        deleteDone = true;
    };
    deletion();
    // The condition never holds, so this spends the full 300 ms giving the three operations a
    // chance to finish too early.
    testsupport::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(restoreDone || runDone || deleteDone) << "all wait while the lock is held";

    held.reset();
    // The order in which the three get the lock is left open; the check is that all finish, with a
    // limit so that a deadlock fails instead of hanging.
    EXPECT_TRUE(testsupport::waitUntil([&] { return restoreDone && runDone && deleteDone; }, 10000));
    EXPECT_TRUE(restoreResult.ok);
    EXPECT_TRUE(runResult.ok) << runResult.message.toStdString();
}

// Takes the date part as day, month and year with leading zeros. An empty or unreadable time shows
// a dash, so the dialog has something to display for projects without a valid stamp.
TEST(RestoreConflictLabel, DateLabel) {
    EXPECT_EQ(RestoreConflict::dateLabel("2024-03-05T14:07:09.123456"), "05/03/2024");
    EXPECT_EQ(RestoreConflict::dateLabel(""), QStringLiteral("—"));
    EXPECT_EQ(RestoreConflict::dateLabel("yesterday"), QStringLiteral("—"));
}

}  // namespace

// ---------------------------------------------------------------- what a restore could not do

#ifndef _WIN32  // FIFOs and symbolic links as Unix makes them
TEST_F(Restore, WhatCouldNotComeBackIsNamedAndTheRestGoesOn) {
    // Lies outside both the backup folder and the app's storage. Its text must not turn up among
    // the app's media, which is checked after the cases that restore the project.
    const QString outside = fs.home() + "/private";
    writeFile(outside + "/secret.jpg", "not for the vault");
    // Each case breaks one thing and then restores project "P" with a single photo. The result is
    // not ok when the app could not write something; trouble reading the folder is named but
    // leaves it ok.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* media;         // the item's base name, kind photos
        const char* named;         // a text the result holds
        bool ok;
        bool mediaBack;
    };
    const Case cases[] = {
        {"a plain copy", [this] { putFolderMedia("photos", "1_ok.jpg", "fine"); }, "1_ok.jpg", nullptr, true, true},
        {"a link to a file elsewhere",
         [this, outside] {
             QDir().mkpath(folder + "/media/photos");
             // The link has the very name the project asks for. It must be reported as not
             // restored, not followed to the file it points to.
             QFile::link(outside + "/secret.jpg", folder + "/media/photos/2_link.jpg");
         },
         "2_link.jpg", "media/photos/2_link.jpg", true, false},
        {"a FIFO where a photo should be",
         [this] {
             QDir().mkpath(folder + "/media/photos");
             ::mkfifo(QFile::encodeName(folder + "/media/photos/3_fifo.jpg").constData(), 0644);
         },
         "3_fifo.jpg", "media/photos/3_fifo.jpg", true, false},
        {"a link loop as the videos folder, a good photo beside it",
         [this] {
             // The photo shows that one unreadable kind of media does not keep the others from
             // coming back. The videos link points to itself, so it can never be resolved.
             putFolderMedia("photos", "4_good.jpg", "good");
             QFile::link(folder + "/media/videos", folder + "/media/videos");
         },
         "4_good.jpg", "media/videos", true, true},
        {"events of the wrong kind",
         [this] {
             // A second, separate copy with a wrong "events" type. It is named in the result while
             // "P" is still restored; its photo was never put in the folder and stays missing.
             Json p = bf::makeProject(kIdB, "wrong");
             p["events"] = "not a list";
             putCopy("wrong_bbbbbbbb.omni", p);
         },
         "5_x.jpg", "wrong_bbbbbbbb.omni", true, false},
        {"media that cannot be written here",
         [this] {
             // The folder holds the photo, but in the app a plain file occupies the place of the
             // photos directory, so writing fails. The project itself still comes back, with its
             // item marked missing.
             putFolderMedia("photos", "7_z.jpg", "pixels");
             writeFile(fs.root() + "/media/photos", "a file where the folder goes");
         },
         "7_z.jpg", "7_z.jpg", false, false},
        {"a project that cannot be written",
         [this] { QDir().mkpath(fs.root() + "/projects/" + kIdA + ".json.tmp"); },
         "6_y.jpg", "\"P\"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears both sides before setUp, since several cases plant their obstacle inside the
        // app's storage and would lose it otherwise.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QDir(fs.root() + "/projects").removeRecursively();
        QDir(fs.root() + "/media").removeRecursively();
        StorageService::Blocking::saveIndex({});
        c.setUp();
        // The item's path belongs to another machine, so the photo can be found by its base name
        // alone.
        putCopy("P_aaaaaaaa.omni", bf::makeProject(kIdA, "P", {{"photos", QStringLiteral("/other/media/photos/") + c.media}}));

        const BackupResult r = restore();
        EXPECT_EQ(r.ok, c.ok) << r.message.toStdString();
        // The quotes in the last case are stripped before the search, so it looks for the bare
        // project name; the full failure text is checked further down.
        if (c.named)
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.named).remove('"'))) << r.message.toStdString();
        const auto app = appProjects();
        // Clears the plain file planted by one case so that the media folder can be searched. In
        // the other cases this path is a directory or absent, and the call does nothing.
        QFile::remove(fs.root() + "/media/photos");
        // When the project file could not be written there is no project to inspect, so the
        // failure message is checked and the case ends here. The failed photo case goes on,
        // because its project was stored.
        if (!c.ok && !app.count(kIdA)) {
            EXPECT_TRUE(r.message.contains(T::get("restoreProjectFailed").replace("{name}", "P")));
            QDir(fs.root() + "/projects/" + kIdA + ".json.tmp").removeRecursively();
            continue;
        }
        ASSERT_TRUE(app.count(kIdA));
        const QString path = json::textOr(app.at(kIdA)["events"][0]["photos"][0], "path");
        EXPECT_FALSE(path.startsWith("/other/")) << "never the other machine's path";
        EXPECT_EQ(QFileInfo::exists(path), c.mediaBack);
        EXPECT_EQ(readFile(outside + "/secret.jpg"), "not for the vault");
        QDirIterator it(fs.root() + "/media", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) EXPECT_NE(readFile(it.next()), "not for the vault");
    }
}
#endif

// An id the app does not use is turned into a valid one by a fixed rule, so the same copy maps to
// the same project each time. With a random new id, every restore would add another duplicate.
TEST_F(Restore, TheSameForeignCopyRestoredTwiceAddsNothingTheSecondTime) {
    putCopy("old.omni", bf::makeProject("proj-7", "Older copy"));
    EXPECT_EQ(restore().message, "1 " + restoredText());
    EXPECT_EQ(restore().message, "0 " + restoredText() + " · 1 " + upToDateText());
    const auto app = appProjects();
    ASSERT_EQ(app.size(), 1u);
    EXPECT_EQ(app.begin()->first, BackupService::_foreignProjectId("proj-7"));
    EXPECT_TRUE(ids::isProjectId(app.begin()->first));
    // Two neighbouring foreign ids must not fall on one app id, or one project would take the
    // other's place.
    EXPECT_NE(BackupService::_foreignProjectId("proj-7"), BackupService::_foreignProjectId("proj-8"));
}

// A restored file must keep the modification time it had when backed up. Otherwise the next backup
// would see it as changed and copy it again.
TEST_F(Restore, ARunRightAfterARestoreCopiesNothing) {
    const QString photo = bf::addMedia("photos", "1_a.jpg", "pixels");
    // Set well in the past, so a file stamped with the moment of the restore could not pass for
    // the original. Whole seconds are compared, which avoids differences in file system precision.
    const qint64 threeDaysAgo = QDateTime::currentDateTime().addDays(-3).toSecsSinceEpoch();
    bf::setMtime(photo, threeDaysAgo);
    bf::storeProjects({bf::makeProject(kIdA, "P", {{"photos", photo}})});
    ASSERT_TRUE(QCoro::waitFor(BackupService::performBackup()).ok);
    QCoro::waitFor(StorageService::deleteProject(kIdA));
    // Deleting the project also removes the photo it alone used, so the file found later really
    // comes from the backup folder.
    ASSERT_FALSE(QFileInfo::exists(photo));
    ASSERT_EQ(restore().message, "1 " + restoredText());
    ASSERT_TRUE(QFileInfo::exists(photo));
    EXPECT_EQ(QFileInfo(photo).lastModified().toSecsSinceEpoch(), threeDaysAgo);
    // The message counts the project and mentions no media copied.
    EXPECT_EQ(QCoro::waitFor(BackupService::performBackup()).message, "1 " + T::get("backupSuccess"));
}

TEST_F(Restore, AProjectLargerThanAnyCapComesBack) {
    Json p = bf::makeProject(kIdA, "Big");
    // 130 << 20 is 136,314,880 bytes, just above 128 MB (134,217,728), and the text sits in one
    // field, so the project's own JSON exceeds that size.
    p["description"] = std::string(130u << 20, 'd');  // beyond the old 128 MB cap
    bf::storeProjects({p});
    ASSERT_TRUE(QCoro::waitFor(BackupService::performBackup()).ok);
    QCoro::waitFor(StorageService::deleteProject(kIdA));
    EXPECT_EQ(restore().message, "1 " + restoredText());
    ASSERT_TRUE(appProjects().count(kIdA));
    // Reads the length through a reference, which avoids copying the whole text again.
    EXPECT_EQ(appProjects().at(kIdA)["description"].get_ref<const std::string&>().size(), 130u << 20);
}
