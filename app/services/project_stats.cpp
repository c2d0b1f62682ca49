/*
 * Computes a project's figures in one pass over its events and formats sizes and dates as text.
 * load() hands the reading and computing to async::run as one job, because compute() asks the file
 * system for the size of each media file. Values of the wrong kind are skipped, so a malformed
 * project gives lower figures rather than an error.
 */
#include "services/project_stats.h"

#include "services/async.h"
#include "services/storage_service.h"
#include "services/timeline.h"

#include <QFileInfo>

namespace stats {

namespace {

// A list of the object, leniently: none when missing or of another kind.
const Json* listOf(const Json& object, const char* key) {
    // The pointer leads into object, so it is good just as long as object lives unchanged.
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}
qint64 lengthOf(const Json& object, const char* key) {
    const Json* list = listOf(object, key);
    return list ? static_cast<qint64>(list->size()) : 0;
}
double sizesOf(const Json& event, const char* key) {
    double sum = 0;
    if (const Json* list = listOf(event, key))
        for (const Json& item : *list) sum += item.is_object() ? fileSizeMb(json::textOr(item, "path")) : 0.0;
    return sum;
}

}  // namespace

double fileSizeMb(const QString& path) {
    if (path.isEmpty()) return 0;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return 0;
    // A file of 1,572,864 bytes gives 1.5.
    return static_cast<double>(info.size()) / 1048576.0;
}

Figures compute(const Json& project) {
    Figures f;
    if (!project.is_object()) return f;
    // Set before the events are looked at: a project without an event list is found, with zero
    // figures.
    f.found = true;
    const Json* events = listOf(project, "events");
    if (!events) return f;
    // Counts malformed entries too, though the loop below skips them.
    f.events = static_cast<qint64>(events->size());
    for (const Json& e : *events) {
        if (!e.is_object()) continue;
        // The stored date only: no fall-back to "createdAt" here.
        const QDateTime date = timeline::readDate(json::textOr(e, "eventDate"));
        if (date.isValid()) {
            if (!f.first.isValid() || date < f.first) f.first = date;
            if (!f.last.isValid() || date > f.last) f.last = date;
        }
        f.photos += lengthOf(e, "photos");
        f.videos += lengthOf(e, "videos");
        f.documents += lengthOf(e, "documents");
        f.audios += lengthOf(e, "audios");
        // A non-empty main note counts as one, so with three quick notes the event adds 4.
        if (!json::textOr(e, "mainNote").isEmpty()) ++f.notes;
        f.notes += lengthOf(e, "quickNotes");
        if (const Json* chats = listOf(e, "conversations")) {
            f.conversations += static_cast<qint64>(chats->size());
            for (const Json& c : *chats) {
                if (!c.is_object()) continue;
                auto n = c.find("messageCount");
                if (n != c.end() && n->is_number_integer()) f.messages += n->get<qint64>();
            }
        }
        f.photosMb += sizesOf(e, "photos");
        f.videosMb += sizesOf(e, "videos");
        f.audiosMb += sizesOf(e, "audios");
        f.documentsMb += sizesOf(e, "documents");
    }
    // Whole 24-hour periods, the rest cut off: 36 hours between first and last give 1.
    if (f.first.isValid() && f.last.isValid()) f.spanDays = f.first.msecsTo(f.last) / (24LL * 3600 * 1000);
    return f;
}

QCoro::Task<Figures> load(QString projectId) {
    // The id is captured by value, so the job holds its own copy.
    auto job = [projectId] {
        const auto project = StorageService::Blocking::loadProject(projectId);
        return project ? compute(*project) : Figures{};
    };
    co_return co_await async::run(std::move(job));
}

QString formatSize(double mb) {
    if (mb < 0.1) return QStringLiteral("-");
    // 1536 becomes "1.5 GB".
    if (mb >= 1024) return QString::number(mb / 1024, 'f', 1) + QStringLiteral(" GB");
    return QString::number(mb, 'f', 1) + QStringLiteral(" MB");
}

QString formatDate(const QDateTime& date) {
    if (!date.isValid()) return QStringLiteral("-");
    const QDate d = date.date();
    return QStringLiteral("%1/%2/%3").arg(d.day(), 2, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
}

}  // namespace stats
