// The root's paused state and close button as backup triggers of the list.
#include "../core/backup_fixture.h"
#include "app_root.h"
#include "screens/backup_triggers.h"
#include "widgets/dialogs.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The archive name takes the first eight characters: project P with this id is looked for as
// P_aaaaaaaa.omni.
const QString kId = QStringLiteral("aaaaaaaa-0d4e-4f5a-9b6c-7d8e9f0a1b2c");

// A shown window with the app in its layout and a plain widget as the list. Both hang on window as
// Qt children and go with it.
struct Root {
    QWidget window;  // the engine's view stands here
    AmbrelithApp* app;
    QWidget* list;
    Root() {
        auto* l = new QVBoxLayout(&window);
        app = new AmbrelithApp(&window);
        l->addWidget(app);
        list = new QWidget(app);
        window.resize(800, 600);
        window.show();
        testsupport::waitUntil([&] { return window.isVisible(); });
    }
};

// A failed ASSERT leaves only this helper, so the calling test still runs on.
void clickDialogButton(const char* name) {
    ASSERT_TRUE(testsupport::waitUntil([] { return ui::openDialog() != nullptr; }));
    auto* b = ui::openDialog()->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

TEST(BackupTriggers, PausedRunsOnlyWhenDueAndOnlyWhileTheListLives) {
    testsupport::FreshStorage fs;
    bf::storeProjects({bf::makeProject(kId, "P")});
    const QString folder = fs.home() + "/b";
    const QString archive = folder + "/P_aaaaaaaa.omni";
    Root root;
    backup_triggers::attach(root.list);

    Q_EMIT root.app->paused();  // no folder stored: not due
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(archive));

    bf::useBackupFolder(folder);  // stored, never backed up: due
    Q_EMIT root.app->paused();
    EXPECT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(archive); }));
    // The archive can exist before the run has ended, so the end is awaited before the file is
    // removed.
    EXPECT_TRUE(testsupport::waitUntil([] { return !BackupService::isRunning(); }));

    // With the old archive gone, a file found here could only come from a new run.
    QFile::remove(archive);
    Q_EMIT root.app->paused();  // just backed up: not due
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(archive));

    delete root.list;
    // A folder alone is the state that was due above, so only the deleted list can hold the run
    // back.
    testsupport::writeFile(BackupSettings::_file(), "{\"backupFolder\":\"" + folder.toUtf8() + "\"}");
    Q_EMIT root.app->paused();
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(archive)) << "the list is gone";
}

TEST(BackupTriggers, CloseButtonAsksThenBacksUpIntoTheDefaultFolderAndQuits) {
    testsupport::FreshStorage fs;
    bf::storeProjects({bf::makeProject(kId, "P")});
    int quits = 0;
    // Counts quits, so the test process keeps running.
    backup_triggers::setQuitAction([&quits] { ++quits; });
    Root root;
    backup_triggers::attach(root.list);

    root.window.close();
    clickDialogButton("cancelButton");
    QTest::qWait(100);
    EXPECT_TRUE(root.window.isVisible()) << "cancel keeps the application";
    EXPECT_EQ(quits, 0);

    root.window.close();
    clickDialogButton("actionButton");
    ASSERT_TRUE(testsupport::waitUntil([&] { return quits == 1; }));
    const QString def = fs.home() + "/Documents/Ambrelith_Backup";
    // Checked without another wait: the archive must already exist when the quit is counted.
    EXPECT_TRUE(QFileInfo::exists(def + "/P_aaaaaaaa.omni")) << "the run ended before the quit";
    EXPECT_EQ(QCoro::waitFor(BackupSettings::getBackupFolder()), def);
    // The lambda refers to the local quits, so it is taken out before the test returns.
    backup_triggers::setQuitAction({});
}

}  // namespace
