// Ways to screens that are not built yet. Delete a line when its screen lands.
#include "screens/screen_factories.h"

Screen* makeEventDetailScreen(const QString&, const Event&, int) { return nullptr; }
Screen* makeNotesScreen(const QString&, const Event&) { return nullptr; }
Screen* makePhotosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeVideosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeAudiosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeDocumentsScreen(const QString&, const Event&) { return nullptr; }
Screen* makeRemindersScreen() { return nullptr; }
Screen* makeBackupScreen() { return nullptr; }
Screen* makeImportScreen() { return nullptr; }
Screen* makeGlobalSearchScreen() { return nullptr; }
Screen* makeProjectStatsScreen(const QString&, const QString&) { return nullptr; }
Screen* makeShareTargetScreen(const QString&) { return nullptr; }
