// Ways to screens that are not built yet. Delete a screen's lines here (its
// stub and its entry in the pending list) when it lands.
#include "screens/screen_factories.h"

#include <algorithm>
#include <initializer_list>

bool screenAvailable(ScreenWay way) {
    static constexpr ScreenWay pending[] = {
        ScreenWay::globalSearch,
        ScreenWay::projectStats,
    };
    return std::find(std::begin(pending), std::end(pending), way) == std::end(pending);
}

Screen* makeGlobalSearchScreen() { return nullptr; }
Screen* makeProjectStatsScreen(const QString&, const QString&) { return nullptr; }
