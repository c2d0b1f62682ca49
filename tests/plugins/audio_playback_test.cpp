/*
 * Plays generated tones through the registered audio plug-ins and checks what a player reports
 * back through its callbacks. Each playback test creates a player, binds its callbacks to a
 * Reports record, starts a file and then waits on that record or on the player's own state,
 * because the reports arrive after play() has returned. The last test covers a recorder that is
 * created and dropped without recording.
 */
#include "engine_fixture.h"

#include "test_support.h"

using namespace amb::plugins;
using PlatformPlugins::plugin;

namespace {

// The -1 marks a value that was not reported yet, which a real 0 ms could not be told from.
struct Reports {
    qint64 duration = -1, lastPosition = -1;
    int completed = 0;
    QStringList failures;
};

// The braces fill the callbacks by place: position, duration, completion, failure. The first two
// take the same type, so swapping them would still compile.
AudioPlayerCallbacks recordInto(Reports& r) {
    return {[&r](qint64 ms) { r.lastPosition = ms; }, [&r](qint64 ms) { r.duration = ms; },
            [&r] { ++r.completed; }, [&r](const QString& m) { r.failures << m; }};
}

}  // namespace

class AudioPlaybackTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterNativePlugins(engine_);
        wav_ = dir_.filePath("tone.wav");
        testsupport::writeToneWav(wav_, 400);
    }
    QString wav_;
};

TEST_F(AudioPlaybackTest, AShortSoundPlaysToItsEndAndReportsItsLength) {
    auto* playback = plugin<AudioPlayback>();
    ASSERT_NE(playback, nullptr);
    auto player = playback->createPlayer();
    Reports r;
    player->setCallbacks(recordInto(r));

    player->play(wav_);
    // Waiting for a failure as well ends the wait at once and lets the next check print the
    // message, instead of running into the 10 s limit.
    ASSERT_TRUE(testsupport::waitUntil([&] { return r.completed > 0 || !r.failures.isEmpty(); }, 10000));
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join("; ").toStdString();
    EXPECT_EQ(r.completed, 1);
    EXPECT_NEAR(r.duration, 400, 30);
    EXPECT_FALSE(player->isPlaying());

    // Played again, it starts over and ends again.
    player->play(wav_);
    // The count carries on from the first run, so a second end shows as 2.
    ASSERT_TRUE(testsupport::waitUntil([&] { return r.completed > 1; }, 10000));
}

TEST_F(AudioPlaybackTest, PauseHoldsThePlayerAndResumeCarriesOnToTheEnd) {
    testsupport::writeToneWav(wav_, 1500);
    auto player = plugin<AudioPlayback>()->createPlayer();
    Reports r;
    player->setCallbacks(recordInto(r));
    player->play(wav_);
    ASSERT_TRUE(testsupport::waitUntil([&] { return player->isPlaying(); }));
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    // The condition is never true, so this simply lets 300 ms go by; the false result is expected
    // and dropped.
    testsupport::waitUntil([] { return false; }, 300);
    EXPECT_EQ(r.completed, 0);

    // The seek is made while paused and leaves about 300 of the 1500 ms to play after the resume.
    player->seek(1200);
    player->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return r.completed > 0; }, 10000));
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join("; ").toStdString();
}

TEST_F(AudioPlaybackTest, AMissingFileIsReportedAndReleasingAPlayerMidSoundIsSafe) {
    auto player = plugin<AudioPlayback>()->createPlayer();
    Reports r;
    player->setCallbacks(recordInto(r));
    player->play(dir_.filePath("no such file.mp3"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !r.failures.isEmpty(); }, 10000));
    EXPECT_EQ(r.completed, 0);

    testsupport::writeToneWav(wav_, 2000);
    auto second = plugin<AudioPlayback>()->createPlayer();
    Reports r2;
    second->setCallbacks(recordInto(r2));
    second->play(wav_);
    // Waits for real playback, so that the reset falls within the 2000 ms tone and not before it
    // has started.
    ASSERT_TRUE(testsupport::waitUntil([&] { return second->isPlaying(); }));
    second.reset();  // callbacks must not outlive the player
    testsupport::waitUntil([] { return false; }, 200);
    EXPECT_EQ(r2.completed, 0);
}

TEST_F(AudioPlaybackTest, ARecorderThatNeverRecordsIsCreatedAndReleasedQuietly) {
    auto* recording = plugin<AudioRecording>();
    ASSERT_NE(recording, nullptr);
    auto recorder = recording->createRecorder();
    EXPECT_FALSE(recorder->isRecording());
    // A null and an empty QString compare equal, so either one passes as "nothing recorded".
    EXPECT_EQ(recorder->stop(), QString());
    recorder.reset();
}
