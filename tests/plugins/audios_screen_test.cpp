// The audios pager and the add-audio form over the real playback plug-in:
// adding with and without the preview, the card's player states, paging and
// deleting while a sound plays, and a file that cannot play.
#include "engine_fixture.h"

#include "media_screens_fixture.h"
#include "screens/media/add_audio_screen.h"
#include "screens/media/audios_screen.h"
#include "screens/media/media_card.h"
#include "screens/screen_factories.h"
#include "services/translations.h"
#include "widgets/two_line_title.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

using testsupport::waitUntil;

namespace {

// Joins the media screens fixture to an engine with the real plug-ins. The screens play through
// it, while the file picker's answers are queued by the test.
class AudiosScreenTest : public testsupport::MediaScreensTest {
protected:
    // The base is built before the engine member, so it is given just the address of the lookup
    // function. The plug-ins are registered in the body, when the engine exists.
    AudiosScreenTest() : MediaScreensTest(&ScratchEngine::lookup) { RegisterNativePlugins(engine.engine()); }

    // Looks the button up anew on each call. The card is rebuilt when its state changes, so a
    // pointer kept from before a click could be stale.
    QPushButton* mainButton(AudiosScreen* s) { return s->pager()->card()->findChild<QPushButton*>("mainAction"); }
    QString badge(AudiosScreen* s) { return cardIcon(s->pager()->card()); }
    QString line(AudiosScreen* s, const char* name) { return cardLine(s->pager()->card(), name); }
    // Puts the tone in the home folder, outside the path that a saved audio is expected to have.
    QString tone(const QString& name, int ms) {
        const QString path = QDir(storage.home()).filePath(name);
        testsupport::writeToneWav(path, ms);
        return path;
    }
    QString ogg() {
        const QString path = QDir(storage.home()).filePath("tone.ogg");
        QFile::copy(testsupport::fixture("audio/tone.ogg"), path);
        return path;
    }
    // Gives whatever add-audio form is on top after the click; the first caller checks it for
    // null.
    AddAudioScreen* openForm(AudiosScreen* s) {
        QTest::mouseClick(s->addAction(), Qt::LeftButton);
        return topForm<AddAudioScreen>();
    }
    // The answer has to be queued before the click that asks for it. The wait then compares
    // absolute paths, as the form keeps its choice in that form. A failed ASSERT leaves this
    // helper only, not the test that called it.
    void pick(AddAudioScreen* form, const QString& path) {
        files.pickNext(path);
        QTest::mouseClick(form->findChild<QPushButton*>("chooseFile"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return form->chosenPath() == QFileInfo(path).absoluteFilePath(); }));
    }

    ScratchEngine engine;
};

// One long run on a single event, where each part builds on the items the part before has left:
// two audios are added, played, paged through, and then one is deleted and the other edited.
TEST_F(AudiosScreenTest, ThePreviewGivesTheLengthAndTheCardsPlayOneAtATime) {
    EXPECT_TRUE(screenAvailable(ScreenWay::audios));
    auto* s = open(static_cast<AudiosScreen*>(makeAudiosScreen(projectId, event())));
    EXPECT_TRUE(s->showsEmpty());
    // Kept to the end of the test, to show that adding, deleting and editing audios leave the
    // other fields of the event alone.
    const Json before = storedEvent();

    // --- the form, with the preview played to its end
    AddAudioScreen* form = openForm(s);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->hasRecorder());
    // isVisibleTo() asks whether the box would show inside the form, whatever the state of the
    // windows around it.
    EXPECT_FALSE(form->previewBox()->isVisibleTo(form));
    // Saving with nothing chosen gives a message and keeps the form open; the steps below go on
    // with the same one.
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(messages.currentText(), T::get("selectOrRecordFirst"));
    pick(form, tone("long.wav", 2500));
    EXPECT_EQ(files.kinds.back(), amb::plugins::FileKind::Audio);
    EXPECT_TRUE(form->previewBox()->isVisibleTo(form));
    EXPECT_EQ(form->choiceBox()->text(), "long.wav");
    QTest::mouseClick(form->playButton(), Qt::LeftButton);
    EXPECT_TRUE(form->preview().playing());
    EXPECT_EQ(form->playButton()->property("iconName").toString(), "pause-circle");
    // The length is known only once the player has reported it, hence the wait. 2500 ms is cut to
    // "00:02".
    ASSERT_TRUE(waitUntil([&] { return form->progress().duration->text() == "00:02"; }, 10000));
    // Moving the slider seeks, in whole seconds.
    form->progress().slider->setValue(2);
    // The slider counts seconds and the player milliseconds, so a value of 2 has to land at 2000
    // or later.
    EXPECT_TRUE(waitUntil([&] { return form->preview().position() >= 2000; }, 5000));
    // A second file while the first sounds: silence, and both times at zero.
    pick(form, ogg());
    // Picking another file must silence the preview by itself, as no pause or stop was pressed.
    EXPECT_FALSE(form->preview().playing());
    EXPECT_EQ(form->progress().position->text(), "00:00");
    EXPECT_EQ(form->progress().duration->text(), "00:00");
    EXPECT_EQ(form->progress().slider->value(), 0);
    // Created after the second pick, so an end of the first file cannot be taken for this one's.
    QSignalSpy ended(&form->preview(), &ui::AudioPlayerController::finished);
    QTest::mouseClick(form->playButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }, 10000));
    EXPECT_EQ(form->playButton()->property("iconName").toString(), "play-circle");
    // Playing the preview is what supplies the length; the same "00:01" is expected in the stored
    // item below.
    EXPECT_EQ(form->progress().duration->text(), "00:01");
    // The outer spaces are there to be trimmed: "birdsong" is what gets stored.
    form->commentBox()->setPlainText("  birdsong ");
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return s->itemCount() == 1; }));
    Json audios = stored("audios");
    ASSERT_EQ(audios.size(), 1u);
    EXPECT_EQ(audios[0]["name"], "tone.ogg");
    EXPECT_EQ(audios[0]["duration"], "00:01");
    EXPECT_EQ(audios[0]["comment"], "birdsong");
    // The item must point into the audios media folder and not at the picked file. The added slash
    // keeps a folder whose name merely begins the same from matching.
    EXPECT_TRUE(QString::fromStdString(audios[0]["path"].get<std::string>())
                    .startsWith(StorageService::Blocking::mediaPath("audios") + "/"));
    expectOnlyChanged(before, "audios");

    // --- saved without pressing play: "00:00"
    form = openForm(s);
    pick(form, tone("short.wav", 1500));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return s->itemCount() == 2; }));
    audios = stored("audios");
    // The tone lasts 1500 ms, but without a preview no length was reported, so the zero time is
    // stored.
    EXPECT_EQ(audios[1]["duration"], "00:00");
    // The pager moves to the audio just added; its index starts at 0 while the label counts from
    // 1.
    EXPECT_EQ(s->index(), 1);
    EXPECT_EQ(s->pager()->labelText(), "Audio 2 " + T::get("of") + " 2");

    // --- the first card plays to its end and stays current at zero
    QTest::mouseClick(s->pager()->previousButton(), Qt::LeftButton);
    ASSERT_EQ(s->index(), 0);
    // A card that is not the current audio has no slider and shows the stored length instead.
    EXPECT_EQ(s->slider(), nullptr);
    EXPECT_EQ(line(s, "storedDuration"), "00:01");
    QSignalSpy cardEnded(&s->player(), &ui::AudioPlayerController::finished);
    QTest::mouseClick(mainButton(s), Qt::LeftButton);
    EXPECT_EQ(mainButton(s)->text(), T::get("pause"));
    EXPECT_EQ(badge(s), "music-note");
    ASSERT_NE(s->slider(), nullptr);
    // Gives the rebuilt card time to be laid out, since a growing window would show only after
    // that.
    QTest::qWait(50);
    EXPECT_EQ(nav.size(), QSize(800, 700)) << "a rebuilt card never makes the window grow";
    ASSERT_TRUE(waitUntil([&] { return !cardEnded.isEmpty(); }, 10000));
    EXPECT_EQ(mainButton(s)->text(), T::get("play"));
    EXPECT_EQ(badge(s), "audio-track");
    // An audio that has ended is still current, so its slider stays, back at 0, though the button
    // offers play again.
    ASSERT_NE(s->slider(), nullptr);
    EXPECT_EQ(s->slider()->value(), 0);

    // --- paging away while it sounds stops it; the next card shows no slider
    QTest::mouseClick(mainButton(s), Qt::LeftButton);
    EXPECT_TRUE(s->player().playing());
    QTest::mouseClick(s->pager()->nextButton(), Qt::LeftButton);
    // Paging away does more than pause: the audio is no longer current either, which is why the
    // next card has no slider.
    EXPECT_FALSE(s->player().playing());
    EXPECT_FALSE(s->player().hasCurrent());
    EXPECT_EQ(s->slider(), nullptr);
    EXPECT_EQ(mainButton(s)->text(), T::get("play"));

    // --- deleting the sounding audio releases the player before the save
    QTest::mouseClick(mainButton(s), Qt::LeftButton);
    // Waits until the sound has really moved on, so that the deletion meets a player in use and
    // not one about to start.
    ASSERT_TRUE(waitUntil([&] { return s->player().position() > 0; }, 10000));
    const QString second = QString::fromStdString(audios[1]["path"].get<std::string>());
    QTest::mouseClick(s->pager()->card()->findChild<QToolButton*>("deleteItem"), Qt::LeftButton);
    bool releasedBeforeSave = false;
    // Notes the player's state at the moment the change is announced; looking after the deletion
    // could not tell the order. It starts as false, so the check also fails if the signal never
    // comes.
    QObject::connect(s, &MediaListScreen::changed, s, [&] { releasedBeforeSave = !s->player().hasPlayer(); });
    answerDialog(true);
    // Both must happen: the entry leaves the list and its file leaves the disk.
    ASSERT_TRUE(waitUntil([&] { return s->itemCount() == 1 && !QFileInfo::exists(second); }));
    EXPECT_TRUE(releasedBeforeSave);
    EXPECT_EQ(stored("audios").size(), 1u);
    EXPECT_EQ(s->index(), 0);

    // --- edit: name and comment
    QTest::mouseClick(s->pager()->card()->findChild<QToolButton*>("editItem"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ui::openDialog() != nullptr; }));
    EXPECT_EQ(ui::openDialog()->windowTitle(), T::get("editAudio"));
    // One field has spaces to trim and the other is emptied, which must store an empty comment and
    // not keep "birdsong".
    ui::openDialog()->findChild<QLineEdit*>("editField0")->setText(" Birds ");
    ui::openDialog()->findChild<QPlainTextEdit*>("editField1")->setPlainText("");
    answerDialog(true);
    ASSERT_TRUE(waitUntil([&] { return stored("audios")[0]["name"] == "Birds"; }));
    EXPECT_EQ(stored("audios")[0]["comment"], "");
    // The dialog edits name and comment, so the length found by the preview has to survive the
    // save.
    EXPECT_EQ(stored("audios")[0]["duration"], "00:01");
    expectOnlyChanged(before, "audios");
}

// Tries a path that does not exist and a file that exists but holds text. Both must end alike: a
// message, a play button, no slider and no player left.
TEST_F(AudiosScreenTest, AnAudioThatCannotPlayShowsPlayAndSaysSo) {
    const QString broken = QDir(storage.root()).filePath("media/audios/1_broken.mp3");
    testsupport::writeFile(broken, "not a sound");
    // The items are stored directly, before the screen opens, as the form is not needed to get at
    // these two cases. The path of the broken file takes the place of %1.
    storeItems("audios", Json::parse(QString(R"([
        {"id":"1","path":"/nowhere/gone.wav","name":"gone.wav","duration":"00:04","comment":"","registeredAt":""},
        {"id":"2","path":"%1","name":"broken.mp3","duration":"","comment":"","registeredAt":""}])").arg(broken).toStdString()));
    auto* s = open(new AudiosScreen(projectId, event()));
    ASSERT_EQ(s->itemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The first audio's message has the same text, so it must be gone before the second is
        // tried.
        messages.dismiss();
        QSignalSpy failed(&s->player(), &ui::AudioPlayerController::failed);
        QTest::mouseClick(mainButton(s), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }, 10000));
        EXPECT_EQ(messages.currentText(), T::get("audioPlayFailed"));
        EXPECT_EQ(mainButton(s)->text(), T::get("play"));
        EXPECT_EQ(s->slider(), nullptr);
        EXPECT_FALSE(s->player().hasPlayer());
        // Moves on after the first audio only; the second is the last one.
        if (i == 0) QTest::mouseClick(s->pager()->nextButton(), Qt::LeftButton);
    }
}

}  // namespace
