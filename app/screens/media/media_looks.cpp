/*
 * Picks the icon, colour and date text of a media card from a file name or a stored time. The
 * extension tests compare with lower-case literals, so the name or extension is lower-cased before
 * it reaches them.
 */
#include "screens/media/media_looks.h"

#include "models/timestamps.h"

namespace media {

QString extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
}

TypeLook documentLook(const QString& extension) {
    static const QColor red(0xFFE53935), blue(0xFF1E88E5), green(0xFF43A047), purple(0xFF8E24AA);
    const QString e = extension.toLower();
    if (e == QLatin1String("pdf")) return {"pdf", red};
    if (e == QLatin1String("doc") || e == QLatin1String("docx")) return {"text-page", blue};
    if (e == QLatin1String("xls") || e == QLatin1String("xlsx")) return {"table", green};
    if (e == QLatin1String("jpg") || e == QLatin1String("jpeg") || e == QLatin1String("png")) return {"image", purple};
    return {"file", red};
}

const char* videoIcon(const QString& name) {
    const QString e = extensionOf(name);
    // A dotless name comes back whole from extensionOf, so a file named just "mp4" also gets the
    // camera icon.
    const bool camera = e == QLatin1String("mp4") || e == QLatin1String("mov") || e == QLatin1String("avi") ||
                        e == QLatin1String("mkv");
    return camera ? "videocam" : "video-file";
}

QString dayMonthYear(const QString& stored) {
    if (stored.isEmpty()) return {};
    const auto t = timestamps::parse(stored);
    if (!t || !t->local.isValid()) return {};
    const QDate d = t->local.date();
    // Day and month are padded to two digits and the year is not: 5 March 2024 gives 05/03/2024.
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year());
}

}  // namespace media
