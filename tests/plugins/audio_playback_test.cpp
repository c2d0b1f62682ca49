#include "engine_fixture.h"

#include "test_support.h"

#include <QtEndian>

#include <cmath>

using namespace amb::plugins;
using PlatformPlugins::plugin;

namespace {

// A mono 16-bit PCM WAV file of a soft tone.
void writeWav(const QString& path, int milliseconds) {
    const int rate = 8000;
    const int samples = rate * milliseconds / 1000;
    QByteArray pcm;
    for (int i = 0; i < samples; ++i) {
        const qint16 s = qToLittleEndian<qint16>(static_cast<qint16>(3000 * std::sin(i * 0.2)));
        pcm.append(reinterpret_cast<const char*>(&s), 2);
    }
    QByteArray wav;
    auto u32 = [&](quint32 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav += "RIFF";
    u32(36 + pcm.size());
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(pcm.size());
    wav += pcm;
    testsupport::writeFile(path, wav);
}

struct Reports {
    qint64 duration = -1, lastPosition = -1;
    int completed = 0;
    QStringList failures;
};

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
        writeWav(wav_, 400);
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
    ASSERT_TRUE(testsupport::waitUntil([&] { return r.completed > 0 || !r.failures.isEmpty(); }, 10000));
    EXPECT_TRUE(r.failures.isEmpty()) << r.failures.join("; ").toStdString();
    EXPECT_EQ(r.completed, 1);
    EXPECT_NEAR(r.duration, 400, 30);
    EXPECT_FALSE(player->isPlaying());

    // Played again, it starts over and ends again.
    player->play(wav_);
    ASSERT_TRUE(testsupport::waitUntil([&] { return r.completed > 1; }, 10000));
}

TEST_F(AudioPlaybackTest, PauseHoldsThePlayerAndResumeCarriesOnToTheEnd) {
    writeWav(wav_, 1500);
    auto player = plugin<AudioPlayback>()->createPlayer();
    Reports r;
    player->setCallbacks(recordInto(r));
    player->play(wav_);
    ASSERT_TRUE(testsupport::waitUntil([&] { return player->isPlaying(); }));
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    testsupport::waitUntil([] { return false; }, 300);
    EXPECT_EQ(r.completed, 0);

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

    writeWav(wav_, 2000);
    auto second = plugin<AudioPlayback>()->createPlayer();
    Reports r2;
    second->setCallbacks(recordInto(r2));
    second->play(wav_);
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
    EXPECT_EQ(recorder->stop(), QString());
    recorder.reset();
}
