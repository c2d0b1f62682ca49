// The translation table: complete in five languages, in its fixed key order,
// and read through the running language.
#include <gtest/gtest.h>

#include "services/settings_controllers.h"
#include "services/translations.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <ostream>
#include <set>
#include <string_view>
#include <vector>

// Readable texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The table exactly as written, without the lookup's Spanish fallback in the
// way: an empty column would otherwise read as Spanish and go unnoticed.
struct RawRow {
    // The five texts share one type, so the compiler would not notice two languages swapped. The
    // tests pair them by index with T::languages(), in the order es, en, fr, hi, zh.
    std::string_view key;
    std::u16string_view es, en, fr, hi, zh;
};
// The include is expanded in place, so this file has its own copy of the rows, and the array takes
// its length from them. Texts are compared with the lookup's by content, not by address.
constexpr RawRow kRaw[] = {
#include "services/translations_table.inc"
};

// Order matters: entry i is compared with T::keys()[i], so a key put into the middle on one side
// alone shifts each later position and fails from there on. A change in length also needs the
// count in the first test changed.
const std::vector<std::string_view> kExpectedKeys = {
    "cancel", "delete", "edit", "save", "close", "add", "done", "next", "previous", "skip",
    "search", "export", "import", "continueBtn", "welcome", "welcomeToApp", "projectRequired",
    "saveChanges", "editProjectTitle", "menuTheme", "menuLanguage", "version", "myProjects",
    "newProject", "deleteProject", "deleteProjectConfirm", "projectDeleted", "projectName",
    "projectDescription", "statistics", "statsEvents", "statsPhotos", "statsVideos", "statsDocs",
    "statsAudios", "statsNotes", "statsFirstEvent", "statsLastEvent", "statsDuration", "statsDays",
    "statsStorage", "statsTitle2", "duplicateProject", "duplicateProjectMsg", "overwrite",
    "rename", "importSuccess", "importError", "exportSuccess", "events", "today", "yesterday",
    "timeline", "addEvent", "calendar", "recent", "old", "allItems", "noElementsYet", "noResults",
    "searchPlaceholder", "elements", "element", "saved", "longPressHint", "pinEvent", "unpinEvent",
    "editEvent", "deleteEvent", "deleteEventConfirm", "photos", "videos", "documents", "audios",
    "notes", "event", "photo", "video", "doc", "audio", "note", "content", "info", "reminder",
    "eventTitle", "eventDescription", "eventDate", "registeredAt", "addedLate", "addPhoto",
    "noPhotosYet", "addPhotoHint", "deletePhoto", "photoComment", "addVideo", "noVideosYet",
    "addVideoHint", "deleteVideo", "editVideo", "videoName", "videoComment", "videoDescription",
    "addAudio", "noAudiosYet", "addAudioHint", "deleteAudio", "editAudio", "audioName",
    "audioComment", "saveAudio", "selectAudio", "addDocument", "noDocumentsYet", "addDocumentHint",
    "deleteDocument", "editDocument", "documentName", "documentComment", "addNote", "mainNote",
    "quickNotes", "saveMainNote", "mainNoteSaved", "addQuickNote", "noQuickNotesYet", "deleteNote",
    "editNote", "writeNote", "writeMainNote", "addReminder", "reminderNoteHint",
    "reminderScheduled", "reminderCancel", "reminderCancelConfirm", "reminderCancelled",
    "myReminders", "remindersPending", "remindersDone", "noReminders", "reminderOpenEvent",
    "shareChooseEvent", "shareChooseEventHint", "shareNoProjects", "shareNoEvents", "shareSavedIn",
    "shareIncludeFiles", "shareSavingFiles", "backupRemovedFiles", "backupNewFiles",
    "backupNoProjects", "backupRestored", "restoreUpToDate", "restoreSameNameTitle",
    "restoreSameNameMsg", "keepBoth", "replaceSelected", "inBackup", "inApp", "backupSuccess",
    "restoreBtn", "backupChooseFolder", "backupChooseFolderInfo", "backupChooseToRestore",
    "backupFolderNoAccess", "backupNoCopies", "deleteAlsoBackup", "oldCopiesTitle", "oldCopiesMsg",
    "keepBtn", "deleteSelected", "oldCopiesDeleted", "oldCopiesError", "reminderIn10m",
    "reminderIn30m", "reminderIn1h", "reminderIn3h", "reminderTomorrow9", "reminderNextWeek",
    "reminderPickDate", "reminderSave", "reminderNoteOptional", "reminderStatusPending",
    "reminderStatusDone", "reminderLeft", "reminderNoneYet", "restoreConfirm",
    "changeBackupFolder", "backupNow", "backingUp", "noBackupFolder", "lastBackup",
    "backupSection", "daysAgoFmt", "noImportedProjects", "importFromAndroidHint",
    "importAndroidProject", "exportAndroidOnly", "unnamed", "errorTitle", "ob1Title", "ob1Sub",
    "ob1Desc", "ob1H1", "ob1H2", "ob1H3", "ob2Title", "ob2Sub", "ob2Desc", "ob2H1", "ob2H2",
    "ob2H3", "ob3Title", "ob3Sub", "ob3Desc", "ob3H1", "ob3H2", "ob3H3", "obStart", "archive",
    "unarchive", "archivedSection", "archivedBadge", "projectArchived", "projectUnarchived",
    "archiveSuggest", "archiveSuggestOne", "archiveSuggestTitle", "archiveSuggestMsg",
    "archiveSelected", "projectsArchived", "notNow", "reviewBtn", "lastChangeLabel",
    "globalSearch", "searchHint", "searchPrompt", "results", "for", "tutorialTitle", "tut1Title",
    "tut1Desc", "tut1Tip", "tut2Title", "tut2Desc", "tut2Tip", "tut3Title", "tut3Desc", "tut3Tip",
    "tut4Title", "tut4Desc", "tut4Tip", "tut5Title", "tut5Desc", "tut5Tip", "beginNow",
    "calendarTitle", "noEventsDay", "exitTitle", "exitMessage", "exit", "darkMode", "lightMode",
    "systemMode", "newEvent", "editEventTitle", "eventTitleHint", "eventDescHint",
    "eventDateLabel", "saveEvent", "newProjectTitle", "createProject", "enterProjectName",
    "enterDescription", "enterName", "conversations", "me", "noConversationsYet",
    "addConversationHint", "importConversation", "howToExportConversation", "whatsappExportSteps",
    "smsExportSteps", "selectConversationFile", "processFile", "found", "conversationName",
    "conversationNameHint", "saveConversation", "messages", "contact", "pause", "selectPhotoFirst",
    "selectOrTakePhoto", "selectFromGallery", "takePhoto", "savePhoto", "selectVideoFirst",
    "selectVideoFile", "selectOrRecordVideo", "briefComment", "detailedDesc", "saveVideo",
    "selectOrRecordAudio", "selectOrRecordFirst", "selectDocument", "selectDocumentBtn",
    "addCommentOptional", "saveDocument", "selectDocFirst", "document", "changeFile",
    "importProject", "importOmniDesc", "selectOmniFile", "exportProject", "exportedAsOmni",
    "omniFormat", "exportAsOmni", "exporting", "shareWhatsApp", "exportAgain", "addingFile",
    "play", "open", "of", "total", "reminderMayDelay", "reminderPermissionDenied",
    "reminderPastDate", "reminderError",
};

// Copies the view into a QString that owns its text. The cast works because QChar and char16_t are
// both one 16-bit unit. The length is passed along, so the view needs no terminator, and an empty
// view gives an empty string.
QString q(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// Collects the placeholders as a set, so their order and number do not count: "{date} · {size}"
// and "{size}, {date}" give the same result, which leaves a translation free to reorder its
// sentence.
QSet<QString> placeholders(const QString& text) {
    // Matches an opening brace, a run without braces and a closing brace: "{{n}}" yields "{n}", a
    // lone brace yields nothing, and "{}" counts as a placeholder. Being static, the pattern is
    // built once, on the first call.
    static const QRegularExpression re(QStringLiteral("\\{[^{}]*\\}"));
    QSet<QString> found;
    // captured() is the whole match, braces included, which is why the known names further down
    // are written with theirs.
    for (auto it = re.globalMatch(text); it.hasNext();) found.insert(it.next().captured());
    return found;
}

// Puts the running language back to Spanish after each test.
class Translations : public ::testing::Test {
protected:
    // The running language is shared by the whole process, and lookups without a language argument
    // depend on it. TearDown also runs after a failed ASSERT, so a test that stops halfway does
    // not pass its language on to the next.
    void TearDown() override { languageController().setLanguage(QStringLiteral("es")); }
};

}  // namespace

TEST_F(Translations, HoldsExactlyTheKeysInTheirOrder) {
    const auto& keys = T::keys();
    // Pins the length of the list itself, so dropping a key from both the list and the table still
    // fails.
    ASSERT_EQ(kExpectedKeys.size(), 330u);
    // Keys added later follow the original table, block by block.
    ASSERT_GE(keys.size(), kExpectedKeys.size());
    // The size check above must be fatal: with a shorter table, keys[i] would read past its end.
    // Keys beyond the first 330 are not compared by position here.
    for (size_t i = 0; i < kExpectedKeys.size(); ++i) EXPECT_EQ(keys[i], kExpectedKeys[i]) << "position " << i;
    // A set drops repeats, so equal sizes prove that each key occurs once. This covers the whole
    // table, later keys included.
    std::set<std::string_view> unique(keys.begin(), keys.end());
    EXPECT_EQ(unique.size(), keys.size()) << "a key appears twice";
    // The order is part of the check, because the tests below use a position in this list as a
    // column number: languages()[2] must be "fr" where columns[2] is row.fr.
    EXPECT_EQ(T::languages(), (std::vector<std::string_view>{"es", "en", "fr", "hi", "zh"}));
}

TEST_F(Translations, EveryKeyHasItsOwnTextInAllFiveLanguages) {
    for (const RawRow& row : kRaw) {
        // Must hold one column for each entry of T::languages(), in the same order, since the loop
        // runs to that list's size. A sixth language needs a sixth column here.
        const std::u16string_view columns[] = {row.es, row.en, row.fr, row.hi, row.zh};
        for (size_t l = 0; l < T::languages().size(); ++l) {
            const std::string_view lang = T::languages()[l];
            const QString raw = q(columns[l]);
            // Trimming first makes a text of nothing but blanks count as missing too.
            EXPECT_FALSE(raw.trimmed().isEmpty()) << row.key << " has no text in " << lang;
            // trimmed() also strips line breaks, so a text ending in a newline fails, while one
            // inside the text, as in importFromAndroidHint, passes.
            EXPECT_EQ(raw, raw.trimmed()) << row.key << " in " << lang << " has blanks at an end";
            // The lookup finds every row (the binary search sees the whole table).
            EXPECT_EQ(T::get(row.key, lang), raw) << row.key << " in " << lang;
        }
    }
}

TEST_F(Translations, PlaceholdersAreTheSameInAllLanguages) {
    // Only the Spanish text is held against this list. The other languages must equal the Spanish
    // set, so a name such as "{nn}" fails in whichever column it stands.
    const QSet<QString> known{QStringLiteral("{n}"), QStringLiteral("{date}"), QStringLiteral("{size}"),
                              QStringLiteral("{path}"), QStringLiteral("{files}"), QStringLiteral("{name}")};
    for (const RawRow& row : kRaw) {
        const QSet<QString> spanish = placeholders(q(row.es));
        for (const QString& p : spanish) EXPECT_TRUE(known.contains(p)) << row.key << ": " << p.toStdString();
        const std::u16string_view others[] = {row.en, row.fr, row.hi, row.zh};
        // The array starts at English, one place after Spanish in T::languages(), hence l + 1 in
        // the message: l = 0 reports "en".
        for (size_t l = 0; l < 4; ++l)
            EXPECT_EQ(placeholders(q(others[l])), spanish) << row.key << " in " << T::languages()[l + 1];
    }
}

// The raw-row test compares the table with itself and cannot notice a wrong wording. These rows
// are spelled out by hand, with accents, quotes, line breaks and placeholders among them.
TEST_F(Translations, TellingRowsReadExactly) {
    struct Case {
        const char* key;
        const char* es;
        const char* en;
    };
    const Case cases[] = {
        {"welcomeToApp", "Bienvenido a Ambrelith", "Welcome to Ambrelith"},
        {"newProject", "+ Proyecto", "+ Project"},
        {"deleteAlsoBackup",
         "Borrar también su copia de seguridad ({date} · {size}). Si la borras, no podrás recuperar el proyecto.",
         "Also delete its backup ({date} · {size}). If you delete it, you won't be able to recover the project."},
        {"daysAgoFmt", "Hace {n} días", "{n} days ago"},
        {"importFromAndroidHint",
         "Exporta un proyecto desde la app Ambrelith de Android\ny luego usa \"Importar\" para verlo aquí.",
         "Export a project from the Ambrelith Android app\nand then use \"Import\" to view it here."},
        {"backupChooseToRestore",
         "Elige la carpeta donde están tus copias (por ejemplo Descargas/Ambrelith_Backup) y toca «Usar esta carpeta».",
         "Choose the folder where your backups are (for example Download/Ambrelith_Backup) and tap \"Use this "
         "folder\"."},
        {"noResults", "Sin resultados para", "No results for"},
        {"reminderLeft", "Faltan", "Left:"},
        {"documents", "Docs", "Docs"},
        {"event", "EVENTO", "EVENT"},
        {"tutorialTitle", "Guía rápida", "Quick guide"},
        {"me", "Yo", "Me"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(T::get(c.key, "es"), QString::fromUtf8(c.es)) << c.key;
        EXPECT_EQ(T::get(c.key, "en"), QString::fromUtf8(c.en)) << c.key;
    }
    EXPECT_EQ(T::get("archiveSuggest", "zh"), QString::fromUtf8("{n} 个项目已 3 个月未更改。要归档吗？"));
    // The lookup leaves "{n}" in place and the caller fills it in. replace() changes the returned
    // QString, which detaches to a buffer of its own before writing, so the table's text stays as
    // it was.
    EXPECT_EQ(T::get("archivedSection", "en").replace(QStringLiteral("{n}"), QStringLiteral("3")),
              QStringLiteral("Archived (3)"));
}

TEST_F(Translations, UnknownLanguageFallsBackToSpanish) {
    // Codes must match exactly: "EN" is not folded to lower case, "es_ES" is not cut down to "es",
    // and an empty code counts as unknown.
    for (const char* lang : {"de", "", "EN", "es_ES", "pt"}) {
        EXPECT_EQ(T::get("cancel", lang), QStringLiteral("Cancelar")) << '"' << lang << '"';
        EXPECT_EQ(T::get("daysAgoFmt", lang), QString::fromUtf8("Hace {n} días")) << '"' << lang << '"';
    }
    // The same fallback by way of the running language. It holds whether the controller turns "de"
    // down or the lookup does not know it.
    languageController().setLanguage(QStringLiteral("de"));
    EXPECT_EQ(T::get("cancel"), QStringLiteral("Cancelar"));
}

TEST_F(Translations, UnknownKeyAnswersTheKeyItself) {
    for (std::string_view lang : T::languages()) {
        EXPECT_EQ(T::get("noSuchKey", lang), QStringLiteral("noSuchKey"));
        // In English the text of "cancel" is itself "Cancel", so a lookup that ignored case would
        // pass there. The other languages tell the two apart: Spanish would answer "Cancelar".
        EXPECT_EQ(T::get("Cancel", lang), QStringLiteral("Cancel")) << "keys are case-sensitive";
        EXPECT_TRUE(T::get("", lang).isEmpty());
    }
    // Both key and language are unknown, and the key still wins over the Spanish fallback. "zzz"
    // also sorts after every key listed above, so the search can run to the table's end.
    EXPECT_EQ(T::get("zzz", "de"), QStringLiteral("zzz"));
    // Neighbours of real keys in the sorted order are not mistaken for them.
    EXPECT_EQ(T::get("cance"), QStringLiteral("cance"));
    // "cance" sorts just before "cancel" and "cancell" just after it, so a search that stops at
    // the nearest row without comparing the whole key would answer with that row's text.
    EXPECT_EQ(T::get("cancell"), QStringLiteral("cancell"));
}

TEST_F(Translations, FollowsTheRunningLanguage) {
    struct Case {
        const char* code;
        const char* cancel;
    };
    // Each code differs from the one before it, so a lookup that remembered an earlier language
    // would fail at the next case.
    const Case cases[] = {{"fr", "Annuler"}, {"en", "Cancel"}, {"hi", "रद्द करें"}, {"zh", "取消"}, {"es", "Cancelar"}};
    for (const Case& c : cases) {
        languageController().setLanguage(QString::fromUtf8(c.code));
        EXPECT_EQ(T::get("cancel"), QString::fromUtf8(c.cancel)) << c.code;
        EXPECT_EQ(T::get("noSuchKey"), QStringLiteral("noSuchKey")) << c.code;
    }
    languageController().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(T::get("archivedSection").replace(QStringLiteral("{n}"), QStringLiteral("3")),
              QStringLiteral("Archived (3)"));
}

TEST_F(Translations, LookupHandsOutTheStaticTextWithoutCopying) {
    // Screens look texts up on every rebuild: two lookups share the table's
    // own storage instead of each making a copy.
    const QString a = T::get("cancel", "hi");
    // Both strings stay alive during the comparison. Had the first been freed, a copying lookup
    // could get the same address again and pass by chance.
    const QString b = T::get("cancel", "hi");
    // constData() never detaches, so it shows the address the lookup handed out.
    EXPECT_EQ(a.constData(), b.constData());
    // The first lookup takes the running language, so this holds only while that is Spanish.
    EXPECT_EQ(T::get("cancel").constData(), T::get("cancel", "es").constData());
}
