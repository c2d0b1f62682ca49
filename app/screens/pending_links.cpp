// Ways to screens that are not built yet. Delete a line when its screen lands.
#include "screens/screen_factories.h"

Screen* makeLanguageScreen(bool) { return nullptr; }
Screen* makeOnboardingScreen() { return nullptr; }
Screen* makeWelcomeScreen() { return nullptr; }
Screen* makeProjectsScreen() { return nullptr; }
Screen* makeNewProjectScreen() { return nullptr; }
Screen* makeEditProjectScreen(const QString&) { return nullptr; }
Screen* makeTutorialScreen() { return nullptr; }
Screen* makeTimelineScreen(const QString&) { return nullptr; }
Screen* makeCalendarScreen(const QString&) { return nullptr; }
Screen* makePhotosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeVideosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeAudiosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeDocumentsScreen(const QString&, const Event&) { return nullptr; }
Screen* makeBackupScreen() { return nullptr; }
Screen* makeImportScreen() { return nullptr; }
Screen* makeConversationsScreen(const QString&, const Event&) { return nullptr; }
// The event forms: delete both lines when they land.
Screen* makeEditEventScreen(const Event&) { return nullptr; }
std::optional<Event> readEditedEvent(const QVariant&) { return std::nullopt; }
