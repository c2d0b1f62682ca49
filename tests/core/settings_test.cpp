// Settings files and the two settings notifiers.
#include <gtest/gtest.h>

#include "services/settings_services.h"
#include "services/storage_service.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>

#include <functional>

using testsupport::await;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// gtest builds a new fixture object for every test, so each test gets its own FreshStorage and
// settings files don't carry over through this member. Within one test the table rows share the
// folder, so the loops clear the file themselves.
class SettingsTest : public ::testing::Test {
protected:
    testsupport::FreshStorage storage;
    QString file(const char* name) const { return storage.root() + "/" + name; }
    // Contents: nullptr for no file at all.
    void put(const char* name, const char* content) const {
        // Null and "" are different inputs: null writes nothing, while "" still creates an empty
        // file. The theme table has a row for each.
        if (content) writeFile(file(name), content);
    }
    static void settle() {
        // The order matters. The pool's workers finish first, then the predicate that stays false
        // makes waitUntil use up its 50, which leaves time for what those workers post back to
        // this thread.
        QThreadPool::globalInstance()->waitForDone();
        testsupport::waitUntil([] { return false; }, 50);
    }
};

}  // namespace

TEST_F(SettingsTest, ThemeReadsItsNameOrFollowsTheSystem) {
    // Only an exact, lower-case name in a whole JSON object counts. "DARK", a number, null, a list
    // and a text that lacks its closing brace give the system mode instead of an error.
    const std::pair<const char*, ThemeMode> cases[] = {
        {nullptr, ThemeMode::system},
        {R"({"theme":"dark"})", ThemeMode::dark},
        {R"({"theme":"light","other":1})", ThemeMode::light},
        {R"({"theme":"system"})", ThemeMode::system},
        {R"({"theme":"DARK"})", ThemeMode::system},
        {R"({"theme":1})", ThemeMode::system},
        {R"({"theme":null})", ThemeMode::system},
        {R"({})", ThemeMode::system},
        {R"(["dark"])", ThemeMode::system},
        {R"({"theme":"dark")", ThemeMode::system},
        {"", ThemeMode::system},
    };
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(content ? content : "no file");
        // The previous row's file has to go first, because a null row writes nothing and would
        // otherwise read whatever that row left.
        QFile::remove(file(".theme"));
        put(".theme", content);
        EXPECT_EQ(await(ThemeService::getTheme()), expected);
    }
    QDir().mkpath(file(".theme"));  // unreadable
    EXPECT_EQ(await(ThemeService::getTheme()), ThemeMode::system);
}

TEST_F(SettingsTest, ThemeIsWrittenAsCompactJsonAndAFailedWriteReachesTheCaller) {
    for (ThemeMode mode : {ThemeMode::dark, ThemeMode::light, ThemeMode::system}) {
        await(ThemeService::setTheme(mode));
        // The comparison is byte for byte, so a space or a final newline would fail it: dark must
        // give exactly {"theme":"dark"}.
        EXPECT_EQ(readFile(file(".theme")), R"({"theme":")" + themeModeName(mode).toUtf8() + R"("})");
        EXPECT_EQ(await(ThemeService::getTheme()), mode);
    }
    QDir().mkpath(file(".theme") + ".tmp");  // the temporary file cannot be made
    EXPECT_ANY_THROW(await(ThemeService::setTheme(ThemeMode::dark)));
}

// A write that fails half way leaves the previous choice whole.
TEST_F(SettingsTest, SettingsAreWrittenThroughATemporaryFile) {
    struct Case {
        const char* name;
        // A function rather than a task, because each row runs its write twice, once blocked and
        // once free, and each run needs a fresh task.
        std::function<QCoro::Task<void>()> write;
        const char* before;
    };
    const Case cases[] = {
        {".theme", [] { return ThemeService::setTheme(ThemeMode::dark); }, R"({"theme":"light"})"},
        {".language", [] { return LanguageService::setLanguage("fr"); }, R"({"language":"hi"})"},
    };
    for (const Case& c : cases) {
        // The stored choice differs from the one being written (light against dark, hi against
        // fr). Otherwise the checks below couldn't tell an untouched file from a rewritten one.
        put(c.name, c.before);
        QDir().mkpath(file(c.name) + ".tmp");  // the temporary file cannot be made
        EXPECT_TRUE(testsupport::fails(c.write())) << c.name;
        EXPECT_EQ(readFile(file(c.name)), QByteArray(c.before)) << c.name;
        // With the folder gone the same write must succeed, which shows that the failed attempt
        // left nothing behind to block later saves.
        QDir(file(c.name) + ".tmp").removeRecursively();
        EXPECT_FALSE(testsupport::fails(c.write())) << c.name;
        EXPECT_NE(readFile(file(c.name)), QByteArray(c.before)) << c.name;
    }
}

TEST_F(SettingsTest, LanguageReadsItsCodeOrSpanish) {
    // A stored text comes back as it is, even the unknown "xx". Spanish stands in when there is no
    // file, when the value is not a text, when the root is not an object and when the JSON is cut
    // off.
    const std::pair<const char*, QString> cases[] = {
        {nullptr, "es"},
        {R"({"language":"fr"})", "fr"},
        {R"({"language":"zh"})", "zh"},
        {R"({"language":"xx"})", "xx"},  // kept as stored; the lookup falls back itself
        {R"({"language":null})", "es"},
        {R"({"language":5})", "es"},
        {R"({})", "es"},
        {R"("fr")", "es"},
        {R"({"language":)", "es"},
    };
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(content ? content : "no file");
        QFile::remove(file(".language"));
        put(".language", content);
        EXPECT_EQ(await(LanguageService::getLanguage()), expected);
        // This asks whether a file is there, not whether it is usable: the cut-off row reads as
        // "es" and still counts as having a language.
        EXPECT_EQ(await(LanguageService::hasLanguage()), content != nullptr);
    }
}

TEST_F(SettingsTest, LanguageIsWrittenAndAFailedWriteReachesTheCaller) {
    await(LanguageService::setLanguage("hi"));
    EXPECT_EQ(readFile(file(".language")), R"({"language":"hi"})");
    EXPECT_EQ(await(LanguageService::getLanguage()), "hi");
    await(LanguageService::setLanguage("en"));
    EXPECT_EQ(readFile(file(".language")), R"({"language":"en"})");

    QDir().mkpath(file(".language") + ".tmp");  // the temporary file cannot be made
    EXPECT_ANY_THROW(await(LanguageService::setLanguage("fr")));
}

TEST_F(SettingsTest, ProfileGivesTheNameOnlyWhenItIsText) {
    // Two separate answers are checked. An object gives a profile even when its name is unusable,
    // so {"name":5} has a profile and an empty name, while the list ["Ana"] has neither.
    struct Case {
        const char* content;
        bool profile;
        QString name;
    };
    const Case cases[] = {
        {nullptr, false, ""},
        {R"({"name":"Ana","age":40})", true, "Ana"},
        {R"({"name":5})", true, ""},
        {R"({"name":null})", true, ""},
        {R"({})", true, ""},
        {R"(["Ana"])", false, ""},
        {R"({"name":"Ana")", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        QFile::remove(file(".profile"));
        put(".profile", c.content);
        const auto profile = await(ProfileService::getProfile());
        EXPECT_EQ(profile.has_value(), c.profile);
        EXPECT_EQ(await(ProfileService::getUserName()), c.name);
    }
}

TEST_F(SettingsTest, LanguageControllerSetsAndNotifiesWithoutSaving) {
    LanguageController controller;
    EXPECT_EQ(controller.locale(), "es");
    QSignalSpy spy(&controller, &LanguageController::changed);
    controller.setLanguage("fr");
    EXPECT_EQ(controller.locale(), "fr");
    EXPECT_EQ(spy.count(), 1);
    // The controller changes the running program's language and nothing else. Storing the choice
    // takes a separate call to LanguageService::setLanguage.
    EXPECT_FALSE(QFile::exists(file(".language")));
    // Repeated calls must return the same object, or a listener connected through one call would
    // miss changes made through another.
    EXPECT_EQ(&languageController(), &languageController());
}

TEST_F(SettingsTest, ThemeControllerLoadsAndSetsWithNotifications) {
    put(".theme", R"({"theme":"light"})");
    ThemeController controller;
    // Constructing the controller doesn't read the file: "light" is already stored, yet the mode
    // stays at system until load() has run.
    EXPECT_EQ(controller.themeMode(), ThemeMode::system);
    QSignalSpy spy(&controller, &ThemeController::changed);
    await(controller.load());
    EXPECT_EQ(controller.themeMode(), ThemeMode::light);
    EXPECT_EQ(spy.count(), 1);

    controller.setTheme(ThemeMode::dark);
    EXPECT_EQ(controller.themeMode(), ThemeMode::dark);  // at once, before the save
    EXPECT_EQ(spy.count(), 2);
    // setTheme returns before the save has ended, so the file is polled until the new text
    // appears.
    EXPECT_TRUE(testsupport::waitUntil([&] { return readFile(file(".theme")) == R"({"theme":"dark"})"; }));
    EXPECT_EQ(&themeController(), &themeController());
}

TEST_F(SettingsTest, ThemeControllerChangesEvenWhenTheFileCannotBeWritten) {
    QDir().mkpath(file(".theme") + ".tmp");
    ThemeController controller;
    QSignalSpy spy(&controller, &ThemeController::changed);
    QSignalSpy failed(&controller, &ThemeController::saveFailed);
    controller.setTheme(ThemeMode::dark);
    // setTheme hands back nothing to await. Without this pause the count of saveFailed could be
    // read before the failed save has reported.
    settle();
    EXPECT_EQ(controller.themeMode(), ThemeMode::dark);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(failed.count(), 1) << "the failed save is told";
    // The next start reads what is there: nothing usable, so the system's mode.
    EXPECT_EQ(await(ThemeService::getTheme()), ThemeMode::system);
}

TEST_F(SettingsTest, SettingsFilesLiveInTheStorageFolder) {
    await(LanguageService::setLanguage("en"));
    await(ThemeService::setTheme(ThemeMode::light));
    // The two files are looked up under storage.root(), so that folder must first be shown to be
    // the one the services use.
    EXPECT_EQ(storage.root(), await(StorageService::getStoragePath()));
    EXPECT_TRUE(QFile::exists(storage.root() + "/.language"));
    EXPECT_TRUE(QFile::exists(storage.root() + "/.theme"));
}
