// The import, export and backup screens, driven as a person would: the file
// picker answers a prepared archive, dialogs are answered with clicks.
#include <gtest/gtest.h>

#include "../core/zip_fixture.h"
#include "app_root.h"
#include "models/timestamps.h"
#include "screens/backup/backup_screen.h"
#include "screens/backup/export_screen.h"
#include "screens/backup/import_screen.h"
#include "services/backup_service.h"
#include "services/backup_settings.h"
#include "services/omni_reader.h"
#include "services/platform_plugins.h"
#include "services/project_import.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <map>
#include <memory>
#include <optional>

using testsupport::readFile;
using testsupport::waitUntil;
using testsupport::writeFile;

namespace {

// Stands in for the platform's file dialog. An empty path answers like a cancelled dialog;
// otherwise name and suffix are derived from the path, and the suffix keeps its case, so "in.OMNI"
// yields "OMNI".
class Picker : public amb::plugins::FileSelector {
public:
    std::optional<amb::plugins::PickedFile> openFile(amb::plugins::FileKind) override {
        if (file.isEmpty()) return std::nullopt;
        return amb::plugins::PickedFile{file, QFileInfo(file).fileName(), QFileInfo(file).suffix()};
    }
    std::optional<QString> pickFolder() override { return std::nullopt; }
    QString file;
};
// Global because the lookup is a plain function and has no fixture to reach into. The fixture
// clears its path after each test.
Picker g_picker;
// Compares the characters of the name, not the pointers. Every other plug-in is reported as
// missing.
void* lookup(const char* name) {
    return std::strcmp(name, amb::plugins::FileSelector::kPluginName) == 0 ? &g_picker : nullptr;
}

const QString kArchiveId = QStringLiteral("a1b2c3d4-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
const time_t kMediaTime = 1600000000;  // the media entries' own time in the archive

// A project as another machine stored it: media paths of that machine, an
// archived state, a reminder ahead and one gone by.
Json foreignProject(const QString& id, const QString& name) {
    // Computed from the present so that this reminder is still ahead whenever the test runs; the
    // other one has a fixed date in the past.
    const std::string ahead = timestamps::format(QDateTime::currentDateTime().addDays(2)).toStdString();
    // The paths mix Unix and Windows separators. The archive knows the document as
    // "media/documents/222_b.pdf", so the import has to find the file name behind either kind of
    // separator.
    Json event = {{"id", "1700000000000"},
                  {"title", "Llegada"},
                  {"photos", Json::array({{{"id", "1"}, {"path", "/home/ana/vault/media/photos/111_a.jpg"}}})},
                  {"documents", Json::array({{{"id", "2"}, {"path", "C:\\Users\\ana\\media\\documents\\222_b.pdf"}}})},
                  {"videos", Json::array({{{"id", "3"}, {"path", "/home/ana/vault/media/videos/333_c.mp4"}}})},
                  {"reminders", Json::array({{{"id", "9"}, {"at", ahead}, {"note", ""}, {"notificationId", 77}},
                                             {{"id", "8"}, {"at", "2020-01-01T10:00:00.000"}, {"notificationId", 78}}})}};
    // The archived state belongs to the other machine's list; the import test expects both of its
    // keys to be gone from the stored project.
    Json p = {{"id", id.toStdString()}, {"name", name.toStdString()}, {"description", "d"},
              {"createdAt", "2024-01-01T10:00:00.000"}, {"updatedAt", "2024-02-01T10:00:00.000"},
              {"events", Json::array({event})}, {"archived", true}, {"archivedAt", "2024-02-01T10:00:00.000"}};
    return p;
}

// The backup run's archive of the project, with media entries added after
// its "project.json" (the video's entry is missing).
QString writeArchive(const QString& path, const Json& project, bool damagePhoto = false) {
    // The backup service writes the archive with its project entry first, so that part has the
    // form the application itself produces.
    writeFile(path, BackupService::_buildArchive(json::encode(project), QDateTime::currentDateTime()));
    int code = 0;
    // Opened without the create flag: the file written above must exist, and the entries are added
    // to it.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), 0, &code);
    // libzip keeps just the pointers to these buffers and reads them when the archive is closed,
    // so they must live until then.
    static const QByteArray photo(300000, 'A'), doc("BBB");
    for (const auto& [name, bytes] : {std::pair{"media/photos/111_a.jpg", &photo}, std::pair{"media/documents/222_b.pdf", &doc}}) {
        const zip_int64_t i = zip_file_add(za, name, zip_source_buffer(za, bytes->constData(), bytes->size(), 0), ZIP_FL_ENC_UTF_8);
        zip_file_set_mtime(za, static_cast<zip_uint64_t>(i), kMediaTime, 0);
    }
    // The entries reach the file here. The patch below edits the finished file and therefore has
    // to come after.
    zip_close(za);
    // Changes the recorded checksum and leaves the photo's bytes alone, so the archive still opens
    // and the damage shows when that entry is checked.
    if (damagePhoto) zf::patch(path, "media/photos/111_a.jpg", zf::Field::crc, 12345);
    return path;
}

Json storedProject(const QString& id, const QString& name) {
    return {{"id", id.toStdString()}, {"name", name.toStdString()}, {"description", ""},
            {"createdAt", "2023-01-01T10:00:00.000"}, {"updatedAt", "2023-01-01T10:00:00.000"}, {"events", Json::array()}};
}

// Writes the full project files, then an index with their summaries in the order given. The import
// test compares the index by position and relies on that order.
void store(const std::vector<Json>& projects) {
    std::vector<Json> index;
    for (const Json& p : projects) {
        StorageService::Blocking::saveProject(p);
        index.push_back({{"id", p["id"]}, {"name", p["name"]}, {"description", ""}, {"createdAt", p["createdAt"]},
                         {"updatedAt", p["updatedAt"]}});
    }
    StorageService::Blocking::saveIndex(index);
}

// Every file below the folder with a digest of its content.
std::map<QString, QByteArray> contents(const QString& folder) {
    // Keyed by relative path and sorted, so two snapshots compare equal whatever order the folder
    // is walked in.
    std::map<QString, QByteArray> out;
    // Hidden files count too. Folders are not listed, so an added or removed empty folder makes no
    // difference to a comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha1).toHex();
    }
    return out;
}

// Holds the window and its storage separately, so a test with several cases can replace the
// storage while the window stays. The window has to go first at the end.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        languageController().setLanguage(QStringLiteral("en"));
        PlatformPlugins::setLookup(&lookup);
        storage.emplace();
        app = std::make_unique<AmbrelithApp>();
        app->resize(1000, 760);
        app->show();
    }
    void TearDown() override {
        // Closes a dialog that a failed assertion left open. It uses done() because a dialog may
        // ignore reject(), as the restore's question about equal names does.
        if (ui::Dialog* d = ui::openDialog()) d->done(QDialog::Rejected);
        // The screens use storage and plug-ins, so the window is destroyed before either is taken
        // away.
        app.reset();
        storage.reset();
        PlatformPlugins::setLookup(nullptr);
        g_picker.file.clear();
        languageController().setLanguage(QStringLiteral("es"));
    }
    // Replaces the whole stack, so the screen of an earlier case is gone, and gives the new one a
    // round of events before it is clicked. Returns the concrete type so that callers can reach
    // its signals and state.
    template <typename S>
    S* open(S* s) {
        app->navigator()->removeAllAndPush(s);
        QApplication::processEvents();
        return s;
    }
    // Returns null when no dialog opens in time; callers check that before they use it.
    static ui::Dialog* waitDialog(int ms = 5000) {
        ui::Dialog* d = nullptr;
        waitUntil([&] { return (d = ui::openDialog()) != nullptr; }, ms);
        return d;
    }
    // A disabled button would swallow the click without a trace, so that is checked first. A
    // failed ASSERT leaves this helper but not the calling test, which then usually fails at its
    // next wait.
    static void click(QWidget* in, const char* name) {
        auto* b = in->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static QString message() { return ui::MessageHost::instance() ? ui::MessageHost::instance()->currentText() : QString(); }
    QString root() const { return storage->root(); }
    std::vector<Json> index() const { return StorageService::Blocking::loadProjectsIndex(); }

    // Optional so that emplace() can drop the current storage and set up an empty one between the
    // cases of a loop.
    std::optional<testsupport::FreshStorage> storage;
    std::unique_ptr<AmbrelithApp> app;
};

}  // namespace

TEST(ImportTarget, TakesTheArchiveIdOnlyWhereItNamesNoOtherProject) {
    const QString a = QStringLiteral("aaaaaaaa-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
    const QString b = QStringLiteral("bbbbbbbb-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
    const QString fresh = QStringLiteral("cccccccc-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
    const std::set<QString> existing{a, b};
    struct Case {
        const char* what;
        std::optional<QString> fileId;
        std::vector<QString> overwrite;
        std::optional<QString> expected;  // nullopt: a new id
    };
    // The archive's id is used when it is well formed and either free or among the overwritten.
    // With b and {a, b} the result is b, although a comes first; without an id, {b, a} gives b,
    // the first. If the id belongs to a project that stays, the result is a new id and not one of
    // the overwritten.
    const Case cases[] = {
        {"no id, nothing overwritten", std::nullopt, {}, std::nullopt},
        {"no id takes the first overwritten", std::nullopt, {b, a}, b},
        {"an empty id", QString(), {a}, a},
        {"an id no project has", fresh, {}, fresh},
        {"an id being overwritten", b, {a, b}, b},
        {"another project's id", a, {}, std::nullopt},
        {"another project's id, others overwritten", a, {b}, std::nullopt},
        {"another project's id in other case", a.toUpper(), {}, std::nullopt},
        {"not of the UUID form", QStringLiteral("proj-1"), {}, std::nullopt},
        {"a path for an id", QStringLiteral("../../etc/x"), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString got = importTargetId(c.fileId, existing, c.overwrite);
        if (c.expected) {
            EXPECT_EQ(got, *c.expected);
        } else {
            // The id becomes a file name under the projects folder, so a malformed one such as a
            // path must be replaced by a proper id.
            EXPECT_TRUE(ids::isProjectId(got));
            EXPECT_FALSE(existing.count(got));
            // Compared without case: an id that differs from an existing one in case alone counts
            // as taken and must not come back.
            EXPECT_NE(got.toLower(), c.fileId.value_or("").toLower());
        }
    }
}

TEST_F(Screens, ImportsAsNewAsRenameAndAsOverwrite) {
    const QString a = QStringLiteral("aaaaaaaa-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
    const QString b = QStringLiteral("bbbbbbbb-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
    struct Case {
        const char* what;
        std::vector<Json> app;
        QString archiveId;
        const char* answer;  // the duplicate dialog's button, or nullptr when none opens
        std::vector<QString> remaining;  // app ids afterwards, the import's marked "*new*" when it gets one
        QString name;                    // the imported project's name, empty: not imported
    };
    // Names are compared without case but with their blanks: "VIAJE" brings up the question, "
    // viaje" does not. The two overwrite cases replace both projects with one, under the archive's
    // id, which in the last of them is also the id of a replaced project.
    const Case cases[] = {
        {"a new project", {storedProject(a, "Casa")}, kArchiveId, nullptr, {a, kArchiveId}, "Viaje"},
        {"rename beside a same-name project", {storedProject(a, " viaje")}, kArchiveId, nullptr, {a, kArchiveId}, "Viaje"},
        {"rename", {storedProject(a, "VIAJE")}, kArchiveId, "renameButton", {a, kArchiveId}, "Viaje (Import)"},
        {"rename when the id is taken", {storedProject(kArchiveId, "viaje")}, kArchiveId, "renameButton",
         {kArchiveId, "*new*"}, "Viaje (Import)"},
        {"overwrite two with a new id", {storedProject(a, "viaje"), storedProject(b, "Viaje")}, kArchiveId,
         "overwriteButton", {kArchiveId}, "Viaje"},
        {"overwrite onto the second's id", {storedProject(a, "viaje"), storedProject(b, "Viaje")}, b, "overwriteButton",
         {b}, "Viaje"},
        {"cancel", {storedProject(a, "Viaje")}, kArchiveId, "cancelButton", {a}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty storage; without this the projects and media of the case
        // before would still be there.
        storage.emplace();
        store(c.app);
        g_picker.file = writeArchive(storage->home() + "/viaje.omni", foreignProject(c.archiveId, "Viaje"));
        auto* s = open(new ImportScreen);
        // Attached before the click so that an import which ends quickly is still counted.
        QSignalSpy ended(s, &ImportScreen::importEnded);
        click(s, "pickOmni");
        // Where no answer is given, no dialog is expected. One that opened anyway would go
        // unanswered, and the wait for the end below would time out.
        if (c.answer) {
            ui::Dialog* d = waitDialog();
            ASSERT_NE(d, nullptr);
            click(d, c.answer);
        }
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 10000));
        // Cancelling ends the import as well, so the signal alone does not mean success; this flag
        // tells the two apart.
        EXPECT_EQ(s->done(), !c.name.isEmpty());
        EXPECT_FALSE(s->importing());

        const std::vector<Json> idx = index();
        // Stops here on a different count, because the loop below uses the same position in both
        // lists.
        ASSERT_EQ(idx.size(), c.remaining.size());
        QString importedId;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            const QString id = json::textOr(idx[i], "id");
            if (c.remaining[i] == "*new*") {
                // The archive's id already belongs to the project that was renamed around, so the
                // import must have received another valid one.
                EXPECT_TRUE(ids::isProjectId(id) && id != kArchiveId);
                importedId = id;
            } else {
                EXPECT_EQ(id, c.remaining[i]);
                // An exact comparison on purpose: it tells the imported "Viaje" from a stored
                // "VIAJE" or " viaje".
                if (json::textOr(idx[i], "name") == c.name) importedId = id;
            }
        }
        if (c.name.isEmpty()) {
            // A cancelled import must not leave copied photos behind. The remaining checks need an
            // imported project.
            EXPECT_TRUE(QDir(root() + "/media/photos").isEmpty());
            continue;
        }
        const auto p = StorageService::Blocking::loadProject(importedId);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(json::textOr(*p, "name"), c.name);
        EXPECT_FALSE(p->contains("archived") || p->contains("archivedAt"));
        EXPECT_TRUE(timestamps::parse(json::textOr(*p, "importedAt")).has_value());
        const Json& e = (*p)["events"][0];
        const QString photo = json::textOr(e["photos"][0], "path");
        // The path now points into this storage, and the file has a prefix before its old name:
        // "111_a.jpg" ends up as something ending in "_111_a.jpg".
        EXPECT_TRUE(photo.startsWith(root() + "/media/photos/") && photo.endsWith("_111_a.jpg")) << photo.toStdString();
        EXPECT_EQ(readFile(photo), QByteArray(300000, 'A'));
        EXPECT_EQ(QFileInfo(photo).lastModified().toSecsSinceEpoch(), kMediaTime) << "the archive's time is kept";
        EXPECT_EQ(readFile(json::textOr(e["documents"][0], "path")), "BBB");
        // With no entry to copy from, the item stays in the project and keeps the other machine's
        // path.
        EXPECT_EQ(json::textOr(e["videos"][0], "path"), "/home/ana/vault/media/videos/333_c.mp4");  // not in the archive
        // The reminder that has gone by is kept beside the one still ahead.
        EXPECT_EQ(e["reminders"].size(), 2u);
        EXPECT_EQ(s->status(), QString());
        EXPECT_TRUE(s->findChild<QLabel*>("importedName")->text().startsWith("\"" + c.name + "\""));
        // The replaced projects' files went with their index entries.
        for (const Json& old : c.app) {
            const QString id = json::textOr(old, "id");
            // When the import takes over a replaced project's id, that file must exist, now with
            // the imported content; the other replaced files must be gone.
            const bool kept = std::find(c.remaining.begin(), c.remaining.end(), id) != c.remaining.end();
            EXPECT_EQ(QFileInfo::exists(root() + "/projects/" + id + ".json"), kept) << id.toStdString();
        }
        QSignalSpy popped(app->navigator(), &Navigator::topChanged);
        click(s, "importFinished");
        EXPECT_TRUE(waitUntil([&] { return popped.count() > 0; }));
    }
}

TEST_F(Screens, AnArchiveThatCannotComeInSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make;
        bool statusShown;    // false: refused before the import starts
        QString reason;      // the words after "importError"; empty: not checked
    };
    // Builds the expected reason from the translations, so the test does not depend on their
    // wording.
    auto words = [](const char* key, const QString& file = {}) { return T::get(key).replace("{file}", file); };
    const Case cases[] = {
        {"not a zip", [](const QString& p) { writeFile(p, "plain text, no archive"); }, true, words("omniNotZip")},
        {"cut short",
         [](const QString& p) {
             writeArchive(p, foreignProject(kArchiveId, "Viaje"));
             // A zip keeps its directory at the end, so the first 200 bytes lose it but still
             // begin like a zip. That separates "damaged" from "not a zip".
             writeFile(p, readFile(p).left(200));
         },
         true, words("omniDamaged")},
        {"no project.json", [](const QString& p) { zf::writeZip(p, {{"media/photos/1.jpg", "x"}}); }, true, words("omniNoProject")},
        {"project.json not JSON", [](const QString& p) { zf::writeZip(p, {{"project.json", "{\"name\": "}}); }, true,
         words("omniNotJson")},
        {"project.json a list", [](const QString& p) { zf::writeZip(p, {{"project.json", "[1,2]"}}); }, true, words("omniNotProject")},
        {"project.json not UTF-8", [](const QString& p) { zf::writeZip(p, {{"project.json", "{\"name\":\"\xff\"}"}}); }, true,
         words("omniNotUtf8")},
        {"a name that is no text", [](const QString& p) { zf::writeZip(p, {{"project.json", R"({"name":7})"}}); }, true,
         words("omniNotProject")},
        {"a damaged media entry", [](const QString& p) { writeArchive(p, foreignProject(kArchiveId, "Viaje"), true); }, true,
         words("omniEntryDamaged", "media/photos/111_a.jpg")},
        {"the project file cannot be written",
         [this](const QString& p) {
             writeArchive(p, foreignProject(kArchiveId, "Viaje"));
             // The archive itself is sound here, so the failure comes while storing. Any media
             // copied by then has to be removed again for the comparison of the folder to hold.
             QDir().mkpath(root() + "/projects/" + kArchiveId + ".json.tmp");  // a folder where the write goes
         },
         true, {}},
        {"an extension in upper case", [](const QString& p) { writeArchive(p, foreignProject(kArchiveId, "Viaje")); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage.emplace();
        store({storedProject(QStringLiteral("aaaaaaaa-0d4e-4f5a-9b6c-7d8e9f0a1b2c"), "Casa")});
        StorageService::Blocking::mediaPath("photos");
        // The one case refused before the import starts gets a suffix in upper case, which the
        // picker passes on unchanged.
        const QString path = storage->home() + (c.statusShown ? "/in.omni" : "/in.OMNI");
        c.make(path);
        // Taken after the case has prepared its files, so a difference later can come from the
        // import alone.
        const auto before = contents(root());
        g_picker.file = path;
        auto* s = open(new ImportScreen);
        QSignalSpy ended(s, &ImportScreen::importEnded);
        click(s, "pickOmni");
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 10000));
        EXPECT_FALSE(s->done());
        EXPECT_FALSE(s->importing());
        EXPECT_TRUE(message().startsWith(T::get("importError"))) << message().toStdString();
        // A refusal before the start appears as a message and leaves the status line without the
        // error; a failed import shows it in both places.
        EXPECT_EQ(s->status().startsWith(T::get("importError")), c.statusShown) << s->status().toStdString();
        if (!c.reason.isEmpty()) EXPECT_EQ(s->status(), T::get("importError") + ": " + c.reason);
        // The 2 stands for the ": " between the error and its reason, so some text must follow it.
        // This also covers the case whose reason is not spelled out.
        if (c.statusShown) EXPECT_GT(s->status().size(), T::get("importError").size() + 2) << "a reason follows";
        EXPECT_TRUE(testsupport::noTranslationKeyIn(s->status())) << s->status().toStdString();
        // Covers index, project files and media at once, by content.
        EXPECT_EQ(contents(root()), before);
        EXPECT_TRUE(s->findChild<QPushButton*>("pickOmni")->isEnabled());
    }
}

TEST_F(Screens, ABackupThatCannotWriteItsArchiveSaysWhyInWords) {
    store({storedProject(QStringLiteral("aaaaaaaa-0d4e-4f5a-9b6c-7d8e9f0a1b2c"), "Casa")});
    const QString folder = storage->home() + "/Backups";
    QCoro::waitFor(BackupSettings::setBackupFolder(folder));
    // The archive is named after the project and the first eight characters of its id, here
    // "Casa_aaaaaaaa.omni". The name must match for the folder to be in the way.
    const QString archive = folder + "/Casa_aaaaaaaa.omni";
    QDir().mkpath(archive);  // a folder where the archive goes
    auto* s = open(new BackupScreen);
    // The screen reads its settings in the background; the button is pressed once that has ended.
    ASSERT_TRUE(waitUntil([&] { return !s->loading(); }));
    QSignalSpy ended(s, &BackupScreen::backupEnded);
    click(s, "backupNow");
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 10000));
    EXPECT_EQ(message(), T::get("backupFailed") + " " +
                             T::get("writeFailedFolderInWay").replace("{file}", QDir::toNativeSeparators(archive)));
    EXPECT_TRUE(testsupport::noTranslationKeyIn(message())) << message().toStdString();
    EXPECT_TRUE(QFileInfo(archive).isDir()) << "nothing of the user's is removed";
}

TEST_F(Screens, ABackupThatCouldNotReadACopyWarnsAndRemovesNothing) {
    store({storedProject(QStringLiteral("aaaaaaaa-0d4e-4f5a-9b6c-7d8e9f0a1b2c"), "Casa")});
    const QString folder = storage->home() + "/Backups";
    QCoro::waitFor(BackupSettings::setBackupFolder(folder));
    // Starts like a zip but cannot be read, so the backup cannot tell which media this copy refers
    // to.
    writeFile(folder + "/Gone_dddddddd.omni", "PK cut short");
    // No readable project mentions this photo. It would look unused, but the unreadable copy may
    // need it, so it has to survive the run.
    writeFile(folder + "/media/photos/9_only_copy.jpg", "may be all that is left of Gone");
    auto* s = open(new BackupScreen);
    ASSERT_TRUE(waitUntil([&] { return !s->loading(); }));
    QSignalSpy ended(s, &BackupScreen::backupEnded);
    click(s, "backupNow");
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 10000));
    // The run still counts as a success for one project; the warning follows in the same message
    // and names the copy.
    EXPECT_EQ(message(), "1 " + T::get("backupSuccess") + " · " +
                             T::get("pruneCopyUnreadable").replace("{files}", "Gone_dddddddd.omni"));
    EXPECT_TRUE(ui::MessageHost::instance()->styleSheet().contains(ui::messageColor(ui::MessageKind::warning).name()))
        << "a warning, not a plain success";
    EXPECT_TRUE(QFileInfo::exists(folder + "/media/photos/9_only_copy.jpg"));
}

TEST_F(Screens, ImportCountsEveryMediaItemBeforeItIsHandled) {
    const QString file = writeArchive(storage->home() + "/viaje.omni", foreignProject(kArchiveId, "Viaje"));
    // Reads and parses the project the way an import needs it, without a screen, so the progress
    // calls can be collected directly.
    const Json project = ProjectImport::parse(*QCoro::waitFor(readOmniProjectJson(file)));
    std::vector<std::pair<int, int>> seen;
    auto progress = [&seen](int n, int total) { seen.emplace_back(n, total); };
    testsupport::await(ProjectImport::run(file, project, {}, progress));
    // The video has no entry: counted all the same.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(Screens, ExportOnlySaysWhereProjectsLeaveTheApp) {
    auto* s = open(new ExportScreen(QString()));
    for (int i = 0; i < 2; ++i) {
        // Clears the message of the turn before, so the second click has to show it anew.
        ui::MessageHost::instance()->dismiss();
        click(s, "exportButton");
        EXPECT_EQ(message(), T::get("exportAndroidOnly"));
        EXPECT_FALSE(s->exported());
    }
    EXPECT_EQ(s->findChild<QLabel*>("exportName")->text(), QString());
    // The screen stays open while the language changes, and its button must take on the new text
    // without being rebuilt by the test.
    languageController().setLanguage(QStringLiteral("fr"));
    EXPECT_EQ(s->findChild<QPushButton*>("exportButton")->text(), T::get("exportAsOmni", "fr"));
}

TEST(BackupVersion, ReadsTheProductVersion) {
    struct Case {
        QString product, line;
    };
    // The part after "+" goes into parentheses. An empty part is dropped together with its sign,
    // and without a version in front the whole line is empty, so "+5" gives nothing.
    const Case cases[] = {{"1.0.9+12", "1.0.9 (12)"}, {"1.0.9", "1.0.9"}, {"1.0.9+", "1.0.9"}, {"", ""}, {"+5", ""}};
    for (const Case& c : cases) EXPECT_EQ(BackupScreen::versionLine(c.product), c.line) << c.product.toStdString();
}

// One long path through the screen: back up, remove an old copy, lose the project, restore it.
// Each stage uses the files and settings left by the one before, so the order matters.
TEST_F(Screens, BacksUpOffersTheOldCopiesAndRestores) {
    const QString a = QStringLiteral("aaaaaaaa-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
    Json casa = storedProject(a, "Casa");
    const QString photo = StorageService::Blocking::mediaPath("photos") + "/100_p.jpg";
    writeFile(photo, "PHOTO");
    casa["events"] = Json::array({{{"id", "1"}, {"title", "t"}, {"photos", Json::array({{{"id", "1"}, {"path", photo.toStdString()}}})}}});
    store({casa});
    // A copy of a project the app no longer has, in the default folder.
    const QString folder = storage->home() + "/Documents/Ambrelith_Backup";
    QDir().mkpath(folder);
    // A readable copy this time, so the run can offer it for removal instead of warning about it.
    writeFile(folder + "/Gone_dddddddd.omni",
              BackupService::_buildArchive(json::encode(storedProject("dddddddd-0d4e-4f5a-9b6c-7d8e9f0a1b2c", "Gone")),
                                           QDateTime::currentDateTime()));

    auto* s = open(new BackupScreen);
    ASSERT_TRUE(waitUntil([&] { return !s->loading(); }));
    // No folder has been stored yet. The run below falls back to the default one, and the label
    // must then show its path.
    EXPECT_EQ(s->findChild<QLabel*>("backupFolderLabel")->text(), T::get("noBackupFolder"));
    EXPECT_FALSE(s->findChild<QLabel*>("lastBackupLabel")->isVisible());

    click(s, "backupNow");
    EXPECT_TRUE(s->backingUp());
    // This dialog opens by itself after the run, so the success message and the labels can be
    // checked while it is open.
    ui::Dialog* copies = waitDialog(10000);
    ASSERT_NE(copies, nullptr);
    EXPECT_TRUE(message().startsWith("1 " + T::get("backupSuccess"))) << message().toStdString();
    EXPECT_EQ(s->findChild<QLabel*>("backupFolderLabel")->text(), folder);
    EXPECT_TRUE(s->findChild<QLabel*>("lastBackupLabel")->isVisible());
    EXPECT_TRUE(QFileInfo::exists(folder + "/media/photos/100_p.jpg"));
    const auto boxes = copies->findChildren<QCheckBox*>();
    // One box, for the project that is gone; the copy of Casa just written is not offered.
    ASSERT_EQ(boxes.size(), 1);
    auto* remove = copies->findChild<QPushButton*>("actionButton");
    boxes[0]->setChecked(false);
    // With nothing ticked there is nothing to remove, so the button must be off.
    EXPECT_FALSE(remove->isEnabled());
    boxes[0]->setChecked(true);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return message() == T::get("oldCopiesDeleted").replace("{n}", "1"); }, 10000));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Gone_dddddddd.omni"));

    // The project goes from the app and comes back from the folder, with its photo.
    QCoro::waitFor(StorageService::deleteProject(a));
    // Deleting the project also took its photo. The content read at the end can therefore come
    // from the backup folder alone.
    ASSERT_FALSE(QFileInfo::exists(photo));
    // And a project of the same name under another id waits in the app.
    store({storedProject(QStringLiteral("eeeeeeee-0d4e-4f5a-9b6c-7d8e9f0a1b2c"), "casa ")});
    QSignalSpy restored(s, &BackupScreen::restoreEnded);
    click(s, "restoreBackup");
    ui::Dialog* confirm = waitDialog();
    ASSERT_NE(confirm, nullptr);
    // The confirmation deletes itself on close, and the next dialog may take
    // its address: compare through a guarded pointer.
    QPointer<ui::Dialog> confirmed = confirm;
    click(confirm, "actionButton");
    ui::Dialog* same = nullptr;
    // Once the confirmation is deleted the guarded pointer is null, and whichever dialog is open
    // counts as the next one. Until then the closing confirmation is passed over.
    ASSERT_TRUE(waitUntil([&] { return (same = ui::openDialog()) && same != confirmed.data(); }, 10000));
    same->reject();  // a tap outside does not close it
    QApplication::processEvents();
    EXPECT_TRUE(same->isVisible());
    ASSERT_EQ(same->findChildren<QCheckBox*>().size(), 1);
    EXPECT_TRUE(same->findChildren<QCheckBox*>()[0]->isChecked());  // the backup is newer
    // Keeping means that the project in the app stays as it is and the one from the backup is
    // added beside it.
    click(same, "keepButton");
    ASSERT_TRUE(waitUntil([&] { return restored.count() == 1; }, 10000));
    ui::Dialog* result = waitDialog();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->findChild<QLabel*>("restoreResult")->text(), "1 " + T::get("backupRestored"));
    click(result, "doneButton");
    EXPECT_EQ(index().size(), 2u);  // both kept
    // The id was free again after the deletion, so the project returns under its old one; the
    // project with the similar name keeps its own.
    const auto back = StorageService::Blocking::loadProject(a);
    ASSERT_TRUE(back.has_value());
    // Follows the path stored in the restored project, so the test does not assume which file name
    // the photo was given.
    EXPECT_EQ(readFile(json::textOr((*back)["events"][0]["photos"][0], "path")), "PHOTO");
}
