/*
 * Runs the shared add form, the paged list and the swipe rule through a minimal media kind, video
 * clips, with real files in a fresh storage. A picked file goes through AddClip, which builds the
 * record, to Clips, which shows it in its pager; the tests then compare the stored project JSON
 * and the files on disk with the screen. Edits and deletions start as detached coroutines, so a
 * test has to answer the dialog and wait for the outcome before it checks. Some tests also change
 * the stored JSON directly, to play a change made outside the screen.
 */
#include <gtest/gtest.h>

#include "file_dialog_double.h"
#include "models/items.h"
#include "screens/media/add_media_screen.h"
#include "screens/media/media_list_screen.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/swipe_tracker.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testsupport::waitUntil;

namespace {

// A member of the family as small as it gets: video records, a pager whose
// card is a label, an add form that picks one file.
const media::Kind& clipKind() {
    // Static, so the reference handed out stays valid for the screens that use it. The values are
    // matched to the fields by position, so their order matters.
    static const media::Kind k{"videos", QColor(0xFF00897B), QColor(0xFFE0F2F1), "video-call", "addVideo", 11,
                               "videocam-off", "noVideosYet", "addVideoHint", "deleteVideo", true, "selectVideoFirst"};
    return k;
}

// The add form with one comment box and a save button. The base class handles the choice and the
// saving; this class supplies the finished record.
class AddClip : public AddMediaScreen {
public:
    AddClip() : AddMediaScreen(clipKind()) {
        comment = addTextBox(QStringLiteral("c"), QStringLiteral("h"), 3);
        addSaveButton("save");
    }
    void pick() {
        // A cancelled picker returns no file, and then the form's choice stays as it was.
        if (auto f = pickFile(amb::plugins::FileKind::Video)) choose(*f);
    }
    QPlainTextEdit* comment;

protected:
    // Builds the record from the stamp's id and time and from newPath, which is the copy in the
    // media folder and not the picked file. A chosen file without a name is stored as "Video".
    QVariant buildResult(const media::Stamp& stamp, const QString& newPath) override {
        Video v;
        v.id = stamp.id;
        v.path = newPath;
        v.name = chosen().name.isEmpty() ? QStringLiteral("Video") : chosen().name;
        v.duration = QStringLiteral("00:00");
        v.comment = comment->toPlainText().trimmed();
        v.registeredAt = stamp.at;
        return media::toResult(v);
    }
};

class Clips : public PagedMediaScreen<Video> {
public:
    using PagedMediaScreen<Video>::PagedMediaScreen;
    // The clip is taken by value, so the coroutine keeps its own copy while the edit dialog is
    // open.
    QCoro::Task<void> edit(Video v) {
        // The order here fixes the indexes used in apply: t[0] is the name, t[1] the comment. The
        // dialog names its inputs the same way, editField0 for the one-line name and editField1
        // for the larger comment box.
        std::vector<media::EditField> fields{{QStringLiteral("name"), v.name, 1}, {QStringLiteral("comment"), v.comment, 3}};
        std::function<Video(const Video&, const QStringList&)> apply = [](const Video& old, const QStringList& t) {
            // Starting from a copy of the old record keeps its id, path, duration and time; just
            // the two texts are replaced.
            Video e = old;
            e.name = media::editedName(t[0], old.name);
            e.comment = t[1].trimmed();
            return e;
        };
        co_await _editItem(v, QStringLiteral("edit"), fields, apply);
    }

protected:
    Screen* makeAddScreen() override { return new AddClip; }
    QWidget* buildCard(const Video& v, QWidget* parent) override { return new QLabel(v.name, parent); }
    QString pagerLabel() const override { return QStringLiteral("Video "); }
    QString nameOf(const Video& v) const override { return v.name; }
};

// Fixture with one project and one event that has no clips yet. The helpers either drive the
// screen as a user would or read the stored JSON, so a test can compare the two.
class MediaFamily : public ::testing::Test {
protected:
    void SetUp() override {
        Navigator::setRoot(&nav);
        nav.resize(800, 600);
        nav.show();
        projectId = QCoro::waitFor(StorageService::saveProject("Home", ""));
        Json p = project();
        // Everything a change must keep: no "videos" key at all, other lists,
        // notes, a conversation, a reminder and a key of a newer version.
        p["events"] = Json::parse(R"([{"id":"1700000000000","title":"Roof","description":"","eventDate":"2024-01-01T10:00:00.000",
            "registeredAt":"2024-01-01T10:00:00.000","updatedAt":"2024-01-01T10:00:00.000",
            "photos":[{"id":"p1","path":"/x.jpg","comment":"","takenAt":"","registeredAt":""}],
            "documents":[],"audios":[],"mainNote":"keep me","quickNotes":[{"id":"n1","text":"q","createdAt":""}],
            "pinned":true,"conversations":[{"id":"c1","name":"Chat"}],
            "reminders":[{"id":"r1","at":"2030-01-01T00:00:00.000","note":"","notificationId":5,"createdAt":""}],
            "futureKey":{"a":1}}])");
        StorageService::Blocking::saveProject(p);
        // The file to pick lies outside the media folders, so a stored path inside them proves
        // that a copy was made.
        source = QDir(storage.home()).filePath("clip one.mp4");
        testsupport::writeFile(source, "movie");
    }
    void TearDown() override {
        while (nav.depth() > 0) nav.popScreen(nav.top());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Reads from the storage on each call and returns a copy; a change to it counts once it is
    // passed to saveProject.
    Json project() { return *StorageService::Blocking::loadProject(projectId); }
    Json storedEvent() { return project()["events"][0]; }
    // The event starts without a "videos" key, which reads here as an empty list.
    Json storedClips() { return storedEvent().value("videos", Json::array()); }

    Clips* open() {
        // The screen gets the event as stored at this moment. Later direct changes to the storage
        // are not in this copy, and some tests rely on that.
        auto* s = new Clips(projectId, Event::fromJson(storedEvent()), clipKind());
        nav.pushNoWait(s);
        EXPECT_TRUE(waitUntil([&] { return s->loads() >= 1; }));
        return s;
    }
    // Adds one clip through the add form, picking path.
    void addThroughForm(Clips* s, const QString& path, const QString& comment = {}) {
        // Taken before the click, so that the wait at the end asks for exactly one more item.
        const int before = s->itemCount();
        QTest::mouseClick(s->addAction(), Qt::LeftButton);
        auto* form = dynamic_cast<AddClip*>(nav.top());
        ASSERT_NE(form, nullptr);
        // The answer has to be in place before pick() asks for a file.
        files.pickNext(path);
        form->pick();
        form->comment->setPlainText(comment);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return s->itemCount() == before + 1; }));
    }
    void answerDialog(bool yes) {
        ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
        QTest::mouseClick(ui::openDialog()->findChild<QPushButton*>(yes ? "actionButton" : "cancelButton"), Qt::LeftButton);
    }
    // Every key of the stored event but the clips and "updatedAt" is as it was.
    void expectOnlyClipsChanged(const Json& before) {
        // Works on copies, so the caller can use the same earlier state again. Erasing "videos"
        // where the key is missing does nothing.
        Json a = before, b = storedEvent();
        for (Json* e : {&a, &b}) {
            e->erase("videos");
            e->erase("updatedAt");
        }
        EXPECT_EQ(a, b);
    }

    testsupport::FreshStorage storage;
    testsupport::FileDialogDouble files;
    Navigator nav;
    ui::MessageHost messages{&nav};
    QString projectId;
    QString source;
};

}  // namespace

TEST(SwipeRule, MovesOnlyPastTheThresholdAndInsideTheList) {
    // No velocity means a drag that ended without one. A speed below -200 goes to the next item
    // and above 200 to the previous one: -201 at index 0 of 3 gives 1, but at index 2 it stays at
    // 2. An empty list gives 0.
    struct Row {
        std::optional<double> velocity;
        int index, count, expect;
    };
    const Row rows[] = {
        {-201, 0, 3, 1},          {-1500, 1, 3, 2},   {201, 2, 3, 1},  // swipes that move
        {-200, 0, 3, 0},          {200, 1, 3, 1},                      // exactly the threshold stays
        {-201, 2, 3, 2},          {201, 0, 3, 0},                      // past either end
        {std::nullopt, 1, 3, 1},  {0, 1, 3, 1},       {-900, 0, 1, 0},
        {-900, 0, 0, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ui::swipeTarget(r.velocity, r.index, r.count), r.expect)
            << (r.velocity ? *r.velocity : -1) << " at " << r.index << " of " << r.count;
}

TEST_F(MediaFamily, AddEditAndDeleteStoreOnlyTheOneListAndThePagerFollows) {
    Clips* s = open();
    EXPECT_TRUE(s->showsEmpty());
    const Json before = storedEvent();

    // The form answers the select-first text while nothing is chosen.
    QTest::mouseClick(s->addAction(), Qt::LeftButton);
    auto* form = dynamic_cast<AddClip*>(nav.top());
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages.currentText(), T::get("selectVideoFirst"));
    EXPECT_EQ(nav.top(), form);
    files.cancelNext();
    form->pick();
    EXPECT_FALSE(form->hasChoice());
    nav.popScreen(form);
    // Gives the list screen time to react to the closed form before the storage is read.
    QTest::qWait(10);
    EXPECT_TRUE(storedClips().empty());

    addThroughForm(s, source, "  first  ");
    Json clips = storedClips();
    ASSERT_EQ(clips.size(), 1u);
    // As long as the fixture's event id 1700000000000, which has 13 digits.
    EXPECT_EQ(clips[0]["id"].get<std::string>().size(), 13u);
    EXPECT_EQ(clips[0]["comment"], "first");
    EXPECT_EQ(clips[0]["name"], "clip one.mp4");
    const QString copy = QString::fromStdString(clips[0]["path"].get<std::string>());
    EXPECT_TRUE(copy.startsWith(StorageService::Blocking::mediaPath("videos") + "/"));
    EXPECT_EQ(testsupport::readFile(copy), "movie");
    expectOnlyClipsChanged(before);
    // With a single clip there is nothing to page through, so the navigation is hidden.
    EXPECT_FALSE(s->pager()->navigation()->isVisibleTo(s));

    // The same source may be added again: each time gives a new item, three in all.
    addThroughForm(s, source);
    addThroughForm(s, source);
    EXPECT_EQ(s->index(), 2);  // the new item is shown
    // The label counts from 1, so index 2 reads as 3 of 3.
    EXPECT_EQ(s->pager()->labelText(), "Video 3 " + T::get("of") + " 3");
    EXPECT_TRUE(s->pager()->navigation()->isVisibleTo(s));
    EXPECT_FALSE(s->pager()->nextButton()->isEnabled());
    QTest::mouseClick(s->pager()->previousButton(), Qt::LeftButton);
    EXPECT_EQ(s->index(), 1);

    // Meanwhile a key of a newer version is stored on the second clip: the
    // edit changes that item inside the stored list and keeps the key.
    Json p = project();
    p["events"][0]["videos"][1]["thumbnailAt"] = "00:03";
    StorageService::Blocking::saveProject(p);
    // Comes from the screen's list, which was filled before the extra key was stored. Writing this
    // record back whole would lose the key.
    const Video second = s->items()[1];
    // Started without waiting, because the coroutine pauses at the dialog that the next lines fill
    // in and answer.
    async::detach(s->edit(second));
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    ui::openDialog()->findChild<QLineEdit*>("editField0")->setText("   ");
    ui::openDialog()->findChild<QPlainTextEdit*>("editField1")->setPlainText("  new words ");
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return storedClips()[1]["comment"] == "new words"; }));
    EXPECT_EQ(storedClips()[1]["name"], second.name.toStdString());  // an empty name keeps the old
    EXPECT_EQ(storedClips()[1]["thumbnailAt"], "00:03");
    // The storage and the screen are updated separately, so the new comment is waited for in both.
    EXPECT_TRUE(waitUntil([&] { return s->items()[1].comment == "new words"; }));

    // Delete the last of three: cancel keeps it, yes removes it and the
    // pager moves to the new last item.
    QTest::mouseClick(s->pager()->nextButton(), Qt::LeftButton);
    ASSERT_EQ(s->index(), 2);
    // A copy, since the item leaves the list and its path is still needed to check the file.
    const Video last = s->items()[2];
    async::detach(s->_deleteItem(last));
    answerDialog(false);
    QTest::qWait(20);
    EXPECT_EQ(storedClips().size(), 3u);
    async::detach(s->_deleteItem(last));
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return s->itemCount() == 2; }));
    EXPECT_EQ(storedClips().size(), 2u);
    // Index 2 no longer exists with two clips left, so the pager falls back to 1.
    EXPECT_EQ(s->index(), 1);
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(last.path); }));
    // Compared with the state before the first clip, so this covers the adds, the edit and the
    // deletion together.
    expectOnlyClipsChanged(before);
}

TEST_F(MediaFamily, DeletingRemovesAFileOnlyWhenNothingElseNamesIt) {
    Clips* s = open();
    addThroughForm(s, source);
    addThroughForm(s, source);
    // Both paths are noted before any deletion, while the clips are still in the list.
    const QString ownFile = s->items()[0].path;
    const QString sharedFile = s->items()[1].path;
    // Another project names the second copy; an item of ours names a file
    // outside the media folders.
    const QString otherId = QCoro::waitFor(StorageService::saveProject("Other", ""));
    Json other = *StorageService::Blocking::loadProject(otherId);
    other["events"] = Json::array({Json{{"id", "9"}, {"title", "t"}, {"videos", Json::array({Json{{"id", "v"}, {"path", sharedFile.toStdString()}}})}}});
    StorageService::Blocking::saveProject(other);
    const QString outside = QDir(storage.home()).filePath("mine.mp4");
    testsupport::writeFile(outside, "x");
    Json p = project();
    // Put straight into the storage, so the open screen has not loaded this clip and the deletion
    // has to find it by its id.
    p["events"][0]["videos"].push_back(Json{{"id", "out"}, {"path", outside.toStdString()}, {"name", "o"}});
    StorageService::Blocking::saveProject(p);

    struct Row {
        QString id, path;
        bool fileStays;
    };
    // One row for each reason to keep a file, then the one to remove: named by another project,
    // outside the media folders, and a copy that nothing else names.
    const std::vector<Row> rows{{s->items()[1].id, sharedFile, true}, {"out", outside, true}, {s->items()[0].id, ownFile, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        const size_t count = storedClips().size();
        // Carries an id and a name but no path, so the file to remove has to be found through the
        // id.
        Video v;
        v.id = r.id;
        v.name = "n";
        async::detach(s->_deleteItem(v));
        answerDialog(true);
        ASSERT_TRUE(waitUntil([&] { return storedClips().size() == count - 1; }));
        // The files go after the save, in the same queued step.
        if (!r.fileStays) EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(r.path); }));
        // A file that should stay might still be removed late, so some time passes before the
        // final check.
        QTest::qWait(20);
        EXPECT_EQ(QFileInfo::exists(r.path), r.fileStays);
    }
}

TEST_F(MediaFamily, AChangeToAnEventNoLongerStoredSavesNothing) {
    Clips* s = open();
    addThroughForm(s, source);
    Json p = project();
    p["events"] = Json::array();
    StorageService::Blocking::saveProject(p);
    // Read after the events were emptied, so the later comparison shows whether the deletion
    // changed the project file in a single byte.
    const QByteArray file = testsupport::readFile(StorageService::Blocking::projectFile(projectId));
    const Video v = s->items()[0];
    async::detach(s->_deleteItem(v));
    answerDialog(true);
    // No change is expected, so there is nothing to wait for but a fixed time.
    QTest::qWait(50);
    EXPECT_EQ(testsupport::readFile(StorageService::Blocking::projectFile(projectId)), file);
    EXPECT_EQ(s->itemCount(), 1);  // the screen keeps its list
    // The clip's file stays as well: when the event is not found, the deletion stops before it
    // touches the disk.
    EXPECT_TRUE(QFileInfo::exists(v.path));
}
