// Media files brought back into the storage folder by a restore.
#include "services/storage_service.h"

#include "models/timestamps.h"
#include "services/durable_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

// Turns down separators, control characters and the two dot names, so folder + "/" + name stays
// directly inside folder: "a/b.jpg" fails, ".a.jpg" passes.
bool plainName(const QString& name) {
    static const QString bad = QStringLiteral("<>:\"/\\|?*");
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || bad.contains(c); });
}

// Keeps temporary names apart when two calls read the same microsecond.
std::atomic<int> g_counter{0};

}  // namespace

std::optional<QString> StorageService::Blocking::placeMediaFile(const QString& kind, const QString& name,
                                                                const std::function<bool(const QString&)>& fill) {
    const auto& kinds = mediaKinds();
    // Checked before mediaPath, which would create a folder for whatever kind it is given.
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) throw std::invalid_argument("not a media kind");
    if (!plainName(name)) throw std::invalid_argument("not a plain file name");
    const QString folder = mediaPath(kind);
    const QString temporary = folder + QStringLiteral("/.restoring-") + ids::micros() + QLatin1Char('-') +
                              QString::number(g_counter.fetch_add(1)) + QStringLiteral(".part");
    // Claimed before fill creates the file: startUpRepair deletes unclaimed ".restoring-*.part"
    // files and may run meanwhile on the queue's worker.
    const TemporaryClaim claim(temporary);
    bool filled = false;
    try {
        filled = fill(temporary);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // A fill that answers true but leaves no regular file also counts as nothing to bring.
    if (!filled || !QFileInfo(temporary).isFile()) {
        QFile::remove(temporary);
        return std::nullopt;
    }
    // QFile::rename never replaces an existing file.
    QString target = folder + QLatin1Char('/') + name;
    if (QFile::rename(temporary, target)) {
        durable::syncFolderOf(target);
        return target;
    }
    const QString stamp = ids::millis();
    for (int n = 1; n <= 1000; ++n) {
        // For a.jpg the names tried are stamp_a.jpg, stamp_2_a.jpg and so on to stamp_1000_a.jpg;
        // the stamp stays fixed, only n changes.
        target = folder + QLatin1Char('/') + stamp + QLatin1Char('_') + (n > 1 ? QString::number(n) + QLatin1Char('_') : QString()) +
                 name;
        if (QFile::rename(temporary, target)) {
            durable::syncFolderOf(target);
            return target;
        }
    }
    // Reached too when every rename fails for another reason than a taken name; the content is
    // dropped.
    QFile::remove(temporary);
    throw std::runtime_error("no free name for a restored media file");
}
