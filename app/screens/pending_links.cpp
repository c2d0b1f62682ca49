// Ways to screens that are not built yet. Delete a screen's lines here (its
// stub and its entry in the pending list) when it lands.
#include "screens/screen_factories.h"

#include <algorithm>
#include <initializer_list>

bool screenAvailable(ScreenWay way) {
    static constexpr ScreenWay pending[] = {
        ScreenWay::photos,
        ScreenWay::photoDetail,
        ScreenWay::videos,
        ScreenWay::audios,
        ScreenWay::documents,
        ScreenWay::conversations,
        ScreenWay::backup,
        ScreenWay::importProject,
        ScreenWay::shareTarget,
    };
    return std::find(std::begin(pending), std::end(pending), way) == std::end(pending);
}

Screen* makePhotosScreen(const QString&, const Event&) { return nullptr; }
Screen* makePhotoDetailScreen(const QString&, const Event&, int) { return nullptr; }
Screen* makeVideosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeAudiosScreen(const QString&, const Event&) { return nullptr; }
Screen* makeDocumentsScreen(const QString&, const Event&) { return nullptr; }
Screen* makeBackupScreen() { return nullptr; }
Screen* makeImportScreen() { return nullptr; }
Screen* makeShareTargetScreen(const QString&) { return nullptr; }
Screen* makeConversationsScreen(const QString&, const Event&) { return nullptr; }
