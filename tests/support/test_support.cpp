/*
 * Supplies the shared ground for tests: a throwaway home folder, a fixed time zone, small files
 * and a wait that keeps the event loop turning. Storage tests hold a FreshStorage, which moves the
 * process environment to a temporary home and back again through useHome(). Environment and cached
 * paths belong to the whole process, so two such objects must not overlap unless they are nested.
 */
#include "test_support.h"

#include "services/translations.h"

#include "services/backup_service.h"
#include "services/storage_service.h"

#include <QCoro/QCoroTask>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <cmath>

#include <ctime>
#include <stdexcept>

namespace testsupport {

void writeToneWav(const QString& path, int milliseconds) {
    const int rate = 8000;
    // Multiplying first keeps short lengths exact: 250 ms gives 2000 samples. The int product
    // limits milliseconds to 268435.
    const int samples = rate * milliseconds / 1000;
    QByteArray pcm;
    for (int i = 0; i < samples; ++i) {
        const qint16 s = qToLittleEndian<qint16>(static_cast<qint16>(3000 * std::sin(i * 0.2)));
        pcm.append(reinterpret_cast<const char*>(&s), 2);
    }
    QByteArray wav;
    auto u32 = [&](quint32 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav += "RIFF";
    // The RIFF size counts what follows this field: 36 header bytes plus the samples. For 250 ms
    // that is 36 + 4000 = 4036.
    u32(36 + pcm.size());
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of two-byte samples, so 16000.
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(pcm.size());
    wav += pcm;
    writeFile(path, wav);
}

bool isFailureText(const QString& shown, const char* key) {
    if (shown == T::get(key)) return true;
    for (const char* write : {"writeFailed", "writeFailedNoSpace", "writeFailedNoPermission", "writeFailedNotFolder", "writeFailedFolderInWay"}) {
        QString pattern = QRegularExpression::escape(T::get(write));
        // The template was escaped as a whole, so its holes must be escaped too before they can be
        // found. Each then matches any non-empty name.
        for (const char* hole : {"{file}", "{folder}"}) pattern.replace(QRegularExpression::escape(QString::fromLatin1(hole)), QStringLiteral(".+"));
        if (QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(shown).hasMatch()) return true;
    }
    return false;
}

bool noTranslationKeyIn(const QString& text) {
    for (std::string_view key : T::keys()) {
        const QString k = QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
        if (k != k.toLower() && text.contains(k)) return false;
    }
    return true;
}

QString fixture(const QString& name) {
    return QStringLiteral(AMB_TEST_DIR "/fixtures/") + name;
}

void useHome(const QString& home) {
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_STATE_HOME", (home + "/.local/state").toUtf8());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toUtf8());
#ifdef _WIN32
    qputenv("USERPROFILE", home.toUtf8());
    qputenv("APPDATA", (home + "/AppData/Roaming").toUtf8());
    qputenv("LOCALAPPDATA", (home + "/AppData/Local").toUtf8());
#endif
    // Comes last, so that paths looked up from now on are worked out from the new variables.
    StorageService::_resetForTesting();
}

struct FreshStorage::Impl {
    QTemporaryDir dir;
    QByteArray oldHome;
};

FreshStorage::FreshStorage() : d(new Impl) {
    // Saved before useHome() overwrites it. Only HOME is kept; the destructor derives the other
    // folders from it.
    d->oldHome = qgetenv("HOME");
    useHome(d->dir.path());
    // The storage layer's start-up repair runs first in its queue; a test
    // that writes files behind its back starts after it.
    StorageService::Blocking::storagePath();
    StorageService::_queuePool()->waitForDone();
}

FreshStorage::~FreshStorage() {
    // Let a backup run and queued changes end before the folder goes.
    QCoro::waitFor(BackupService::waitForRunningRun());
    StorageService::_queuePool()->waitForDone();
    // The order matters: queued work ends first, then the paths move back, and only then does
    // deleting d remove the folder.
    useHome(QString::fromUtf8(d->oldHome));
    delete d;
}

QString FreshStorage::home() const { return d->dir.path(); }
QString FreshStorage::root() const { return StorageService::Blocking::storagePath(); }

// A file that cannot be opened reads as empty, just like an empty one; check existence separately
// where that matters.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write test file");
    f.write(bytes);
}

// had_ tells an unset TZ from an empty one, which old_ alone cannot. tzset() makes the C library
// take up the change.
TimeZone::TimeZone(const char* tz) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", tz);
    tzset();
}

TimeZone::~TimeZone() {
    if (had_)
        qputenv("TZ", old_);
    else
        qunsetenv("TZ");
    tzset();
}

bool waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        // One last look, so a condition met during the final round still counts.
        if (deadline.hasExpired()) return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents leaves deleteLater() work undone; screens that left
        // the navigator go here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A short rest keeps the loop from using a full core when no events are waiting.
        QThread::msleep(2);
    }
    return true;
}

}  // namespace testsupport
