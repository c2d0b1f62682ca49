// Projects nobody has touched for 90 days are offered for archiving. The ones
// the user declined are remembered in ".archive_dismissed" (project id mapped
// to the last-change text at the moment of declining) until they change.
#pragma once

#include "services/storage_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <map>
#include <vector>

class ArchiveService {
public:
    using Dismissed = std::map<QString, QString>;

    // Reads the declined members and picks the candidates at the current time.
    static QCoro::Task<std::vector<Project>> candidates(std::vector<Project> projects);
    // The candidates among projects, in their order; nowMicros is local "now"
    // as microseconds since the epoch.
    static std::vector<Project> candidatesFrom(const std::vector<Project>& projects, const Dismissed& dismissed,
                                               qint64 nowMicros);
    static bool hasPendingReminder(const Project& project, qint64 nowMicros);
    // Records each project as declined at its present last-change text.
    static QCoro::Task<void> dismiss(std::vector<Project> projects);

    // "updatedAt", else "createdAt", else "" (values that are not text count as absent).
    static QString lastChangeText(const Project& project);
    static QString idText(const Project& project);

    static QCoro::Task<Dismissed> _loadDismissed();
    static QCoro::Task<QString> _dismissedFile();

    struct Blocking {
        static Dismissed loadDismissed();
        static void dismiss(const std::vector<Project>& projects);
    };

    static constexpr qint64 kIdleMicros = 7'776'000LL * 1'000'000LL;  // 90 days
};
