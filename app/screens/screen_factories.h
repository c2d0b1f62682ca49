// Screens that other screens open. Each factory is defined beside its screen;
// one whose screen does not exist yet is defined in pending_links.cpp and
// answers nullptr, so callers hide or disable the way there.
#pragma once

#include "models/event.h"

#include <QString>
#include <QVariant>

#include <optional>

class Screen;

// The screens that other screens lead to. Whether a way in exists is a fact
// of the build, answered without constructing anything.
enum class ScreenWay {
    photos,
    photoDetail,
    videos,
    audios,
    documents,
    conversations,
    backup,
    importProject,
    globalSearch,
    projectStats,
    shareTarget,
};
bool screenAvailable(ScreenWay way);

Screen* makeLanguageScreen(bool fromSettings);
Screen* makeOnboardingScreen();
Screen* makeWelcomeScreen();
Screen* makeProjectsScreen();
Screen* makeNewProjectScreen();
Screen* makeEditProjectScreen(const QString& projectId, const QString& name, const QString& description);
Screen* makeTutorialScreen();
Screen* makeTimelineScreen(const QString& projectId);
Screen* makeEventDetailScreen(const QString& projectId, const Event& event, int initialTab);
Screen* makeNotesScreen(const QString& projectId, const Event& event);
Screen* makeCalendarScreen(const QString& projectId);
Screen* makePhotosScreen(const QString& projectId, const Event& event);
// The photo viewer on the event's photo at index.
Screen* makePhotoDetailScreen(const QString& projectId, const Event& event, int index);
Screen* makeVideosScreen(const QString& projectId, const Event& event);
Screen* makeAudiosScreen(const QString& projectId, const Event& event);
Screen* makeDocumentsScreen(const QString& projectId, const Event& event);
Screen* makeRemindersScreen();
Screen* makeBackupScreen();
Screen* makeImportScreen();
Screen* makeExportScreen(const QString& projectName);
Screen* makeGlobalSearchScreen();
Screen* makeProjectStatsScreen(const QString& projectId, const QString& projectName);
Screen* makeShareTargetScreen(const QString& filePath);
Screen* makeConversationsScreen(const QString& projectId, const Event& event);
// The edit-event form closes with the edited event; its opener reads the
// popped value back with readEditedEvent (std::nullopt: cancelled).
Screen* makeEditEventScreen(const Event& event);
std::optional<Event> readEditedEvent(const QVariant& result);
