// The application's life cycle runs whatever screen is on top: the backup
// runs on opening and pausing (a failed run or one with a warning says so), the exit confirmation
// behind the close button, and the back request at the bottom.
#include "app_lifecycle.h"
#include "app_root.h"
#include "../core/backup_fixture.h"
#include "screens/conversations/add_conversation_screen.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/conversations/share_target_screen.h"
#include "screens/events/event_detail_screen.h"
#include "screens/screen_factories.h"
#include "services/backup_service.h"
#include "services/backup_settings.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using testsupport::waitUntil;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        languageController().setLanguage(QStringLiteral("en"));
        AppLifecycle::exitHook() = [this] { ++exits; };
        QCoro::waitFor(StorageService::saveProject(QStringLiteral("Casa"), QString()));
    }
    void TearDown() override {
        if (ui::Dialog* d = ui::openDialog()) d->reject();
        QCoro::waitFor(BackupService::waitForRunningRun());
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        languageController().setLanguage(QStringLiteral("es"));
    }
    // The app with a plain screen on top: no project list anywhere.
    void start() {
        app = std::make_unique<AmbrelithApp>();
        new AppLifecycle(app.get());
        app->resize(800, 600);
        app->show();
        app->navigator()->removeAllAndPush(new Screen);
        QApplication::processEvents();
    }
    QString message() const { return ui::MessageHost::instance()->currentText(); }
    static QStringList omniFiles(const QString& folder) { return QDir(folder).entryList({"*.omni"}, QDir::Files); }

    testsupport::FreshStorage storage;
    std::unique_ptr<AmbrelithApp> app;
    int exits = 0;
};

}  // namespace

TEST_F(Lifecycle, DueRunsOnOpeningAndPausingAndAFailedRunIsShown) {
    struct Case {
        const char* name;
        bool unusableFolder;
        bool pause;
    };
    const Case cases[] = {
        {"opening, folder fine", false, false},
        {"opening, folder cannot be made", true, false},
        {"pausing, folder cannot be made", true, true},
    };
    for (const Case& c : cases) {
        // A folder under a plain file cannot be made.
        testsupport::writeFile(storage.home() + "/plain", "x");
        const QString folder = storage.home() + (c.unusableFolder ? "/plain/Backups" : "/Backups");
        QFile::remove(storage.root() + "/.backup_settings");  // never backed up: due
        QCoro::waitFor(BackupSettings::setBackupFolder(folder));
        start();
        if (c.pause) {
            // The opening run failed too and is still due: the pause brings another.
            ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }, 10000));
            QCoro::waitFor(BackupService::waitForRunningRun());
            ui::MessageHost::instance()->dismiss();
            Q_EMIT app->paused();
        }
        if (c.unusableFolder) {
            // What failed, and for which folder.
            const QString words = T::get("backupFailed") + " " +
                                  T::get("folderCreateFailed").replace("{file}", QDir::toNativeSeparators(folder));
            EXPECT_TRUE(waitUntil([&] { return message() == words; }, 10000)) << c.name << " " << message().toStdString();
        } else {
            EXPECT_TRUE(waitUntil([&] { return omniFiles(folder).size() == 1; }, 10000)) << c.name;
            QCoro::waitFor(BackupService::waitForRunningRun());
            EXPECT_TRUE(message().isEmpty()) << c.name;
        }
        QCoro::waitFor(BackupService::waitForRunningRun());
        app.reset();
        QDir(folder).removeRecursively();
    }
}

TEST_F(Lifecycle, ADueRunThatFindsMediaGoneFromTheStorageSaysSo) {
    // A photo whose file went from the storage by hand: the run succeeds,
    // and the user is told which file the backup could not find.
    const QString gone = StorageService::Blocking::mediaPath("photos") + "/1700000000000_gone.jpg";
    bf::storeProjects({bf::makeProject(bf::kIdA, "Casa", {{"photos", gone}})});
    const QString folder = storage.home() + "/Backups";
    QCoro::waitFor(BackupSettings::setBackupFolder(folder));
    start();
    const QString missing = T::get("backupMediaMissing").replace("{n}", "1").section(':', 0, 0);
    ASSERT_FALSE(missing.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return message().contains(missing) && message().contains("1700000000000_gone.jpg"); }, 10000))
        << message().toStdString();
    EXPECT_FALSE(message().startsWith(T::get("backupFailed")));
    EXPECT_EQ(omniFiles(folder).size(), 1);
}

TEST_F(Lifecycle, TheCloseButtonAsksWhateverScreenIsOnTop) {
    start();
    EXPECT_FALSE(app->window()->close());
    ui::Dialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = ui::openDialog()) != nullptr; }));
    // A second request while the question is open asks nothing more.
    EXPECT_FALSE(app->window()->close());
    QApplication::processEvents();
    EXPECT_EQ(ui::openDialog(), d);
    d->findChild<QPushButton*>("cancelButton")->click();
    QTest::qWait(30);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(app->isVisible());

    // Confirmed: a run into the default folder, then the end.
    app->window()->close();
    ASSERT_TRUE(waitUntil([&] { return (d = ui::openDialog()) != nullptr; }));
    d->findChild<QPushButton*>("actionButton")->click();
    ASSERT_TRUE(waitUntil([&] { return exits == 1; }, 10000));
    EXPECT_EQ(omniFiles(storage.home() + "/Documents/Ambrelith_Backup").size(), 1);
}

TEST_F(Lifecycle, LeavingRunsOnlyWithAStoredFolder) {
    start();
    QCoro::waitFor(BackupService::waitForRunningRun());
    testsupport::await(AppLifecycle::instance()->leave());
    EXPECT_TRUE(omniFiles(storage.home() + "/Documents/Ambrelith_Backup").isEmpty()) << "no folder: no run";
    const QString folder = storage.home() + "/Backups";
    QCoro::waitFor(BackupSettings::setBackupFolder(folder));
    testsupport::await(AppLifecycle::instance()->leave());
    EXPECT_EQ(omniFiles(folder).size(), 1);
}

namespace {
// A form holding typed text.
class TypedForm : public Screen {
public:
    bool hasUnsavedChanges() const override { return true; }
};
}  // namespace

TEST_F(Lifecycle, ExitOverUnsavedTextAsksAboutItFirst) {
    start();
    app->navigator()->pushNoWait(new TypedForm);
    app->window()->close();
    ui::Dialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = ui::openDialog()) != nullptr; }));
    EXPECT_EQ(d->windowTitle(), T::get("discardChangesTitle"));
    d->findChild<QPushButton*>("cancelButton")->click();  // keep editing
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() == nullptr; }));
    QTest::qWait(30);
    EXPECT_EQ(exits, 0);
    // Discarding leads on to the exit question.
    app->window()->close();
    ASSERT_TRUE(waitUntil([&] { return (d = ui::openDialog()) != nullptr; }));
    d->findChild<QPushButton*>("actionButton")->click();
    ASSERT_TRUE(waitUntil([&] { return (d = ui::openDialog()) != nullptr && d->windowTitle() == T::get("exitTitle"); }));
    d->findChild<QPushButton*>("actionButton")->click();
    EXPECT_TRUE(waitUntil([&] { return exits == 1; }, 10000));
}

// A chat file handed to the program (the command line, "open with") reaches
// the chooser once the home screen is up, whatever screen is on top, and once.
TEST_F(Lifecycle, AFileHandedToTheAppReachesTheChooser) {
    const QString path = storage.home() + QStringLiteral("/handed.txt");
    testsupport::writeFile(path, QByteArrayLiteral("12/05/2023, 10:15 - Ana: Hola\n"));
    start();
    pendingSharedFile().setValue(path);
    AppLifecycle::instance()->homeReady();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ShareTargetScreen*>(app->navigator()->top()) != nullptr; }));
    EXPECT_FALSE(pendingSharedFile().value());  // taken, so it opens once
}

// A chat filed through the chooser into the event shown beneath it: the
// screen under the chooser shows what is stored once the chooser closes,
// though it did not open it. Left without saving, nothing changed.
TEST_F(Lifecycle, TheScreenUnderTheChooserShowsTheFiledChat) {
    const QString path = storage.home() + QStringLiteral("/handed.txt");
    testsupport::writeFile(path, QByteArrayLiteral("12/05/2023, 10:15 - Ana: Hola\n12/05/2023, 10:16 - Luis: Hi\n"));
    const std::vector<Project> projects = QCoro::waitFor(StorageService::loadProjects());
    ASSERT_EQ(projects.size(), 1u);
    const QString projectId = json::textOr(projects[0], "id");

    enum class Under { eventPage, conversationList };
    struct Case {
        const char* name;
        Under under;
        bool save;
        int shown;
    };
    const Case cases[] = {
        {"event page, chat saved", Under::eventPage, true, 3},
        {"conversation list, chat saved", Under::conversationList, true, 3},
        {"event page, chooser left", Under::eventPage, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json p = *StorageService::Blocking::loadProject(projectId);
        p["events"] = Json::array({Json{{"id", "1700000000000"}, {"title", "Boda"}, {"description", ""},
                                        {"eventDate", "2024-01-01T10:00:00.000"}, {"registeredAt", "2024-01-01T10:00:00.000"},
                                        {"updatedAt", "2024-01-01T10:00:00.000"},
                                        {"conversations", Json::array({Json{{"id", "c1"}, {"name", "Uno"}},
                                                                        Json{{"id", "c2"}, {"name", "Dos"}}})}}});
        StorageService::Blocking::saveProject(p);
        const Event event = Event::fromJson(p["events"][0]);
        start();
        Screen* under = c.under == Under::eventPage ? makeEventDetailScreen(projectId, event, 0)
                                                    : makeConversationsScreen(projectId, event);
        app->navigator()->pushNoWait(under);
        auto shown = [&]() -> int {
            if (auto* list = qobject_cast<ConversationsScreen*>(under)) return list->loaded() ? int(list->conversations().size()) : -1;
            QWidget* card = under->findChild<QWidget*>("card_conversations");
            QLabel* badge = card ? card->findChild<QLabel*>("cardBadge") : nullptr;
            return badge ? badge->text().toInt() : -1;
        };
        ASSERT_TRUE(waitUntil([&] { return shown() == 2; }));

        pendingSharedFile().setValue(path);
        AppLifecycle::instance()->homeReady();
        ShareTargetScreen* chooser = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (chooser = qobject_cast<ShareTargetScreen*>(app->navigator()->top())) != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return !chooser->loading(); }));
        if (c.save) {
            auto rows = chooser->findChildren<QPushButton*>("eventRow");
            ASSERT_EQ(rows.size(), 1);
            QTest::mouseClick(rows[0], Qt::LeftButton);
            auto* add = qobject_cast<AddConversationScreen*>(app->navigator()->top());
            ASSERT_NE(add, nullptr);
            ASSERT_TRUE(waitUntil([&] { return add->result().has_value(); }));
            QTest::mouseClick(add->saveButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(chooser, Qt::Key_Escape);
        }
        ASSERT_TRUE(waitUntil([&] { return app->navigator()->top() == under; }));
        const int stored = int((*StorageService::Blocking::loadProject(projectId))["events"][0]["conversations"].size());
        EXPECT_EQ(stored, c.shown);
        EXPECT_TRUE(waitUntil([&] { return shown() == c.shown; })) << "shows " << shown() << ", stored " << stored;
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
