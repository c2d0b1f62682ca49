/*
 * Drives the photo screens as a user would, with clicks, keys, wheel and drags, and then compares
 * what the widgets show with what the stored project holds. The fixture saves a project with one
 * event and writes three sample pictures; the tests push screens on a navigator, and doubles
 * answer for the file dialog and the camera. Much of the work runs asynchronously, so the tests
 * poll for a state before they check it. Several tests change the stored project while a screen is
 * open, to show that a save merges into the stored data and does not replace it with the screen's
 * older copy. The decoding test needs no screens and stands apart from the fixture.
 */
#include <gtest/gtest.h>

#include "file_dialog_double.h"
#include "models/items.h"
#include "screens/media/add_photo_screen.h"
#include "screens/media/camera_screen.h"
#include "screens/media/photo_detail_screen.h"
#include "screens/media/photos_screen.h"
#include "services/storage_service.h"
#include "services/translations.h"
#include "test_support.h"
#include "widgets/dialogs.h"
#include "widgets/messages.h"
#include "widgets/navigator.h"
#include "widgets/picture_cache.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QImageWriter>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QCoro/QCoroTimer>

#include <zlib.h>

using testsupport::waitUntil;

namespace {

// A picture file of the given format, size and colour.
QString writePicture(const QString& path, const char* format, QSize size, QColor colour,
                     QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QImageWriter w(path, format);
    // The turn is recorded beside the pixels, which stay as drawn: a 400 x 200 picture turned by
    // 90 degrees is still stored as 400 x 200, and a reader has to apply the turn to get 200 x
    // 400.
    w.setTransformation(turn);
    // Fails here, with the writer's own error, if the format cannot be written; otherwise a
    // missing image plugin would show up later as a puzzling decode failure.
    EXPECT_TRUE(w.write(image)) << path.toStdString() << " " << w.errorString().toStdString();
    return path;
}

// The header of a PNG of width x height with no picture data behind it.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    // The length is given because the literal contains zero bytes, at the first of which a plain C
    // string would end.
    QByteArray b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the highest byte first: 50000 is 0xC350 and becomes 00 00 C3 50.
    for (quint32 v : {width, height})
        for (int shift : {24, 16, 8, 0}) b.append(static_cast<char>((v >> shift) & 0xff));
    b.append("\x08\x02\0\0\0", 5);
    // The checksum covers the chunk's type and data but not its length field, so it starts at
    // offset 12, after 8 bytes of signature and 4 of length, and runs over 4 + 13 = 17 bytes. With
    // a wrong sum a reader could reject the file for that and not for its size.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(b.constData() + 12), 17);
    for (int shift : {24, 16, 8, 0}) b.append(static_cast<char>((crc >> shift) & 0xff));
    // An empty data chunk, so the header reads whole.
    b.append("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
    return b;
}

// The screens work on a real project in temporary storage. Checks read that storage again through
// the helpers below, so they see what was saved and not what a screen holds in memory.
class PhotoScreens : public ::testing::Test {
protected:
    // The event carries a conversation, a reminder and a main note so that tests can show a photo
    // save leaves them alone. It has no "photos" key at first. The sample pictures lie in the
    // storage home, outside the media folder, so a stored path inside that folder proves that a
    // copy was made.
    void SetUp() override {
        Navigator::setRoot(&nav);
        nav.resize(900, 700);
        nav.show();
        projectId = QCoro::waitFor(StorageService::saveProject("Home", ""));
        Json p = project();
        p["events"] = Json::parse(R"([{"id":"1700000000000","title":"Garden","description":"","eventDate":"2024-01-01T10:00:00.000",
            "registeredAt":"2024-01-01T10:00:00.000","updatedAt":"2024-01-01T10:00:00.000","videos":[],"documents":[],"audios":[],
            "mainNote":"m","quickNotes":[],"pinned":false,"conversations":[{"id":"c1"}],
            "reminders":[{"id":"r1","at":"2030-01-01T00:00:00.000","note":"","notificationId":7,"createdAt":""}]}])");
        StorageService::Blocking::saveProject(p);
        dir = storage.home();
        jpeg = writePicture(dir + "/red.jpg", "jpeg", {400, 300}, Qt::red);
        png = writePicture(dir + "/green.png", "png", {300, 400}, Qt::green);
        webp = writePicture(dir + "/blue.webp", "webp", {320, 320}, Qt::blue);
    }
    void TearDown() override {
        while (nav.depth() > 0) nav.popScreen(nav.top());
        // Popped screens may be waiting for deferred deletion, which would otherwise need a
        // running event loop. They go first, then the shared picture cache finishes its work, and
        // only then is it emptied, so that nothing decoded for one test is left for the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::PictureCache::instance().waitForIdle();
        ui::PictureCache::instance().clear();
    }
    // Dereferences the result without a check, so the project has to exist; SetUp sees to that.
    Json project() { return *StorageService::Blocking::loadProject(projectId); }
    Json storedEvent() { return project()["events"][0]; }
    // Falls back to an empty array because the event has no such key until a first photo is
    // stored.
    Json storedPhotos() { return storedEvent().value("photos", Json::array()); }

    // Returns once the first load is done, so callers can read the item count at once. The
    // navigator holds the screen, and TearDown pops whatever is still on it.
    PhotosScreen* openGrid() {
        auto* s = new PhotosScreen(projectId, Event::fromJson(storedEvent()));
        nav.pushNoWait(s);
        EXPECT_TRUE(waitUntil([&] { return s->loads() >= 1; }));
        return s;
    }
    // Goes through the real form. The file has to be queued before the gallery button is pressed,
    // because the chosen path is checked right after the click, without a wait. A failed ASSERT
    // leaves only this helper and the calling test runs on, so callers check the stored count
    // themselves.
    void addPhoto(PhotosScreen* s, const QString& path, const QString& comment) {
        const int before = s->itemCount();
        QTest::mouseClick(s->addAction(), Qt::LeftButton);
        auto* form = qobject_cast<AddPhotoScreen*>(nav.top());
        ASSERT_NE(form, nullptr);
        files.pickNext(path);
        QTest::mouseClick(form->galleryButton(), Qt::LeftButton);
        ASSERT_EQ(form->chosenPath(), QFileInfo(path).absoluteFilePath());
        form->commentField()->setPlainText(comment);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return s->itemCount() == before + 1; }));
    }
    // Takes 3 pixels off each side of the item's area, so two neighbours end up 3 + 3 = 6 pixels
    // apart. Clicks and picture sizes refer to this inner part.
    QRect cellRect(PhotosScreen* s, int row) {
        return s->grid()->visualRect(s->grid()->model()->index(row, 0)).adjusted(3, 3, -3, -3);
    }
    void answerDialog(bool yes) {
        ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
        QTest::mouseClick(ui::openDialog()->findChild<QPushButton*>(yes ? "actionButton" : "cancelButton"), Qt::LeftButton);
    }

    testsupport::FreshStorage storage;
    testsupport::FileDialogDouble files;
    Navigator nav;
    ui::MessageHost messages{&nav};
    QString projectId, dir, jpeg, png, webp;
};

// A camera facility of the test's own.
struct FakeCamera : camera::Controller {
    // Both counters belong to the service that opened the camera, so they can still be read after
    // the camera is gone. In return the service has to outlive its cameras.
    int* alive;
    bool started = false;
    double lo, hi, zoom = -1;
    QString picture;
    int* takes;
    FakeCamera(int* alive, int* takes, double lo, double hi, QString picture)
        : alive(alive), lo(lo), hi(hi), picture(std::move(picture)), takes(takes) {
        ++*alive;
    }
    ~FakeCamera() override { --*alive; }
    QCoro::Task<void> initialize() override {
        started = true;
        co_return;
    }
    bool initialized() const override { return started; }
    double minZoom() const override { return lo; }
    double maxZoom() const override { return hi; }
    void setZoom(double z) override { zoom = z; }
    QCoro::Task<QString> takePicture() override {
        // Counted before the wait, so a shot that is later cut short by a release counts too.
        ++*takes;
        // The camera may be destroyed while the coroutine sleeps. This pointer lives in the
        // coroutine's own frame and turns null in that case, so the code after the wait can throw
        // without touching a member of the dead object.
        QPointer<FakeCamera> self = this;
        // Leaves a window of 30 ms in which a test can tap again or release the camera.
        const std::chrono::milliseconds shutterTime(30);
        co_await QCoro::sleepFor(shutterTime);
        if (!self) throw std::runtime_error("released");
        co_return picture;
    }
};

// Range and picture are copied into a camera when it is opened, so changing them here affects only
// cameras opened afterwards. The opened list keeps the device numbers in order, repeats included.
struct FakeCameras : camera::Service {
    int count = 0;
    double lo = 1.0, hi = 4.0;
    QString picture;
    int alive = 0, takes = 0;
    std::vector<int> opened;
    std::vector<camera::Device> cameras() override {
        std::vector<camera::Device> d;
        // The id is the index as text, which open() turns back into a number for its log.
        for (int i = 0; i < count; ++i) d.push_back({QByteArray::number(i), QStringLiteral("cam %1").arg(i)});
        return d;
    }
    std::unique_ptr<camera::Controller> open(const camera::Device& d) override {
        opened.push_back(d.id.toInt());
        return std::make_unique<FakeCamera>(&alive, &takes, lo, hi, picture);
    }
};

}  // namespace

TEST(Pictures, DecodeAtTheShownSizeUprightOrAsUnreadable) {
    QTemporaryDir tmp;
    const QString d = tmp.path();
    const QString wide = writePicture(d + "/wide.jpg", "jpeg", {400, 200}, Qt::red);
    const QString turned = writePicture(d + "/turned.jpg", "jpeg", {400, 200}, Qt::red, QImageIOHandler::TransformationRotate90);
    const QString small = writePicture(d + "/small.png", "png", {50, 40}, Qt::green);
    const QString webp = writePicture(d + "/p.webp", "webp", {300, 150}, Qt::blue);
    testsupport::writeFile(d + "/text.jpg", "not a picture at all");
    QByteArray whole = testsupport::readFile(small);
    // A third of a valid PNG: it starts like a picture but cannot be read to its end.
    testsupport::writeFile(d + "/cut.png", whole.left(whole.size() / 3));
    // At four bytes a pixel this picture would take 10 GB, though the file itself is tiny. It has
    // to come back as unreadable.
    testsupport::writeFile(d + "/huge.png", pngHeaderOnly(50000, 50000));

    struct Row {
        QString file;
        QSize box;
        bool cover;
        QSize expect;  // invalid: no picture
        bool missing;
    };
    // With cover the result has exactly the size of the box, even for the 50 x 40 picture, which
    // has to grow. Without it the proportions stay: 400 x 200 in a box of 100 is scaled by a
    // quarter to 100 x 50, and the turned one, 200 x 400 when upright, becomes 50 x 100.
    const Row rows[] = {
        {wide, {100, 100}, true, {100, 100}, false},
        {wide, {100, 100}, false, {100, 50}, false},
        {turned, {100, 100}, false, {50, 100}, false},  // EXIF: upright
        {small, {100, 100}, false, {50, 40}, false},    // never enlarged
        {small, {100, 100}, true, {100, 100}, false},
        {webp, {60, 60}, false, {60, 30}, false},
        {d + "/text.jpg", {100, 100}, false, {}, false},
        {d + "/cut.png", {100, 100}, false, {}, false},
        {d + "/huge.png", {100, 100}, true, {}, false},
        {d + "/gone.jpg", {100, 100}, true, {}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file.toStdString());
        const ui::Picture p = ui::decodePicture(r.file, r.box, r.cover);
        // A default QSize is invalid, as is the {} in the table, so "no picture" compares equal to
        // an empty expectation.
        EXPECT_EQ(p.ok() ? p.image.size() : QSize(), r.expect);
        EXPECT_EQ(p.missing, r.missing);
        // Missing and unreadable exclude each other: gone.jpg is only missing, while the text, cut
        // and huge files exist and are only unreadable.
        EXPECT_EQ(p.unreadable, !r.expect.isValid() && !r.missing);
    }
}

TEST_F(PhotoScreens, AddOpenPageZoomCommentAndDelete) {
    PhotosScreen* s = openGrid();
    EXPECT_TRUE(s->showsEmpty());
    // Kept to compare the event's other parts after the save, which rewrites the stored project.
    const Json before = storedEvent();

    addPhoto(s, jpeg, "  first  ");
    ASSERT_EQ(storedPhotos().size(), 1u);
    Json p0 = storedPhotos()[0];
    EXPECT_EQ(p0["comment"], "first");
    EXPECT_EQ(p0["takenAt"], p0["registeredAt"]);
    EXPECT_EQ(p0["id"].get<std::string>().size(), 13u);
    EXPECT_TRUE(QString::fromStdString(p0["path"]).startsWith(StorageService::Blocking::mediaPath("photos") + "/"));
    EXPECT_EQ(files.kinds.back(), amb::plugins::FileKind::Image);
    EXPECT_EQ(storedEvent()["conversations"], before["conversations"]);
    EXPECT_EQ(storedEvent()["reminders"], before["reminders"]);
    addPhoto(s, png, "");
    addPhoto(s, webp, "third");
    EXPECT_EQ(storedPhotos().size(), 3u);
    EXPECT_FALSE(s->showsEmpty());

    // Every cell is painted from its decoded picture.
    ASSERT_TRUE(waitUntil([&] {
        // Repaints on each poll, since cells are filled from pictures that are decoded in the
        // meantime. A null or failed picture just means another round until the wait runs out.
        s->grid()->viewport()->repaint();
        for (const Photo& p : s->items()) {
            // The picture is asked for at the size and pixel ratio of the cell on screen. Row 0
            // stands for the others, as the cells are equally large.
            const auto* pic = media::PhotoCellDelegate::cellPicture(p.path, cellRect(s, 0).size(), s->devicePixelRatioF());
            if (!pic || !pic->ok()) return false;
        }
        return true;
    }));

    // A tap on a cell opens the viewer on that photo.
    QTest::mouseClick(s->grid()->viewport(), Qt::LeftButton, {}, cellRect(s, 1).center());
    auto* v = qobject_cast<PhotoDetailScreen*>(nav.top());
    ASSERT_NE(v, nullptr);
    const int depth = nav.depth();
    s->openPhoto(1);  // a second ask (the list's own activation) opens no second viewer
    EXPECT_EQ(nav.depth(), depth);
    EXPECT_EQ(v->currentIndex(), 1);
    // The index counts from 0 and the title from 1, so index 1 of three photos reads 2 / 3.
    EXPECT_EQ(v->title(), T::get("statsPhotos") + " 2 / 3");
    ASSERT_TRUE(waitUntil([&] { return v->pictureSettled(); }));
    EXPECT_TRUE(v->view()->hasImage());

    // Page: the side buttons and the arrow keys; no move past either end.
    QTest::mouseClick(v->nextButton(), Qt::LeftButton);
    EXPECT_EQ(v->currentIndex(), 2);
    EXPECT_FALSE(v->nextButton()->isVisibleTo(v));
    QTest::keyClick(v, Qt::Key_Right);
    EXPECT_EQ(v->currentIndex(), 2);
    QTest::keyClick(v, Qt::Key_Left);
    // The second key press takes the viewer from 1 to 0; it was on 2, the last photo.
    QTest::keyClick(v, Qt::Key_Left);
    EXPECT_EQ(v->currentIndex(), 0);
    EXPECT_FALSE(v->previousButton()->isVisibleTo(v));
    // The gestures below act on the picture, so it has to be loaded first.
    ASSERT_TRUE(waitUntil([&] { return v->pictureSettled() && v->view()->hasImage(); }));

    // Zoom from 1 to 5: the wheel stops at 5, a double click goes back to 1.
    const QPointF mid = QRectF(v->view()->rect()).center();
    // Twenty notches are more than the range needs, so the exact 5.0 comes from the limit and not
    // from the number of steps.
    for (int i = 0; i < 20; ++i) {
        QWheelEvent wheel(mid, v->view()->mapToGlobal(mid), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(v->view(), &wheel);
    }
    EXPECT_DOUBLE_EQ(v->view()->scale(), 5.0);
    QTest::mouseDClick(v->view(), Qt::LeftButton, {}, mid.toPoint());
    EXPECT_DOUBLE_EQ(v->view()->scale(), 1.0);
    // From scale 1 a double click zooms in. This also leaves the picture zoomed, which the first
    // swipe below depends on.
    QTest::mouseDClick(v->view(), Qt::LeftButton, {}, mid.toPoint());
    EXPECT_GT(v->view()->scale(), 1.0);
    // A quick drag to the left on a zoomed picture pans it; unzoomed, it moves on.
    auto swipeLeft = [&] {
        const QPoint start = mid.toPoint();
        auto send = [&](QEvent::Type type, QPoint at) {
            // Mirrors what Qt reports for a real mouse: a move names no button of its own but has
            // the left one held, and a release names the left one with none held any more.
            QMouseEvent e(type, at, v->view()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(v->view(), &e);
        };
        send(QEvent::MouseButtonPress, start);
        // Six steps of 30 pixels, 5 ms apart, give a drag of 180 pixels that is both long and
        // quick. The release comes at the point of the last move.
        for (int i = 1; i <= 6; ++i) {
            send(QEvent::MouseMove, start - QPoint(30 * i, 0));
            QTest::qWait(5);
        }
        send(QEvent::MouseButtonRelease, start - QPoint(180, 0));
        QTest::qWait(20);
    };
    swipeLeft();
    EXPECT_EQ(v->currentIndex(), 0);
    v->view()->resetZoom();
    swipeLeft();
    EXPECT_EQ(v->currentIndex(), 1);
    v->_goTo(0);

    // Meanwhile a photo is added elsewhere: the comment's save keeps it.
    Json p = project();
    // The viewer still knows three photos, and the stored list now has four and a key that the
    // viewer has never seen. A save that wrote the viewer's own list back would lose both.
    p["events"][0]["photos"].push_back(Json{{"id", "elsewhere"}, {"path", "/nowhere.jpg"}, {"comment", ""}});
    p["events"][0]["photos"][0]["futureKey"] = 1;
    StorageService::Blocking::saveProject(p);

    // An unsaved edit is dropped on a move; a saved one is stored trimmed.
    v->commentField()->setPlainText("typed, not saved");
    v->_goTo(1);
    v->_goTo(0);
    EXPECT_EQ(v->commentField()->toPlainText(), "first");
    v->commentField()->setPlainText("  a new comment ");
    QTest::mouseClick(v->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !v->saving(); }));
    EXPECT_EQ(messages.currentText(), T::get("mainNoteSaved"));
    Json photos = storedPhotos();
    ASSERT_EQ(photos.size(), 4u);
    EXPECT_EQ(photos[0]["comment"], "a new comment");
    EXPECT_EQ(photos[0]["futureKey"], 1);
    EXPECT_EQ(photos[3]["id"], "elsewhere");
    // Blanks alone are trimmed to nothing, and an empty comment is stored like any other change.
    v->commentField()->setPlainText("   ");
    QTest::mouseClick(v->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return storedPhotos()[0]["comment"] == ""; }));
    nav.popScreen(v);

    // Delete from the cell's pill: the entry goes, and so does its copy,
    // which nothing else names.
    const QString gone = s->items()[1].path;
    QTest::mouseClick(s->grid()->viewport(), Qt::LeftButton, {}, media::PhotoCellDelegate::deleteRect(cellRect(s, 1)).center());
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return s->itemCount() == 2; }));
    // The grid goes from three to two, while the stored list goes from four to three: the photo
    // added elsewhere was never in the grid and has to survive the delete.
    EXPECT_EQ(storedPhotos().size(), 3u);
    for (const Json& m : storedPhotos()) EXPECT_NE(QString::fromStdString(m.value("path", "")), gone);
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(storedEvent()["mainNote"], "m");
}

// A comment saved in the viewer is what the grid hands the viewer next time,
// and a Save there over an unchanged comment keeps the stored one.
TEST_F(PhotoScreens, ACommentSavedInTheViewerIsWhatTheGridOpensAgain) {
    Json p = project();
    // Two photos, so that the last check can tell a save to the right entry from one that touches
    // its neighbour.
    p["events"][0]["photos"] = Json::array({Json{{"id", "a"}, {"path", jpeg.toStdString()}, {"comment", "old"}},
                                            Json{{"id", "b"}, {"path", png.toStdString()}, {"comment", "other"}}});
    StorageService::Blocking::saveProject(p);
    PhotosScreen* s = openGrid();
    ASSERT_EQ(s->itemCount(), 2);
    auto openCell = [&](int row) {
        QTest::mouseClick(s->grid()->viewport(), Qt::LeftButton, {}, cellRect(s, row).center());
        return qobject_cast<PhotoDetailScreen*>(nav.top());
    };
    PhotoDetailScreen* v = openCell(0);
    ASSERT_NE(v, nullptr);
    v->commentField()->setPlainText("  saved in the viewer ");
    QTest::mouseClick(v->saveButton(), Qt::LeftButton);
    // Waits for the storage as well as the flag, so the viewer is not left before the comment has
    // been written.
    ASSERT_TRUE(waitUntil([&] { return !v->saving() && storedPhotos()[0]["comment"] == "saved in the viewer"; }));
    QTest::keyClick(v, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return nav.top() == s; }));
    EXPECT_EQ(s->items()[0].comment, "saved in the viewer");

    v = openCell(0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->commentField()->toPlainText(), "saved in the viewer");
    QTest::mouseClick(v->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !v->saving(); }));
    // Gives a late write time to land; without the pause a wrong value could arrive after the
    // check.
    QTest::qWait(20);
    EXPECT_EQ(storedPhotos()[0]["comment"], "saved in the viewer");
    EXPECT_EQ(storedPhotos()[1]["comment"], "other");
}

// The viewer's Save writes the comment only where the user changed it: a
// comment left as shown never goes back over one stored meanwhile, and the
// viewer then shows the stored one.
TEST_F(PhotoScreens, TheViewersSaveNeverWritesBackAnOlderComment) {
    struct Case {
        const char* name;
        const char* storedMeanwhile;  // nullptr: nothing changed elsewhere
        const char* typed;            // nullptr: the field is left as shown
        const char* stored, *shown;
    };
    const Case cases[] = {
        {"typed, nothing stored meanwhile", nullptr, " typed ", "typed", "typed"},
        {"left as shown, nothing stored meanwhile", nullptr, nullptr, "old", "old"},
        {"left as shown, newer stored meanwhile", "newer", nullptr, "newer", "newer"},
        {"typed over a newer one stored meanwhile", "newer", "typed", "typed", "typed"},
    };
    // Each round resets the stored comment to "old", so the cases do not depend on their order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json p = project();
        p["events"][0]["photos"] = Json::array({Json{{"id", "a"}, {"path", jpeg.toStdString()}, {"comment", "old"}}});
        StorageService::Blocking::saveProject(p);
        // Built before the comment is changed in storage, so that the viewer holds the older text.
        // The other way round it would start with "newer" and there would be nothing to test.
        auto* v = new PhotoDetailScreen(Photo::fromJson(storedPhotos()[0]), projectId, Event::fromJson(storedEvent()));
        nav.pushNoWait(v);
        // The signal marks the end of a save, and it is expected even when the field was left as
        // shown. In the third case the viewer shows "old", storage says "newer", and the signal
        // has to carry "newer".
        std::optional<Photo> told;
        QObject::connect(v, &PhotoDetailScreen::saved, v, [&](const Photo& ph) { told = ph; });
        if (c.storedMeanwhile) {
            Json q = project();
            q["events"][0]["photos"][0]["comment"] = c.storedMeanwhile;
            StorageService::Blocking::saveProject(q);
        }
        if (c.typed) v->commentField()->setPlainText(c.typed);
        QTest::mouseClick(v->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return told.has_value(); }));
        EXPECT_EQ(storedPhotos()[0]["comment"], c.stored);
        EXPECT_EQ(v->commentField()->toPlainText(), c.shown);
        EXPECT_EQ(told->comment, c.stored) << "the grid is told what is stored";
        nav.popScreen(v);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PhotoScreens, TheGridHasFiveColumnsOnlyAboveSixHundredPixels) {
    struct Row {
        int width, columns;
    };
    // 600 and 601 sit on either side of the limit: 600 still gives three columns.
    const Row rows[] = {{400, 3}, {600, 3}, {601, 5}, {1280, 5}};
    Json p = project();
    // The event has no photo list yet; push_back turns the null value into an array. Six photos
    // are the fewest that reach a second row with five columns.
    for (int i = 0; i < 6; ++i) p["events"][0]["photos"].push_back(Json{{"id", std::to_string(i)}, {"path", jpeg.toStdString()}});
    StorageService::Blocking::saveProject(p);
    PhotosScreen* s = openGrid();
    for (const Row& r : rows) {
        nav.resize(r.width, 700);
        QApplication::processEvents();
        EXPECT_EQ(PhotosScreen::columnsFor(r.width), r.columns);
        // The rule is checked twice, once as a plain function and once as the grid applies it
        // after the resize.
        EXPECT_EQ(s->grid()->columns(), r.columns) << r.width;
        // The last cell of the first row and the first of the second, as laid out.
        QAbstractItemModel* m = s->grid()->model();
        EXPECT_EQ(s->grid()->visualRect(m->index(r.columns - 1, 0)).top(), s->grid()->visualRect(m->index(0, 0)).top()) << r.width;
        EXPECT_GT(s->grid()->visualRect(m->index(r.columns, 0)).top(), s->grid()->visualRect(m->index(0, 0)).top()) << r.width;
        // 8 pixels from the left edge, cells 6 apart.
        EXPECT_EQ(s->grid()->viewport()->mapTo(s->grid(), cellRect(s, 0).topLeft()).x(), 8) << r.width;
        // QRect::right() is the last pixel inside, one less than left + width, so the gap needs
        // the extra - 1.
        EXPECT_EQ(cellRect(s, 1).left() - cellRect(s, 0).right() - 1, 6) << r.width;
    }
}

TEST_F(PhotoScreens, BrokenPicturesShowAPlaceholderAndAMessageAndStayListed) {
    testsupport::writeFile(dir + "/text.jpg", "no picture");
    testsupport::writeFile(dir + "/huge.png", pngHeaderOnly(50000, 50000));
    Json p = project();
    p["events"][0]["photos"] = Json::array({Json{{"id", "1"}, {"path", (dir + "/text.jpg").toStdString()}},
                                            Json{{"id", "2"}, {"path", (dir + "/huge.png").toStdString()}}});
    StorageService::Blocking::saveProject(p);
    PhotosScreen* s = openGrid();
    ASSERT_EQ(s->itemCount(), 2);
    // No viewer is open yet, so this message comes from the grid itself.
    ASSERT_TRUE(waitUntil([&] {
        s->grid()->viewport()->repaint();
        return messages.currentText() == T::get("photoUnreadable");
    }));
    // The viewer reports the same text, so the grid's message has to go before the viewer can be
    // checked.
    messages.dismiss();
    QTest::mouseClick(s->grid()->viewport(), Qt::LeftButton, {}, cellRect(s, 1).center());
    auto* v = qobject_cast<PhotoDetailScreen*>(nav.top());
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(waitUntil([&] { return v->pictureSettled(); }));
    EXPECT_TRUE(v->view()->broken());
    EXPECT_EQ(messages.currentText(), T::get("photoUnreadable"));
    EXPECT_EQ(storedPhotos().size(), 2u);
}

TEST_F(PhotoScreens, TheCameraWaitsWithoutOneAndGivesItsPictureToTheForm) {
    FakeCameras cams;
    camera::setService(&cams);
    // Resets the service in a destructor because a failed ASSERT returns early. Being declared
    // after the cameras it runs before they are destroyed, so the global setting does not point to
    // a dead object.
    struct Restore {
        ~Restore() { camera::setService(nullptr); }
    } restore;

    // No camera: the page waits and says so; the shutter does nothing.
    auto* page = new CameraScreen;
    nav.pushNoWait(page);
    QApplication::processEvents();
    EXPECT_FALSE(page->ready());
    EXPECT_TRUE(page->waitingText()->isVisibleTo(page));
    EXPECT_FALSE(page->switchButton()->isVisibleTo(page));
    QTest::mouseClick(page->shutter(), Qt::LeftButton);
    EXPECT_EQ(nav.top(), page);
    nav.popScreen(page);

    // Three cameras: switching alternates between the first two; zoom clamps.
    cams.count = 3;
    cams.picture = jpeg;
    page = new CameraScreen;
    nav.pushNoWait(page);
    ASSERT_TRUE(waitUntil([&] { return page->ready(); }));
    EXPECT_TRUE(page->switchButton()->isVisibleTo(page));
    EXPECT_EQ(page->zoomLabel()->text(), "1.0x");
    // The fake range is 1 to 4, so 9 becomes 4 and 0.2 becomes 1.
    page->_setZoom(9);
    EXPECT_DOUBLE_EQ(page->zoom(), 4.0);
    page->_setZoom(0.2);
    EXPECT_DOUBLE_EQ(page->zoom(), 1.0);
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(page->switchButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return page->ready(); }));
    }
    EXPECT_EQ(cams.opened, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(cams.alive, 1);

    // Focus lost: the camera goes; back: a new one is set up.
    page->_onApplicationState(Qt::ApplicationInactive);
    // Checked without a wait: the camera has to be released before the handler returns.
    EXPECT_EQ(cams.alive, 0);
    EXPECT_FALSE(page->ready());
    QTest::mouseClick(page->shutter(), Qt::LeftButton);  // nothing to take with
    page->_onApplicationState(Qt::ApplicationActive);
    ASSERT_TRUE(waitUntil([&] { return page->ready(); }));
    EXPECT_EQ(cams.alive, 1);
    // Released while a picture is being taken: the old camera is not used again.
    QTest::mouseClick(page->shutter(), Qt::LeftButton);
    page->_onApplicationState(Qt::ApplicationInactive);
    // 60 ms outlast the 30 ms of the shot. It ends with an exception, which the page has to
    // absorb: it stays open and is no longer taking.
    QTest::qWait(60);
    EXPECT_EQ(nav.top(), page);
    EXPECT_FALSE(page->taking());
    page->_onApplicationState(Qt::ApplicationActive);
    ASSERT_TRUE(waitUntil([&] { return page->ready(); }));
    nav.popScreen(page);

    // A camera that cannot zoom shows no zoom label.
    cams.hi = 1.0;
    page = new CameraScreen;
    nav.pushNoWait(page);
    ASSERT_TRUE(waitUntil([&] { return page->ready(); }));
    EXPECT_FALSE(page->zoomLabel()->isVisibleTo(page));
    nav.popScreen(page);
    cams.hi = 4.0;

    // From the add form: a picture taken, then one from the gallery: only the
    // gallery's is saved.
    PhotosScreen* s = openGrid();
    QTest::mouseClick(s->addAction(), Qt::LeftButton);
    auto* form = qobject_cast<AddPhotoScreen*>(nav.top());
    ASSERT_NE(form, nullptr);
    cams.count = 1;
    // The interrupted shot above was counted too, so the count starts again for the double tap.
    cams.takes = 0;
    QTest::mouseClick(form->cameraButton(), Qt::LeftButton);
    auto* cam = qobject_cast<CameraScreen*>(nav.top());
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(waitUntil([&] { return cam->ready(); }));
    EXPECT_FALSE(cam->switchButton()->isVisibleTo(cam));
    QTest::mouseClick(cam->shutter(), Qt::LeftButton);
    QTest::mouseClick(cam->shutter(), Qt::LeftButton);  // a second tap while taking does nothing
    ASSERT_TRUE(waitUntil([&] { return nav.top() == form; }));
    EXPECT_EQ(cams.takes, 1);
    EXPECT_EQ(form->chosenPath(), QFileInfo(jpeg).absoluteFilePath());
    files.pickNext(png);
    QTest::mouseClick(form->galleryButton(), Qt::LeftButton);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return s->itemCount() == 1; }));
    // The copy's name ends with an underscore and the original file name, which tells the gallery
    // picture from the camera's.
    EXPECT_TRUE(QString::fromStdString(storedPhotos()[0]["path"]).endsWith("_green.png"));
    // One file in the folder means that the camera picture chosen first left no copy behind.
    EXPECT_EQ(QDir(StorageService::Blocking::mediaPath("photos")).entryList(QDir::Files).size(), 1);
}

TEST_F(PhotoScreens, OnePhotoHasNoArrowsNorDotsAndSwipesKeepIt) {
    Json p = project();
    p["events"][0]["photos"] = Json::array({Json{{"id", "only"}, {"path", jpeg.toStdString()}, {"comment", "c"}}});
    StorageService::Blocking::saveProject(p);
    const Event e = Event::fromJson(storedEvent());
    auto* v = new PhotoDetailScreen(Photo::fromJson(e.photos[0]), projectId, e);
    nav.pushNoWait(v);
    QApplication::processEvents();
    EXPECT_FALSE(v->previousButton()->isVisibleTo(v));
    EXPECT_FALSE(v->nextButton()->isVisibleTo(v));
    EXPECT_FALSE(v->dots()->isVisibleTo(v));
    QTest::keyClick(v, Qt::Key_Right);
    // Asks directly for a position past the end, where the key press goes through the viewer's key
    // handling; both have to leave it at 0.
    v->_goTo(1);
    EXPECT_EQ(v->currentIndex(), 0);
    EXPECT_EQ(v->title(), T::get("statsPhotos") + " 1 / 1");
    // A photo not among the event's: shown, at position 0.
    Photo stranger;
    stranger.id = "x";
    stranger.path = png;
    stranger.comment = "stranger";
    auto* w = new PhotoDetailScreen(stranger, projectId, e);
    nav.pushNoWait(w);
    EXPECT_EQ(w->currentIndex(), 0);
    // Position 0 alone proves little, since the event's own photo is at 0 as well. The id shows
    // that the viewer holds the photo it was given.
    EXPECT_EQ(w->currentPhoto().id, "x");
    EXPECT_EQ(w->commentField()->toPlainText(), "stranger");
}
