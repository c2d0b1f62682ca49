// Backup runs over a large app storage: first run, unchanged second run, run
// after one photo was added; each beside cp -r and rsync -a --dry-run of the
// same data. Prints figures, asserts nothing.
//   backup_bench [projects=100] [files=10000] [meanKiB=100]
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

#include <cstdio>

namespace {

void useHome(const QString& home) {
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    StorageService::_resetForTesting();
}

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

    QTemporaryDir tmp(QDir::currentPath() + "/backup_bench_XXXXXX");
    const QString home = tmp.path() + "/home";
    QDir().mkpath(home);
    useHome(home);
    const QString storage = StorageService::Blocking::storagePath();
    const QString folder = tmp.path() + "/backup";
    BackupSettings::Blocking::setBackupFolder(folder);

    // The data: media spread over the projects' events, 10 events a project.
    auto* rng = QRandomGenerator::global();
    QByteArray block(4 << 20, Qt::Uninitialized);
    for (char& c : block) c = char(rng->generate());
    qint64 total = 0;
    std::vector<Json> stored;
    std::vector<Json> index;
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
            ev["id"] = QString::number(1700000000000ll + p * 100 + e).toStdString();
            ev["title"] = "Evento";
            for (const QString& kind : StorageService::mediaKinds()) ev[kind.toStdString()] = Json::array();
            events.push_back(ev);
        }
        for (int k = 0; k < perProject && made < files; ++k, ++made) {
            const QString kind = k % 10 < 7 ? "photos" : StorageService::mediaKinds()[size_t(1 + k % 3)];
            const QString name = QStringLiteral("%1_file%2.bin").arg(1700000000000ll + made).arg(made);
            const QString path = StorageService::Blocking::mediaPath(kind) + "/" + name;
            const qint64 size = qint64(rng->bounded(meanKiB / 5 + 1, meanKiB * 9 / 5 + 1)) * 1024;
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            const qint64 offset = rng->bounded(int(block.size() - size - 1));
            f.write(block.constData() + offset, size);
            total += size;
            events[size_t(k % 10)][kind.toStdString()].push_back(
                Json{{"id", QString::number(made).toStdString()}, {"path", path.toStdString()}, {"comment", ""}});
        }
        project["events"] = events;
        StorageService::Blocking::saveProject(project);
        index.push_back(Json{{"id", project["id"]}, {"name", project["name"]}, {"description", ""},
                             {"createdAt", project["createdAt"]}, {"updatedAt", project["updatedAt"]}});
        stored.push_back(project);
    }
    StorageService::Blocking::saveIndex(index);
    std::printf("data: %d projects, %d media files, %.1f MB in %s\n", projects, made, total / 1e6,
                qPrintable(storage));
    std::system("sync");

    const QString cpCopy = tmp.path() + "/cp_copy";
    const Run first = timeBackup();
    const double cp = timeCommand("cp", {"-r", storage, cpCopy});
    // cp -r keeps no times: one real rsync puts the copy in step, so the dry
    // runs below compare trees that agree, as the second backup run does.
    timeCommand("rsync", {"-a", storage + "/", cpCopy + "/"});
    const double rsync1 = timeCommand("rsync", {"-a", "--dry-run", storage + "/", cpCopy + "/"});

    const Run second = timeBackup();
    const double rsync2 = timeCommand("rsync", {"-a", "--dry-run", storage + "/", cpCopy + "/"});

    // One photo added to one event, the way the app stores it.
    const QString photo = StorageService::Blocking::mediaPath("photos") + "/1800000000000_new.jpg";
    {
        QFile f(photo);
        f.open(QIODevice::WriteOnly);
        f.write(block.constData(), 3 << 20);
    }
    Json& p = stored[size_t(projects / 2)];
    p["events"][0]["photos"].push_back(Json{{"id", "1800000000000"}, {"path", photo.toStdString()}});
    p["updatedAt"] = timestamps::nowText().toStdString();
    StorageService::Blocking::saveProject(p);
    const Run third = timeBackup();
    const double rsync3 = timeCommand("rsync", {"-a", "--dry-run", storage + "/", cpCopy + "/"});

    std::printf("\n%-34s %10s   %s\n", "", "seconds", "result");
    std::printf("%-34s %10.3f   %s\n", "first backup run", first.seconds, qPrintable(first.message));
    std::printf("%-34s %10.3f\n", "  cp -r of the storage folder", cp);
    std::printf("%-34s %10.3f\n", "  rsync -a --dry-run, trees agree", rsync1);
    std::printf("%-34s %10.3f   %s\n", "second run, nothing changed", second.seconds, qPrintable(second.message));
    std::printf("%-34s %10.3f\n", "  rsync -a --dry-run, trees agree", rsync2);
    std::printf("%-34s %10.3f   %s\n", "run after one photo was added", third.seconds, qPrintable(third.message));
    std::printf("%-34s %10.3f\n", "  rsync -a --dry-run, one new file", rsync3);

    // Where an unchanged run spends its time.
    auto clock = [](auto&& f) {
        QElapsedTimer t;
        t.start();
        f();
        return t.nsecsElapsed() / 1e9;
    };
    LocalBackupStore store(folder);
    std::vector<Json> loaded;
    Json ledger = BackupService::_loadWritten(folder);
    BackupService::MediaListings listings;
    const double tLoad = clock([&] { loaded = plainDocuments(StorageService::Blocking::loadProjects()); });
    const double tArchives = clock([&] { BackupService::Blocking::writeProjectFilesTo(loaded, store, ledger); });
    const double tList = clock([&] { listings = BackupService::Blocking::listMedia(store); });
    const auto previous = BackupSettings::Blocking::getMediaStepStartedAt();
    const double tMedia = clock([&] {
        for (const Json& pr : loaded)
            for (const Json& ev : pr["events"]) BackupService::Blocking::backupEventFilesIncremental(ev, store, listings, previous);
    });
    const double tPrune = clock([&] { BackupService::Blocking::pruneOrphanMedia(store, loaded); });
    std::printf("\nunchanged run, step by step: load projects %.3f, archives (encode + SHA-1) %.3f, "
                "list media %.3f, media compare %.3f, prune (lists again) %.3f\n",
                tLoad, tArchives, tList, tMedia, tPrune);
    return 0;
}
