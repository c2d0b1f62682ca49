// Opening a media file with the desktop's default application: only the
// app's own copies leave, a program asks first, every failure says so.
#include "services/async.h"
#include "plugin_doubles.h"
#include "services/platform_plugins.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/open_externally.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// Members are destroyed in reverse order of declaration, so the message host goes before the
// window it points to, and the plugin routes go before the launcher double that SetUp registers
// with them.
class OpenExternally : public ::testing::Test {
protected:
    void SetUp() override {
        plugins.route<amb::plugins::UrlLauncher>(&launcher);
        window.resize(480, 640);
        window.show();
        media = StorageService::Blocking::mediaPath("documents");
    }
    // Returns the path it wrote, so a table row can create its file in place. Extra permissions
    // are added to those the file already has; setting them alone would take away read and write.
    QString file(const QString& path, QFile::Permissions extra = {}) {
        testsupport::writeFile(path, "x");
        if (extra) QFile::setPermissions(path, QFile::permissions(path) | extra);
        return path;
    }
    // Runs the open; answer: press this button on a dialog if one comes up.
    bool open(const QString& path, const char* answer = nullptr) {
        // The flow captures these flags by reference, so it has to end before this frame does; the
        // last wait serves that as well as the check.
        bool finished = false, asked = false;
        auto flow = [&]() -> QCoro::Task<void> {
            co_await ui::openExternally(&window, path);
            finished = true;
        };
        async::detach(flow());
        // A flow that needs no question finishes by itself, while one that asks stays suspended
        // until a button is pressed. Waiting for the end alone would use up the 3 seconds whenever
        // a dialog opens.
        waitUntil([&] { return finished || ui::openDialog(); }, 3000);
        if (auto* d = ui::openDialog()) {
            asked = true;
            QTest::mouseClick(d->findChild<QPushButton*>(answer ? answer : "cancelButton"), Qt::LeftButton);
        }
        EXPECT_TRUE(waitUntil([&] { return finished; }, 3000)) << path.toStdString();
        return asked;
    }
    QString message() const { return messages.currentText(); }

    testsupport::FreshStorage storage;
    testsupport::UrlLauncherDouble launcher;
    testsupport::PluginRoutes plugins;
    QWidget window;
    ui::MessageHost messages{&window};
    QString media;
};

TEST_F(OpenExternally, OnlyTheAppsOwnExistingCopiesAreHandedOver) {
    const QString outside = storage.home() + "/outside.pdf";
    // This file and the one in the escape row both exist, so their refusal comes from where they
    // lie and not from a missing file.
    file(outside);
    QDir(media).mkpath("sub");
    QFile::link(outside, media + "/linked.pdf");
    const QString escape = media + "/../../projects_escape.pdf";  // resolves outside media/
    file(storage.root() + "/projects_escape.pdf");
    // The second name holds # and %, which have a meaning of their own in a URL, so this row shows
    // that such a path arrives whole.
    const struct {
        QString path;
        QString openedAs;  // "" = nothing handed over
        const char* message;
    } rows[] = {
        {file(media + "/123_report.pdf"), media + "/123_report.pdf", nullptr},
        {file(media + "/sub/a #1%.pdf"), media + "/sub/a #1%.pdf", nullptr},
        {media + "/gone.pdf", "", "openFileMissing"},
        {media, "", "openFileMissing"},  // a folder is no file
        {outside, "", "openFileForeign"},
        {media + "/linked.pdf", "", "openFileForeign"},
        {escape, "", "openFileForeign"},
        {"documents/123_report.pdf", "", "openFileForeign"},
    };
    for (const auto& row : rows) {
        // The rows share one launcher and one message host; what an earlier row left would
        // otherwise count for this one.
        launcher.opened.clear();
        messages.dismiss();
        EXPECT_FALSE(open(row.path)) << row.path.toStdString();
        EXPECT_EQ(launcher.opened, row.openedAs.isEmpty() ? QStringList() : QStringList{QFileInfo(row.openedAs).canonicalFilePath()})
            << row.path.toStdString();
        EXPECT_EQ(message(), row.message ? T::get(row.message) : QString()) << row.path.toStdString();
    }
}

TEST_F(OpenExternally, AFileTheDesktopWouldRunAsksFirst) {
    // The upper-case BAT shows that case does not matter. 1_tool has no suffix at all: its execute
    // permission is what makes it ask.
    const struct {
        QString path;
        bool asks;
    } rows[] = {
        {file(media + "/1_setup.exe"), true},   {file(media + "/1_run.BAT"), true},
        {file(media + "/1_go.cmd"), true},      {file(media + "/1_x.sh"), true},
        {file(media + "/1_app.desktop"), true}, {file(media + "/1_tool", QFile::ExeUser), true},
        {file(media + "/1_notes.txt"), false},  {file(media + "/1_photo.png"), false},
    };
    for (const auto& row : rows) {
        launcher.opened.clear();
        EXPECT_EQ(open(row.path, "cancelButton"), row.asks) << row.path.toStdString();
        EXPECT_EQ(launcher.opened.size(), row.asks ? 0 : 1) << row.path.toStdString();
        if (!row.asks) continue;
        // The cancelled run left the list empty, so the single entry comes from this second,
        // confirmed run.
        EXPECT_TRUE(open(row.path, "actionButton"));
        EXPECT_EQ(launcher.opened, QStringList{row.path}) << row.path.toStdString();
    }
}

TEST_F(OpenExternally, ALauncherThatRefusesOrIsMissingIsReported) {
    const QString path = file(media + "/1_report.pdf");
    launcher.answer = false;
    open(path);
    EXPECT_EQ(launcher.opened, QStringList{path});
    EXPECT_EQ(message(), T::get("openFileFailed"));

    // The next failure gives the same text, so the old message has to go first or it would pass
    // for the new one.
    messages.dismiss();
    plugins.drop(amb::plugins::UrlLauncher::kPluginName);
    open(path);
    EXPECT_EQ(message(), T::get("openFileFailed"));

    messages.dismiss();
    open(QString());  // an item without a file: nothing to open, nothing to say
    EXPECT_EQ(message(), QString());
}

}  // namespace
