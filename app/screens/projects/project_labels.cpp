#include "screens/projects/project_labels.h"

#include "models/timestamps.h"
#include "services/archive_service.h"
#include "services/storage_service.h"
#include "services/translations.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace projects {

namespace {

// Length of the text's first n code units extended to the next character
// boundary (a surrogate pair or a letter with its marks stays whole).
qsizetype graphemeCut(const QString& text, qsizetype n) {
    if (n >= text.size()) return text.size();
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    f.setPosition(n);
    if (f.isAtBoundary()) return n;
    const qsizetype next = f.toNextBoundary();
    return next < 0 ? text.size() : next;
}

QString firstGrapheme(const QString& word) { return word.left(graphemeCut(word, 1)); }

}  // namespace

QString folderLabel(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty()) return QStringLiteral("?");
    if (words.size() == 1) {
        const QString upper = words.front().toUpper();
        if (upper.size() <= 8) return upper;
        return upper.left(graphemeCut(upper, 3));
    }
    return firstGrapheme(words[0]).toUpper() + firstGrapheme(words[1]).toUpper();
}

QString formatProjectDate(const QString& text, const QDateTime& now) {
    if (text.isEmpty()) return {};
    const auto parsed = timestamps::parse(text);
    if (!parsed) return {};
    const QDateTime then = parsed->local.toLocalTime();
    // Calendar days: a night with a clock change is still one day.
    const qint64 days = then.date().daysTo(now.toLocalTime().date());
    if (days == 0) return T::get("today");
    if (days == 1) return T::get("yesterday");
    if (days > 1 && days < 7) return T::get("daysAgoFmt").replace(QStringLiteral("{n}"), QString::number(days));
    // A week or more ago, and changes stamped on a later day than today.
    return timestamps::displayDate(then);
}

CardInfo readCard(const Json& project) {
    CardInfo c;
    if (!project.is_object()) return c;
    c.id = json::textOr(project, "id");
    if (auto it = project.find("name"); it != project.end() && it->is_string()) {
        c.hasName = true;
        c.name = QString::fromStdString(it->get_ref<const std::string&>());
    }
    c.description = json::textOr(project, "description");
    if (auto it = project.find("events"); it != project.end() && it->is_array()) c.eventCount = int(it->size());
    c.lastChange = ArchiveService::lastChangeText(project);
    c.archived = StorageService::isArchived(project);
    return c;
}

}  // namespace projects
