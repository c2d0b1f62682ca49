/*
 * Drives the conversation screens through their own buttons and compares what they show with what
 * is stored: importing chat exports into an event, reading a long chat, deleting one, and filing a
 * shared file. The fixture stores one project with one event and keeps a copy of that event, which
 * tests hand to the screens they push on the navigator. Reading and saving finish later, so tests
 * wait for a condition before they look at the result. A test that changes the stored event behind
 * the list has to refresh the copy first. The last test stands alone and checks how a shared file
 * is found among program arguments.
 */
#include <gtest/gtest.h>

#include "app_root.h"
#include "screens/conversations/add_conversation_screen.h"
#include "screens/conversations/conversation_detail_screen.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/conversations/message_list.h"
#include "screens/conversations/share_target_screen.h"
#include "screens/screen_factories.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "file_dialog_double.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "../core/zip_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

using testsupport::waitUntil;
using testsupport::writeFile;

namespace {

QString fixture(const QString& name) { return testsupport::fixture(QStringLiteral("chat/") + name); }

// Counts the files in a folder and its subfolders. A folder that does not exist gives 0, so it can
// be asked before anything was imported.
int filesIn(const QString& folder) {
    int n = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// Three messages from two senders, the count the first import case expects. The markup in the
// second is plain text of the chat.
const QByteArray kChat =
    "12/30/23, 8:15 PM - Ana Ruiz: Hi all\n"
    "12/30/23, 8:16 PM - Luis: <b>not bold</b>\n"
    "12/30/23, 8:17 PM - Ana Ruiz: bye\n";

// Each test starts with storage of its own, a shown navigator and one stored event. Members are
// built in the order written and destroyed in reverse, so storage is there first and outlives the
// navigator.
class Conversations : public ::testing::Test {
protected:
    void SetUp() override {
        Navigator::setRoot(&nav);
        nav.resize(900, 700);
        nav.show();
        projectId = testsupport::await(StorageService::saveProject("Trip", ""));
        Event e("1700000000000", "Beach", "", "2024-01-01T10:00:00", "2024-01-01T10:00:00", "2024-01-01T10:00:00");
        testsupport::await(StorageService::saveEventToProject(projectId, e));
        // Read back from storage, so the copy equals the stored event with whatever saving changed
        // in it.
        event = Event::fromJson(stored());
    }
    void TearDown() override {
        while (nav.depth() > 0) nav.popScreen(nav.top());
        // Carries out deletions that are still posted while nav and storage exist, instead of
        // leaving them to a later event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Reads the project anew on each call, so it shows what was really written. The project has to
    // exist and hold an event.
    Json stored() { return (*StorageService::Blocking::loadProject(projectId))["events"][0]; }
    QString file(const QString& name) { return dir.path() + "/" + name; }

    // Sets the file directly, without a dialog, and returns once the screen has told that reading
    // ended, with or without a result. The signal is connected before the click, so a quick read
    // is not missed; a large one gets up to 20 seconds.
    AddConversationScreen* processed(AddConversationScreen* s, const QString& path) {
        s->choose(path, QFileInfo(path).fileName());
        bool done = false;
        QObject::connect(s, &AddConversationScreen::processed, s, [&done] { done = true; });
        QTest::mouseClick(s->processButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return done; }, 20000));
        return s;
    }

    // Hands the fixture's copy of the event to the screen and returns when it has loaded, so
    // callers can use its cards at once.
    ConversationsScreen* openList() {
        auto* s = new ConversationsScreen(projectId, event);
        nav.pushNoWait(s);
        EXPECT_TRUE(waitUntil([&] { return s->loaded(); }));
        return s;
    }

    testsupport::FreshStorage storage;
    QTemporaryDir dir;
    Navigator nav;
    // Takes the address of nav and therefore stands below it.
    ui::MessageHost messages{&nav};
    QString projectId;
    Event event{"", "", "", "", "", ""};
};

TEST_F(Conversations, ImportsEachKindOfExportIntoTheEventThroughTheScreens) {
    // Holds the chat, two photos, one audio and a video. One photo's name climbs two folders up;
    // it must be imported like any other, but inside the media folder.
    zf::writeZip(file("WhatsApp Chat.zip"), {{"IMG-1.jpg", "jpeg"}, {"WhatsApp Chat.txt", kChat}, {"PTT-1.opus", "op"},
                                             {"../../escape.jpg", "x"}, {"bad.mp4", zf::noise(1 << 20, 7)}});
    // With a wrong checksum the video is still listed in the archive but cannot be taken out
    // whole. That is why the subtitle counts it and the save skips it.
    zf::patch(file("WhatsApp Chat.zip"), "bad.mp4", zf::Field::crc, 99);
    // Begins with the signature of a ZIP file and has nothing of an archive after it, so it must
    // fail as damaged and not be read as a text.
    writeFile(file("broken.zip"), "PK\x03\x04 this is no archive");
    // A sound archive without a chat text, which must give another reason than the damaged one.
    zf::writeZip(file("photos.zip"), {{"IMG-1.jpg", "\xFF\xD8\xFF\xE0 JFIF \xFF"}, {"IMG-2.jpg", "\xFF\xD8"}});
    struct Case {
        QString path;
        QString source;      // empty: the import must fail
        // -1 leaves the number open; the count is then only compared with the status line and the
        // stored entry.
        int messages;
        int photos, audios;  // new items
        QString subtitle;
        const char* failure = nullptr;  // the reason shown when it fails
    };
    // Counts by kind: IMG-1.jpg and escape.jpg are the 2 photos, PTT-1.opus the audio and bad.mp4
    // the video.
    const QString subtitle =
        "2 " + T::get("photos") + " \u00B7 1 " + T::get("audios") + " \u00B7 1 " + T::get("videos");
    const std::vector<Case> cases = {
        {file("WhatsApp Chat.zip"), "whatsapp", 3, 2, 1, subtitle},
        {fixture("android_en_us.txt"), "whatsapp", -1, 0, 0, {}},
        {fixture("sms_backup_es.xml"), "sms", -1, 0, 0, {}},
        {file("broken.zip"), {}, 0, 0, 0, {}, "chatArchiveDamaged"},
        {file("photos.zip"), {}, 0, 0, 0, {}, "chatNoText"},
    };
    ConversationsScreen* list = openList();
    std::size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QTest::mouseClick(list->addButton(), Qt::LeftButton);
        auto* add = qobject_cast<AddConversationScreen*>(nav.top());
        ASSERT_NE(add, nullptr);
        processed(add, c.path);
        // A failed read leaves the screen open with its reason and no save button, so the test
        // closes it to get back to the list. Count stays as it was.
        if (c.source.isEmpty()) {
            EXPECT_EQ(add->status(), T::get("importError") + ": " + T::get(c.failure));
            EXPECT_FALSE(add->saveButton()->isVisibleTo(add));
            nav.popScreen(add);
            continue;
        }
        ASSERT_TRUE(add->result());
        const std::size_t found = add->result()->result.messages.size();
        if (c.messages >= 0) EXPECT_EQ(static_cast<int>(found), c.messages);
        EXPECT_TRUE(add->status().startsWith(QString::number(found) + " " + T::get("messages")));
        EXPECT_EQ(add->nameField()->text(), add->result()->result.participantsText);
        EXPECT_EQ(add->includeBox()->isVisibleTo(add), !c.subtitle.isEmpty());
        if (!c.subtitle.isEmpty()) EXPECT_EQ(add->includeSubtitle()->text(), c.subtitle);
        // Taken just before the save, so the differences below belong to this import alone.
        const Json before = stored();
        QTest::mouseClick(add->saveButton(), Qt::LeftButton);
        // Both conditions are needed: the import screen has closed, and the list below it has
        // taken in the new entry.
        ASSERT_TRUE(waitUntil([&] { return nav.top() == list && list->conversations().size() == count + 1; }));
        ++count;
        const Json e = stored();
        ASSERT_EQ(e["conversations"].size(), count);
        EXPECT_EQ(e["conversations"].back()["source"], c.source.toStdString());
        EXPECT_EQ(e["conversations"].back()["messageCount"], found);
        EXPECT_EQ(e["photos"].size(), before["photos"].size() + c.photos);
        EXPECT_EQ(e["audios"].size(), before["audios"].size() + c.audios);
        EXPECT_TRUE(e["videos"].empty());
        if (!c.subtitle.isEmpty())  // the damaged video is told, not filed
            EXPECT_EQ(ui::MessageHost::instance()->currentText(), T::get("chatFilesSkipped").replace("{n}", "1"));
    }
    // Nothing landed outside the media folders.
    EXPECT_EQ(filesIn(storage.root() + "/media"), 3);
    // Two steps up from a folder directly under media would have ended here.
    EXPECT_FALSE(QFileInfo::exists(storage.root() + "/escape.jpg"));
    EXPECT_EQ(list->findChildren<QWidget*>("conversationCard").size(), 3);
}

// A new file drops the result and the status of the old one, but a name the user typed stays.
TEST_F(Conversations, PickingAnotherFileStartsOverAndKeepsTheTypedName) {
    testsupport::FileDialogDouble files;
    auto* add = new AddConversationScreen(event, projectId);
    nav.pushNoWait(add);
    EXPECT_EQ(add->fileButton()->text(), T::get("selectConversationFile"));
    EXPECT_FALSE(add->processButton()->isVisibleTo(add));
    // The answer of the next file dialog has to be set before the click that opens it.
    files.pickNext(fixture("sms_backup_es.xml"));
    QTest::mouseClick(add->fileButton(), Qt::LeftButton);
    EXPECT_EQ(add->fileButton()->text(), T::get("changeFile"));
    EXPECT_FALSE(add->result());  // not read yet
    processed(add, fixture("sms_backup_es.xml"));
    ASSERT_TRUE(add->result());
    // Differs from the participants' names that a read fills in, so the last check can tell a kept
    // name from a new one.
    add->nameField()->setText("Mine");
    files.cancelNext();
    QTest::mouseClick(add->fileButton(), Qt::LeftButton);
    EXPECT_TRUE(add->result());  // a cancelled dialog changes nothing
    files.pickNext(fixture("android_en_us.txt"));
    QTest::mouseClick(add->fileButton(), Qt::LeftButton);
    EXPECT_FALSE(add->result());
    EXPECT_TRUE(add->status().isEmpty());
    EXPECT_EQ(*add->filePath(), QFileInfo(fixture("android_en_us.txt")).absoluteFilePath());
    QTest::mouseClick(add->processButton(), Qt::LeftButton);
    // The file was already chosen through the dialog. The helper processed() would choose it a
    // second time, so the test clicks and waits by itself.
    ASSERT_TRUE(waitUntil([&] { return add->result().has_value(); }));
    EXPECT_EQ(add->nameField()->text(), "Mine");
}

TEST_F(Conversations, NothingFoundIsNotOfferedForSaving) {
    // Two line breaks can be read without an error but hold no message, so the status is a notice
    // and not an import error.
    writeFile(file("empty.txt"), "\n\n");
    auto* add = new AddConversationScreen(event, projectId);
    nav.pushNoWait(add);
    processed(add, file("empty.txt"));
    EXPECT_EQ(add->status(), T::get("chatNothingFound"));
    EXPECT_FALSE(add->result());
    EXPECT_FALSE(add->saveButton()->isVisibleTo(add));
    // The status follows a change of language.
    const QString before = languageController().locale();
    for (const char* code : {"fr", "zh"}) {
        languageController().setLanguage(code);
        // The expected text is asked for by language code and so does not depend on the current
        // language. The label may change a little later, hence the wait.
        EXPECT_TRUE(waitUntil([&] { return add->statusBox()->text() == T::get("chatNothingFound", code); })) << code;
    }
    // The language is not part of the fixture, so it is put back by hand.
    languageController().setLanguage(before);
}

TEST_F(Conversations, AnotherFilePickedDuringAReadNeverMixesTheResults) {
    QByteArray big;
    // About 11 MB of text, enough to keep the first read going while a second file is chosen.
    for (int i = 0; i < 300000; ++i) big += "12/30/23, 8:15 PM - Slow: line " + QByteArray::number(i) + "\n";
    writeFile(file("big.txt"), big);
    auto* add = new AddConversationScreen(event, projectId);
    nav.pushNoWait(add);
    add->choose(file("big.txt"), "big.txt");
    QTest::mouseClick(add->processButton(), Qt::LeftButton);
    // Checked right after the click: the read goes on in the background and the click returns at
    // once.
    EXPECT_TRUE(add->busy());
    processed(add, fixture("sms_backup_es.xml"));
    // Ends the work in the thread pool, but an answer posted to this thread still needs the event
    // loop. The wait below has a condition that never comes true, so it runs the loop for its full
    // 200 ms.
    QThreadPool::globalInstance()->waitForDone();
    waitUntil([] { return false; }, 200);  // the slow read's answer is delivered, or dropped
    ASSERT_TRUE(add->result());
    // The small file was picked last, so its result has to stand even if the big one finishes
    // after it.
    EXPECT_EQ(add->result()->result.source, "sms");
    EXPECT_FALSE(add->busy());
}

TEST_F(Conversations, SaveRunsOnceAndAGoneEventIsToldAndWritesNothing) {
    zf::writeZip(file("c.zip"), {{"chat.txt", kChat}, {"a.jpg", "x"}});
    auto* add = new AddConversationScreen(event, projectId);
    nav.pushNoWait(add);
    processed(add, file("c.zip"));
    QTest::mouseClick(add->saveButton(), Qt::LeftButton);
    // No wait comes before this check: the click itself must disable the button, or the second
    // click could start another save.
    EXPECT_FALSE(add->saveButton()->isEnabled());
    QTest::mouseClick(add->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return nav.depth() == 0; }));
    EXPECT_EQ(stored()["conversations"].size(), 1u);
    EXPECT_EQ(stored()["photos"].size(), 1u);

    // A second import is read first and the event deleted afterwards, so the screen only learns at
    // the save that its event is gone.
    auto* again = new AddConversationScreen(event, projectId);
    nav.pushNoWait(again);
    processed(again, file("c.zip"));
    testsupport::await(StorageService::deleteEventFromProject(projectId, event.id));
    // Counted after the read and before the save, so a media file left behind by the refused save
    // would show as a difference.
    const int files = filesIn(storage.root() + "/media");
    QTest::mouseClick(again->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return ui::MessageHost::instance()->currentText() == T::get("chatEventGone"); }));
    // The screen stays open with its button enabled again, so the read chat is not lost.
    EXPECT_EQ(nav.top(), again);
    EXPECT_TRUE(again->saveButton()->isEnabled());
    EXPECT_EQ(filesIn(storage.root() + "/media"), files);
}

TEST_F(Conversations, TheViewerOpensAtTheEndSearchesAndShowsPlainText) {
    Conversation c;
    c.id = "c";
    c.name = "Big chat";
    c.contact = "Ana, Luis";
    c.firstMessageAt = "2024-01-01 10:00";
    c.lastMessageAt = "2024-03-01 11:00";
    for (int i = 0; i < 20000; ++i)
        c.messages.push_back({i % 3 ? QStringLiteral("Luis") : QStringLiteral("Ana Ruiz"),
                              QStringLiteral("message <b>%1</b>").arg(i), QStringLiteral("2024-01-01 10:%1").arg(i % 60),
                              i % 5 == 0});
    c.messages.push_back({QString(), "no sender", "2024-03-01T11:00:00", false});
    auto* s = new ConversationDetailScreen(c);
    nav.pushNoWait(s);
    QScrollBar* bar = s->list()->verticalScrollBar();
    // A list not yet laid out has maximum and value both at 0 and would pass as being at the end,
    // so a maximum above 0 is asked for too.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    EXPECT_EQ(s->countLabel()->text(), "20001 " + T::get("messages"));
    EXPECT_EQ(s->rangeLabel()->text(), "2024-01-01 \u2013 2024-03-01");
    // The text comes out of the model with its tags, neither read as markup nor escaped.
    EXPECT_EQ(s->model()->data(s->model()->index(1, 0), Qt::DisplayRole).toString(), "message <b>1</b>");

    QTest::mouseClick(s->searchButton(), Qt::LeftButton);
    ASSERT_TRUE(s->searching());
    struct Case {
        QString query;
        int shown;
    };
    // Search ignores case and looks at senders and texts. Ana Ruiz sends each message whose number
    // divides by 3, from 0 to 19998, which makes 6667. Only the last numbered text contains
    // <b>19999, and an empty query shows all 20001.
    for (const Case& q : std::vector<Case>{{"aNA r", 6667}, {"<B>19999", 1}, {"zzz", 0}, {"", 20001}}) {
        SCOPED_TRACE(q.query.toStdString());
        s->searchField()->setText(q.query);
        EXPECT_EQ(s->shownCount(), q.shown);
        EXPECT_EQ(s->countLabel()->text(), QString::number(q.shown) + " " + T::get("messages"));
        EXPECT_EQ(s->noResultsLabel()->isVisibleTo(s), q.shown == 0);
    }
    // Closing the search while nothing matches must clear the query and bring all messages back.
    s->searchField()->setText("zzz");
    QTest::mouseClick(s->searchButton(), Qt::LeftButton);
    EXPECT_FALSE(s->searching());
    EXPECT_TRUE(s->searchField()->text().isEmpty());
    EXPECT_EQ(s->shownCount(), 20001);

    EXPECT_EQ(BubbleDelegate::avatarLetter(""), "?");
    EXPECT_EQ(BubbleDelegate::avatarLetter("luis"), "L");
    // The time is what follows the space; a text without a space comes back whole.
    EXPECT_EQ(BubbleDelegate::timeOf("2024-03-01T11:00:00"), "2024-03-01T11:00:00");
    EXPECT_EQ(BubbleDelegate::timeOf("01/01/2024 10:05"), "10:05");
}

TEST_F(Conversations, TheListDeletesOnlyOnConfirmation) {
    ConversationsScreen* empty = openList();
    EXPECT_EQ(empty->findChild<QLabel*>("emptyText")->text(), T::get("noConversationsYet"));
    nav.popScreen(empty);
    Json e = stored();
    for (const char* id : {"a", "b"}) {
        Conversation c;
        c.id = id;
        c.name = QString("Chat ") + id;
        c.source = id[0] == 'a' ? "sms" : "other";
        c.firstMessageAt = "2024-01-01T10:00:00";
        e["conversations"].push_back(c.toJson());
    }
    testsupport::await(StorageService::updateEventInProject(projectId, Event::fromJson(e)));
    // The copy from SetUp has no conversations, so it is refreshed before the list opens with it.
    event = Event::fromJson(stored());
    ConversationsScreen* s = openList();
    ASSERT_EQ(s->conversations().size(), 2u);
    // An invalid QVariant means that the widget has no text property, so the source mark is not a
    // QLabel.
    EXPECT_EQ(s->card(1)->findChild<QWidget*>("conversationSource")->property("text"), QVariant());
    EXPECT_EQ(ConversationsScreen::_sourceName("other"), T::get("document"));
    EXPECT_EQ(ConversationsScreen::_sourceIcon("x"), "\U0001F4AD");
    // The date is cut at a space, so this form with a T stays whole.
    EXPECT_EQ(ConversationsScreen::_datePart("2024-01-01T10:00:00"), "2024-01-01T10:00:00");
    EXPECT_EQ(ConversationsScreen::_datePart("01/01/2024 10:00"), "01/01/2024");
    // Cancel comes first and must leave both conversations; then the same card is deleted for
    // good.
    for (const char* button : {"cancelButton", "actionButton"}) {
        SCOPED_TRACE(button);
        QTest::mouseClick(s->card(0)->findChild<QToolButton*>("deleteConversation"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
        QTest::mouseClick(ui::openDialog()->findChild<QPushButton*>(button), Qt::LeftButton);
        // After cancel this never comes true and the second runs out. Had cancel deleted the first
        // chat, the next round would take b as well and the size check below would fail.
        waitUntil([&] { return s->conversations().size() == 1; }, 1000);
    }
    ASSERT_EQ(s->conversations().size(), 1u);
    EXPECT_EQ(s->conversations()[0].id, "b");
    ASSERT_EQ(stored()["conversations"].size(), 1u);
    EXPECT_EQ(stored()["conversations"][0]["id"], "b");
}

// Deleting a conversation takes out its entry and nothing else: keys of the
// stored event that the screen's record does not know stay exactly as stored.
TEST_F(Conversations, DeletingAConversationKeepsEveryOtherStoredKey) {
    struct Kept {
        const char* key;
        Json value;
    };
    // The values cover a text, an object, a null and an array, the kinds a rewrite of the event
    // could drop or change.
    const Kept kept[] = {
        {"mood", "calm"},
        {"location", Json{{"lat", 41.4}, {"lon", 2.17}}},
        {"weather", nullptr},
        {"tags", Json::array({"sea", "sun"})},
    };
    Json e = stored();
    for (const Kept& k : kept) e[k.key] = k.value;
    e["conversations"] = Json::array({Json{{"id", "a"}, {"name", "Chat a"}, {"source", "sms"}, {"messages", Json::array()}},
                                      Json{{"id", "b"}, {"name", "Chat b"}, {"source", "other"}, {"starred", true},
                                           {"messages", Json::array()}}});
    Json p = *StorageService::Blocking::loadProject(projectId);
    // Put into the project as raw JSON, without a pass through Event that could lose these keys
    // before the test begins.
    p["events"][0] = e;
    StorageService::Blocking::saveProject(p);
    event = Event::fromJson(stored());

    ConversationsScreen* s = openList();
    ASSERT_EQ(s->conversations().size(), 2u);
    QTest::mouseClick(s->card(0)->findChild<QToolButton*>("deleteConversation"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    QTest::mouseClick(ui::openDialog()->findChild<QPushButton*>("actionButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return s->conversations().size() == 1; }));

    const Json after = stored();
    for (const Kept& k : kept) {
        SCOPED_TRACE(k.key);
        // Looked up before the values are compared, because a missing key must not pass for the
        // stored null of weather.
        ASSERT_TRUE(after.contains(k.key));
        EXPECT_EQ(after[k.key], k.value);
    }
    ASSERT_EQ(after["conversations"].size(), 1u);
    EXPECT_EQ(after["conversations"][0], e["conversations"][1]) << "the other conversation as stored";
    // The time of change is expected to move with the deletion.
    EXPECT_NE(after["updatedAt"], e["updatedAt"]);
    EXPECT_EQ(s->conversations()[0].id, "b");
}

TEST_F(Conversations, TheSharedFileIsFiledIntoTheChosenEvent) {
    zf::writeZip(file("shared.zip"), {{"chat.txt", kChat}});
    // Nothing is read from this path here. It shows that the file name is found behind backslashes
    // on any platform.
    auto* share = new ShareTargetScreen("C:\\Users\\me\\shared.zip");
    EXPECT_EQ(ShareTargetScreen::fileNameOf("C:\\Users\\me\\shared.zip"), "shared.zip");
    EXPECT_EQ(ShareTargetScreen::_date("2024-05-06T07:08:00"), "06/05/2024");
    EXPECT_EQ(ShareTargetScreen::_date("yesterday"), "");
    nav.pushNoWait(share);
    ASSERT_TRUE(waitUntil([&] { return !share->loading(); }));
    EXPECT_TRUE(share->tileOpen(0));  // the only project
    nav.popScreen(share);

    // With two projects neither tile opens by itself, so the user has to choose.
    testsupport::await(StorageService::saveProject("Second", ""));
    share = new ShareTargetScreen(file("shared.zip"));
    nav.pushNoWait(share);
    ASSERT_TRUE(waitUntil([&] { return !share->loading(); }));
    ASSERT_EQ(share->projects().size(), 2u);
    EXPECT_FALSE(share->tileOpen(0));
    EXPECT_FALSE(share->tileOpen(1));
    // The order of the projects is not assumed; the tile is found by name.
    const int trip = share->projects()[0]["name"] == "Trip" ? 0 : 1;
    QTest::mouseClick(share->tileHeader(trip), Qt::LeftButton);
    ASSERT_TRUE(share->tileOpen(trip));
    // Searched below the parent of this header, so rows of the other project are not counted.
    auto rows = share->tileHeader(trip)->parentWidget()->findChildren<QPushButton*>("eventRow");
    ASSERT_EQ(rows.size(), 1);
    QTest::mouseClick(rows[0], Qt::LeftButton);
    auto* add = qobject_cast<AddConversationScreen*>(nav.top());
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(waitUntil([&] { return add->result().has_value(); }));  // read at once
    QTest::mouseClick(add->saveButton(), Qt::LeftButton);
    // Saving closes the import screen and the share screen below it.
    ASSERT_TRUE(waitUntil([&] { return nav.depth() == 0; }));
    EXPECT_EQ(ui::MessageHost::instance()->currentText(), T::get("shareSavedIn") + " Beach");
    EXPECT_EQ(stored()["conversations"].size(), 1u);
}

TEST(SharedFileArgument, TakesTheFirstExistingFile) {
    QTemporaryDir dir;
    const QString f = dir.path() + "/chat.txt";
    writeFile(f, "x");
    // Named variables keep the bytes alive, since the cases hold only pointers into them.
    const QByteArray fb = f.toUtf8(), db = dir.path().toUtf8();
    struct Case {
        std::vector<const char*> args;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {{"--flag", fb.constData()}, f},
        {{"/no/such/file", fb.constData()}, f},
        {{db.constData()}, std::nullopt},  // a folder is no shared file
        {{}, std::nullopt},
    };
    // The case without arguments passes a count of 0, so its pointer must not be read.
    for (const Case& c : cases) EXPECT_EQ(sharedFileArgument(static_cast<int>(c.args.size()), c.args.data()), c.expected);
}

}  // namespace
