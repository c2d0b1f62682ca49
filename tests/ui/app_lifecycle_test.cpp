// The application's life cycle runs whatever screen is on top: the backup
// runs on opening and pausing (a failed run says so), the exit confirmation
// behind the close button, and the back request at the bottom.
#include "app_lifecycle.h"
#include "app_root.h"
#include "screens/conversations/share_target_screen.h"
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
