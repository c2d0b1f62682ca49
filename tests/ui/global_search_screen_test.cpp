// The global search screen: typing, the hit list, and what each kind of hit
// opens.
#include "screens/events/event_detail_screen.h"
#include "screens/screen_factories.h"
#include "screens/search/global_search_screen.h"
#include "services/platform_plugins.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "plugin_doubles.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/uniform_list.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::await;
using testsupport::waitUntil;

namespace {

// Fixture of the search tests: two stored projects, one of them archived, whose texts give nine
// hits for "river", and a search screen on top of a real navigator. The helpers drive the screen
// with keys and clicks. They take row numbers from the screen's results, so they rely on row n of
// the list showing hit n.
class GlobalSearchScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // The index is shared by the whole process, so entries left by the test before could
        // otherwise turn up among the hits of this one.
        search::Index::shared().clear();
        Navigator::setRoot(&nav);
        nav.resize(800, 900);
        nav.show();
        const QString docs = StorageService::Blocking::mediaPath("documents");
        docPath = docs + "/1_plan.pdf";
        testsupport::writeFile(docPath, "%PDF");
        const QString audio = StorageService::Blocking::mediaPath("audios") + "/1_river.mp3";
        const QString video = StorageService::Blocking::mediaPath("videos") + "/1_river.mp4";
        testsupport::writeFile(audio, "a");
        testsupport::writeFile(video, "v");
        house = await(StorageService::saveProject("River house", "by the river"));
        // saveProject(name, description) stores no events, so they are added by loading the stored
        // JSON, changing it and saving it back.
        Json p = *StorageService::Blocking::loadProject(house);
        p["events"] = Json::array({Json{
            {"id", "100"},
            {"title", "River walk"},
            {"description", "morning"},
            {"eventDate", "2024-03-05T10:00:00.000"},
            {"photos", Json::array({Json{{"id", "101"}, {"path", "/x.jpg"}, {"comment", "the river at dawn"}}})},
            {"documents", Json::array({Json{{"id", "102"}, {"path", docPath.toStdString()}, {"name", "river permit"}}})},
            {"audios", Json::array({Json{{"id", "103"}, {"path", audio.toStdString()}, {"name", "river sounds"}}})},
            {"videos", Json::array({Json{{"id", "104"}, {"path", ""}, {"name", "river film"}},
                                    Json{{"id", "105"}, {"path", video.toStdString()}, {"name", "river clip"}}})},
            {"mainNote", "notes about the river"},
        }});
        StorageService::Blocking::saveProject(p);
        old = await(StorageService::saveProject("Old river farm", ""));
        // Archived projects are searched too: this one is among the nine hits.
        await(StorageService::setArchived(old, true));
        screen = new GlobalSearchScreen;
        nav.pushNoWait(screen);
    }
    // Pops the screens and then runs the pending deferred deletes, which would otherwise wait for
    // an event loop. It happens here because the navigator and the storage still exist at this
    // point.
    void TearDown() override {
        while (nav.depth() > 0) nav.popScreen(nav.top());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Types the text key by key and waits for its hits.
    void type(const QString& text) {
        // The count is read before typing. searching() alone may also be false before a search has
        // begun, so a rise in shownSearches() is what proves new results. Blank text has to raise
        // it too, or type("   ") would time out.
        const int before = screen->shownSearches();
        // Keys go in at the cursor, so a second call adds to the text: "river" and then " house"
        // searches for "river house".
        QTest::keyClicks(screen->field(), text);
        ASSERT_TRUE(waitUntil([&] { return !screen->searching() && screen->shownSearches() > before; }));
    }
    // Finds a hit by kind and shown title together, since hits of different kinds may share a
    // title; -1 when there is none.
    int row(search::Kind kind, const QString& title) {
        const search::Results& r = screen->results();
        for (int i = 0; i < r.size(); ++i)
            if (r.at(i).kind == kind && searchui::shownTitle(r.at(i)) == title) return i;
        return -1;
    }
    void click(int row) {
        ui::UniformList* list = screen->list();
        // A row outside the visible part has no point to click, so it is scrolled in first and its
        // rectangle is read afterwards.
        list->scrollToRow(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(row).center());
    }
    // Clicks the hit and answers its preview with the named button.
    void openThroughPreview(int r, const char* button = "openButton") {
        click(r);
        ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
        QTest::mouseClick(ui::openDialog()->findChild<QPushButton*>(button), Qt::LeftButton);
    }
    // Null while another kind of screen is on top, so the tests can wait for the event page with
    // it.
    EventDetailScreen* detail() { return qobject_cast<EventDetailScreen*>(nav.top()); }
    void back() {
        nav.popScreen(nav.top());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Members are destroyed in reverse order: the message host goes before the navigator it points
    // to, and the storage goes last.
    testsupport::FreshStorage storage;
    testsupport::UrlLauncherDouble launcher;
    testsupport::PluginRoutes plugins;
    // The comma expression sets up the route while the members are being built, after launcher and
    // plugins and before SetUp. The value true is just something for the member to hold.
    bool routed = (plugins.route<amb::plugins::UrlLauncher>(&launcher), true);
    Navigator nav;
    ui::MessageHost messages{&nav};
    GlobalSearchScreen* screen = nullptr;
    QString house, old, docPath;
};

}  // namespace

TEST_F(GlobalSearchScreens, TypingListsHitsOfEveryKindAndEachOpensItsPlace) {
    EXPECT_EQ(screen->shownPage(), "prompt");
    EXPECT_TRUE(screen->field()->hasFocus());
    type("RIVER");
    EXPECT_EQ(screen->query(), "river");
    EXPECT_EQ(screen->shownPage(), "hits");
    // Two projects, one event, one photo, one document, one audio, two videos and one note make 9.
    // "River house" matches in its name and its description but counts once.
    EXPECT_EQ(screen->countText(), "9 " + T::get("results"));
    using K = search::Kind;
    // Eight of the nine titles; "river clip" is proved further down by being opened. The first
    // entry spells out std::pair so that the element type can be deduced and the bare brace lists
    // convert to it.
    for (auto [kind, title] : {std::pair{K::project, "River house"}, {K::event, "River walk"},
                               {K::photo, "the river at dawn"}, {K::document, "river permit"},
                               {K::audio, "river sounds"}, {K::video, "river film"},
                               {K::note, "notes about the river"}, {K::project, "Old river farm"}})
        EXPECT_GE(row(kind, title), 0) << title;
    // The archived project carries its badge; the date of an event hit shows.
    const search::Hit oldHit = screen->results().at(row(K::project, "Old river farm"));
    EXPECT_EQ(searchui::projectLine(oldHit, screen->results().archivedIds),
              "Old river farm · " + T::get("archivedBadge"));
    // The same set of archived ids gives no badge here, because this project is not in it.
    EXPECT_EQ(searchui::projectLine(screen->results().at(0), screen->results().archivedIds), "River house");
    EXPECT_FALSE(searchui::formatDate("2024-03-05T10:00:00.000").isEmpty());

    // A project: its name in a bottom message, nothing opens. The keys
    // reach the hits as well: Down, then Enter.
    screen->list()->setFocus();
    // One Down has to land on the "River house" hit, or Enter would not bring up its name.
    QTest::keyClick(screen->list(), Qt::Key_Down);
    QTest::keyClick(screen->list(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return messages.currentText() == "River house"; }));
    EXPECT_EQ(nav.top(), screen);

    // An event: its page, at once.
    click(row(K::event, "River walk"));
    ASSERT_TRUE(waitUntil([&] { return detail() != nullptr; }));
    EXPECT_EQ(detail()->currentEvent().id, "100");
    EXPECT_EQ(detail()->currentTab(), 0);
    back();

    // A note: a preview first; cancel stays, open leads to the event's page.
    openThroughPreview(row(K::note, "notes about the river"), "cancelButton");
    EXPECT_TRUE(waitUntil([] { return ui::openDialog() == nullptr; }));
    EXPECT_EQ(nav.top(), screen);
    openThroughPreview(row(K::note, "notes about the river"));
    ASSERT_TRUE(waitUntil([&] { return detail() != nullptr; }));
    back();

    // A document and an audio: the file in the desktop's application.
    openThroughPreview(row(K::document, "river permit"));
    // A count of exactly one also shows that the project, event and note hits before it launched
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return launcher.opened.size() == 1; }));
    openThroughPreview(row(K::audio, "river sounds"));
    // Waiting for each launch before the next click fixes the order of the opened list, which the
    // two checks below read by index.
    ASSERT_TRUE(waitUntil([&] { return launcher.opened.size() == 2; }));
    EXPECT_TRUE(launcher.opened[0].endsWith("1_plan.pdf"));
    EXPECT_TRUE(launcher.opened[1].endsWith("1_river.mp3"));
    // A video without a path does nothing; one with a path opens.
    openThroughPreview(row(K::video, "river film"));
    EXPECT_TRUE(waitUntil([] { return ui::openDialog() == nullptr; }));
    // A launch that must not happen can't be waited for, so a fixed time passes before the count
    // is read.
    QTest::qWait(100);
    EXPECT_EQ(launcher.opened.size(), 2);
    openThroughPreview(row(K::video, "river clip"));
    ASSERT_TRUE(waitUntil([&] { return launcher.opened.size() == 3; }));

    // A photo: the viewer on that photo, where the build has one.
    openThroughPreview(row(K::photo, "the river at dawn"));
    if (screenAvailable(ScreenWay::photoDetail)) {
        EXPECT_TRUE(waitUntil([&] { return nav.top() != screen; }));
        back();
    }
    // Holds either way: after back() from the viewer, or without a viewer, when the search screen
    // stays on top.
    EXPECT_TRUE(waitUntil([&] { return nav.top() == screen; }));
}

TEST_F(GlobalSearchScreens, BlanksPromptAndMissesShowTheLowerCasedQuery) {
    type("   ");
    EXPECT_EQ(screen->shownPage(), "prompt");
    EXPECT_EQ(screen->countText(), "");
    // The field now holds three blanks and "ZZ". The quoted "zz" expected below shows that the
    // query is trimmed as well as lower-cased.
    type("ZZ");
    EXPECT_EQ(screen->shownPage(), "none");
    EXPECT_EQ(screen->noResultsText(), T::get("noResults") + " \"zz\"");
    EXPECT_EQ(screen->countText(), "0 " + T::get("results"));
    screen->field()->clear();
    EXPECT_TRUE(waitUntil([&] { return screen->shownPage() == "prompt"; }));
}

TEST_F(GlobalSearchScreens, OnlyTheNewestSearchShowsItsHits) {
    // The screen's state at the moment of the signal. It is copied because results() returns a
    // reference, and a later search can change what it refers to.
    struct Shown {
        QString hitsOf, field;
        bool partial;
        int n;
    };
    std::vector<Shown> shown;
    QObject::connect(screen, &GlobalSearchScreen::resultsShown, screen, [&] {
        const search::Results& r = screen->results();
        shown.push_back({r.query, screen->query(), r.cancelled, r.size()});
    });
    // Four keys without a pause can start searches for "w", "wa" and "wal" that are overtaken
    // before they finish.
    QTest::keyClicks(screen->field(), "walk");
    ASSERT_TRUE(waitUntil([&] { return !shown.empty() && shown.back().hitsOf == "walk"; }));
    QTest::qWait(300);  // the stale searches must not come after it
    EXPECT_EQ(shown.back().hitsOf, "walk");
    // Among the stored texts just the title "River walk" contains "walk".
    EXPECT_EQ(shown.back().n, 1);
    // Whatever was shown on the way was whole and of the query of its moment.
    for (const Shown& s : shown) {
        EXPECT_EQ(s.hitsOf, s.field);
        EXPECT_FALSE(s.partial) << s.hitsOf.toStdString();
    }
    EXPECT_EQ(screen->query(), "walk");
}

TEST_F(GlobalSearchScreens, UnreadableProjectsAreSkippedAndSaidOnce) {
    const QString broken = await(StorageService::saveProject("River broken", ""));
    // Stored properly first, so that the project has an id and a file, then cut off in the middle
    // of its JSON. Its name would match "river", yet the count below stays at 9.
    testsupport::writeFile(StorageService::Blocking::projectFile(broken), "{\"name\": ");
    type("river");
    EXPECT_EQ(screen->countText(), "9 " + T::get("results"));
    EXPECT_EQ(messages.currentText(), T::get("searchUnreadable").replace("{n}", "1"));
    // Cleared by hand, so that the last check can tell a repeated message from one left standing.
    messages.dismiss();
    type(" house");
    EXPECT_EQ(messages.currentText(), "");
}

TEST_F(GlobalSearchScreens, ItemsGoneSinceTheSearchSaySo) {
    type("river walk");
    const int r = row(search::Kind::event, "River walk");
    ASSERT_GE(r, 0);
    // Deleted in the storage while the list still shows the hit, so the click itself has to notice
    // that the event is gone.
    await(StorageService::deleteEventFromProject(house, "100"));
    click(r);
    EXPECT_TRUE(waitUntil([&] { return messages.currentText() == T::get("searchItemGone"); }));
    EXPECT_EQ(nav.top(), screen);
}
