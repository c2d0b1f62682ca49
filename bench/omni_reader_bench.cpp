// Extracting the media of a large ".omni" archive: time and peak memory of
// the reader beside `unzip -q` of the same archive, in the same run.
//
//   omni_reader_bench [total MiB = 1024] [entries = 2000] [work folder]
//
// The archive is written by a child process, so the parent's peak memory is
// the reader's alone. Half the entries are deflated (compressible content),
// half stored, as cameras' files usually are.
#include "archive_fixture.h"
#include "services/omni_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace benchzip;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::uint64_t totalMiB = argc > 1 ? std::stoull(argv[1]) : 1024;
    const int entries = argc > 2 ? std::stoi(argv[2]) : 2000;
    QTemporaryDir tmp(argc > 3 ? QString::fromLocal8Bit(argv[3]) + "/omni_bench_XXXXXX" : QDir::tempPath() + "/omni_bench_XXXXXX");
    const QString archive = tmp.path() + "/big.omni";

    std::printf("building %llu MiB archive with %d media entries...\n", static_cast<unsigned long long>(totalMiB), entries);
    std::fflush(stdout);
    QElapsedTimer build;
    build.start();
    const pid_t pid = fork();
    if (pid == 0) _exit(writeArchive(archive.toStdString(), totalMiB << 20, entries, R"({"id":"bench","name":"bench","events":[]})"));
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "could not build the archive\n");
        return 1;
    }
    std::printf("archive: %.1f MiB on disk, built in %.1f s\n", QFileInfo(archive).size() / 1048576.0,
                build.nsecsElapsed() / 1e9);
    // Warm the page cache for both readers alike.
    runChild({"sh", "-c", "cat '" + archive.toStdString() + "' > /dev/null"});

    std::vector<OmniMediaPair> pairs;
    for (int i = 0; i < entries; ++i)
        pairs.push_back({QStringLiteral("C:\\old\\media\\photos\\%1_p.jpg").arg(1700000000000LL + i), QStringLiteral("photos")});

    for (int round = 1; round <= 2; ++round) {
        const QString unzipDir = tmp.path() + "/unzip" + QString::number(round);
        QDir().mkpath(unzipDir);
        const ChildRun u = runChild({"unzip", "-q", archive.toStdString(), "-d", unzipDir.toStdString()});
        QDir(unzipDir).removeRecursively();

        const QString root = tmp.path() + "/store" + QString::number(round);
        QDir().mkpath(root);
        const long idleKb = statusKb("VmRSS");
        resetPeak();
        QElapsedTimer t;
        t.start();
        const OmniMediaResult r = omni::extractMediaNow(archive, root, pairs);
        const double secs = t.nsecsElapsed() / 1e9;
        const long peakKb = statusKb("VmHWM");
        int ok = 0;
        for (const auto& p : r) ok += p.has_value();
        QDir(root).removeRecursively();

        std::printf("round %d\n", round);
        std::printf("  extractOmniMedia: %7.2f s  %d/%d files  idle RSS %ld KiB, peak %ld KiB (+%ld KiB)\n", secs, ok,
                    entries, idleKb, peakKb, peakKb - idleKb);
        std::printf("  unzip -q        : %7.2f s  exit %d  peak RSS %ld KiB (whole process)\n", u.seconds,
                    WIFEXITED(u.status) ? WEXITSTATUS(u.status) : -1, u.maxRssKb);
    }
    return 0;
}
