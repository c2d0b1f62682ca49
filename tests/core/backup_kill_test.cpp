// A backup run killed at random moments, many times: every archive left in
// the folder is whole, every media file there is a whole copy of some version
// of its source, the ledger is the old or the new one, and the app's storage
// is never changed.
#include "backup_fixture.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Carries the storage folder from the parent test to the child process. In an ordinary run it is
// unset and the child test skips itself.
const char* kHomeVar = "AMB_BACKUP_KILL_HOME";

// The child: one backup run in the given home, then exit.
TEST(BackupKillChild, Run) {
    const QString home = qEnvironmentVariable(kHomeVar);
    if (home.isEmpty()) GTEST_SKIP() << "runs only as the child of BackupKill";
    testsupport::useHome(home);
    std::printf("go\n");
    // Output to a pipe is buffered in blocks, so the flush is needed for the line to leave before
    // the backup starts; the parent waits for output before it starts its clock.
    std::fflush(stdout);
    const BackupResult r = QCoro::waitFor(BackupService::performBackup());
    // A failed backup fails this test and so gives the process a non-zero exit code, which the
    // parent checks in round 0.
    EXPECT_TRUE(r.ok) << r.message.toStdString();
}

// An object's members by key, whatever their order.
std::map<std::string, std::string> byName(const Json& object) {
    // Anything but an object gives an empty map, so a ledger without its files object cannot match
    // a non-empty expectation.
    std::map<std::string, std::string> out;
    if (object.is_object())
        for (auto it = object.begin(); it != object.end(); ++it) out[it.key()] = it.value().dump();
    return out;
}

QByteArray digest(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex(); }

TEST(BackupKill, RandomKillsLeaveWholeFilesAndStorageUntouched) {
    testsupport::FreshStorage fs;
    const QString folder = bf::useBackupFolder(fs.home() + "/backup");
    auto* rng = QRandomGenerator::global();

    // Media of many sizes, and projects large enough that writing their
    // archives takes a while.
    std::map<QString, std::set<QByteArray>> versions;  // media name -> digests it ever had
    std::vector<std::pair<QString, QString>> media;     // kind, path
    auto writeMedia = [&](const QString& kind, const QString& name) {
        // One letter repeated 20,000 to 599,999 times. The random number appended next makes files
        // of equal letter and length differ, and a copy cut short lacks that ending.
        QByteArray bytes(int(rng->bounded(20'000, 600'000)), char('a' + rng->bounded(26)));
        bytes.append(QByteArray::number(rng->generate()));
        const QString path = bf::addMedia(kind, name, bytes);
        // Digests are added and never dropped, because a copy in the backup folder may come from
        // an earlier round and still be whole.
        versions[name].insert(digest(bytes));
        return path;
    };
    for (int i = 0; i < 60; ++i) {
        const QString kind = StorageService::mediaKinds()[size_t(i % 4)];
        // Both %1 markers take the same number: i = 7 gives 170007_m7.bin. The names are unique
        // across kinds, as versions is keyed by name alone.
        media.emplace_back(kind, writeMedia(kind, QStringLiteral("17000%1_m%1.bin").arg(i)));
    }
    std::vector<Json> projects;
    for (int i = 0; i < 24; ++i) {
        bf::Media mine;
        // Project 0 takes files 0 to 4, project 11 takes 55 to 59 and project 12 starts at 0
        // again, so each of the 60 files belongs to two projects.
        for (int k = 0; k < 5; ++k) mine.push_back(media[size_t((i * 5 + k) % media.size())]);
        Json p = bf::makeProject(ids::newProjectId(), QStringLiteral("Proyecto %1").arg(i), mine);
        p["description"] = QByteArray(100'000, 'd').toStdString();
        projects.push_back(p);
    }
    bf::storeProjects(projects);

    // The four names left out are the backup's own ledger and settings with their temporary forms,
    // which a run may change. All other files below the root must keep their bytes.
    auto appFiles = [&] { return bf::contents(fs.root(), {".backup_written", ".backup_settings", ".backup_written.tmp", ".backup_settings.tmp"}); };

    // Set by round 0 and then used as the upper limit of the random delays, so the uncut round has
    // to come first.
    qint64 fullRunMs = 0;
    int killed = 0;
    for (int round = 0; round < 40; ++round) {
        // Changes between runs (made here, never by the child).
        if (round > 0) {
            for (int k = 0; k < 6; ++k) {
                Json& p = projects[size_t(rng->bounded(int(projects.size())))];
                // About one pick in three renames the project, which changes its archive name and
                // leaves the archive under the former name outdated.
                if (rng->bounded(3) == 0) p["name"] = QStringLiteral("Renombrado %1").arg(rng->generate()).toStdString();
                p["updatedAt"] = timestamps::nowText().toStdString();
            }
            for (int k = 0; k < 6; ++k) {
                const auto& [kind, path] = media[size_t(rng->bounded(int(media.size())))];
                // The file is rewritten under its old path with new bytes and usually another
                // size, so the paths stored in the projects stay valid.
                writeMedia(kind, QFileInfo(path).fileName());
            }
            bf::storeProjects(projects);
            if (round % 5 == 0) QFile::remove(BackupService::_writtenFile());
            // The ledger goes in rounds 5, 10, 15 and so on, the media copies in rounds 4, 8, 12;
            // in round 20 the child starts without either.
            if (round % 4 == 0) QDir(folder + "/media").removeRecursively();
        }
        // Taken after the test's own changes and before the child starts, so that any difference
        // found later comes from the child.
        const auto before = appFiles();
        // The ledger is the one before the run or the one the run writes, whole.
        const QByteArray ledgerBefore = QFileInfo::exists(BackupService::_writtenFile())
                                            ? testsupport::readFile(BackupService::_writtenFile())
                                            : QByteArray("<missing>");
        Json ledgerAfter = Json::object();
        for (const Json& p : plainDocuments(StorageService::Blocking::loadProjects())) {
            const QByteArray bytes = json::encode(p);
            // h is the digest of the encoded project and s the size of its archive. The archive
            // built here carries another time than the child's, so the comparison relies on the
            // size not depending on it.
            ledgerAfter[BackupService::_backupFileName(json::textOr(p, "name"), json::textOr(p, "id")).toStdString()] =
                Json{{"h", QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString()},
                     {"s", BackupService::_buildArchive(bytes, QDateTime::currentDateTime()).size()}};
        }

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kHomeVar, fs.home());
        child.setProcessEnvironment(env);
        // Starts this same test program, filtered down to the child test. It inherits the whole
        // environment plus the home variable.
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=BackupKillChild.Run"});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForReadyRead(20000));
        QElapsedTimer t;
        t.start();
        if (round == 0) {
            // The first run goes to its end: it measures a full run.
            ASSERT_TRUE(child.waitForFinished(120000));
            fullRunMs = std::max<qint64>(t.elapsed(), 20);
            ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        } else {
            // The delay lies between 0 and fullRunMs - 1, so the kills spread over the length of a
            // full run.
            QThread::msleep(static_cast<unsigned long>(rng->bounded(int(fullRunMs))));
            if (child.state() != QProcess::NotRunning) {
                child.kill();
                ++killed;
            }
            // The files may be inspected only once the process is gone; until then it could still
            // be writing.
            child.waitForFinished(20000);
        }

        EXPECT_EQ(appFiles(), before) << "round " << round;
        const QByteArray ledger = QFileInfo::exists(BackupService::_writtenFile())
                                      ? testsupport::readFile(BackupService::_writtenFile())
                                      : QByteArray("<missing>");
        // An unchanged ledger, including one missing both times, counts as the old one. Any other
        // must parse and match the expected new one in full.
        if (ledger != ledgerBefore) {
            const auto decoded = json::decode(ledger);
            ASSERT_TRUE(decoded && decoded->is_object()) << "a torn ledger, round " << round;
            EXPECT_EQ((*decoded)["folder"], folder.toStdString());
            EXPECT_EQ(byName((*decoded)["files"]), byName(ledgerAfter)) << "round " << round;
        }
        for (const QString& name : QDir(folder).entryList({"*.omni"}, QDir::Files)) {
            EXPECT_TRUE(bf::zipIsWhole(folder + "/" + name)) << name.toStdString() << " round " << round;
            EXPECT_TRUE(BackupService::_readOmniProject(folder + "/" + name)) << name.toStdString();
        }
        for (const QString& kind : StorageService::mediaKinds()) {
            const QString dir = folder + "/media/" + kind;
            for (const QString& name : QDir(dir).entryList(QDir::Files)) {
                // A kill can leave a copy unfinished under this suffix, so such files are not held
                // to the whole-copy rule.
                if (name.endsWith(".part")) continue;
                const auto known = versions.find(name);
                ASSERT_NE(known, versions.end()) << name.toStdString();
                EXPECT_TRUE(known->second.count(digest(testsupport::readFile(dir + "/" + name))))
                    << name.toStdString() << " is not a whole copy, round " << round;
            }
        }
        // Each round continues from the folder the last one left, so going on after a failure
        // would blur where it began.
        if (HasFailure()) break;
    }
    // Round 0 is never killed, which leaves 39 possible kills; with too few, the checks above
    // would have tested little.
    EXPECT_GT(killed, 20) << "most runs were cut short";

    // A run to the end afterwards mends everything.
    const BackupResult r = QCoro::waitFor(BackupService::performBackup());
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    QStringList expected;
    for (const Json& p : projects)
        expected << BackupService::_backupFileName(json::textOr(p, "name"), json::textOr(p, "id"));
    expected.sort();
    QStringList present = QDir(folder).entryList({"*.omni"}, QDir::Files);
    present.sort();
    // Equality in both directions: each project has its archive under its present name, and
    // archives under former names are gone.
    EXPECT_EQ(present, expected);
    // After a complete run an older version no longer counts; every copy must match its source as
    // it is now.
    for (const auto& [kind, path] : media)
        EXPECT_EQ(digest(testsupport::readFile(folder + "/media/" + kind + "/" + QFileInfo(path).fileName())),
                  digest(testsupport::readFile(path)));
    EXPECT_TRUE(QDir(folder).entryList({"*.part"}, QDir::Files).isEmpty());
}

}  // namespace
