// The in-app player over the real audio-playback plug-in: every kind the
// file picker offers plays to its end, one player at a time, and a file that
// cannot play leaves no pause button over silence.
#include "engine_fixture.h"

#include "services/translations.h"
#include "test_support.h"
#include "widgets/audio_player.h"
#include "widgets/messages.h"

#include <QFile>
#include <QSignalSpy>

using testsupport::waitUntil;
using ui::AudioPlayerController;

// Adds a visible window and a message host to the engine fixture, so that the tests can read the
// message a failed playback shows.
class AudioPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterNativePlugins(engine_);
        window.resize(400, 300);
        window.show();
    }
    // Copies a fixture into the test's own folder and returns the new path. QFile::copy does not
    // replace an existing file, so each name should be used once per test.
    QString copyOf(const QString& fixture, const QString& name) {
        const QString path = dir_.filePath(name);
        QFile::copy(testsupport::fixture(fixture), path);
        return path;
    }
    QWidget window;
    // Declared after the window it points to, so it is built later and destroyed earlier.
    ui::MessageHost messages{&window};
};

TEST_F(AudioPlayerTest, EachKindPlaysToItsEndAndStaysCurrentAtZero) {
    testsupport::writeToneWav(dir_.filePath("tone.wav"), 1500);
    const char* files[] = {"tone.wav", "audio/tone.ogg", "audio/tone.mp3", "audio/tone.m4a"};
    for (const char* f : files) {
        // The WAV was generated above and is used where it lies; the others are fixtures. mid(6)
        // drops "audio/", so "audio/tone.ogg" becomes "tone.ogg".
        const QString path = QString(f).startsWith("audio/") ? copyOf(f, QString(f).mid(6)) : dir_.filePath(f);
        AudioPlayerController player;
        QSignalSpy ended(&player, &AudioPlayerController::finished);
        QSignalSpy failed(&player, &AudioPlayerController::failed);
        player.toggle("a1", path);
        // Checked without any wait: the controller must count as playing as soon as toggle()
        // returns, since the pause button depends on it.
        EXPECT_TRUE(player.playing()) << f;
        ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty() || !failed.isEmpty(); }, 15000)) << f;
        EXPECT_TRUE(failed.isEmpty()) << f;
        // Reaching the end differs from stopping: the audio stays the current one, with its
        // position back at 0, so the card can keep showing it.
        EXPECT_TRUE(player.isCurrent("a1")) << f;
        EXPECT_FALSE(player.playing()) << f;
        EXPECT_EQ(player.position(), 0) << f;
        EXPECT_NEAR(player.duration(), 1500, 150) << f;  // encoders pad a little
        // Part seconds are cut off, so the whole tolerance above, 1350 to 1650 ms, still reads
        // "00:01".
        EXPECT_EQ(ui::formatDuration(player.duration()), "00:01") << f;

        // Play on the ended card starts it over.
        player.toggle("a1", path);
        EXPECT_TRUE(player.playing()) << f;
        // The spy has kept the first end, so the second run is over when it holds two.
        ASSERT_TRUE(waitUntil([&] { return ended.size() == 2 || !failed.isEmpty(); }, 15000)) << f;
        EXPECT_TRUE(failed.isEmpty()) << f;
    }
}

TEST_F(AudioPlayerTest, AFileThatCannotPlayClearsTheStateAndSaysSo) {
    const QString ogg = copyOf("audio/tone.ogg", "whole.ogg");
    const QString truncated = dir_.filePath("cut.ogg");
    // Only the first 120 bytes are kept: the file begins like the real one and then breaks off.
    testsupport::writeFile(truncated, testsupport::readFile(ogg).left(120));
    const QString text = dir_.filePath("notes.mp3");
    testsupport::writeFile(text, "these are words, not sound\n");
    const QString empty = dir_.filePath("empty.wav");
    testsupport::writeFile(empty, "");
    // Covers a missing file, a cut one, text under an audio name and an empty one. The whole OGG
    // comes last and must play, which shows that the cut, not the source file, made its copy fail.
    const struct {
        QString path;
        bool plays;
    } rows[] = {
        {dir_.filePath("gone.wav"), false}, {truncated, false}, {text, false}, {empty, false}, {ogg, true},
    };
    for (const auto& row : rows) {
        // Clears the message of the row before, which would otherwise satisfy the text check
        // below.
        messages.dismiss();
        AudioPlayerController player;
        QSignalSpy ended(&player, &AudioPlayerController::finished);
        QSignalSpy failed(&player, &AudioPlayerController::failed);
        player.toggle("a1", row.path);
        ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty() || !failed.isEmpty(); }, 15000)) << row.path.toStdString();
        // Exactly one outcome is right per row: a playable file must not report a failure, and an
        // unplayable one must.
        EXPECT_EQ(failed.isEmpty(), row.plays) << row.path.toStdString();
        if (row.plays) continue;
        EXPECT_FALSE(player.playing()) << row.path.toStdString();
        EXPECT_FALSE(player.hasCurrent()) << row.path.toStdString();
        EXPECT_FALSE(player.hasPlayer()) << row.path.toStdString();
        EXPECT_EQ(messages.currentText(), T::get("audioPlayFailed")) << row.path.toStdString();
        // The card can be tried again; a late report of the old player changes nothing.
        waitUntil([] { return false; }, 100);
        // Still not playing after another 100 ms, so nothing that arrived late has switched the
        // state back.
        EXPECT_FALSE(player.playing());
    }
}

TEST_F(AudioPlayerTest, PauseResumesWhereItStoodAndAnotherAudioReplacesThePlayer) {
    const QString a = dir_.filePath("a.wav"), b = dir_.filePath("b.wav");
    testsupport::writeToneWav(a, 3000);
    testsupport::writeToneWav(b, 600);
    AudioPlayerController player;
    QSignalSpy ended(&player, &AudioPlayerController::finished);
    player.toggle("a", a);
    // Lets the sound get to 500 ms first, so that a resume from the held place can be told from a
    // start at 0.
    ASSERT_TRUE(waitUntil([&] { return player.position() >= 500; }, 10000));
    player.toggle("a", a);  // pause
    EXPECT_FALSE(player.playing());
    waitUntil([] { return false; }, 300);
    // Read after the 300 ms pause and not right at the toggle, so it is the settled position that
    // the resume is measured against.
    const qint64 held = player.position();
    EXPECT_GE(held, 500);
    player.toggle("a", a);  // resume, not from the start
    EXPECT_TRUE(player.playing());
    ASSERT_TRUE(waitUntil([&] { return player.position() > held; }, 5000));
    EXPECT_GE(player.position(), held);

    // A different id does not pause the running audio but takes its place, without a stop() in
    // between.
    player.toggle("b", b);
    EXPECT_FALSE(player.isCurrent("a"));
    EXPECT_TRUE(player.isCurrent("b"));
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }, 10000));
    waitUntil([] { return false; }, 300);
    // The spy listens to the controller, which both audios share, so an end reported for either
    // would be counted here.
    EXPECT_EQ(ended.size(), 1) << "a's released player never reports its end";
    EXPECT_TRUE(player.isCurrent("b"));

    // stop() gives up the current audio and release() the player as well; seek() has to be
    // harmless after both.
    player.stop();
    EXPECT_FALSE(player.hasCurrent());
    player.seek(1000);  // stopped: harmless
    player.release();
    player.seek(1000);  // no player: nothing
    EXPECT_FALSE(player.hasPlayer());
}

TEST(FormatDuration, MinutesAndSecondsWithTwoDigits) {
    const struct {
        // Part seconds are dropped, so 999 ms gives "00:00". Minutes are not turned into hours:
        // 3903000 ms is 3903 s, or 65 minutes and 3 seconds, hence "65:03". Negative input counts
        // as zero.
        qint64 ms;
        const char* text;
    } rows[] = {{0, "00:00"}, {999, "00:00"}, {65000, "01:05"}, {180000, "03:00"}, {3903000, "65:03"}, {-20, "00:00"}};
    for (const auto& r : rows) EXPECT_EQ(ui::formatDuration(r.ms), r.text) << r.ms;
}
