/*
 * Checks the native plug-ins through the same by-name lookup the app uses, against an engine built
 * anew for each test. EngineTest points the lookup at that engine, RegisterNativePlugins fills it,
 * and plugin<Interface>() then yields the object under test or null. The file dialogs are real: a
 * timer armed before the blocking picker call finds the dialog and closes it from inside the
 * picker's own event loop. Opening and sharing end in a recording URL handler, so no outside
 * program starts.
 */
#include "engine_fixture.h"

#include "test_support.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>

#include <functional>

using namespace amb::plugins;
using PlatformPlugins::plugin;

namespace {

// Every facility the app looks up, present or not.
struct Presence {
    bool audio, files, permissions, recording, share, url;
    bool operator==(const Presence&) const = default;
};
Presence presence() {
    // The values are positional: their order must follow the fields of Presence, as must the lists
    // the tests compare with.
    return {plugin<AudioPlayback>() != nullptr, plugin<FileSelector>() != nullptr,
            plugin<Permissions>() != nullptr,   plugin<AudioRecording>() != nullptr,
            plugin<Share>() != nullptr,         plugin<UrlLauncher>() != nullptr};
}

class FakeFileSelector final : public FileSelector {
public:
    explicit FakeFileSelector(std::optional<QString> folder, int* destroyed = nullptr)
        : folder_(std::move(folder)), destroyed_(destroyed) {}
    // The count lives outside the object because the test reads it after the deletion. It must
    // outlive the double, and one that is still registered at the end of a test dies only with the
    // fixture's engine.
    ~FakeFileSelector() override {
        if (destroyed_) ++*destroyed_;
    }
    std::optional<PickedFile> openFile(FileKind) override { return std::nullopt; }
    std::optional<QString> pickFolder() override {
        ++calls;
        return folder_;
    }
    int calls = 0;

private:
    std::optional<QString> folder_;
    int* destroyed_;
};

// Receives what the plug-ins hand to the desktop instead of a real opener.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this by its name, given as a string in setUrlHandler, so it has to
    // stay a slot named open that takes one QUrl.
    void open(const QUrl& url) { urls << url; }
};

// Drives the next modal file dialog once it is up.
void whenDialogShows(std::function<void(QFileDialog*)> act) {
    // Call this before the picker: the picker returns only once its dialog is closed, so nothing
    // after it could do the closing. The timer polls every 20 ms until a file dialog is the active
    // modal widget. If none appears it keeps running and would act on a later one.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so that a further tick cannot act twice. The timer is still
            // emitting its signal here, hence deleteLater() rather than delete.
            timer->stop();
            timer->deleteLater();
            act(dlg);
        }
    });
    timer->start();
}

}  // namespace

using PluginsTest = EngineTest;

TEST_F(PluginsTest, FacilitiesAreMissingUntilTheHostRegistersThem) {
    EXPECT_EQ(presence(), (Presence{false, false, false, false, false, false}));

    // Registration alone makes the facilities visible, as the lookup asks the engine anew for each
    // name.
    RegisterNativePlugins(engine_);
    EXPECT_EQ(presence(), (Presence{true, true, true, true, true, true}));

    // Without the engine lookup the app sees nothing, whatever is registered.
    PlatformPlugins::setLookup(nullptr);
    EXPECT_EQ(presence(), (Presence{false, false, false, false, false, false}));
}

TEST_F(PluginsTest, ADoubleRegisteredInPlaceOfTheFileDialogsAnswersTheFolderPicker) {
    RegisterNativePlugins(engine_);
    int destroyed = 0;
    auto* fake = new FakeFileSelector(QStringLiteral("/backups/chosen"), &destroyed);
    // This takes the place of the native file dialogs under the same plug-in name. The later
    // registration wins, and the engine then owns the fake.
    registerDouble<FileSelector>(fake);

    auto* selector = plugin<FileSelector>();
    ASSERT_EQ(selector, fake);
    EXPECT_EQ(selector->pickFolder(), std::optional<QString>(QStringLiteral("/backups/chosen")));
    EXPECT_EQ(fake->calls, 1);

    // A cancelled picker yields nothing.
    registerDouble<FileSelector>(new FakeFileSelector(std::nullopt));
    EXPECT_EQ(destroyed, 1);  // the replaced double went with its registration
    // Looked up again because the earlier selector pointer refers to the double that was just
    // deleted.
    EXPECT_EQ(plugin<FileSelector>()->pickFolder(), std::nullopt);
}

TEST_F(PluginsTest, TheFileDialogOffersTheKindsFilterAndReportsTheChosenFile) {
    RegisterNativePlugins(engine_);
    auto* selector = plugin<FileSelector>();
    ASSERT_NE(selector, nullptr);
    QTemporaryDir dir;
    // The name has a space, two dots and an upper-case ending, to pin down that the extension is
    // only what follows the last dot, in its own case: "M4A", neither "final.M4A" nor "m4a".
    const QString file = dir.filePath("Voice memo.final.M4A");
    testsupport::writeFile(file, "x");

    struct Case {
        FileKind kind;
        QString filter;
    };
    const Case cases[] = {
        {FileKind::Any, "All Files (*)"},
        {FileKind::Image, "Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"},
        {FileKind::Video, "Videos (*.avi *.flv *.mkv *.mov *.mp4 *.mpeg *.webm *.wmv)"},
        {FileKind::Audio, "Audio (*.aac *.midi *.mp3 *.ogg *.wav *.m4a)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        QStringList shown;
        // Capturing by reference is fine here: the lambda runs while openFile() below is still
        // blocking, so shown, dir and file are alive.
        whenDialogShows([&](QFileDialog* dlg) {
            shown = dlg->nameFilters();
            dlg->setDirectory(dir.path());
            // As a user types it: the dialog ignores selectFile while its name box has focus.
            dlg->findChild<QLineEdit*>("fileNameEdit")->setText(file);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs and takes in the typed name.
            static_cast<QDialog*>(dlg)->accept();  // QFileDialog hides it
        });
        const auto picked = selector->openFile(c.kind);
        // Exactly one filter is offered for each kind, with no extra "All Files" entry beside it.
        EXPECT_EQ(shown, QStringList{c.filter});
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(picked->path, file);
        EXPECT_EQ(picked->name, "Voice memo.final.M4A");
        EXPECT_EQ(picked->extension, "M4A");
    }

    whenDialogShows([](QFileDialog* dlg) { dlg->reject(); });
    EXPECT_EQ(selector->openFile(FileKind::Any), std::nullopt);
}

TEST_F(PluginsTest, TheFolderPickerAnswersTheChosenFolderOrNothing) {
    RegisterNativePlugins(engine_);
    auto* selector = plugin<FileSelector>();
    ASSERT_NE(selector, nullptr);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("Backups");

    whenDialogShows([&](QFileDialog* dlg) {
        // Nothing is selected or typed, so accepting answers the folder the dialog is showing.
        dlg->setDirectory(dir.filePath("Backups"));
        static_cast<QDialog*>(dlg)->accept();  // QFileDialog hides it
    });
    EXPECT_EQ(selector->pickFolder(), std::optional<QString>(dir.filePath("Backups")));

    whenDialogShows([](QFileDialog* dlg) { dlg->reject(); });
    EXPECT_EQ(selector->pickFolder(), std::nullopt);
}

TEST_F(PluginsTest, FilesAndFoldersReachTheDesktopAsFilesEvenWithUrlCharactersInTheirNames) {
    RegisterNativePlugins(engine_);
    UrlSink sink;
    // Both schemes go to the sink, so urls holds the calls in the order they were made, whichever
    // plug-in made them.
    QDesktopServices::setUrlHandler("file", &sink, "open");
    QDesktopServices::setUrlHandler("https", &sink, "open");
    QTemporaryDir dir;
    // In URL text "#" starts the fragment, "?" a query and "%" an escape. Read that way, this path
    // would stop at "50% " and name another file.
    const QString odd = dir.filePath("50% #1 ?draft.pdf");
    testsupport::writeFile(odd, "x");

    EXPECT_TRUE(plugin<UrlLauncher>()->openFile(odd));
    EXPECT_TRUE(plugin<UrlLauncher>()->openUrl("https://example.org/a?b=1"));
    // Text without a scheme and an empty path are both refused, and neither may reach the sink, as
    // the count below confirms.
    EXPECT_FALSE(plugin<UrlLauncher>()->openUrl("no scheme here"));
    EXPECT_FALSE(plugin<UrlLauncher>()->openFile(""));

    // Sharing on the desktop shows the file's folder; a missing file cannot be shared.
    EXPECT_EQ(plugin<Share>()->shareFile(odd, "text"), ShareOutcome::Shown);
    EXPECT_EQ(plugin<Share>()->shareFile(dir.filePath("gone.omni"), "text"), ShareOutcome::Unavailable);

    // The handlers are removed before the ASSERT below, which leaves the test when it fails;
    // otherwise they would still point at the sink after it is destroyed.
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
    // Three arrivals: the opened file, the web address and the folder of the shared file. The
    // missing file adds none. An ASSERT, because the lines below index the list.
    ASSERT_EQ(sink.urls.size(), 3);
    EXPECT_EQ(sink.urls[0].toLocalFile(), odd);
    EXPECT_EQ(sink.urls[1], QUrl("https://example.org/a?b=1"));
    EXPECT_EQ(sink.urls[2].toLocalFile(), dir.path());
}

TEST_F(PluginsTest, ADesktopGrantsEveryPermission) {
    RegisterNativePlugins(engine_);
    auto* permissions = plugin<Permissions>();
    ASSERT_NE(permissions, nullptr);
    // The permissions are listed by hand, so a new one is covered only once it is added here.
    for (auto p : {Permission::Microphone, Permission::Camera, Permission::Notifications, Permission::Storage,
                   Permission::Photos}) {
        EXPECT_EQ(permissions->status(p), PermissionStatus::Granted);
        EXPECT_EQ(permissions->request(p), PermissionStatus::Granted);
    }
}

#include "plugins_test.moc"
