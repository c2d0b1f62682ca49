// Turning one ".omni" archive into a project of the app: its id, its media
// brought into the storage folder, the save, and the projects it replaces.
// Either the project arrives whole or the storage folder stays as it was.
#pragma once

#include "models/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

// The id the imported project takes. An archive without a usable id (absent,
// empty, or not of the UUID form that names project files) takes the first
// overwritten id, or a new one; an id that no app project has, or that is
// being overwritten, stays; any other (another project's, also when they
// differ only in case: the same file where case is ignored) gets a new one.
QString importTargetId(const std::optional<QString>& fileId, const std::set<QString>& existingIds,
                       const std::vector<QString>& overwriteIds);

class ProjectImport {
public:
    // The project of a "project.json" text: a JSON object (a UserError otherwise).
    static Json parse(const QString& text);
    // Its "name", or the text of "document" when absent; a UserError when not text.
    static QString nameOf(const Json& project);
    // The ids of the index entries named like name (ignoring case), in order.
    static std::vector<QString> sameName(const std::vector<Json>& index, const QString& name);
    // The name a renamed import takes: name + " (" + text of "import" + ")".
    static QString renamed(const QString& name);

    // Imports project (as read from archivePath, possibly renamed) over the
    // projects of overwriteIds: settles its id, stamps "importedAt", drops
    // the archived state, extracts its media (progress(n, total) on the
    // calling thread before item n), saves it, deletes the replaced projects
    // and their backup copies, and schedules its pending reminders. A failure
    // before the save is complete removes the extracted files and raises.
    // Answers the project as saved.
    static QCoro::Task<Json> run(QString archivePath, Json project, std::vector<QString> overwriteIds,
                                 std::function<void(int, int)> progress = {});
};
