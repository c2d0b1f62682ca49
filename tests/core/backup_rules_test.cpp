// Archive names, id tags, base names, the due test, the default folder, the
// settings file and the result messages.
#include "backup_fixture.h"
#include "services/translations.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using testsupport::FreshStorage;

namespace {

// One row of the file name table; the label is printed when the row fails.
struct NameCase {
    const char* label;
    QString name;
    QString id;
    QString expected;
};

TEST(BackupNames, FileNameTable) {
    const QString uuid = QStringLiteral("3f2a9c1b-0d4e-4f5a-9b6c-7d8e9f0a1b2c");
    const QString a80 = QString(80, QLatin1Char('a'));
    // 59 letters and a character outside the basic plane (two UTF-16 units)
    // standing on units 60 and 61: cut before it, never inside it.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8F\xA0");
    // A letter with a combining accent on units 60 and 61.
    const QString combining = QString(59, QLatin1Char('b')) + QStringLiteral("e\u0301") + QStringLiteral("zz");
    // The expected form is cleaned name, underscore, id tag, .omni. Control characters go before
    // blanks are joined, so "a\t\nRoma" becomes aRoma, not a_Roma. The cut is at 60 UTF-16 units:
    // 58 letters and the emoji make exactly 60 and stay, while 59 letters and the emoji make 61,
    // so the emoji is dropped whole. A name with nothing left becomes proyecto, and an id without
    // letters or digits still leaves its underscore.
    const std::vector<NameCase> cases{
        {"plain", "Casa nueva", uuid, "Casa_nueva_3f2a9c1b.omni"},
        {"forbidden characters removed", "a<b>c:d\"e/f\\g|h?i*j", uuid, "abcdefghij_3f2a9c1b.omni"},
        {"control characters removed", QStringLiteral("x\u0001y\u001fz"), uuid, "xyz_3f2a9c1b.omni"},
        {"trimmed, runs of blanks one underscore, tab and line break removed", "  Viaje  a\t\nRoma  x ", uuid, "Viaje_aRoma_x_3f2a9c1b.omni"},
        {"no-break and ideographic spaces", QStringLiteral("a\u00a0b\u3000c"), uuid, "a_b_c_3f2a9c1b.omni"},
        {"empty", "", uuid, "proyecto_3f2a9c1b.omni"},
        {"only removed characters", "<>?**", uuid, "proyecto_3f2a9c1b.omni"},
        {"only blanks", "   ", uuid, "proyecto_3f2a9c1b.omni"},
        {"80 letters cut to 60", a80, uuid, QString(60, QLatin1Char('a')) + "_3f2a9c1b.omni"},
        {"cut never splits a surrogate pair", QString(59, QLatin1Char('a')) + emoji + "b", uuid,
         QString(59, QLatin1Char('a')) + "_3f2a9c1b.omni"},
        {"cut keeps a whole pair that fits", QString(58, QLatin1Char('a')) + emoji + "b", uuid,
         QString(58, QLatin1Char('a')) + emoji + "_3f2a9c1b.omni"},
        {"cut never splits a letter from its accent", combining, uuid, QString(59, QLatin1Char('b')) + "_3f2a9c1b.omni"},
        {"non-ASCII kept", QStringLiteral("Año 日本"), uuid, QStringLiteral("Año_日本_3f2a9c1b.omni")},
        {"short id", "P", "1", "P_1.omni"},
        {"id without letters or digits", "P", "--", "P_.omni"},
    };
    for (const auto& c : cases) EXPECT_EQ(BackupService::_backupFileName(c.name, c.id), c.expected) << c.label;
}

TEST(BackupNames, IdTagsAndCurrentForm) {
    // Other characters are skipped rather than ending the tag, accented letters included: "ñ1é2-x"
    // gives 12x. Case is kept, and a longer id stops at eight: ABCDEFGHIJ gives ABCDEFGH.
    const std::vector<std::pair<QString, QString>> tags{
        {"3f2a9c1b-0d4e-4f5a-9b6c-7d8e9f0a1b2c", "3f2a9c1b"}, {"ab-cd-ef", "abcdef"}, {"", ""},
        {QStringLiteral("ñ1é2-x"), "12x"},                       {"ABCDEFGHIJ", "ABCDEFGH"}};
    for (const auto& [id, tag] : tags) EXPECT_EQ(BackupService::_idTag(id), tag) << id.toStdString();

    // The current form needs an underscore, eight tag characters and a lower-case .omni at the
    // very end. P_1.omni is therefore not of this form, although _backupFileName produces it for
    // the id "1"; an empty part before the underscore is accepted.
    const std::vector<std::pair<QString, bool>> forms{
        {"Casa_3f2a9c1b.omni", true}, {"_ABCDEFGH.omni", true},  {"Casa_3f2a9c1.omni", false}, {"Casa_3f2a9c1b.OMNI", false},
        {"Casa3f2a9c1b.omni", false}, {"P_1.omni", false},       {"x_3f2a9c1b.omni.part", false}};
    for (const auto& [name, current] : forms) EXPECT_EQ(BackupService::_hasCurrentForm(name), current) << name.toStdString();
}

TEST(BackupNames, BaseNamesAndPlainNames) {
    // Both slashes separate on every platform, and the last one of either kind decides, so a path
    // written under Windows gives the same base name elsewhere. A path ending in a separator has
    // an empty base name.
    const std::vector<std::pair<QString, QString>> bases{
        {"/home/a/media/photos/1_a.jpg", "1_a.jpg"}, {"C:\\Users\\a\\1_b.png", "1_b.png"}, {"mixed/path\\x.pdf", "x.pdf"},
        {"plain.txt", "plain.txt"},                  {"/ends/with/", ""},                   {"", ""}};
    for (const auto& [path, base] : bases) EXPECT_EQ(BackupService::_baseName(path), base) << path.toStdString();

    // The empty string is refused, so the empty base name of a path ending in a slash is no plain
    // name either. Dot names, reserved characters and control characters are refused too, while
    // non-ASCII letters pass.
    const std::vector<std::pair<QString, bool>> plain{
        {"1_a.jpg", true}, {QStringLiteral("日本.png"), true}, {"", false},     {".", false},   {"..", false},
        {"a:b", false},   {"a?b", false},                      {"a\"b", false}, {"a|b", false}, {QStringLiteral("a\u0007b"), false},
        {"a*", false},    {"<x>", false}};
    for (const auto& [name, ok] : plain) EXPECT_EQ(BackupService::_isPlainName(name), ok) << name.toStdString();
}

TEST(BackupNames, CaseRuleFollowsTheFileSystem) {
    BackupService::_setCaseInsensitiveNamesForTesting(true);
    EXPECT_EQ(BackupService::_nameKey("IMG_A.JPG"), BackupService::_nameKey("img_a.jpg"));
    BackupService::_setCaseInsensitiveNamesForTesting(false);
    EXPECT_NE(BackupService::_nameKey("IMG_A.JPG"), BackupService::_nameKey("img_a.jpg"));
    // Clears the override, which is state shared by the whole process. The platform checks below
    // and later tests would otherwise still see the forced value.
    BackupService::_setCaseInsensitiveNamesForTesting(std::nullopt);
#ifdef _WIN32
    EXPECT_TRUE(BackupService::_caseInsensitiveNames());
#else
    EXPECT_FALSE(BackupService::_caseInsensitiveNames());
#endif
}

TEST(BackupDue, Table) {
    // The current time is fixed and passed in, so the rows can stand a single millisecond from the
    // limit without depending on the clock.
    const QDateTime now(QDate(2024, 5, 10), QTime(12, 0));
    struct Case {
        const char* label;
        bool folder;
        // No value means never backed up, whereas an invalid QDateTime is a value that cannot be
        // used; both are due once a folder is set.
        std::optional<QDateTime> last;
        bool due;
    };
    // The limit of 24 hours is 86,400,000 ms and is inclusive: 86,399,999 ms ago is not due,
    // exactly 86,400,000 is. Without a folder nothing is due, however old the last run, and a time
    // in the future is not due.
    const std::vector<Case> cases{
        {"no folder, never", false, std::nullopt, false},
        {"no folder, long ago", false, now.addDays(-30), false},
        {"never backed up", true, std::nullopt, true},
        {"23 h 59 min ago", true, now.addSecs(-(24 * 3600 - 60)), false},
        {"24 h less one millisecond", true, now.addMSecs(-(24ll * 3600 * 1000 - 1)), false},
        {"exactly 24 h ago", true, now.addSecs(-24 * 3600), true},
        {"three days ago", true, now.addDays(-3), true},
        {"tomorrow", true, now.addDays(1), false},
        {"invalid time", true, QDateTime(), true},
    };
    for (const auto& c : cases) EXPECT_EQ(backup_rules::isDue(c.folder, c.last, now), c.due) << c.label;
}

TEST(BackupDue, DefaultFolderTable) {
    auto env = [](std::map<std::string, QString> values) {
        // The returned function keeps its own copy of the map, since the parameter is gone once
        // env returns. An unknown name gives a null QString, which stands for an unset variable.
        return [values](const char* name) {
            auto it = values.find(name);
            return it == values.end() ? QString() : it->second;
        };
    };
    // The first argument picks the Windows or the other rule, so both can be tested on either
    // platform with a made-up environment.
    EXPECT_EQ(backup_rules::defaultBackupFolder(true, env({{"USERPROFILE", "C:\\Users\\ana"}})),
              "C:\\Users\\ana\\Documents\\Ambrelith_Backup");
    // Without USERPROFILE the Windows rule falls back to the public documents folder.
    EXPECT_EQ(backup_rules::defaultBackupFolder(true, env({})), "C:\\Users\\Public\\Documents\\Ambrelith_Backup");
    EXPECT_EQ(backup_rules::defaultBackupFolder(false, env({{"HOME", "/home/ana"}})), "/home/ana/Documents/Ambrelith_Backup");
#ifdef _WIN32
    EXPECT_EQ(QCoro::waitFor(BackupService::_getDefaultBackupFolder()),
              qEnvironmentVariable("USERPROFILE") + "\\Documents\\Ambrelith_Backup");
#else
    EXPECT_EQ(QCoro::waitFor(BackupService::_getDefaultBackupFolder()),
              qEnvironmentVariable("HOME") + "/Documents/Ambrelith_Backup");
#endif
}

TEST(BackupSettingsFile, MissingFileAndSetters) {
    FreshStorage fs;
    // With no settings file, each getter gives its empty value instead of failing, and a backup is
    // not due because no folder is set.
    EXPECT_EQ(QCoro::waitFor(BackupSettings::getBackupFolder()), "");
    EXPECT_FALSE(QCoro::waitFor(BackupSettings::hasBackupFolder()));
    EXPECT_FALSE(QCoro::waitFor(BackupSettings::getLastBackupAt()).has_value());
    EXPECT_FALSE(QCoro::waitFor(BackupService::shouldBackup()));
    EXPECT_EQ(QCoro::waitFor(BackupService::folderLabel()), "");

    // A key of another writer survives both setters.
    testsupport::writeFile(BackupSettings::_file(), R"({"other":1,"lastBackupAt":"no date"})");
    // The setter has to merge into the file just written: the foreign key and the unreadable date
    // must both outlast it.
    QCoro::waitFor(BackupSettings::setBackupFolder("/tmp/b"));
    EXPECT_FALSE(QCoro::waitFor(BackupSettings::getLastBackupAt()).has_value());
    EXPECT_TRUE(QCoro::waitFor(BackupService::shouldBackup())) << "an unparsable time makes it due";
    // Replaces the unreadable date with the present time, which turns shouldBackup from true to
    // false further down.
    QCoro::waitFor(BackupSettings::updateLastBackupAt());
    // Read straight from disk rather than through the getters, because the getters used here do
    // not show the foreign key.
    auto j = json::decode(testsupport::readFile(BackupSettings::_file()));
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["other"], 1);
    EXPECT_EQ((*j)["backupFolder"], "/tmp/b");
    const auto last = QCoro::waitFor(BackupSettings::getLastBackupAt());
    ASSERT_TRUE(last);
    // The stored time may differ from the clock by up to five seconds in either direction, which
    // leaves room for a slow machine.
    EXPECT_LE(std::llabs(last->msecsTo(QDateTime::currentDateTime())), 5000);
    EXPECT_FALSE(QCoro::waitFor(BackupService::shouldBackup()));
    EXPECT_FALSE(QFileInfo::exists(BackupSettings::_file() + ".tmp"));

    // A file that is not JSON reads as empty.
    testsupport::writeFile(BackupSettings::_file(), "{not json");
    // Broken text gives an empty folder, the same answer as a missing file.
    EXPECT_EQ(QCoro::waitFor(BackupSettings::getBackupFolder()), "");
}

TEST(BackupSettingsFile, PhoneFoldersResolveToTheDefault) {
    FreshStorage fs;
    const QString def = QCoro::waitFor(BackupService::_getDefaultBackupFolder());
    // One stored value is a content URI and the other a phone storage path; both must resolve to
    // this machine's default folder.
    for (const QString stored : {QStringLiteral("content://com.android/tree/x"), QStringLiteral("/storage/emulated/0/B")}) {
        QCoro::waitFor(BackupSettings::setBackupFolder(stored));
        EXPECT_EQ(QCoro::waitFor(BackupService::_resolveFolder()), def);
        // Has to be checked before the call with true below, because that call overwrites the
        // stored text with the default.
        EXPECT_EQ(QCoro::waitFor(BackupSettings::getBackupFolder()), stored) << "left stored without saveDefault";
        EXPECT_EQ(QCoro::waitFor(BackupService::folderLabel()), stored) << "the label shows the stored text";
        EXPECT_EQ(QCoro::waitFor(BackupService::_resolveFolder(true)), def);
        EXPECT_EQ(QCoro::waitFor(BackupSettings::getBackupFolder()), def);
    }
    QCoro::waitFor(BackupSettings::setBackupFolder("/x/y"));
    // An ordinary path comes back unchanged even when saving the default is allowed.
    EXPECT_EQ(QCoro::waitFor(BackupService::_resolveFolder(true)), "/x/y");
    EXPECT_FALSE(QFileInfo::exists("/x/y")) << "resolving creates nothing";
}

TEST(BackupSettingsFile, ChooseFolderWithoutPickerStoresNothing) {
    FreshStorage fs;
    EXPECT_FALSE(QCoro::waitFor(BackupService::chooseFolder()));
    // The file must not even be created when no picker is set, so a failed choice leaves no trace
    // in the settings.
    EXPECT_FALSE(QFileInfo::exists(BackupSettings::_file()));

    // A picker that returns no value makes chooseFolder return false, the same result as having no
    // picker.
    BackupService::setFolderPicker([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    EXPECT_FALSE(QCoro::waitFor(BackupService::chooseFolder()));
    BackupService::setFolderPicker([]() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/picked"); });
    EXPECT_TRUE(QCoro::waitFor(BackupService::chooseFolder()));
    EXPECT_EQ(QCoro::waitFor(BackupSettings::getBackupFolder()), "/picked");
    // The picker outlives this test in the service, so it is emptied again for tests that run
    // later in the same process.
    BackupService::setFolderPicker({});
}

TEST(BackupMessages, CountFirstPartsJoined) {
    // The words come from the translation table rather than literals, so the test checks order,
    // counts and separators in whatever language is active.
    const QString ok = T::get("backupSuccess");
    const QString added = T::get("backupNewFiles");
    const QString removed = T::get("backupRemovedFiles");
    // The numbers are projects, new files and removed files. A zero in the last two drops its part
    // together with the separator: 2, 0, 4 gives only the project and the removed part.
    const std::vector<std::tuple<int, int, int, QString>> cases{
        {3, 0, 0, "3 " + ok},
        {1, 1, 0, "1 " + ok + " · 1 " + added},
        {2, 0, 4, "2 " + ok + " · 4 " + removed},
        {5, 12, 7, "5 " + ok + " · 12 " + added + " · 7 " + removed},
    };
    for (const auto& [p, c, r, text] : cases) EXPECT_EQ(BackupService::_successMessage(p, c, r), text);
}

}  // namespace
