// Backup runs over a large app storage, beside the tools a person would use
// for the same folder, in the same process and on the same disk, each round
// from an empty backup folder: the first run beside `rsync -a` + `sync` and
// `cp -r` + `sync`, the unchanged run beside `rsync -a --dry-run`, then a run
// after one photo was added. Prints figures and the goals, asserts nothing.
//   backup_bench [projects=100] [files=10000] [meanKiB=100] [rounds=3]
#include "models/json.h"
#include "models/timestamps.h"
#include "services/backup_service.h"
#include "services/backup_settings.h"
#include "services/storage_service.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Moves the home, data and config folders into the benchmark's own temporary tree. It has to run
// before main first asks the storage service for a path.
void useHome(const QString& home) {
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    StorageService::_resetForTesting();
}

// Wall time from starting the program to its exit, with no time limit (-1). Its error output goes
// straight to the benchmark's own, so a complaint from rsync or cp is seen beside the figures.
double timeCommand(const QString& program, const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    p.waitForFinished(-1);
    return t.nsecsElapsed() / 1e9;
}

struct Run {
    double seconds;
    QString message;
};
// waitFor keeps the event loop turning until the coroutine has finished, so the time covers the
// whole run and not just its start.
Run timeBackup() {
    QElapsedTimer t;
    t.start();
    const BackupResult r = QCoro::waitFor(BackupService::performBackup());
    return {t.nsecsElapsed() / 1e9, r.message};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int projects = argc > 1 ? std::atoi(argv[1]) : 100;
    const int files = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int meanKiB = argc > 3 ? std::atoi(argv[3]) : 100;

    // Made in the working directory, not the system's temporary folder, so the disk measured is
    // the one the benchmark is started on. The tree is removed when tmp goes out of scope.
    QTemporaryDir tmp(QDir::currentPath() + "/backup_bench_XXXXXX");
    const QString home = tmp.path() + "/home";
    QDir().mkpath(home);
    useHome(home);
    const QString storage = StorageService::Blocking::storagePath();
    const QString folder = tmp.path() + "/backup";
    BackupSettings::Blocking::setBackupFolder(folder);

    // The data: media spread over the projects' events, 10 events a project.
    auto* rng = QRandomGenerator::global();
    // One 4 MiB block of noise serves all media files: each is a slice from a random offset, which
    // saves generating random bytes for every file.
    QByteArray block(4 << 20, Qt::Uninitialized);
    for (char& c : block) c = char(rng->generate());
    qint64 total = 0;
    std::vector<Json> stored;
    std::vector<Json> index;
    // 10000 files over 100 projects give 100 each. The division rounds down, so 250 files over 100
    // projects give 2 each and 200 in all; the printed count is therefore made, not files.
    const int perProject = std::max(1, files / projects);
    int made = 0;
    for (int p = 0; p < projects; ++p) {
        Json project = Json::object();
        const QString id = ids::newProjectId();
        project["id"] = id.toStdString();
        project["name"] = QStringLiteral("Proyecto número %1").arg(p).toStdString();
        project["description"] = "";
        project["createdAt"] = timestamps::nowText().toStdString();
        project["updatedAt"] = project["createdAt"];
        Json events = Json::array();
        for (int e = 0; e < 10; ++e) {
            Json ev = Json::object();
            // Steps of 100 per project leave room for its ten events, so no two events share an
            // id.
            ev["id"] = QString::number(1700000000000ll + p * 100 + e).toStdString();
            ev["title"] = "Evento";
            for (const QString& kind : StorageService::mediaKinds()) ev[kind.toStdString()] = Json::array();
            events.push_back(ev);
        }
        for (int k = 0; k < perProject && made < files; ++k, ++made) {
            // Seven files in ten are photos. The others take kinds 1 to 3: k = 7 gives 1 + 1 = 2,
            // k = 8 gives 3 and k = 9 gives 1.
            const QString kind = k % 10 < 7 ? "photos" : StorageService::mediaKinds()[size_t(1 + k % 3)];
            const QString name = QStringLiteral("%1_file%2.bin").arg(1700000000000ll + made).arg(made);
            const QString path = StorageService::Blocking::mediaPath(kind) + "/" + name;
            // The upper bound is exclusive, so a mean of 100 draws sizes from 21 to 180 KiB,
            // evenly spread around it.
            const qint64 size = qint64(rng->bounded(meanKiB / 5 + 1, meanKiB * 9 / 5 + 1)) * 1024;
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            const qint64 offset = rng->bounded(int(block.size() - size - 1));
            f.write(block.constData() + offset, size);
            total += size;
            // Event and kind both follow k % 10, so events 0 to 6 hold only photos and events 7 to
            // 9 only the other kinds.
            events[size_t(k % 10)][kind.toStdString()].push_back(
                Json{{"id", QString::number(made).toStdString()}, {"path", path.toStdString()}, {"comment", ""}});
        }
        project["events"] = events;
        StorageService::Blocking::saveProject(project);
        // The index entry repeats the project's head fields without its events.
        index.push_back(Json{{"id", project["id"]}, {"name", project["name"]}, {"description", ""},
                             {"createdAt", project["createdAt"]}, {"updatedAt", project["updatedAt"]}});
        // Kept in memory so that a photo can be added to one project later without loading it
        // again.
        stored.push_back(project);
    }
    StorageService::Blocking::saveIndex(index);
    std::printf("data: %d projects, %d media files, %.1f MB in %s\n", projects, made, total / 1e6,
                qPrintable(storage));
    // Writes the new data out now, so that a later timed sync does not pay for it.
    std::system("sync");

    // At least one round, because the median below reads an element of the list.
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    // A shell is needed for the && that puts the sync inside the measured time.
    auto shell = [](const QString& command) { return timeCommand("sh", {"-c", command}); };
    auto quoted = [](const QString& path) { return "'" + path + "'"; };
    const QString rsyncCopy = tmp.path() + "/rsync_copy";
    const QString cpCopy = tmp.path() + "/cp_copy";
    struct Round {
        Run first, unchanged;
        double rsyncSync, cpSync, dryRun;
    };
    std::vector<Round> done;
    for (int round = 0; round < rounds; ++round) {
        // From nothing: no backup folder, no ledger, no previous run.
        QDir(folder).removeRecursively();
        QDir(rsyncCopy).removeRecursively();
        QDir(cpCopy).removeRecursively();
        QFile::remove(BackupService::_writtenFile());
        QFile::remove(BackupSettings::_file());
        // The settings file was just deleted, so the folder has to be set again before the next
        // run.
        BackupSettings::Blocking::setBackupFolder(folder);
        std::system("sync");
        Round r;
        // The order matters: the unchanged run needs the backup that the first run left, and the
        // dry run needs the copy that rsync made.
        r.first = timeBackup();
        r.rsyncSync = shell("rsync -a " + quoted(storage + "/") + " " + quoted(rsyncCopy + "/") + " && sync");
        r.cpSync = shell("cp -r " + quoted(storage) + " " + quoted(cpCopy) + " && sync");
        r.unchanged = timeBackup();
        r.dryRun = timeCommand("rsync", {"-a", "--dry-run", storage + "/", rsyncCopy + "/"});
        done.push_back(r);
    }

    // One photo added to one event, the way the app stores it.
    const QString photo = StorageService::Blocking::mediaPath("photos") + "/1800000000000_new.jpg";
    {
        QFile f(photo);
        f.open(QIODevice::WriteOnly);
        f.write(block.constData(), 3 << 20);
    }
    // A reference, so the additions below land in the stored document itself.
    Json& p = stored[size_t(projects / 2)];
    p["events"][0]["photos"].push_back(Json{{"id", "1800000000000"}, {"path", photo.toStdString()}});
    p["updatedAt"] = timestamps::nowText().toStdString();
    StorageService::Blocking::saveProject(p);
    const Run third = timeBackup();
    // The copy dates from the last round, before the photo was added, so rsync finds a difference
    // this time.
    const double rsync3 = timeCommand("rsync", {"-a", "--dry-run", storage + "/", rsyncCopy + "/"});

    std::printf("\n%-40s %10s   %s\n", "", "seconds", "result");
    for (std::size_t i = 0; i < done.size(); ++i) {
        const Round& r = done[i];
        std::printf("round %zu\n", i + 1);
        std::printf("%-40s %10.3f   %s\n", "  first backup run", r.first.seconds, qPrintable(r.first.message));
        std::printf("%-40s %10.3f\n", "    rsync -a + sync", r.rsyncSync);
        std::printf("%-40s %10.3f\n", "    cp -r + sync", r.cpSync);
        std::printf("%-40s %10.3f   %s\n", "  unchanged run", r.unchanged.seconds, qPrintable(r.unchanged.message));
        std::printf("%-40s %10.3f\n", "    rsync -a --dry-run, trees agree", r.dryRun);
    }
    std::printf("%-40s %10.3f   %s\n", "run after one photo was added", third.seconds, qPrintable(third.message));
    std::printf("%-40s %10.3f\n", "  rsync -a --dry-run, one new file", rsync3);

    // The goals, over the rounds' medians.
    auto median = [&](auto pick) {
        // The middle of the sorted values: of three rounds the second, of four the third. Each
        // figure gets its own median, so the two sides of a goal may come from different rounds.
        std::vector<double> v;
        for (const Round& r : done) v.push_back(pick(r));
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double first = median([](const Round& r) { return r.first.seconds; });
    const double rsyncSync = median([](const Round& r) { return r.rsyncSync; });
    const double unchanged = median([](const Round& r) { return r.unchanged.seconds; });
    const double dryRun = median([](const Round& r) { return r.dryRun; });
    // The ratio is the backup's time over rsync's: 1.2 s against 1.5 s prints 0.80x and counts as
    // met.
    std::printf("\ngoal: first run at most rsync -a + sync:      %.3f s against %.3f s (%.2fx) %s\n", first, rsyncSync,
                first / rsyncSync, first <= rsyncSync ? "met" : "NOT met");
    std::printf("goal: unchanged run at most rsync --dry-run:  %.3f s against %.3f s (%.2fx) %s\n", unchanged, dryRun,
                unchanged / dryRun, unchanged <= dryRun ? "met" : "NOT met");

    // Where an unchanged run spends its time.
    auto clock = [](auto&& f) {
        QElapsedTimer t;
        t.start();
        f();
        return t.nsecsElapsed() / 1e9;
    };
    // The steps are called directly on the same folder, after the third run and with no change to
    // the storage in between. They build on each other: the loaded projects go to the three steps
    // after loading that work on projects, known is handed to the archive step and then to
    // pruning, and the listings serve both the media comparison and pruning.
    LocalBackupStore store(folder);
    std::vector<Json> loaded;
    Json ledger = BackupService::_loadWritten(folder);
    BackupService::MediaListings listings;
    BackupService::KnownArchives known;
    const double tLoad = clock([&] { loaded = plainDocuments(StorageService::Blocking::loadProjects()); });
    const double tArchives = clock([&] { BackupService::Blocking::writeProjectFilesTo(loaded, store, ledger, &known); });
    const double tList = clock([&] { listings = BackupService::Blocking::listMedia(store); });
    // Read outside the clocks, so this lookup is not charged to a step.
    const auto previous = BackupSettings::Blocking::getMediaStepStartedAt();
    const double tMedia = clock([&] { BackupService::Blocking::backupProjectFiles(loaded, store, listings, previous); });
    const double tPrune = clock([&] { BackupService::Blocking::pruneOrphanMedia(store, loaded, known, &listings); });
    std::printf("\nunchanged run, step by step: load projects %.3f, archives (encode + SHA-1) %.3f, "
                "list media %.3f, media compare %.3f, prune %.3f\n",
                tLoad, tArchives, tList, tMedia, tPrune);
    return 0;
}
