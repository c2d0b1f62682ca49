// Backup runs over a real storage folder and a backup folder.
#include "backup_fixture.h"
#include "services/translations.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Both ids have the same tail and differ in their first eight characters, the part that ends up in
// the archive's name (aaaaaaaa, bbbbbbbb). The two projects therefore get different tags.
const QString kIdA = QStringLiteral("aaaaaaaa-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
const QString kIdB = QStringLiteral("bbbbbbbb-0d4e-4f5a-9b6c-7d8e9f0a1b2c");

// The expected messages are put together from the same translation table the service reads, so a
// reworded text does not break these tests. What they pin down is the counts, the order of the
// parts and the " · " between them.
QString ok() { return T::get("backupSuccess"); }
QString added() { return T::get("backupNewFiles"); }
QString removed() { return T::get("backupRemovedFiles"); }

// Blocks until the coroutine has finished, so the lines after it see the folder, the ledger and
// the settings as the run left them.
BackupResult run() { return QCoro::waitFor(BackupService::performBackup()); }

class BackupRun : public ::testing::Test {
protected:
    testsupport::FreshStorage fs;
    QString folder;
    void SetUp() override { folder = bf::useBackupFolder(fs.home() + "/backup"); }
    // The app's own files, without the backup's settings and ledger.
    std::map<QString, QByteArray> appFiles() const {
        // A run stamps its settings and rewrites its ledger in this same root. Left in, these two
        // would make a comparison of before and after fail although no file of the user changed.
        return bf::contents(fs.root(), {".backup_written", ".backup_settings"});
    }
};

TEST_F(BackupRun, SecondRunWithoutChangesWritesNothing) {
    const QString shared = bf::addMedia("photos", "1700_shared.jpg", "shared pixels");
    const QString own = bf::addMedia("photos", "1701_own.jpg", "own pixels");
    const QString video = bf::addMedia("videos", "1702_v.mp4", QByteArray(5000, 'v'));
    // Four references but three distinct files: the shared photo belongs to both projects. That is
    // why three new files are expected below, not four.
    bf::storeProjects({bf::makeProject(kIdA, QStringLiteral("Casa nueva"), {{"photos", shared}, {"videos", video}}),
                       bf::makeProject(kIdB, QStringLiteral("Viaje 日本"), {{"photos", shared}, {"photos", own}})});
    const auto before = appFiles();

    const BackupResult first = run();
    EXPECT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_EQ(first.message, "2 " + ok() + " · 3 " + added()) << "a file two projects share is copied once";
    // The name's space turns into an underscore, the Japanese characters stay, and the first eight
    // characters of the id follow as a tag.
    EXPECT_EQ(bf::rootNames(folder),
              QStringList({"Casa_nueva_aaaaaaaa.omni", QStringLiteral("Viaje_日本_bbbbbbbb.omni")}));
    for (const QString& name : bf::rootNames(folder)) EXPECT_TRUE(bf::zipIsWhole(folder + "/" + name)) << name.toStdString();
    EXPECT_EQ(readFile(folder + "/media/photos/1700_shared.jpg"), "shared pixels");
    EXPECT_EQ(readFile(folder + "/media/videos/1702_v.mp4").size(), 5000);
    EXPECT_TRUE(QCoro::waitFor(BackupSettings::getLastBackupAt()).has_value());
    // The ledger maps an archive's name to what was written; its "s" has to equal the size on
    // disk, or a later run could not tell an unchanged archive by comparing.
    const Json ledger = BackupService::_loadWritten(folder);
    EXPECT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger["Casa_nueva_aaaaaaaa.omni"]["s"], QFileInfo(folder + "/Casa_nueva_aaaaaaaa.omni").size());

    // The snapshot holds more than content: its third value per file changes when a file is
    // replaced. An archive rewritten with identical bytes would therefore still show up as a
    // difference.
    const bf::Snapshot after = bf::snapshot(folder);
    const BackupResult second = run();
    EXPECT_TRUE(second.ok);
    // Unchanged projects still count as backed up, so the 2 stays, while the part about new files
    // drops out at zero.
    EXPECT_EQ(second.message, "2 " + ok());
    EXPECT_EQ(bf::snapshot(folder), after) << "no file in the folder written, replaced or removed";
    EXPECT_EQ(appFiles(), before) << "the app's storage is only read";
}

TEST_F(BackupRun, RenamedProjectReplacesItsArchive) {
    bf::storeProjects({bf::makeProject(kIdA, "Old name")});
    ASSERT_TRUE(run().ok);
    ASSERT_TRUE(QFileInfo::exists(folder + "/Old_name_aaaaaaaa.omni"));
    // Same id, other name: the new archive's name differs, and the id is what ties the old one to
    // this project.
    bf::storeProjects({bf::makeProject(kIdA, "New name")});
    // The replaced archive does not appear as a removed file in the message; that count is about
    // media.
    EXPECT_EQ(run().message, "1 " + ok());
    EXPECT_EQ(bf::rootNames(folder), QStringList{"New_name_aaaaaaaa.omni"});
    // The old name has to leave the ledger along with its file, so one entry remains after the
    // rename, not two.
    const Json ledger = BackupService::_loadWritten(folder);
    EXPECT_EQ(ledger.size(), 1u);
    EXPECT_TRUE(ledger.contains("New_name_aaaaaaaa.omni"));
}

TEST_F(BackupRun, ArchiveDeletedByHandIsWrittenAgain) {
    bf::storeProjects({bf::makeProject(kIdA, "P")});
    ASSERT_TRUE(run().ok);
    // The ledger still has its entry for this archive. A run that believed the ledger without
    // looking at the folder would skip the project and leave it without a copy.
    QFile::remove(folder + "/P_aaaaaaaa.omni");
    EXPECT_TRUE(run().ok);
    EXPECT_TRUE(bf::zipIsWhole(folder + "/P_aaaaaaaa.omni"));
}

TEST_F(BackupRun, LedgerOfAnotherFolderWritesEverythingAgain) {
    bf::storeProjects({bf::makeProject(kIdA, "P")});
    ASSERT_TRUE(run().ok);
    const auto first = bf::snapshot(folder);
    // Stores the very same entries under another folder's path. They still match the archive here,
    // so nothing but the recorded folder can make the next run write it again.
    BackupService::_saveWritten("/somewhere/else", BackupService::_loadWritten(folder));
    ASSERT_TRUE(run().ok);
    // Content would prove nothing, since the project did not change and the new archive may hold
    // the same bytes. The inode tells a new file from an untouched one.
    EXPECT_NE(std::get<2>(bf::snapshot(folder).files["P_aaaaaaaa.omni"]), std::get<2>(first.files.at("P_aaaaaaaa.omni")))
        << "a new file (new inode) took the old one's place";
}

TEST_F(BackupRun, NoProjectsCreatesTheFolderOnly) {
    const BackupResult r = run();
    EXPECT_TRUE(r.ok);
    // Having nothing to back up is a success with its own text, but it leaves no time stamp:
    // getLastBackupAt stays empty below.
    EXPECT_EQ(r.message, T::get("backupNoProjects"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Hidden entries are included in the check, so a dot file or a temporary left behind would
    // fail it too.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QCoro::waitFor(BackupSettings::getLastBackupAt()).has_value());
}

TEST_F(BackupRun, FolderThatCannotBeMadeFailsWithItsText) {
    // A plain file stands where a parent folder is needed, so creating "blocked/sub" fails
    // whatever rights the test runs with.
    writeFile(fs.home() + "/blocked", "a file");
    bf::useBackupFolder(fs.home() + "/blocked/sub");
    bf::storeProjects({bf::makeProject(kIdA, "P")});
    const BackupResult r = run();
    EXPECT_FALSE(r.ok);
    // The message shows the path with the platform's own separators, hence the conversion before
    // comparing. The end of the path is enough to show that the right folder is named.
    EXPECT_TRUE(r.message.contains(QDir::toNativeSeparators("blocked/sub"))) << r.message.toStdString();
    EXPECT_FALSE(QCoro::waitFor(BackupSettings::getLastBackupAt()).has_value());
}

TEST_F(BackupRun, CallersDuringARunJoinIt) {
    const QString photo = bf::addMedia("photos", "1_a.jpg", "x");
    bf::storeProjects({bf::makeProject(kIdA, "P", {{"photos", photo}})});
    // The task starts at the call, not at the wait, so isRunning() is already true on the next
    // line and the second call falls inside the first run.
    auto t1 = BackupService::performBackup();
    EXPECT_TRUE(BackupService::isRunning());
    auto t2 = BackupService::performBackup();
    // The tasks are moved because a QCoro task cannot be copied.
    const BackupResult r1 = QCoro::waitFor(std::move(t1));
    const BackupResult r2 = QCoro::waitFor(std::move(t2));
    // Equal messages prove the join: the photo is new to the first run, so a separate second run
    // would have found it in the folder and answered without the part about new files.
    EXPECT_EQ(r1.message, "1 " + ok() + " · 1 " + added());
    EXPECT_EQ(r2.message, r1.message) << "a second run would have copied nothing";
    EXPECT_FALSE(BackupService::isRunning());
    EXPECT_EQ(run().message, "1 " + ok()) << "after the end a new run starts";
}

TEST_F(BackupRun, TriggerEntries) {
    // Empties the settings, which drops the folder that SetUp stored. Both calls below depend on
    // starting without one.
    testsupport::writeFile(BackupSettings::_file(), "{}");
    bf::storeProjects({bf::makeProject(kIdA, "P")});
    // This call has to come before runNow(false), because that one stores the default folder and
    // would leave no case without a folder to test.
    EXPECT_FALSE(QCoro::waitFor(BackupService::runNow(true)).has_value()) << "back request without a folder: no run";
    const auto exitRun = QCoro::waitFor(BackupService::runNow(false));
    ASSERT_TRUE(exitRun.has_value());
    EXPECT_TRUE(exitRun->ok);
#ifdef _WIN32
    const QString def = fs.home() + "\\Documents\\Ambrelith_Backup";  // under USERPROFILE
#else
    const QString def = fs.home() + "/Documents/Ambrelith_Backup";
#endif
    EXPECT_EQ(QCoro::waitFor(BackupSettings::getBackupFolder()), def) << "the exit run stores the default folder";
    EXPECT_TRUE(QFileInfo::exists(def + "/P_aaaaaaaa.omni"));

    // Not due right after a run; due when the last run is a day old.
    BackupService::runIfDue();
    // As a run counts as running from the call on, checking right after runIfDue() is enough to
    // see that none began.
    EXPECT_FALSE(BackupService::isRunning());
    // With the archive gone, its return is the sign that the run below took place.
    QFile::remove(def + "/P_aaaaaaaa.omni");
    // Writes the whole settings file anew, with the folder and a last run far in the past. Without
    // the folder there would be no known place to wait for the archive in.
    testsupport::writeFile(BackupSettings::_file(), Json{{"backupFolder", def.toStdString()},
                                                         {"lastBackupAt", "2000-01-01T00:00:00.000"}}
                                                        .dump()
                                                        .c_str());
    BackupService::runIfDue();
    // runIfDue() hands back nothing to wait on, so the test polls for the archive.
    EXPECT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(def + "/P_aaaaaaaa.omni"); }));
    // The archive appears before the run is over. Waiting for the end keeps the run from working
    // on while the fixture's storage is taken down.
    EXPECT_TRUE(testsupport::waitUntil([] { return !BackupService::isRunning(); }));
}

// ---------------------------------------------------------------- media rule

TEST(BackupMedia, CopyRuleTable) {
    // The media step is called directly with a listing made by hand, so each input of the rule can
    // be set alone, without a full run.
    testsupport::FreshStorage fs;
    const QString folder = fs.home() + "/b";
    LocalBackupStore store(folder);
    // The previous media step lies 60 minutes back; the older file was changed 70 minutes ago and
    // the newer one 50 minutes ago. Ten minutes either way keeps rounding to whole seconds out of
    // the result.
    const QDateTime previous = QDateTime::currentDateTime().addSecs(-3600);
    const qint64 older = previous.toSecsSinceEpoch() - 600;
    const qint64 newer = previous.toSecsSinceEpoch() + 600;
    struct Case {
        const char* label;
        QString name;
        bool listed;      // the folder lists a file of that name...
        bool sameSize;    // ...of the same size
        qint64 mtime;     // local file's modification time
        bool withPrevious;
        int copied, skipped;
    };
    // A file is skipped when four things hold together: listed, same size, a previous run known,
    // and not modified since. The first row meets them all and each other row breaks exactly one,
    // so a failing label names the broken condition.
    const std::vector<Case> cases{
        {"listed, same size, older", "1_a.jpg", true, true, older, true, 0, 1},
        {"touched after the previous media step, same size", "2_a.jpg", true, true, newer, true, 1, 0},
        {"listed with another size", "3_a.jpg", true, false, older, true, 1, 0},
        {"not in the folder", "4_a.jpg", false, true, older, true, 1, 0},
        {"no previous run", "5_a.jpg", true, true, older, false, 1, 0},
    };
    for (const auto& c : cases) {
        const QString path = bf::addMedia("photos", c.name, "content");
        // Set after addMedia, since writing the file gives it the current time.
        bf::setMtime(path, c.mtime);
        BackupService::MediaListings listings;
        // "content" is 7 bytes long, so 7 stands for the same size and 8 for another one. The
        // listing may claim files the folder does not hold, because the decision rests on the
        // listing.
        if (c.listed) listings["photos"][c.name] = StoreEntry{c.name, false, c.sameSize ? 7 : 8, {}};
        Json event = bf::makeProject(kIdA, "p", {{"photos", path}})["events"][0];
        const auto counts = BackupService::Blocking::backupEventFilesIncremental(
            event, store, listings, c.withPrevious ? std::optional<QDateTime>(previous) : std::nullopt);
        EXPECT_EQ(counts.copied, c.copied) << c.label;
        EXPECT_EQ(counts.skipped, c.skipped) << c.label;
        // The folder starts without these files, so one that is skipped stays absent even where
        // the listing claims it. Presence therefore proves a real copy.
        EXPECT_EQ(QFileInfo::exists(folder + "/media/photos/" + c.name), c.copied == 1) << c.label;
    }
}

TEST(BackupMedia, MissingFilesAndBadNamesAreNeitherCopiedNorSkipped) {
    testsupport::FreshStorage fs;
    const QString folder = fs.home() + "/b";
    LocalBackupStore store(folder);
    const QString outside = fs.home() + "/elsewhere";
    // The subfolder must exist so that the paths ending in "..", "." and "sub" lead to something
    // real. They are then turned down for being folders, not for being missing.
    QDir().mkpath(outside + "/sub");
    writeFile(outside + "/a:b.jpg", "x");
    writeFile(outside + "/q?.jpg", "x");
    // Each path fails in its own way: empty, missing, a last part of "..", "." or nothing, a
    // character Windows does not allow in file names, or a folder.
    const std::vector<QString> paths{"", fs.root() + "/media/photos/missing.jpg", outside + "/sub/..", outside + "/sub/.",
                                     outside + "/", outside + "/a:b.jpg", outside + "/q?.jpg", outside + "/sub"};
    bf::Media media;
    for (const QString& p : paths) media.push_back({"documents", p});
    Json event = bf::makeProject(kIdA, "p", media)["events"][0];
    // An empty listing and no previous run would have a usable file copied, so the zero counts
    // come from the paths themselves. They are not counted as skipped either, as that would claim
    // the folder already has them.
    const auto counts = BackupService::Blocking::backupEventFilesIncremental(event, store, {}, std::nullopt);
    EXPECT_EQ(counts.copied, 0);
    EXPECT_EQ(counts.skipped, 0);
    // The backup folder itself is missing too: neither building the store nor turning down a path
    // creates it.
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing reached the folder";
}

TEST_F(BackupRun, FileEditedDuringTheMediaStepGoesAgain) {
    const QString photo = bf::addMedia("photos", "1_a.jpg", "first");
    bf::storeProjects({bf::makeProject(kIdA, "P", {{"photos", photo}})});
    ASSERT_TRUE(run().ok);
    // As if the previous run's media step began ten minutes before its end
    // and the file was edited in place (same size) in between.
    const QDateTime now = QDateTime::currentDateTime();
    // Starts from the settings the first run stored and changes two times in them, so the folder
    // and whatever else they hold stay valid.
    Json settings = *json::decode(readFile(BackupSettings::_file()));
    // The step began at -600 s, the edit came at -300 s and the run ended at 0. Measured against
    // the end, the file looks old and would be skipped; measured against the start of the step, it
    // is newer and is copied.
    settings["mediaStepStartedAt"] = timestamps::format(now.addSecs(-600)).toStdString();
    settings["lastBackupAt"] = timestamps::format(now).toStdString();
    writeFile(BackupSettings::_file(), json::encode(settings));
    // "first" and "secnd" are both five bytes, so the size gives no hint and the modification time
    // has to decide.
    writeFile(photo, "secnd");
    bf::setMtime(photo, now.addSecs(-300).toSecsSinceEpoch());
    // A file that replaces its earlier copy is counted under new files as well.
    EXPECT_EQ(run().message, "1 " + ok() + " · 1 " + added());
    EXPECT_EQ(readFile(folder + "/media/photos/1_a.jpg"), "secnd");
}

TEST_F(BackupRun, MediaGoneFromTheStorageAreNamedAndTheRunStillSucceeds) {
    const QString kept = bf::addMedia("photos", "1_kept.jpg", "here");
    const QString lost = bf::addMedia("photos", "2_lost.jpg", "soon gone");
    const QString lostVideo = bf::addMedia("videos", "3_lost.mp4", "soon gone");
    // Four references to three files; the lost photo belongs to both projects, which tests that
    // the report below counts files and not references.
    bf::storeProjects({bf::makeProject(kIdA, "P", {{"photos", kept}, {"photos", lost}, {"videos", lostVideo}}),
                       bf::makeProject(kIdB, "Q", {{"photos", lost}})});
    ASSERT_EQ(run().message, "2 " + ok() + " · 3 " + added());
    QFile::remove(lost);
    QFile::remove(lostVideo);

    const BackupResult r = run();
    EXPECT_TRUE(r.ok);
    // The run is a success and a warning at once: ok says the backup stands, warning says there is
    // something to tell the user.
    EXPECT_TRUE(r.warning);
    // Two missing files, not three: the photo that P and Q share is listed once. The names are
    // joined with a comma and a space.
    EXPECT_EQ(r.message, "2 " + ok() + " · " +
                             T::get("backupMediaMissing").replace("{n}", "2").replace("{files}", "2_lost.jpg, 3_lost.mp4"))
        << "a file two projects name counts once";
    // The projects still refer to the lost files, so pruning does not take their copies for
    // orphans. Here the folder may hold the last copy there is.
    EXPECT_EQ(readFile(folder + "/media/photos/2_lost.jpg"), "soon gone") << "the folder keeps its copy";
    EXPECT_TRUE(QCoro::waitFor(BackupSettings::getLastBackupAt()).has_value());
}

// ---------------------------------------------------------------- pruning

TEST_F(BackupRun, PruningKeepsWhatAnyArchiveNeeds) {
    const QString photo = bf::addMedia("photos", "1_mine.jpg", "p");
    bf::storeProjects({bf::makeProject(kIdA, "P", {{"photos", photo}})});
    // A copy of a project the app no longer has, with its media.
    writeFile(folder + "/Gone_cccccccc.omni",
              BackupService::_buildArchive(
                  json::encode(bf::makeProject("cccccccc-0000-4000-8000-000000000000", "Gone",
                                               {{"videos", "C:\\old\\media\\videos\\2_gone.mp4"}})),
                  QDateTime::currentDateTime()));
    // The archive refers to this video by a Windows path that means nothing on this machine. The
    // media folder and the file name have to be enough to match it.
    writeFile(folder + "/media/videos/2_gone.mp4", "kept for the copy");
    writeFile(folder + "/media/photos/3_orphan.jpg", "nobody");
    // Leftovers with the ending .part or .tmp are cleared both from a media folder and from the
    // root.
    writeFile(folder + "/media/audios/4_half.m4a.part", "interrupted");
    writeFile(folder + "/x.omni.part", "interrupted");
    writeFile(folder + "/y.omni.tmp", "interrupted");
    // The interrupted copy goes too, but it was never one of the user's files.
    EXPECT_EQ(run().message, "1 " + ok() + " · 1 " + added() + " · 1 " + removed());
    EXPECT_TRUE(QFileInfo::exists(folder + "/media/videos/2_gone.mp4"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/media/photos/3_orphan.jpg"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/media/audios/4_half.m4a.part"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/x.omni.part"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/y.omni.tmp")) << "an interrupted archive write is no copy";
    EXPECT_TRUE(QFileInfo::exists(folder + "/Gone_cccccccc.omni")) << "copies of gone projects stay";
}

TEST_F(BackupRun, ACopyThatCannotBeReadStopsEveryMediaDeletion) {
    const QString goneId = QStringLiteral("cccccccc-0000-4000-8000-000000000000");
    // Built once and reused, also as the source of the copy cut in half, so the rounds differ in
    // the damage alone.
    const QByteArray gone = BackupService::_buildArchive(
        json::encode(bf::makeProject(goneId, "Gone", {{"videos", "C:\\old\\media\\videos\\2_gone.mp4"}})),
        QDateTime::currentDateTime());
    struct Case {
        const char* what;
        QByteArray copy;  // Gone_cccccccc.omni as it lies in the folder
        bool read;
    };
    // The first row is the control: with a readable copy, pruning goes ahead. The other rows
    // damage the copy at different depths, from an empty file to a sound zip with broken JSON
    // inside.
    const Case cases[] = {
        {"a whole copy", gone, true},
        {"a copy cut short", gone.left(gone.size() / 2), false},
        {"not a zip at all", "not a zip at all", false},
        {"a project.json that is no JSON", BackupService::_buildArchive("{\"id\":", QDateTime::currentDateTime()), false},
        {"an empty file (a placeholder not yet downloaded)", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round begins with an empty folder, so that files kept by the previous one cannot
        // pass for results of this one.
        QDir(folder).removeRecursively();
        bf::storeProjects({bf::makeProject(kIdA, "P")});
        writeFile(folder + "/Gone_cccccccc.omni", c.copy);
        // Needed by the gone project's copy only, and a file nobody needs.
        writeFile(folder + "/media/videos/2_gone.mp4", "only copy of this video");
        // Tells whether pruning ran at all: this file goes when the copy was read and stays when
        // it was not.
        writeFile(folder + "/media/photos/9_orphan.jpg", "nobody");
        writeFile(folder + "/x.omni.part", "interrupted");

        const BackupResult r = run();
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.warning, !c.read) << "not a plain success";
        EXPECT_TRUE(QFileInfo::exists(folder + "/media/videos/2_gone.mp4"));
        EXPECT_TRUE(QFileInfo::exists(folder + "/Gone_cccccccc.omni"));
        // What an unreadable copy refers to is unknown, so even a seeming orphan might be its
        // file. One such copy therefore holds back the whole pruning, including the leftover .part
        // below.
        EXPECT_EQ(QFileInfo::exists(folder + "/media/photos/9_orphan.jpg"), !c.read) << "nothing at all goes";
        EXPECT_EQ(QFileInfo::exists(folder + "/x.omni.part"), !c.read);
        // In the readable round one file is reported as removed, the orphan, while the leftover
        // .part goes without being counted. Otherwise the message names the copy that could not be
        // read.
        if (c.read)
            EXPECT_EQ(r.message, "1 " + ok() + " · 1 " + removed());
        else
            EXPECT_EQ(r.message, "1 " + ok() + " · " +
                                     T::get("pruneCopyUnreadable").replace("{files}", "Gone_cccccccc.omni"));
    }
}

TEST_F(BackupRun, OutdatedNamesOfTheSameProjectGo) {
    bf::storeProjects({bf::makeProject(kIdA, "P")});
    // The project inside is called "x", which matches neither file name. The id stored in the
    // archive is thus the one thing that can link P.omni to the project.
    auto archiveOf = [](const QString& id) {
        return BackupService::_buildArchive(json::encode(bf::makeProject(id, "x")), QDateTime::currentDateTime());
    };
    writeFile(folder + "/P.omni", archiveOf(kIdA));
    writeFile(folder + "/Other.omni", archiveOf("dddddddd-0000-4000-8000-000000000000"));
    ASSERT_TRUE(run().ok);
    // P.omni carries the id of a project that now has P_aaaaaaaa.omni, so it goes. Other.omni
    // belongs to an id the app does not know and is kept as that project's copy.
    EXPECT_EQ(bf::rootNames(folder), QStringList({"Other.omni", "P_aaaaaaaa.omni"}));
}

TEST_F(BackupRun, CaseInsensitiveNamesKeepMediaReferredInAnotherCase) {
    // Forces the rule for disks that ignore case, so the test gives the same result on a disk that
    // does not.
    BackupService::_setCaseInsensitiveNamesForTesting(true);
    const QString photo = bf::addMedia("photos", "1_IMG.JPG", "p");
    bf::storeProjects({bf::makeProject(kIdA, "P", {{"photos", photo}})});
    ASSERT_TRUE(run().ok);
    // The folder holds the file under another case (as a copy tool on a
    // case-insensitive disk may leave it); it is the same file there.
    QFile::rename(folder + "/media/photos/1_IMG.JPG", folder + "/media/photos/1_img.jpg");
    const BackupResult r = run();
    // Passing nullopt lifts the override, which is shared by the whole process and would otherwise
    // carry over into later tests.
    BackupService::_setCaseInsensitiveNamesForTesting(std::nullopt);
    // Compared by exact case, 1_IMG.JPG would seem missing and be copied, and 1_img.jpg would seem
    // an orphan and be removed. The message would then have two more parts.
    EXPECT_EQ(r.message, "1 " + ok()) << "neither copied again nor pruned";
    EXPECT_TRUE(QFileInfo::exists(folder + "/media/photos/1_img.jpg"));
}

// ---------------------------------------------------------------- project files

TEST(BackupProjectFiles, ShortIdsAndSharedTags) {
    testsupport::FreshStorage fs;
    const QString folder = fs.home() + "/b";
    LocalBackupStore store(folder);
    // An id of one character, two ids with the same first eight characters, and a project without
    // an id. The last gets no archive, as there would be nothing to recognise it by later.
    std::vector<Json> projects{bf::makeProject("1", "Short"), bf::makeProject("abcdefgh-1", "A"),
                               bf::makeProject("abcdefgh-2", "B"), bf::makeProject("", "No id")};
    Json files = Json::object();
    // The ledger object goes in and comes out updated, so the later calls in this test build on
    // what this one recorded.
    auto ids = BackupService::Blocking::writeProjectFilesTo(projects, store, files);
    EXPECT_EQ(ids, (std::set<QString>{"1", "abcdefgh-1", "abcdefgh-2"}));
    EXPECT_EQ(bf::rootNames(folder), QStringList({"A_abcdefgh.omni", "B_abcdefgh.omni", "Short_1.omni"}));

    const auto before = bf::snapshot(folder);
    ids = BackupService::Blocking::writeProjectFilesTo(projects, store, files);
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(bf::snapshot(folder), before) << "short ids are found unchanged";

    // B renamed: its old archive goes, A's (same tag, other project) stays.
    projects[2]["name"] = "C";
    // Both archives carry the tag abcdefgh, so the tag cannot decide which one is outdated.
    // Deleting by tag would lose A's copy.
    BackupService::Blocking::writeProjectFilesTo(projects, store, files);
    EXPECT_EQ(bf::rootNames(folder), QStringList({"A_abcdefgh.omni", "C_abcdefgh.omni", "Short_1.omni"}));
    // The entry for B's old archive is replaced by the one for C; four entries would mean the old
    // name was left in the ledger.
    EXPECT_EQ(files.size(), 3u);
}

}  // namespace

namespace {

// Counts what a run asks of the folder beyond listings.
class CountingStore : public LocalBackupStore {
public:
    using LocalBackupStore::LocalBackupStore;
    // The overrides count and then hand over to the real store, so the steps under test behave as
    // usual. An attempt is counted before it is made, even if it then fails.
    int reads = 0, writes = 0, deletes = 0, mediaListings = 0;
    std::vector<StoreEntry> listNow(const QString& path) override {
        // Listings of the root and of "media" itself are left out, which makes the count one per
        // media folder.
        if (path.startsWith("media/")) ++mediaListings;
        return LocalBackupStore::listNow(path);
    }
    std::optional<LocalFile> fetchNow(const QString& path) override {
        ++reads;
        return LocalBackupStore::fetchNow(path);
    }
    void writeFileNow(const QString& path, const QString& source) override {
        ++writes;
        LocalBackupStore::writeFileNow(path, source);
    }
    void writeBytesNow(const QString& path, const QByteArray& bytes) override {
        ++writes;
        LocalBackupStore::writeBytesNow(path, bytes);
    }
    void deleteNow(const QString& path) override {
        ++deletes;
        LocalBackupStore::deleteNow(path);
    }
};

TEST_F(BackupRun, UnchangedRunOnlyListsAndCompares) {
    const QString photo = bf::addMedia("photos", "1_a.jpg", "p");
    std::vector<Json> projects{bf::makeProject(kIdA, "P", {{"photos", photo}}), bf::makeProject(kIdB, "Q")};
    bf::storeProjects(projects);
    ASSERT_TRUE(run().ok);
    // A copy of a project the app no longer has, whose media are all in use.
    writeFile(folder + "/Gone_cccccccc.omni",
              BackupService::_buildArchive(json::encode(bf::makeProject("cccccccc-0000-4000-8000-000000000000", "Gone",
                                                                        {{"photos", photo}})),
                                           QDateTime::currentDateTime()));

    // performBackup() takes no store, so the test repeats the steps by hand in the order they
    // depend on: ledger, archives, media listing, media files, pruning.
    CountingStore store(folder);
    Json files = BackupService::_loadWritten(folder);
    // Filled while the project files are written and passed on to pruning, which then need not
    // open the archives this run already knows.
    BackupService::KnownArchives known;
    BackupService::Blocking::writeProjectFilesTo(projects, store, files, &known);
    const auto listings = BackupService::Blocking::listMedia(store);
    for (const Json& p : projects)
        for (const Json& e : p["events"])
            BackupService::Blocking::backupEventFilesIncremental(e, store, listings,
                                                                 BackupSettings::Blocking::getMediaStepStartedAt());
    // Passing the listing spares pruning a second look at the four media folders. The photo is
    // used by a project of the app, so no file is a candidate and the archives can stay closed.
    EXPECT_EQ(BackupService::Blocking::pruneOrphanMedia(store, projects, known, &listings), 0);
    EXPECT_EQ(store.reads, 0) << "no archive opened: nothing could be pruned";
    EXPECT_EQ(store.mediaListings, 4) << "each media folder listed once";
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(store.deletes, 0);

    // With a file nobody in the app refers to, only the archives the run
    // cannot vouch for are opened.
    writeFile(folder + "/media/photos/2_orphan.jpg", "x");
    // Called without the listing, since that one was taken before the orphan was put there and
    // would not show it.
    EXPECT_EQ(BackupService::Blocking::pruneOrphanMedia(store, projects, known), 1);
    // P and Q are in the known archives. The gone project's copy must be opened, because it alone
    // could still need the orphan; it refers to 1_a.jpg, so the orphan goes.
    EXPECT_EQ(store.reads, 1) << "only the copy of the gone project";
}

}  // namespace

#ifndef _WIN32  // FIFOs and symbolic links as Unix makes them
TEST_F(BackupRun, AFileThatDoesNotReachTheFolderIsNamedAndTheRunIsNotStamped) {
    struct Case {
        const char* what;
        std::function<void(const QString& source)> setUp;
        bool fails;
    };
    const QString outside = fs.home() + "/elsewhere";
    const Case cases[] = {
        {"everything in order", [](const QString&) {}, false},
        {"the copy's name taken by a folder",
         [this](const QString&) { QDir().mkpath(folder + "/media/photos/1_a.jpg/inside"); }, true},
        {"a source that is no regular file",
         [](const QString& source) {
             // Opening a FIFO for reading blocks until somebody writes to it, so a copy that
             // simply opened its source would hang here. The run has to see the kind of file
             // first.
             QFile::remove(source);
             ::mkfifo(QFile::encodeName(source).constData(), 0644);
         },
         true},
        {"a media folder that is a link out of the folder",
         [this, outside](const QString&) {
             // Written through this link, the copy would land in the other folder, so the file has
             // to fail instead.
             QDir().mkpath(outside);
             QDir().mkpath(folder + "/media");
             QFile::link(outside, folder + "/media/photos");
         },
         true},
        {"a link planted at the copy's temporary name",
         [this, outside](const QString&) {
             QDir().mkpath(folder + "/media/photos");
             writeFile(outside + "/victim", "theirs");
             // Opening the temporary name as it stands would follow the link and overwrite the
             // victim. The run has to get rid of the link and still succeed, leaving the victim's
             // text as it was.
             QFile::link(outside + "/victim", folder + "/media/photos/1_a.jpg.part");
         },
         false},
        {"a link planted at the archive's temporary name",
         [this, outside](const QString&) {
             QDir().mkpath(folder);
             writeFile(outside + "/victim", "theirs");
             QFile::link(outside + "/victim", folder + "/P_aaaaaaaa.omni.tmp");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir(outside).removeRecursively();
        // Drops the time stamp of the previous round, which would otherwise make a failed run look
        // stamped. The backup folder is lost with it and is set again on the next line.
        QFile::remove(BackupSettings::_file());
        folder = bf::useBackupFolder(fs.home() + "/backup");
        const QString photo = bf::addMedia("photos", "1_a.jpg", "pixels");
        bf::storeProjects({bf::makeProject(kIdA, "P", {{"photos", photo}})});
        // Runs after the photo exists and the project is stored, because one case swaps the photo
        // for a FIFO.
        c.setUp(photo);

        const BackupResult r = run();
        EXPECT_EQ(r.ok, !c.fails) << r.message.toStdString();
        // Without the stamp a failed run does not count as the last backup, so the next one still
        // has the old reference time.
        EXPECT_EQ(QCoro::waitFor(BackupSettings::getLastBackupAt()).has_value(), !c.fails);
        EXPECT_EQ(r.message.contains(T::get("backupFilesFailed").replace("{n}", "1").replace("{files}", "1_a.jpg")), c.fails)
            << r.message.toStdString();
        if (!c.fails) EXPECT_EQ(readFile(folder + "/media/photos/1_a.jpg"), "pixels");
        EXPECT_FALSE(QFileInfo::exists(folder + "/media/photos/1_a.jpg.part"));
        if (QFileInfo::exists(outside + "/victim")) EXPECT_EQ(readFile(outside + "/victim"), "theirs");
        // The filter catches the final name as well as the .part name, so half a copy outside
        // would be noticed too.
        EXPECT_TRUE(QDir(outside).entryList(QDir::Files).filter("1_a").isEmpty()) << "nothing written outside";
        // Holds in the failing rounds as well: a media file that cannot be copied does not cost
        // the project its archive.
        EXPECT_TRUE(bf::zipIsWhole(folder + "/P_aaaaaaaa.omni"));
        // In the FIFO round this path is no regular file; removing it lets the next round's
        // addMedia start afresh.
        QFile::remove(photo);
    }
}

TEST_F(BackupRun, NothingIsDeletedThroughALink) {
    const QString outside = fs.home() + "/pictures";
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* linked;  // the folder the result names, if any
        QStringList mediaLeft;  // in media/photos, as the folder lists it
    };
    const Case cases[] = {
        {"real folders: the orphan goes",
         [this] { writeFile(folder + "/media/photos/9_orphan.jpg", "nobody"); }, nullptr, {}},
        {"media is a link",
         [this, outside] {
             writeFile(outside + "/photos/precious.jpg", "theirs");
             QFile::link(outside, folder + "/media");
         },
         "media", {"precious.jpg"}},
        {"media/photos is a link",
         [this, outside] {
             writeFile(outside + "/precious.jpg", "theirs");
             QDir().mkpath(folder + "/media");
             QFile::link(outside, folder + "/media/photos");
         },
         "media/photos", {"precious.jpg"}},
        {"a link to a file inside a real folder",
         [this, outside] {
             // Here the folder is real and a single entry is a link. No project refers to its
             // name, yet it stays, and as no folder is linked there is no warning.
             writeFile(outside + "/precious.jpg", "theirs");
             QDir().mkpath(folder + "/media/photos");
             QFile::link(outside + "/precious.jpg", folder + "/media/photos/9_link.jpg");
         },
         nullptr, {"9_link.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir(outside).removeRecursively();
        // Making a link does not create the folders above it, so the backup folder has to exist
        // before setUp puts "media" into it.
        QDir().mkpath(folder);
        bf::storeProjects({bf::makeProject(kIdA, "P")});
        c.setUp();

        const BackupResult r = run();
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        // The System filter adds entries that are not plain files, such as broken links, so a link
        // whose target had been deleted would still be listed.
        QStringList left = QDir(folder + "/media/photos").entryList(QDir::Files | QDir::System);
        left.sort();
        EXPECT_EQ(left, c.mediaLeft);
        int theirs = 0;
        for (QDirIterator it(outside, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            theirs += readFile(it.next()) == "theirs";
        // The control case makes no other place, so zero is expected there. In the others exactly
        // one file must still hold its text, wherever below that folder it lies.
        EXPECT_EQ(theirs, QFileInfo::exists(outside) ? 1 : 0) << "the other place keeps its file";
        const bool named = c.linked != nullptr;
        EXPECT_EQ(r.warning, named);
        // One file is reported as removed in the control case, the one round that leaves the
        // folder empty. Where a folder is a link, its name follows, and "media" is named rather
        // than the photos folder below it.
        EXPECT_EQ(r.message, "1 " + ok() + (c.mediaLeft.isEmpty() ? " · 1 " + removed() : QString()) +
                                 (named ? " · " + T::get("pruneFolderLinked").replace("{folder}", c.linked) : QString()));
    }
}
#endif
