// Copies of projects in the backup folder: finding, sizing, deleting.
#include "backup_fixture.h"
#include "services/translations.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

using bf::kIdA;
using bf::kIdB;
using bf::kIdC;

TEST(BackupCopyLabels, SizeLabel) {
    // KB are rounded up, so 1025 bytes give 2 KB, and the unit follows the byte count, not the
    // rounded figure: 1048575 is still "1024 KB". From 1 MiB the label has one decimal, and from
    // exactly 10 MiB none, which is why 10485759 gives "10.0 MB" and one byte more "10 MB".
    // Nothing above MB is used, so 5 GiB reads "5120 MB".
    const std::vector<std::pair<qint64, const char*>> cases = {
        {0, "0 KB"},
        {1, "1 KB"},
        {500, "1 KB"},
        {1024, "1 KB"},
        {1025, "2 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},
        {10485759, "10.0 MB"},
        {10485760, "10 MB"},
        {15990000, "15 MB"},
        {11010048, "11 MB"},  // 10.5 MiB: halves away from zero
        {5LL << 30, "5120 MB"},
    };
    for (const auto& [bytes, label] : cases) EXPECT_EQ(BackupCopy::sizeLabelOf(bytes), label) << bytes;
    BackupCopy c;
    c.size = 500;
    c.modified = QDateTime(QDate(2024, 3, 5), QTime(23, 59));
    EXPECT_EQ(c.sizeLabel(), "1 KB");
    EXPECT_EQ(c.dateLabel(), "05/03/2024");
    const QString box = c.deleteBoxText();
    EXPECT_TRUE(box.contains("05/03/2024")) << box.toStdString();
    EXPECT_TRUE(box.contains("1 KB")) << box.toStdString();
    // Both placeholders of the translated text must have been filled in.
    EXPECT_FALSE(box.contains("{date}") || box.contains("{size}"));
}

class Copies : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees another's storage.
    testsupport::FreshStorage fs;
    QString folder;
    void SetUp() override {
        folder = bf::useBackupFolder(fs.home() + "/backup");
        QDir().mkpath(folder);
    }
    // A copy with its media in the folder; modified at secs since the epoch.
    qint64 putCopy(const QString& fileName, const Json& project, qint64 secs) {
        const QString path = folder + "/" + fileName;
        writeFile(path, BackupService::_buildArchive(json::encode(project), QDateTime::currentDateTime()));
        // Set after the write, which would otherwise leave the present time; the order of copies
        // depends on it.
        bf::setMtime(path, secs);
        // The archive's own size on disk, to which the tests add the media they expect to be
        // counted.
        return QFileInfo(path).size();
    }
    void putMedia(const QString& kind, const QString& name, qint64 size) {
        writeFile(folder + "/media/" + kind + "/" + name, QByteArray(size, 'm'));
    }
    static Json project(const QString& id, const QString& name, const QStringList& photos) {
        bf::Media media;
        // A path from another place, so a project's media can be matched to the backup folder by
        // file name only. The kind is always "photos" here, even for the .mp4 names.
        for (const QString& p : photos) media.push_back({"photos", "C:\\old\\media\\photos\\" + p});
        return bf::makeProject(id, name, media);
    }
};

TEST_F(Copies, OldCopiesAreThoseOfProjectsTheAppLacks) {
    // Only project A is in the app; copies of any other id count as old.
    bf::storeProjects({project(kIdA, "Kept", {"1_kept.jpg"})});
    putMedia("photos", "1_kept.jpg", 1000);
    putMedia("photos", "2_gone.jpg", 3000);
    putMedia("photos", "3_shared.jpg", 5000);
    putMedia("videos", "4_gone.mp4", 7000);
    const qint64 a = putCopy("Kept_aaaaaaaa.omni", project(kIdA, "Kept", {"1_kept.jpg"}), 1700000000);
    // Project B, gone, under an old and a new name: the file both use counts in neither.
    const qint64 bOld = putCopy("Old_bbbbbbbb.omni", project(kIdB, "Old", {"2_gone.jpg", "3_shared.jpg"}), 1700000100);
    const qint64 bNew = putCopy("New_bbbbbbbb.omni", project(kIdB, "New", {"3_shared.jpg", "4_gone.mp4"}), 1700000200);
    // Project C, gone, using only what the app uses.
    const qint64 c = putCopy("C_cccccccc.omni", project(kIdC, "C", {"1_kept.jpg"}), 1700000050);
    Json noId = project(kIdC, "NoId", {"6_noid.jpg"});
    // Without an id the copy cannot be tied to a project, so it must not be listed. It has the
    // newest time and would otherwise come first.
    noId.erase("id");
    putCopy("NoId.omni", noId, 1700000300);
    writeFile(folder + "/junk.omni", "not a zip");
    (void)a;

    const auto old = QCoro::waitFor(BackupService::oldCopies());
    ASSERT_EQ(old.size(), 3u);
    EXPECT_EQ(old[0].fileName, "New_bbbbbbbb.omni");  // newest first
    EXPECT_EQ(old[0].projectName, "New");
    // The archive plus 4_gone.mp4. That file lies in the videos folder though the project lists it
    // under photos, and it counts all the same; the 5000 bytes of 3_shared.jpg do not, because the
    // older copy uses them too.
    EXPECT_EQ(old[0].size, bNew + 7000);
    EXPECT_EQ(old[0].modified, QDateTime::fromSecsSinceEpoch(1700000200));
    EXPECT_EQ(old[1].fileName, "Old_bbbbbbbb.omni");
    EXPECT_EQ(old[1].size, bOld + 3000);
    // Third by time: 1700000050 is earlier than both copies of B.
    EXPECT_EQ(old[2].fileName, "C_cccccccc.omni");
    EXPECT_EQ(old[2].size, c) << "media an app project uses free nothing";

    const auto ofB = QCoro::waitFor(BackupService::copyOfProject(kIdB));
    ASSERT_TRUE(ofB);
    // Two copies have this id; the newer one is returned.
    EXPECT_EQ(ofB->fileName, "New_bbbbbbbb.omni");
    // The project being deleted does not hold its own media.
    const auto ofA = QCoro::waitFor(BackupService::copyOfProject(kIdA));
    ASSERT_TRUE(ofA);
    EXPECT_EQ(ofA->size, a + 0) << "1_kept.jpg is also used by copy C";
    // An id that no copy has, and then an empty id, both give no result.
    EXPECT_FALSE(QCoro::waitFor(BackupService::copyOfProject(QStringLiteral("dddddddd-0d4e-4f5a-9b6c-7d8e9f0a1b2c"))));
    EXPECT_FALSE(QCoro::waitFor(BackupService::copyOfProject(QString())));
}

TEST_F(Copies, NoFolderMeansNothingToWorkOn) {
    bf::useBackupFolder(fs.home() + "/nowhere");
    EXPECT_TRUE(QCoro::waitFor(BackupService::oldCopies()).empty());
    EXPECT_FALSE(QCoro::waitFor(BackupService::copyOfProject(kIdA)));
    // With the folder missing, deleting named copies answers false even for an empty list, while
    // deleting the copies of replaced projects answers true: there, having nothing to remove
    // counts as done.
    EXPECT_FALSE(QCoro::waitFor(BackupService::deleteCopies({})));
    EXPECT_TRUE(QCoro::waitFor(BackupService::deleteCopiesOfReplaced({kIdA})));
    EXPECT_TRUE(QCoro::waitFor(BackupService::deleteCopiesOfReplaced({"", ""})));
    // None of the calls may create the folder as a side effect.
    EXPECT_FALSE(QFileInfo::exists(fs.home() + "/nowhere"));
}

TEST_F(Copies, DeletingPrunesMediaNobodyUses) {
    struct Case {
        const char* what;
        std::vector<QString> deleted;  // file names
        QStringList archivesLeft;
        QStringList mediaLeft;
    };
    // 4_orphan.jpg belongs to nobody and goes in each row, even when no copy is deleted. 3_bc.jpg
    // survives the loss of B because C still uses it, and 1_app.jpg survives both because the
    // app's own project does.
    const std::vector<Case> cases = {
        {"nothing deleted still prunes",
         {},
         {"B_bbbbbbbb.omni", "C_cccccccc.omni"},
         {"1_app.jpg", "2_b.jpg", "3_bc.jpg", "5_c.jpg"}},
        {"one copy", {"B_bbbbbbbb.omni"}, {"C_cccccccc.omni"}, {"1_app.jpg", "3_bc.jpg", "5_c.jpg"}},
        {"both copies", {"B_bbbbbbbb.omni", "C_cccccccc.omni"}, {}, {"1_app.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a folder built anew, since the one before has deleted files from
        // it.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        bf::storeProjects({project(kIdA, "App", {"1_app.jpg"})});
        for (const char* n : {"1_app.jpg", "2_b.jpg", "3_bc.jpg", "4_orphan.jpg", "5_c.jpg"}) putMedia("photos", n, 10);
        putCopy("B_bbbbbbbb.omni", project(kIdB, "B", {"2_b.jpg", "3_bc.jpg"}), 1700000000);
        putCopy("C_cccccccc.omni", project(kIdC, "C", {"3_bc.jpg", "5_c.jpg", "1_app.jpg"}), 1700000000);
        // A partial file beside the archives; it is in none of the lists of names expected
        // afterwards.
        writeFile(folder + "/left.omni.part", "x");

        std::vector<BackupCopy> copies;
        // Only the file name is filled in: deletion has to work from that alone.
        for (const QString& name : c.deleted) copies.push_back(BackupCopy{name, "", {}, 0});
        EXPECT_TRUE(QCoro::waitFor(BackupService::deleteCopies(copies)));
        EXPECT_EQ(bf::rootNames(folder), c.archivesLeft);
        QStringList media = QDir(folder + "/media/photos").entryList(QDir::Files);
        media.sort();
        EXPECT_EQ(media, c.mediaLeft);
    }
}

TEST_F(Copies, ACopyThatCannotBeReadKeepsEveryMediaFile) {
    // Each way of deleting copies prunes afterwards; none may delete media
    // while a copy that remains could not be read.
    struct Case {
        const char* what;
        std::function<bool()> deleteB;  // deletes the copy of project B
        bool reports;                   // answers the copy it could not read
    };
    const std::vector<BackupCopy> b = {BackupCopy{"B_bbbbbbbb.omni", "", {}, 0}};
    // Declared outside the table because the first lambda fills it and the checks in the loop and
    // after it read it.
    std::optional<BackupService::PruneReport> report;
    const Case cases[] = {
        {"from the backup screen",
         [&] {
             report = QCoro::waitFor(BackupService::deleteCopiesReporting(b));
             // An empty result would mean the deletion itself did not go through; unreadable
             // copies are reported inside the value.
             return report.has_value();
         },
         true},
        {"with the project", [&] { return QCoro::waitFor(BackupService::deleteCopies(b)); }, false},
        {"after an import replaced it", [&] { return QCoro::waitFor(BackupService::deleteCopiesOfReplaced({kIdB})); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        putMedia("photos", "1_orphan.jpg", 10);
        putMedia("photos", "2_b.jpg", 10);
        putMedia("videos", "3_gone.mp4", 10);  // what the unreadable copy may need
        putCopy("B_bbbbbbbb.omni", project(kIdB, "B", {"2_b.jpg"}), 1700000000);
        const QByteArray whole = BackupService::_buildArchive(json::encode(project(kIdC, "Gone", {"3_gone.mp4"})),
                                                              QDateTime::currentDateTime());
        // A ZIP keeps its central directory at the end, so the first half alone cannot be opened
        // as an archive.
        writeFile(folder + "/Gone_cccccccc.omni", whole.left(whole.size() / 2));  // cut short

        // The deletion still counts as done when pruning is held back.
        ASSERT_TRUE(c.deleteB());
        EXPECT_EQ(bf::rootNames(folder), QStringList{"Gone_cccccccc.omni"}) << "the copy asked for went";
        QStringList media = QDir(folder + "/media/photos").entryList(QDir::Files) +
                            QDir(folder + "/media/videos").entryList(QDir::Files);
        media.sort();
        // Even the orphan and the photo of the copy just deleted stay, because the unreadable copy
        // might name either of them.
        EXPECT_EQ(media, QStringList({"1_orphan.jpg", "2_b.jpg", "3_gone.mp4"}));
        if (c.reports) {
            EXPECT_EQ(report->unreadable, std::vector<QString>{"Gone_cccccccc.omni"});
            // The file name is put into the translated text, so the user learns which copy holds
            // the pruning back.
            EXPECT_EQ(BackupService::_pruneMessage(*report),
                      " · " + T::get("pruneCopyUnreadable").replace("{files}", "Gone_cccccccc.omni"));
        }
    }
    // Once the copy reads, the media nobody needs go.
    writeFile(folder + "/Gone_cccccccc.omni", BackupService::_buildArchive(json::encode(project(kIdC, "Gone", {"3_gone.mp4"})),
                                                                          QDateTime::currentDateTime()));
    // Works on what the last row left behind. An empty list deletes no copy but still prunes.
    report = QCoro::waitFor(BackupService::deleteCopiesReporting({}));
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->clean());
    // 1_orphan.jpg and 2_b.jpg are now known to be unused, while 3_gone.mp4 is named by the
    // repaired copy and stays.
    EXPECT_TRUE(QDir(folder + "/media/photos").entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(folder + "/media/videos/3_gone.mp4"));
}

TEST_F(Copies, NamesOutsideTheRootAreRefused) {
    // Placed in the parent of the backup folder, exactly where the climbing names below lead.
    writeFile(fs.home() + "/victim.omni", "keep me");
    putCopy("B_bbbbbbbb.omni", project(kIdB, "B", {}), 1700000000);
    // Two names climb out of the folder, the second by way of a subfolder; one has the wrong
    // ending, and one is an absolute path. The wrong ending must not be taken for the real copy
    // whose name it starts with.
    const QStringList bads = {"../victim.omni", "media/../../victim.omni", "B_bbbbbbbb.omni.txt", fs.home() + "/victim.omni"};
    for (const QString& bad : bads) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(QCoro::waitFor(BackupService::deleteCopies({BackupCopy{bad, "", {}, 0}})));
        EXPECT_EQ(readFile(fs.home() + "/victim.omni"), "keep me");
        // A refused name must not cost a legitimate copy either.
        EXPECT_TRUE(QFileInfo::exists(folder + "/B_bbbbbbbb.omni"));
    }
}

TEST_F(Copies, CopiesOfReplacedProjects) {
    bf::storeProjects({project(kIdA, "App", {})});
    putMedia("photos", "2_b.jpg", 10);
    putCopy("Old_bbbbbbbb.omni", project(kIdB, "Old", {"2_b.jpg"}), 1700000000);
    putCopy("New_bbbbbbbb.omni", project(kIdB, "New", {}), 1700000100);
    putCopy("C_cccccccc.omni", project(kIdC, "C", {}), 1700000000);
    // The empty id must match nothing and the repeated one must do no harm. Both copies of B go,
    // whatever their names, and with them the photo that only the older one used.
    EXPECT_TRUE(QCoro::waitFor(BackupService::deleteCopiesOfReplaced({"", kIdB, kIdB})));
    EXPECT_EQ(bf::rootNames(folder), QStringList{"C_cccccccc.omni"});
    EXPECT_FALSE(QFileInfo::exists(folder + "/media/photos/2_b.jpg"));
    // Nothing of that id: nothing changes.
    EXPECT_TRUE(QCoro::waitFor(BackupService::deleteCopiesOfReplaced({kIdB})));
    EXPECT_EQ(bf::rootNames(folder), QStringList{"C_cccccccc.omni"});
}

TEST_F(Copies, DeletionWaitsForARunningRun) {
    bf::storeProjects({project(kIdA, "App", {})});
    putCopy("B_bbbbbbbb.omni", project(kIdB, "B", {}), 1700000000);
    std::vector<std::string> order;
    // The lambdas are named variables because a coroutine lambda reads its captures from the
    // closure object, which has to outlive the coroutine's suspensions.
    auto run = [&]() -> QCoro::Task<void> {
        co_await BackupService::performBackup();
        order.push_back("run");
    };
    const std::vector<BackupCopy> copies = {BackupCopy{"B_bbbbbbbb.omni", "", {}, 0}};
    auto del = [&]() -> QCoro::Task<void> {
        co_await BackupService::deleteCopies(copies);
        order.push_back("delete");
    };
    // A QCoro task starts running when called, not when awaited, so the backup is already under
    // way at the next line.
    run();
    ASSERT_TRUE(BackupService::isRunning());
    // Started while the run is active, so it has to wait; finishing first would put "delete" ahead
    // of "run" in `order`.
    del();
    ASSERT_TRUE(testsupport::waitUntil([&] { return order.size() == 2; }, 10000));
    EXPECT_EQ(order, (std::vector<std::string>{"run", "delete"}));
    // The run has written the app's project, and the deletion that came after it removed only B.
    EXPECT_EQ(bf::rootNames(folder), QStringList{"App_aaaaaaaa.omni"});
}

}  // namespace
