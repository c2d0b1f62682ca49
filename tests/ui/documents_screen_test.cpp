// The documents pager, its add form and the look by file type.
#include "media_screens_fixture.h"
#include "screens/media/add_document_screen.h"
#include "screens/media/documents_screen.h"
#include "screens/media/media_card.h"
#include "screens/media/media_looks.h"
#include "screens/screen_factories.h"
#include "services/translations.h"
#include "widgets/two_line_title.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using testsupport::waitUntil;

namespace {

// The extension is what follows the last dot, in lower case: "a.b.xlsx" gives "xlsx". A name
// without a dot is its own extension ("notes"), and a trailing dot gives an empty one. Extensions
// with no look of their own, such as "gif", fall back to the plain file icon and its red. The
// video icon is chosen from the full name and separately from the document look, so "clip.MOV" is
// "file" in one and "videocam" in the other.
TEST(MediaLooks, ExtensionIconAndColourByFileType) {
    const struct {
        const char* name;
        const char* extension;
        const char* icon;
        QRgb color;
        const char* videoIcon;
    } rows[] = {
        {"Report.PDF", "pdf", "pdf", 0xFFE53935, "video-file"},
        {"letter.docx", "docx", "text-page", 0xFF1E88E5, "video-file"},
        {"old.DOC", "doc", "text-page", 0xFF1E88E5, "video-file"},
        {"sums.xls", "xls", "table", 0xFF43A047, "video-file"},
        {"a.b.xlsx", "xlsx", "table", 0xFF43A047, "video-file"},
        {"scan.JPEG", "jpeg", "image", 0xFF8E24AA, "video-file"},
        {"p.png", "png", "image", 0xFF8E24AA, "video-file"},
        {"notes", "notes", "file", 0xFFE53935, "video-file"},
        {"ends.", "", "file", 0xFFE53935, "video-file"},
        {"film.gif", "gif", "file", 0xFFE53935, "video-file"},
        {"clip.MOV", "mov", "file", 0xFFE53935, "videocam"},
        {"x.mkv", "mkv", "file", 0xFFE53935, "videocam"},
        {"x.webm", "webm", "file", 0xFFE53935, "video-file"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(media::extensionOf(r.name), r.extension) << r.name;
        const media::TypeLook look = media::documentLook(media::extensionOf(r.name));
        // The icons are C strings, so STREQ compares their characters; EXPECT_EQ would compare
        // addresses.
        EXPECT_STREQ(look.icon, r.icon) << r.name;
        EXPECT_EQ(look.color.rgba(), r.color) << r.name;
        EXPECT_STREQ(media::videoIcon(r.name), r.videoIcon) << r.name;
    }
}

// Three or six fractional digits are both accepted. Empty text, words and an impossible date such
// as month 13 all give an empty string rather than a partial or invalid date.
TEST(MediaLooks, DayMonthYearOfAStoredTime) {
    const struct {
        const char* stored;
        const char* shown;
    } rows[] = {{"2024-03-05T14:07:09.123", "05/03/2024"}, {"2024-12-31T23:59:59.999456", "31/12/2024"},
                {"", ""}, {"yesterday", ""}, {"2024-13-40T00:00:00.000", ""}};
    for (const auto& r : rows) EXPECT_EQ(media::dayMonthYear(r.stored), r.shown) << r.stored;
}

// The helpers read the card that the pager shows at that moment, so their results change with the
// current page and must be asked for again after an add, an edit or a delete.
class DocumentsScreenTest : public testsupport::MediaScreensTest {
protected:
    QString line(DocumentsScreen* s, const char* name) { return cardLine(s->pager()->card(), name); }
    QString badge(DocumentsScreen* s) { return cardIcon(s->pager()->card()); }
    // Adds one document through the real form and returns once the list has grown by one. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void add(DocumentsScreen* s, const QString& path, const QString& comment) {
        const int before = s->itemCount();
        QTest::mouseClick(s->addAction(), Qt::LeftButton);
        auto* form = topForm<AddDocumentScreen>();
        ASSERT_NE(form, nullptr);
        // The file is queued before the click because the click is what asks the picker for it.
        files.pickNext(path);
        QTest::mouseClick(form->chooseFileButton(), Qt::LeftButton);
        form->commentBox()->setPlainText(comment);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return s->itemCount() == before + 1; }));
    }
};

TEST_F(DocumentsScreenTest, AddPageEditAndDeleteStoreTheDocumentsList) {
    EXPECT_TRUE(screenAvailable(ScreenWay::documents));
    auto* s = open(static_cast<DocumentsScreen*>(makeDocumentsScreen(projectId, event())));
    EXPECT_TRUE(s->showsEmpty());
    // The event as it was before any document; expectOnlyChanged compares against it later to show
    // that nothing but the documents list was touched.
    const Json before = storedEvent();

    QTest::mouseClick(s->addAction(), Qt::LeftButton);
    auto* form = topForm<AddDocumentScreen>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->chooseFileButton()->text(), T::get("selectDocumentBtn"));
    // Saving without a file must only show a message. The same form is used again below, so it has
    // to stay open.
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages.currentText(), T::get("selectDocFirst"));
    files.pickNext(source("draft.txt"));
    QTest::mouseClick(form->chooseFileButton(), Qt::LeftButton);
    EXPECT_EQ(files.kinds.back(), amb::plugins::FileKind::Any);
    EXPECT_EQ(form->chooseFileButton()->text(), T::get("changeBackupFolder"));
    EXPECT_EQ(form->choiceBox()->icon(), "file");
    // Choosing again replaces the file.
    files.pickNext(source("Report.PDF", "pdf bytes"));
    QTest::mouseClick(form->chooseFileButton(), Qt::LeftButton);
    EXPECT_EQ(form->choiceBox()->text(), "Report.PDF");
    EXPECT_EQ(form->choiceBox()->icon(), "pdf");
    // The surrounding spaces are there to be trimmed: "  for the bank " is stored as "for the
    // bank".
    form->commentBox()->setPlainText("  for the bank ");
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return s->itemCount() == 1; }));

    // This is a copy of the stored list, not a live view. It is read again after the second add,
    // and from then on keeps the state from before the edit and the delete.
    Json docs = stored("documents");
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]["name"], "Report.PDF");
    EXPECT_EQ(docs[0]["extension"], "pdf");
    EXPECT_EQ(docs[0]["comment"], "for the bank");
    const QString copy = QString::fromStdString(docs[0]["path"].get<std::string>());
    // The stored path lies in the documents media folder, not where the file was picked, and the
    // bytes were copied along with it.
    EXPECT_TRUE(copy.startsWith(StorageService::Blocking::mediaPath("documents") + "/"));
    EXPECT_EQ(testsupport::readFile(copy), "pdf bytes");
    expectOnlyChanged(before, "documents");
    EXPECT_EQ(badge(s), "pdf");
    // The card adds the dot and upper case itself; the stored extension stays "pdf".
    EXPECT_EQ(line(s, "extension"), ".PDF");
    EXPECT_EQ(line(s, "date"), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(line(s, "comment"), "for the bank");

    // A name without a dot: the whole name "notes" becomes the extension and is shown as ".NOTES".
    // The pager moves to the new document, hence "2 of 2".
    add(s, source("notes"), "");
    docs = stored("documents");
    EXPECT_EQ(docs[1]["extension"], "notes");
    EXPECT_EQ(s->pager()->labelText(), T::get("statsDocs") + " 2 " + T::get("of") + " 2");
    EXPECT_EQ(badge(s), "file");
    EXPECT_EQ(line(s, "extension"), ".NOTES");
    EXPECT_EQ(line(s, "comment"), "<none>");

    // Open hands the copy over.
    QTest::mouseClick(s->pager()->card()->findChild<QPushButton*>("mainAction"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !launcher.opened.isEmpty(); }));
    // The launcher is handed the canonical path, so the stored one is resolved the same way;
    // otherwise a symbolic link in the temporary folder would make equal files look different.
    EXPECT_EQ(launcher.opened.front(), QFileInfo(QString::fromStdString(docs[1]["path"].get<std::string>())).canonicalFilePath());

    // Edit the second: name and comment; the extension stays.
    QTest::mouseClick(s->pager()->card()->findChild<QToolButton*>("editItem"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    EXPECT_EQ(ui::openDialog()->windowTitle(), T::get("editDocument"));
    ui::openDialog()->findChild<QLineEdit*>("editField0")->setText(" Notes 2024 ");
    ui::openDialog()->findChild<QPlainTextEdit*>("editField1")->setPlainText(" kept ");
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return stored("documents")[1]["name"] == "Notes 2024"; }));
    EXPECT_EQ(stored("documents")[1]["comment"], "kept");
    // The extension is not worked out again from the new name. "Notes 2024" has no dot, so doing
    // that would turn the whole name into the extension.
    EXPECT_EQ(stored("documents")[1]["extension"], "notes");
    // The first entry must come through the edit of its neighbour without any change.
    EXPECT_EQ(stored("documents")[0], docs[0]);
    expectOnlyChanged(before, "documents");

    // Delete the shown (last) one: cancel keeps it, yes takes entry and file.
    const QString second = QString::fromStdString(docs[1]["path"].get<std::string>());
    QTest::mouseClick(s->pager()->card()->findChild<QToolButton*>("deleteItem"), Qt::LeftButton);
    answerDialog(false);
    // Nothing happens after a cancel that could be waited for, so a short pause gives a mistaken
    // delete the time to show up.
    QTest::qWait(20);
    EXPECT_EQ(stored("documents").size(), 2u);
    QTest::mouseClick(s->pager()->card()->findChild<QToolButton*>("deleteItem"), Qt::LeftButton);
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return stored("documents").size() == 1; }));
    // The file and the screen may follow a little after the stored list, so both are waited for
    // together.
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(second) && s->itemCount() == 1; }));
    // The deleted page was the last one, so the index drops from 1 to 0 and the first document is
    // shown again.
    EXPECT_EQ(s->index(), 0);
    EXPECT_EQ(badge(s), "pdf");
    expectOnlyChanged(before, "documents");
}

TEST_F(DocumentsScreenTest, AnUnreadableDateShowsNoDateAndAForeignPathIsNotOpened) {
    const QString outside = source("elsewhere.pdf");
    // The entry is stored before the screen is built, since the screen takes its items from what
    // is stored. Its path points at an existing file outside the media folder, so the refusal
    // cannot come from a missing file.
    storeItems("documents", Json::array({Json{{"id", "1"}, {"path", outside.toStdString()}, {"name", "elsewhere.pdf"},
                                              {"extension", "pdf"}, {"comment", ""}, {"registeredAt", "not a date"}}}));
    auto* s = open(new DocumentsScreen(projectId, event()));
    ASSERT_EQ(s->itemCount(), 1);
    // An unreadable date gives an empty line; the rest of the entry is still shown.
    EXPECT_EQ(line(s, "date"), "");
    QTest::mouseClick(s->pager()->card()->findChild<QPushButton*>("mainAction"), Qt::LeftButton);
    // Waiting for the message first shows that the click has been handled, so the empty launcher
    // below means refused and not merely late.
    EXPECT_TRUE(waitUntil([&] { return messages.currentText() == T::get("openFileForeign"); }));
    EXPECT_TRUE(launcher.opened.isEmpty());
}

}  // namespace
