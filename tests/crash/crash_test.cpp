// Kills a process in the middle of its saves, many times, and checks that the
// file is always whole: the old content or the new one, never torn or missing.
#include "contents.h"
#include "services/storage_service.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll();
}

// Starts the writer; its stdout comes back through *out.
pid_t startWriter(const QString& target, int* out) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const QByteArray path = QFile::encodeName(target);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(WRITER_PATH, WRITER_PATH, path.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    *out = fds[0];
    return pid;
}

}  // namespace

TEST(CrashDuringSave, FileIsAlwaysTheOldOrTheNewContent) {
    QTemporaryDir dir;
    const QString target = dir.path() + "/projects_index.json";
    const QByteArray contents[2] = {crash::content(0), crash::content(1)};
    StorageService::Blocking::writeAtomic(target, contents[0]);

    std::mt19937 random(std::random_device{}());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    int rounds = 0, seen[2] = {0, 0};
    for (; rounds < 200 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        int out = -1;
        const pid_t pid = startWriter(target, &out);
        ASSERT_GT(pid, 0);
        // Let it finish 0 to 2 saves, then kill it at a random point of the next.
        const int saves = std::uniform_int_distribution<int>(0, 2)(random);
        char c;
        for (int i = 0; i < saves; ++i) ASSERT_EQ(::read(out, &c, 1), 1) << "writer ended early";
        ::usleep(std::uniform_int_distribution<int>(0, 15000)(random));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with status " << status;

        const QByteArray now = readAll(target);
        const int which = now == contents[0] ? 0 : now == contents[1] ? 1 : -1;
        ASSERT_NE(which, -1) << "round " << rounds << ": torn or missing file of " << now.size() << " bytes";
        ++seen[which];
    }
    std::printf("%d rounds: old content %d times, new content %d times\n", rounds, seen[0], seen[1]);
    EXPECT_GE(rounds, 50);
    // Kills landed between saves of both directions.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}
