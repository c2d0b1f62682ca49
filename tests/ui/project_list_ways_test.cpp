// The project list's ways to the global search and to a project's statistics.
#include "screens/projects/project_stats_screen.h"
#include "screens/projects/projects_screen.h"
#include "screens/search/global_search_screen.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "widgets/navigator.h"

#include <QListView>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {

// The fixture stores one project with two events, then puts the list screen on a bare Navigator of
// its own, without the application around it. The storage member comes first, so it is destroyed
// after the navigator.
class ProjectListWays : public ::testing::Test {
protected:
    void SetUp() override {
        id = await(StorageService::saveProject("Garden", ""));
        Json p = *StorageService::Blocking::loadProject(id);
        // Only the first event has a note, hence two events but one note below. From 1 May 10:00
        // to 11 May 09:00 is 9 days and 23 hours, so the expected duration is 9, although the
        // dates are ten days apart.
        p["events"] = Json::array({Json{{"id", "1"}, {"eventDate", "2024-05-01T10:00:00"}, {"mainNote", "seeds"}},
                                   Json{{"id", "2"}, {"eventDate", "2024-05-11T09:00:00"}}});
        StorageService::Blocking::saveProject(p);
        Navigator::setRoot(&nav);
        nav.resize(800, 900);
        nav.show();
        list = new ProjectsScreen;
        nav.pushNoWait(list);
        // Both conditions are needed, since a list that is not loading may still be empty.
        ASSERT_TRUE(waitUntil([&] { return !list->loading() && list->projects().size() == 1; }));
    }
    void TearDown() override {
        while (nav.depth() > 0) nav.popScreen(nav.top());
        // Screens deleted with deleteLater go here, while the storage still stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    testsupport::FreshStorage storage;
    Navigator nav;
    ProjectsScreen* list = nullptr;
    QString id;
};

}  // namespace

TEST_F(ProjectListWays, TheToolbarsSearchOpensTheGlobalSearch) {
    auto* button = list->findChild<QToolButton*>("search");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), T::get("search"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<GlobalSearchScreen*>(nav.top()) != nullptr; }));
}

TEST_F(ProjectListWays, TheCardMenuOpensTheFiguresOfItsProject) {
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, list->menuButtonRect(0).center());
    QMenu* menu = nullptr;
    // The assignment inside the condition keeps the menu found by the last poll.
    ASSERT_TRUE(waitUntil([&] { return (menu = list->findChild<QMenu*>("cardMenu")) && menu->isVisible(); }));
    QAction* statsEntry = menu->findChild<QAction*>("stats");
    ASSERT_NE(statsEntry, nullptr);
    EXPECT_EQ(statsEntry->text(), T::get("statistics"));
    // An open popup takes the input, so it is hidden before its action runs.
    menu->hide();
    statsEntry->trigger();

    ProjectStatsScreen* s = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (s = qobject_cast<ProjectStatsScreen*>(nav.top())) && !s->loading(); }));
    EXPECT_EQ(s->shownValue("statsEvents"), "2");
    EXPECT_EQ(s->shownValue("statsNotes"), "1");
    EXPECT_EQ(s->shownValue("statsFirstEvent"), "01/05/2024");
    EXPECT_EQ(s->shownValue("statsLastEvent"), "11/05/2024");
    EXPECT_EQ(s->shownValue("statsDuration"), "9 " + T::get("statsDays"));
    // The events name no photos, and the expected text is then a dash, not a zero.
    EXPECT_EQ(s->shownValue("storage:statsPhotos"), "-");
    EXPECT_EQ(s->shownValue("total"), "-");
}
