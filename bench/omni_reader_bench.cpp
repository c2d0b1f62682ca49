// Extracting the media of a large ".omni" archive: time and peak memory of
// the reader beside `unzip -q` of the same archive, in the same run.
//
//   omni_reader_bench [total MiB = 1024] [entries = 2000] [work folder]
//
// The archive is written by a child process, so the parent's peak memory is
// the reader's alone. Half the entries are deflated (compressible content),
// half stored, as cameras' files usually are.
#include "services/omni_reader.h"

#include "peak_memory.h"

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

using bench::resetPeak;
using bench::statusKb;

namespace {

struct Gen {
    std::uint64_t size;
    std::uint32_t seed;
    bool compressible;
    std::uint64_t pos = 0;
    std::uint32_t x = 0;
};

void fill(Gen& g, char* out, std::uint64_t n) {
    for (std::uint64_t i = 0; i < n; ++i) {
        g.x ^= g.x << 13;
        g.x ^= g.x >> 17;
        g.x ^= g.x << 5;
        // Compressible: few distinct bytes in runs; otherwise plain noise.
        out[i] = g.compressible ? static_cast<char>("abcd"[(g.x >> 28) & 3]) : static_cast<char>(g.x);
    }
}

zip_int64_t genSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    Gen& g = *static_cast<Gen*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        g.pos = 0;
        g.x = g.seed * 2654435761u + 1;
        return 0;
    case ZIP_SOURCE_READ: {
        const std::uint64_t n = std::min<std::uint64_t>(len, g.size - g.pos);
        fill(g, static_cast<char*>(data), n);
        g.pos += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = g.size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
        delete &g;
        return 0;
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

int writeArchive(const std::string& path, std::uint64_t total, int entries) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) return 1;
    const char* project = "{\"id\":\"bench\",\"name\":\"bench\",\"events\":[]}";
    zip_file_add(za, "project.json", zip_source_buffer(za, project, std::strlen(project), 0), 0);
    const std::uint64_t each = total / static_cast<std::uint64_t>(entries);
    for (int i = 0; i < entries; ++i) {
        // Sizes vary around the mean: from half to one and a half times.
        const std::uint64_t size = each / 2 + (each * static_cast<std::uint64_t>(i % 11)) / 10;
        auto* g = new Gen{size, static_cast<std::uint32_t>(i + 1), i % 2 == 0};
        zip_source_t* src = zip_source_function(za, genSource, g);
        const std::string name = "media/photos/" + std::to_string(1700000000000LL + i) + "_p.jpg";
        const zip_int64_t idx = zip_file_add(za, name.c_str(), src, 0);
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), i % 2 == 0 ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
    }
    return zip_close(za) == 0 ? 0 : 1;
}

struct ChildRun {
    double seconds = 0;
    long maxRssKb = 0;
    int status = -1;
};

ChildRun runChild(const std::vector<std::string>& argv) {
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ChildRun r;
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.seconds = t.nsecsElapsed() / 1e9;
    r.maxRssKb = ru.ru_maxrss;
    r.status = status;
    return r;
}

}  // namespace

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
    if (pid == 0) _exit(writeArchive(archive.toStdString(), totalMiB << 20, entries));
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
