// Ways to screens that are not built yet. Delete a line when its screen lands.
#include "screens/screen_factories.h"

Screen* makeProjectsScreen() { return nullptr; }
Screen* makeNewProjectScreen() { return nullptr; }
Screen* makeEditProjectScreen(const QString&) { return nullptr; }
Screen* makeEventDetailScreen(const QString&, const Event&, int) { return nullptr; }
Screen* makeNotesScreen(const QString&, const Event&) { return nullptr; }
Screen* makePhotosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeVideosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeAudiosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeDocumentsScreen(const QString&, const Event&) { return nullptr; }
Screen* makeRemindersScreen() { return nullptr; }
Screen* makeBackupScreen() { return nullptr; }
Screen* makeImportScreen() { return nullptr; }
