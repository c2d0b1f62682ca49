// Saves with renames and restores killed (SIGKILL) at random moments, many
// times. After each kill the program starts again: no torn or left-over
// temporary file remains in the storage folder, the list names every
// project as its file does, and the next restore completes.
#include "backup_fixture.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char* kHomeVar = "AMB_KILL_POINTS_HOME";
const char* kModeVar = "AMB_KILL_POINTS_MODE";

// The child: renames every project again and again, or restores once.
TEST(KillPointsChild, Run) {
    const QString home = qEnvironmentVariable(kHomeVar);
    if (home.isEmpty()) GTEST_SKIP() << "runs only as the child of KillPoints";
    testsupport::useHome(home);
    StorageService::Blocking::storagePath();
    StorageService::_queuePool()->waitForDone();
    std::printf("go\n");
    std::fflush(stdout);
    if (qEnvironmentVariable(kModeVar) == "restore") {
        QCoro::waitFor(BackupService::restoreBackup({}));
        return;
    }
    const auto index = StorageService::Blocking::loadProjectsIndex();
    for (int round = 0;; ++round)
        for (const Json& e : index)
            QCoro::waitFor(StorageService::updateProject(json::textOr(e, "id"), QStringLiteral("Nombre %1").arg(round),
                                                         QString(20000, QLatin1Char('a' + round % 26))));
}

// Whatever a write or a restore of this run would have left.
QStringList leftovers(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString name = QFileInfo(f).fileName();
        if (name.endsWith(".tmp") || name.endsWith(".old") || (name.startsWith(".restoring-") && name.endsWith(".part")))
            out << f;
    }
    return out;
}

// The list and the files agree, and every listed project loads.
void expectListNamesAsFiles() {
    for (const Json& e : StorageService::Blocking::loadProjectsIndex()) {
        const auto p = StorageService::Blocking::loadProject(json::textOr(e, "id"));
        ASSERT_TRUE(p.has_value()) << e.dump();
        EXPECT_EQ(e["name"], (*p)["name"]);
        EXPECT_EQ(e["description"], (*p)["description"]);
    }
}

void startAgain() {
    StorageService::_resetForTesting();
    StorageService::Blocking::storagePath();
    StorageService::_queuePool()->waitForDone();
}

class KillPoints : public ::testing::Test {
protected:
    testsupport::FreshStorage fs;
    QString folder;
    std::vector<Json> projects;
    void SetUp() override {
        folder = bf::useBackupFolder(fs.home() + "/backup");
        for (int i = 0; i < 10; ++i) {
            bf::Media mine;
            for (int k = 0; k < 6; ++k) {
                const QString kind = StorageService::mediaKinds()[size_t(k % 4)];
                mine.push_back({kind, bf::addMedia(kind, QStringLiteral("17%1_%2.bin").arg(i).arg(k), QByteArray(400'000, char('a' + k)))});
            }
            Json p = bf::makeProject(ids::newProjectId(), QStringLiteral("Proyecto %1").arg(i), mine);
            p["description"] = QByteArray(50'000, 'd').toStdString();
            projects.push_back(p);
        }
        bf::storeProjects(projects);
    }
    // Runs the child in mode, kills it after a random part of a full run
    // (the first round runs to its end, or 1.5 s), and answers whether it was killed.
    bool killChild(const char* mode, qint64& fullMs, bool first) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kHomeVar, fs.home());
        env.insert(kModeVar, mode);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=KillPointsChild.Run"});
        if (!child.waitForStarted() || !child.waitForReadyRead(20000)) return false;
        QElapsedTimer t;
        t.start();
        if (first) {
            child.waitForFinished(1500);
            fullMs = std::max<qint64>(t.elapsed(), 20);
        } else {
            QThread::msleep(static_cast<unsigned long>(QRandomGenerator::global()->bounded(int(fullMs))));
        }
        const bool killed = child.state() != QProcess::NotRunning;
        child.kill();
        child.waitForFinished(20000);
        return killed;
    }
};

}  // namespace

TEST_F(KillPoints, SavesWithRenames) {
    qint64 fullMs = 0;
    int killed = 0;
    for (int round = 0; round < 30 && !HasFailure(); ++round) {
        killed += killChild("renames", fullMs, round == 0);
        startAgain();
        EXPECT_EQ(leftovers(fs.root()), QStringList()) << "round " << round;
        expectListNamesAsFiles();
        EXPECT_EQ(StorageService::Blocking::loadProjects().size(), projects.size()) << "round " << round;
    }
    EXPECT_GT(killed, 20);
}

TEST_F(KillPoints, Restores) {
    ASSERT_TRUE(QCoro::waitFor(BackupService::performBackup()).ok);
    qint64 fullMs = 0;
    int killed = 0;
    for (int round = 0; round < 25 && !HasFailure(); ++round) {
        // Every round restores into an app that lost its projects and media.
        for (const Json& p : projects) QCoro::waitFor(StorageService::deleteProject(json::textOr(p, "id")));
        killed += killChild("restore", fullMs, round == 0);
        startAgain();
        EXPECT_EQ(leftovers(fs.root()), QStringList()) << "round " << round;
        expectListNamesAsFiles();
        // The next restore completes and brings everything back whole.
        const BackupResult r = QCoro::waitFor(BackupService::restoreBackup({}));
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(StorageService::Blocking::loadProjects().size(), projects.size());
        for (const Json& p : StorageService::Blocking::loadProjects())
            for (const QString& path : StorageService::Blocking::mediaPaths(p["events"]))
                EXPECT_EQ(QFileInfo(path).size(), 400'000) << path.toStdString();
        EXPECT_EQ(leftovers(fs.root()), QStringList());
    }
    EXPECT_GT(killed, 12);
}
