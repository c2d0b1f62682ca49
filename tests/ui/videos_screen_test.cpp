// The videos pager and its add form, end to end against the stored project.
#include "media_screens_fixture.h"
#include "screens/media/add_video_screen.h"
#include "screens/media/media_list_screen.h"
#include "screens/media/media_card.h"
#include "screens/media/videos_screen.h"
#include "screens/screen_factories.h"
#include "services/translations.h"
#include "services/settings_controllers.h"
#include "widgets/top_bar.h"
#include "widgets/two_line_title.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using testsupport::waitUntil;

namespace {

class VideosScreenTest : public testsupport::MediaScreensTest {
protected:
    QString line(VideosScreen* s, const char* name) { return cardLine(s->pager()->card(), name); }
    QString badge(VideosScreen* s) { return cardIcon(s->pager()->card()); }
    // Adds one video through the form and returns once the screen's count has grown by one, for
    // example from 1 to 2. An ASSERT here leaves only this helper, so the calling test goes on
    // after a failure.
    void add(VideosScreen* s, const QString& path, const QString& comment, const QString& description) {
        const int before = s->itemCount();
        QTest::mouseClick(s->addAction(), Qt::LeftButton);
        auto* form = topForm<AddVideoScreen>();
        ASSERT_NE(form, nullptr);
        files.pickNext(path);
        QTest::mouseClick(form->chooseFileButton(), Qt::LeftButton);
        form->commentBox()->setPlainText(comment);
        form->descriptionBox()->setPlainText(description);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return s->itemCount() == before + 1; }));
    }
};

TEST_F(VideosScreenTest, AddPageEditAndDeleteStoreTheVideosList) {
    EXPECT_TRUE(screenAvailable(ScreenWay::videos));
    auto* s = open(static_cast<VideosScreen*>(makeVideosScreen(projectId, event())));
    EXPECT_TRUE(s->showsEmpty());
    // Taken before the first add, so each later expectOnlyChanged compares against the untouched
    // event and not merely the previous step.
    const Json before = storedEvent();

    // The form: select-first while empty, the choice box follows the pick.
    QTest::mouseClick(s->addAction(), Qt::LeftButton);
    auto* form = topForm<AddVideoScreen>();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages.currentText(), T::get("selectVideoFirst"));
    EXPECT_EQ(form->choiceBox()->text(), T::get("selectOrRecordVideo"));
    files.pickNext(source("first.avi"));
    QTest::mouseClick(form->chooseFileButton(), Qt::LeftButton);
    EXPECT_EQ(form->choiceBox()->text(), "first.avi");
    EXPECT_EQ(files.kinds.back(), amb::plugins::FileKind::Video);
    nav.popScreen(form);  // back: nothing copied, nothing stored
    // Gives late work a moment to run, so the two emptiness checks would catch a copy or an entry
    // made after the pop.
    QTest::qWait(10);
    EXPECT_TRUE(stored("videos").empty());
    EXPECT_TRUE(QDir(StorageService::Blocking::mediaPath("videos")).isEmpty());

    // The padded texts must be stored trimmed: "  brief  " becomes "brief". The upper-case ending
    // must still give the videocam badge below.
    add(s, source("clip.MOV", "movie"), "  brief  ", " long words ");
    Json videos = stored("videos");
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0]["name"], "clip.MOV");
    EXPECT_EQ(videos[0]["duration"], "00:00");
    EXPECT_EQ(videos[0]["comment"], "brief");
    EXPECT_EQ(videos[0]["description"], "long words");
    EXPECT_EQ(videos[0]["id"].get<std::string>().size(), 13u);
    const QString copy = QString::fromStdString(videos[0]["path"].get<std::string>());
    EXPECT_TRUE(copy.startsWith(StorageService::Blocking::mediaPath("videos") + "/"));
    EXPECT_EQ(testsupport::readFile(copy), "movie");
    expectOnlyChanged(before, "videos");
    EXPECT_EQ(badge(s), "videocam");
    EXPECT_EQ(line(s, "extension"), ".MOV");
    EXPECT_EQ(line(s, "comment"), "brief");
    EXPECT_EQ(line(s, "description"), "long words");
    // With a single video there is nothing to page through, so the navigation is hidden.
    EXPECT_FALSE(s->pager()->navigation()->isVisibleTo(s));

    // A name without a dot: the badge changes to video-file and the extension line shows the whole
    // name in capitals, so clip gives .CLIP. Empty texts show a placeholder on the card.
    add(s, source("clip"), "", "");
    EXPECT_EQ(stored("videos").size(), 2u);
    EXPECT_EQ(s->index(), 1);
    EXPECT_EQ(s->pager()->labelText(), "Video 2 " + T::get("of") + " 2");
    EXPECT_EQ(badge(s), "video-file");
    EXPECT_EQ(line(s, "extension"), ".CLIP");
    EXPECT_EQ(line(s, "comment"), "<none>");
    EXPECT_EQ(line(s, "description"), "<none>");

    // Play hands the copy to the desktop.
    QTest::mouseClick(s->pager()->previousButton(), Qt::LeftButton);
    EXPECT_EQ(s->index(), 0);
    QTest::mouseClick(s->pager()->card()->findChild<QPushButton*>("mainAction"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !launcher.opened.isEmpty(); }));
    EXPECT_EQ(launcher.opened, QStringList{QFileInfo(copy).canonicalFilePath()});

    // Edit: a cleared name keeps the old one, the texts are trimmed.
    QTest::mouseClick(s->pager()->card()->findChild<QToolButton*>("editItem"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    EXPECT_EQ(ui::openDialog()->windowTitle(), T::get("editVideo"));
    // Field 0 is the name, 1 the comment, 2 the description. Only spaces in the name count as
    // cleared and keep clip.MOV, while an emptied description is really stored as empty.
    ui::openDialog()->findChild<QLineEdit*>("editField0")->setText("  ");
    ui::openDialog()->findChild<QLineEdit*>("editField1")->setText(" new comment ");
    ui::openDialog()->findChild<QPlainTextEdit*>("editField2")->setPlainText("");
    answerDialog(true);
    // The comment is the field awaited because its change shows that the save has landed; name,
    // path and duration keep their old values and could not tell.
    ASSERT_TRUE(waitUntil([&] { return stored("videos")[0]["comment"] == "new comment"; }));
    videos = stored("videos");
    EXPECT_EQ(videos[0]["name"], "clip.MOV");
    EXPECT_EQ(videos[0]["description"], "");
    EXPECT_EQ(videos[0]["path"], copy.toStdString());
    EXPECT_EQ(videos[0]["duration"], "00:00");
    EXPECT_TRUE(waitUntil([&] { return line(s, "comment") == "new comment"; }));
    expectOnlyChanged(before, "videos");

    // Delete names the video; yes removes the entry and the copy.
    QTest::mouseClick(s->pager()->card()->findChild<QToolButton*>("deleteItem"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    bool named = false;
    // The question's wording is translated, so only its end is compared, and the labels are all
    // tried because none is looked up by name.
    for (auto* l : ui::openDialog()->findChildren<QLabel*>()) named |= l->text().endsWith(" \"clip.MOV\"?");
    EXPECT_TRUE(named);
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return stored("videos").size() == 1; }));
    // The copy may vanish later than the entry does, so it has its own wait.
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(copy); }));
    EXPECT_EQ(stored("videos")[0]["name"], "clip");
    EXPECT_EQ(s->index(), 0);
    expectOnlyChanged(before, "videos");
}

// The edit dialogs of videos, audios and documents start from the screen's
// copy. A field the user leaves as it was shown is not written back, so a
// newer value stored meanwhile stays, and the card then shows what is stored;
// a field the user changes is written.
TEST_F(VideosScreenTest, EditDialogsNeverWriteBackAnOlderText) {
    struct Case {
        const char* name;
        const char* kind;
        Screen* (*make)(const QString&, const Event&);
        int commentField;  // the comment's index in the dialog
        bool typeComment;  // the user types a comment (else only the name)
        // What must be stored at the end: newer where the comment was left alone, typed where the
        // user entered it with spaces around it.
        const char* storedComment;
    };
    const Case cases[] = {
        {"video, name edited", "videos", makeVideosScreen, 1, false, "newer"},
        {"audio, name edited", "audios", makeAudiosScreen, 1, false, "newer"},
        {"document, name edited", "documents", makeDocumentsScreen, 1, false, "newer"},
        {"video, comment typed", "videos", makeVideosScreen, 1, true, "typed"},
        {"document, comment typed", "documents", makeDocumentsScreen, 1, true, "typed"},
    };
    // The field may be a QLineEdit or a QPlainTextEdit, which share no setter, so it is found as a
    // QWidget and then cast. A missing field gives null, both casts fail and the failure is
    // reported.
    auto setField = [](int i, const QString& text) {
        QWidget* f = ui::openDialog()->findChild<QWidget*>(QStringLiteral("editField%1").arg(i));
        if (auto* line = qobject_cast<QLineEdit*>(f)) line->setText(text);
        else if (auto* box = qobject_cast<QPlainTextEdit*>(f)) box->setPlainText(text);
        else ADD_FAILURE() << "no field " << i;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeItems(c.kind, Json::array({Json{{"id", "i1"}, {"path", "/gone/file.bin"}, {"name", "first.bin"},
                                             {"comment", "old"}, {"duration", "00:00"}, {"extension", "bin"},
                                             {"description", "d"}, {"registeredAt", "2024-01-01T10:00:00.000"}}}));
        auto* s = open(static_cast<MediaListScreen*>(c.make(projectId, event())));
        ASSERT_EQ(s->itemCount(), 1);
        // Stored meanwhile, while the screen still shows "old".
        Json p = project();
        // Written straight to storage, bypassing the screen, so the dialog opens with old while
        // the stored comment is already newer.
        p["events"][0][c.kind][0]["comment"] = "newer";
        StorageService::Blocking::saveProject(p);

        QWidget* card = s->findChild<QWidget*>("pagerCard");
        ASSERT_NE(card, nullptr);
        QTest::mouseClick(card->findChild<QToolButton*>("editItem"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
        setField(0, "renamed.bin");
        if (c.typeComment) setField(c.commentField, " typed ");
        answerDialog(true);
        // Every case renames the item, so the new name is the sign that the save has happened,
        // whether or not a comment was typed.
        ASSERT_TRUE(waitUntil([&] { return stored(c.kind)[0]["name"] == "renamed.bin"; }));
        EXPECT_EQ(stored(c.kind)[0]["comment"], c.storedComment);
        EXPECT_EQ(stored(c.kind)[0]["description"], "d");
        // Looks the card up again instead of using the pointer from above, as the screen may have
        // built a new card after the save.
        EXPECT_TRUE(waitUntil([&] { return cardLine(s->findChild<QWidget*>("pagerCard"), "comment") == c.storedComment; }))
            << "the card shows what is stored";
        nav.popScreen(s);
        // Carries out pending deferred deletions now, so a popped screen waiting for one is gone
        // before the next case stores its items.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(VideosScreenTest, AVideoWhoseFileIsGoneIsShownAndSaysSoWhenPlayed) {
    storeItems("videos", Json::parse(R"([{"id":"1","path":"/nowhere/clip.mp4","name":"clip.mp4","duration":"00:00",
        "comment":"","description":"","registeredAt":""}])"));
    auto* s = open(new VideosScreen(projectId, event()));
    ASSERT_EQ(s->itemCount(), 1);
    EXPECT_EQ(badge(s), "videocam");
    QTest::mouseClick(s->pager()->card()->findChild<QPushButton*>("mainAction"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return messages.currentText() == T::get("openFileMissing"); }));
    EXPECT_TRUE(launcher.opened.isEmpty());
}

}  // namespace

namespace {

TEST_F(VideosScreenTest, ALanguageChangeRetextsThePagerAndTheForm) {
    storeItems("videos", Json::parse(R"([{"id":"1","path":"/a.mp4","name":"a.mp4","duration":"00:00","comment":"","description":"","registeredAt":""},
        {"id":"2","path":"/b.mp4","name":"b.mp4","duration":"00:00","comment":"","description":"","registeredAt":""}])"));
    // Both the screen and the form on top of it are built before the first change of language, so
    // the checks hold only if existing widgets are given new texts.
    auto* s = open(new VideosScreen(projectId, event()));
    QTest::mouseClick(s->addAction(), Qt::LeftButton);
    auto* form = topForm<AddVideoScreen>();
    ASSERT_NE(form, nullptr);
    const struct {
        const char* language;
    } rows[] = {{"fr"}, {"zh"}, {"es"}};
    for (const auto& r : rows) {
        languageController().setLanguage(r.language);
        EXPECT_EQ(s->frame().bar()->title(), T::get("videos", r.language)) << r.language;
        // Only the word between the numbers is translated; Video stays the same in all three
        // languages.
        EXPECT_EQ(s->pager()->labelText(), "Video 1 " + T::get("of", r.language) + " 2") << r.language;
        EXPECT_EQ(form->findChild<ui::TopBar*>()->title(), T::get("addVideo", r.language)) << r.language;
        EXPECT_EQ(form->chooseFileButton()->text(), T::get("selectVideoFile", r.language)) << r.language;
        EXPECT_EQ(form->saveButton()->text(), T::get("saveVideo", r.language)) << r.language;
        // The second label named caption, since the list counts from zero.
        EXPECT_EQ(form->findChildren<QLabel*>("caption").value(1)->text(), T::get("videoDescription", r.language));
    }
}

}  // namespace
