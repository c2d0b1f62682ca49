// Importing a large ".omni" archive through the import screen's own path
// (file picked, project read, media extracted, project saved): time and peak
// memory, beside `unzip -q` of the same archive in the same run.
//
//   import_bench [total MiB = 1024] [entries = 2000] [work folder]
#include "archive_fixture.h"
#include "screens/backup/import_screen.h"
#include "services/async.h"
#include "services/platform_plugins.h"
#include "services/storage_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

using namespace benchzip;

namespace {

// Stands in for the file dialog: openFile ignores the kind asked for and returns `file` at once,
// so `file` must be set before the import starts.
class Picker : public amb::plugins::FileSelector {
public:
    std::optional<amb::plugins::PickedFile> openFile(amb::plugins::FileKind) override {
        return amb::plugins::PickedFile{file, QFileInfo(file).fileName(), QStringLiteral("omni")};
    }
    std::optional<QString> pickFolder() override { return std::nullopt; }
    QString file;
};
// Static storage keeps the pointer that lookup hands out valid until the program ends.
Picker g_picker;
// A name other than the file selector's gives null. The void* result carries no type, so the name
// is the sole link to the plugin's class.
void* lookup(const char* name) {
    return std::strcmp(name, amb::plugins::FileSelector::kPluginName) == 0 ? &g_picker : nullptr;
}

// Builds one event whose photos match the archive's entries one for one. substr(13) drops the
// first 13 characters of the entry name and throws on a shorter name. After C++ and JSON
// unescaping, each path begins with C:\old\.
std::string projectJson(int entries) {
    std::string items;
    for (int i = 0; i < entries; ++i) {
        if (i) items += ',';
        items += "{\"id\":\"" + std::to_string(i) + "\",\"path\":\"C:\\\\old\\\\" + mediaEntryName(i).substr(13) + "\"}";
    }
    return R"({"id":"0b1c2d3e-4f50-4617-8a9b-0c1d2e3f4a5b","name":"Bench","createdAt":"2024-01-01T10:00:00.000",)"
           R"("updatedAt":"2024-01-01T10:00:00.000","events":[{"id":"1","title":"t","photos":[)" +
           items + "]}]}";
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::uint64_t totalMiB = argc > 1 ? std::stoull(argv[1]) : 1024;
    const int entries = argc > 2 ? std::stoi(argv[2]) : 2000;
    QTemporaryDir tmp(argc > 3 ? QString::fromLocal8Bit(argv[3]) + "/import_bench_XXXXXX"
                               : QDir::tempPath() + "/import_bench_XXXXXX");
    // Set before the application and the storage service start, so that what they look up under
    // these folders lands in the temporary one.
    qputenv("HOME", tmp.path().toUtf8());
    qputenv("XDG_DATA_HOME", (tmp.path() + "/data").toUtf8());
    QApplication app(argc, argv);
    const QString archive = tmp.path() + "/big.omni";

    std::printf("building %llu MiB archive with %d media entries...\n", static_cast<unsigned long long>(totalMiB), entries);
    std::fflush(stdout);
    const pid_t pid = fork();
    // The child's memory stays out of the parent's peak. _exit skips destructors, so the child's
    // copy of `tmp` does not delete the folder the parent still needs. The shift turns MiB into
    // bytes: 1024 becomes 1,073,741,824.
    if (pid == 0) _exit(writeArchive(archive.toStdString(), totalMiB << 20, entries, projectJson(entries)));
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "could not build the archive\n");
        return 1;
    }
    std::printf("archive: %.1f MiB on disk\n", QFileInfo(archive).size() / 1048576.0);
    // Reads the archive once into the page cache, so that whichever reader runs first does not pay
    // for the disk.
    runChild({"sh", "-c", "cat '" + archive.toStdString() + "' > /dev/null"});
    PlatformPlugins::setLookup(&lookup);
    g_picker.file = archive;

    for (int round = 1; round <= 2; ++round) {
        const QString unzipDir = tmp.path() + "/unzip" + QString::number(round);
        QDir().mkpath(unzipDir);
        const ChildRun u = runChild({"unzip", "-q", archive.toStdString(), "-d", unzipDir.toStdString()});
        QDir(unzipDir).removeRecursively();

        // A fresh storage folder each round: the import is a new project.
        QDir(tmp.path() + "/data").removeRecursively();
        StorageService::_resetForTesting();
        StorageService::Blocking::storagePath();
        // Storage is set up and its pool drained here, before the memory reading and the clock.
        StorageService::_queuePool()->waitForDone();
        auto* screen = new ImportScreen;
        screen->resize(800, 600);
        screen->show();
        QApplication::processEvents();
        const long idleKb = statusKb("VmRSS");
        // The peak falls back to the present RSS, so peakKb - idleKb is the growth during the
        // import.
        resetPeak();
        QEventLoop loop;
        QObject::connect(screen, &ImportScreen::importEnded, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        // Queued, so the import starts inside loop.exec(). Started directly, it could emit
        // importEnded before the loop runs; that quit would be lost and exec() would not return.
        QMetaObject::invokeMethod(screen, [screen] { async::detach(screen->_import()); }, Qt::QueuedConnection);
        loop.exec();
        const double secs = t.nsecsElapsed() / 1e9;
        const long peakKb = statusKb("VmHWM");
        // Read before the screen is deleted on the next line.
        const bool done = screen->done();
        delete screen;

        std::printf("round %d\n", round);
        std::printf("  import screen: %7.2f s  %s  idle RSS %ld KiB, peak %ld KiB (+%ld KiB)\n", secs,
                    done ? "imported" : "FAILED", idleKb, peakKb, peakKb - idleKb);
        std::printf("  unzip -q     : %7.2f s  exit %d  peak RSS %ld KiB (whole process)\n", u.seconds,
                    WIFEXITED(u.status) ? WEXITSTATUS(u.status) : -1, u.maxRssKb);
    }
    return 0;
}
