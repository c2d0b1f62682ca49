/*
 * Drives the application's root window as a user would and checks what it does with text scale,
 * theme, language, back requests and the first routing decision. The fixture gives each of its
 * tests new storage and an exposed window, and undoes the theme because the controllers outlive a
 * test. Navigation tests push a screen through a small coroutine that records the value its pop
 * returns, then spin the event loop until it has resumed. The storage folder test works without a
 * window and sets up its own home folder.
 */
#include <gtest/gtest.h>

#include "app_root.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "test_support.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/screen.h"
#include "widgets/theme.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

// Members are built in this order and destroyed in reverse: the storage must be in place before
// the app is constructed and must outlast it.
struct Root : ::testing::Test {
    testsupport::FreshStorage storage;
    AmbrelithApp app;
    void SetUp() override {
        app.resize(1000, 700);
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app));
    }
    void TearDown() override {
        themeController().setTheme(ThemeMode::light);
        // Its save ends while this test's storage folder is still there.
        QThreadPool::globalInstance()->waitForDone();
        // Runs what the finished workers posted to this thread while the window and the storage
        // both still exist.
        QCoreApplication::processEvents();
    }
};

// Runs at once up to the co_await and stays suspended until the screen is popped. The two pointers
// are written at that moment, so the caller's variables must live until done is true.
QCoro::Task<void> pushAndRecord(Navigator* nav, Screen* s, QVariant* out, bool* done) {
    *out = co_await nav->push(s);
    *done = true;
}

}  // namespace

TEST_F(Root, TextScaleSwitchesAtSixHundredPixels) {
    struct Case { int width; double scale; };
    // 599 and 600 sit on either side of the switch. At 599 a 20 pixel font becomes qRound(20 *
    // 0.95) = 19, at 600 it stays 20.
    for (const Case& c : {Case{599, 0.95}, Case{600, 1.0}, Case{320, 0.95}, Case{1280, 1.0}}) {
        app.resize(c.width, 700);
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(ui::Theme::instance().textScale(), c.scale) << c.width;
        EXPECT_EQ(ui::Theme::instance().font(20).pixelSize(), qRound(20 * c.scale));
    }
}

TEST_F(Root, ThemeChangeAppliesAtOnce) {
    themeController().setTheme(ThemeMode::dark);
    EXPECT_TRUE(ui::Theme::instance().dark());
    EXPECT_TRUE(app.styleSheet().contains(ui::Theme::darkColors().screen.name()));
    themeController().setTheme(ThemeMode::light);
    EXPECT_FALSE(ui::Theme::instance().dark());
    EXPECT_TRUE(app.styleSheet().contains(ui::Theme::lightColors().screen.name()));
}

TEST_F(Root, BackRequestsPopTheTopScreenAndResumeItsAwaiter) {
    Navigator* nav = app.navigator();
    ASSERT_EQ(nav->depth(), 1);  // the router
    struct Way { const char* name; std::function<void(QWidget*)> send; };
    const Way ways[] = {
        {"escape", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"alt+left", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Left, Qt::AltModifier); }},
        {"mouse back", [](QWidget* w) { QTest::mouseClick(w, Qt::BackButton); }},
    };
    for (const Way& way : ways) {
        auto* s = new Screen;
        // Starts as a valid value, so an invalid one afterwards proves that the pop overwrote it
        // with nothing.
        QVariant result(42);
        bool done = false;
        pushAndRecord(nav, s, &result, &done);
        ASSERT_EQ(nav->top(), s);
        way.send(s);
        EXPECT_TRUE(testsupport::waitUntil([&] { return done; })) << way.name;
        EXPECT_FALSE(result.isValid()) << way.name;
        EXPECT_EQ(nav->depth(), 1) << way.name;
    }
    // The last screen is never popped by a back request.
    QTest::keyClick(nav->top(), Qt::Key_Escape);
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(Root, PopHandsItsValueToTheAwaiterAndMessagesOutliveTheScreen) {
    Navigator* nav = app.navigator();
    auto* s = new Screen;
    QVariant result;
    bool done = false;
    pushAndRecord(nav, s, &result, &done);
    ui::showMessage("saved", ui::MessageKind::success);
    // The message went up while the screen was on top; after this pop it must still be readable
    // from the window's messenger.
    nav->pop(QString("value"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_EQ(result.toString(), "value");
    EXPECT_EQ(app.messenger()->currentText(), "saved");
}

TEST_F(Root, RouterDecidesFromTheStorageFolder) {
    auto* router = qobject_cast<StartupRouter*>(app.navigator()->top());
    ASSERT_NE(router, nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !router->loading; }));
    EXPECT_EQ(router->choice(), StartupRouter::Choice::language);
}

TEST(StorageFolder, OneThatCannotBeMadeIsNamedInTheMessage) {
    struct Case {
        const char* name;
        bool parentIsAFile;
    };
    const Case cases[] = {{"its parent is a file", true}, {"it can be made", false}};
    for (const Case& c : cases) {
        QTemporaryDir home;
        const QString data = home.path() + "/data";
        // With a plain file at this path no folder can be made beneath it. In the other case the
        // path does not exist yet and can be created.
        if (c.parentIsAFile) testsupport::writeFile(data, "not a folder");
        testsupport::useHome(home.path());
        qputenv("XDG_DATA_HOME", data.toUtf8());
        StorageService::_resetForTesting();
        const std::optional<QString> problem = testsupport::await(storageFolderProblem());
        EXPECT_EQ(problem.has_value(), c.parentIsAFile) << c.name;
        if (problem) {
            EXPECT_TRUE(problem->contains(StorageService::Blocking::storageFolder())) << problem->toStdString();
            EXPECT_FALSE(problem->contains("{path}"));
        }
    }
    // Each turn's temporary home was deleted with its QTemporaryDir, so later tests need one that
    // exists.
    testsupport::useHome(QDir::tempPath());
}

// The toolkit's own texts follow the chosen language (Hindi has none of its
// own and keeps the toolkit's English).
TEST_F(Root, ToolkitTextsFollowTheLanguage) {
    struct Case {
        const char* language;
        const char* cancel;
    };
    // French comes twice: the second time it follows Hindi, so a language must load again after
    // one that has no toolkit texts.
    const Case cases[] = {{"fr", "Annuler"}, {"es", "Cancelar"}, {"en", "Cancel"}, {"hi", "Cancel"}, {"fr", "Annuler"}};
    for (const Case& c : cases) {
        languageController().setLanguage(c.language);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel)) << c.language;
    }
    languageController().setLanguage("es");
}
