// Ways to screens that are not built yet. Delete a line when its screen lands.
#include "screens/screen_factories.h"

Screen* makePhotosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeVideosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeAudiosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeDocumentsScreen(const QString&, const Event&) { return nullptr; }
Screen* makeGlobalSearchScreen() { return nullptr; }
Screen* makeProjectStatsScreen(const QString&, const QString&) { return nullptr; }
Screen* makeShareTargetScreen(const QString&) { return nullptr; }
Screen* makeConversationsScreen(const QString&, const Event&) { return nullptr; }
