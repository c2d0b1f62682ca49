// The app's text checks run on worker threads (the storage queue, the global
// pool, backup and import runs); those threads must end cleanly afterwards,
// whether quit and joined or retired by an idle pool, and the program must
// still end by itself after them. (Under mingw, a thread that had matched a
// QRegularExpression ended cleanly but left the process hanging in its end.)
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "models/timestamps.h"
#include "screens/projects/project_labels.h"
#include "services/backup_service.h"
#include "services/media_files.h"
#include "services/storage_service.h"
#include "test_support.h"

namespace {

struct Check {
    const char* name;
    std::function<bool()> run;  // true when the check gave the expected answers
};

const Check kChecks[] = {
    {"noCheck", [] { return true; }},  // a thread that matched nothing
    {"isProjectId",
     [] {
         return ids::isProjectId(QStringLiteral("0f8e2a4c-1b2d-4e6f-8a9b-0c1d2e3f4a5b")) &&
                !ids::isProjectId(QStringLiteral("not-a-project"));
     }},
    {"parse",
     [] {
         return timestamps::parse(QStringLiteral("2024-03-05T10:20:30.123Z")).has_value() &&
                !timestamps::parse(QStringLiteral("yesterday")).has_value();
     }},
    {"backupFileName",
     [] {
         return BackupService::_backupFileName(QStringLiteral("Lake  house"), QStringLiteral("0f8e2a4c-1b2d")) ==
                QStringLiteral("Lake_house_0f8e2a4c.omni");
     }},
    {"hasCurrentForm",
     [] {
         return BackupService::_hasCurrentForm(QStringLiteral("Lake_0f8e2a4c.omni")) &&
                !BackupService::_hasCurrentForm(QStringLiteral("Lake.omni"));
     }},
    {"nameBeforeCopy",
     [] {
         return media_files::nameBeforeCopy(QStringLiteral("/m/1798978916960_report.pdf")) ==
                QStringLiteral("report.pdf");
     }},
    {"folderLabel", [] { return projects::folderLabel(QStringLiteral(" lake  house ")) == QStringLiteral("LH"); }},
};

// The child's side: before main, run the named check on a thread, join it and
// end the program the ordinary way (the test program's own end cuts its
// process short on Windows, which would hide a hang there).
[[maybe_unused]] const bool kChild = [] {
    const char* name = std::getenv("AMB_THREAD_END_CHECK");
    if (!name) return false;
    for (const Check& check : kChecks) {
        if (std::strcmp(check.name, name) != 0) continue;
        std::atomic<bool> answered{false};
        std::unique_ptr<QThread> thread(QThread::create([&] { answered = check.run(); }));
        thread->start();
        const bool ended = thread->wait(QDeadlineTimer(20000));
        std::printf("thread ended: %d, answered: %d\n", int(ended), int(answered.load()));
        std::fflush(stdout);
        std::exit(ended && answered ? 0 : 3);
    }
    std::exit(4);
}();

class WorkerThreadEnd : public ::testing::TestWithParam<Check> {};

// A thread of its own: runs the check, quits, and is joined.
TEST_P(WorkerThreadEnd, AThreadThatRanTheCheckEndsWhenJoined) {
    std::atomic<bool> answered{false};
    std::unique_ptr<QThread> thread(QThread::create([&] { answered = GetParam().run(); }));
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(20000))) << "the thread did not end";
    EXPECT_TRUE(thread->isFinished());
    EXPECT_TRUE(answered);
}

// A pool whose idle thread retires soon after the check, as the global pool
// retires its threads after 30 s.
TEST_P(WorkerThreadEnd, AnIdlePoolThreadThatRanTheCheckRetires) {
    QThreadPool pool;
    pool.setExpiryTimeout(50);
    std::atomic<bool> answered{false}, ended{false};
    pool.start([&] {
        answered = GetParam().run();
        QObject::connect(QThread::currentThread(), &QThread::finished, [&] { ended = true; });
    });
    QDeadlineTimer deadline(20000);
    while (!ended && !deadline.hasExpired()) QThread::msleep(10);
    EXPECT_TRUE(ended) << "the idle thread did not end";
    EXPECT_TRUE(answered);
    EXPECT_TRUE(pool.waitForDone(20000));
}

TEST_P(WorkerThreadEnd, TheProgramEndsByItselfAfterAThreadThatRanTheCheck) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("AMB_THREAD_END_CHECK"), QString::fromLatin1(GetParam().name));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=-*")});
    ASSERT_TRUE(child.waitForStarted(20000));
    const bool ended = child.waitForFinished(60000);
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    EXPECT_TRUE(ended) << "the program did not end after its thread had";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(child.readAll().contains("thread ended: 1, answered: 1"));
}

// The storage queue's own worker, which checks each project id it saves,
// ended as the program's end used to end it; the queue works on afterwards.
TEST(StorageQueueEnd, ItsWorkerEndsAfterSavesAndTheQueueGoesOn) {
    testsupport::FreshStorage storage;
    const QString id = testsupport::await(StorageService::saveProject("Lake house", ""));
    ASSERT_TRUE(ids::isProjectId(id));
    EXPECT_TRUE(StorageService::_queuePool()->waitForDone(20000));
    EXPECT_EQ(StorageService::_queuePool()->activeThreadCount(), 0);
    const QString next = testsupport::await(StorageService::saveProject("Garden", ""));
    EXPECT_TRUE(ids::isProjectId(next));
    EXPECT_TRUE(StorageService::_queuePool()->waitForDone(20000));
}

INSTANTIATE_TEST_SUITE_P(AppChecks, WorkerThreadEnd, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
