// The real program re-arms reminders kept from an earlier run as soon as it
// starts, with nothing touched: on a private session bus with the recording
// notification server.
#include "bus_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

namespace {

constexpr char kClient[] = AMB_TEST_NOTIFY_CLIENT;
constexpr char kProgram[] = AMB_TEST_PROGRAM;

// Lets two separate processes, the library client and then the real program, work on the same
// state folder, so a reminder can pass from one to the other through the disk alone.
class AppRestart : public NotificationBus {
protected:
    // Starts from the environment of the test, which carries the address of the private bus, and
    // moves home, configuration, data and state into the temporary folder. Client and program must
    // both get it, or the program would look for the schedule elsewhere. The offscreen platform
    // lets the program run without a display.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_STATE_HOME", stateHome());
        env.insert("HOME", dir_.filePath("home"));
        env.insert("XDG_CONFIG_HOME", dir_.filePath("home/.config"));
        env.insert("XDG_DATA_HOME", dir_.filePath("home/.local/share"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    // The earlier run: it schedules through the library and ends without
    // shutting it down, as a program that is closed does.
    void scheduleInEarlierRun(int id, qint64 atSeconds, const QString& title) {
        QProcess client;
        client.setProcessEnvironment(environment());
        client.start(kClient, {"init", "schedule", QString::number(id), QString::number(atSeconds), title, "body"});
        // A failed ASSERT leaves this helper and not the test that called it, and needs a function
        // returning void.
        ASSERT_TRUE(client.waitForFinished(10000));
        const QByteArray out = client.readAllStandardOutput();
        ASSERT_TRUE(out.contains("init 0") && out.contains("schedule 0")) << out.constData();
    }
    void startProgram() {
        // The temporary folder starts out empty, so the home folder is made before the program is
        // pointed at it.
        QDir().mkpath(dir_.filePath("home"));
        program_.setProcessEnvironment(environment());
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(kProgram, {});
        ASSERT_TRUE(program_.waitForStarted(10000));
    }
    // Looks at the server's record every 50 ms and returns at the first match, or false once ms
    // milliseconds are over. An expected absence therefore takes the full time.
    bool waitForNotify(const QString& title, int ms) {
        const qint64 end = QDateTime::currentMSecsSinceEpoch() + ms;
        while (QDateTime::currentMSecsSinceEpoch() < end) {
            if (!notifiesTitled(title).empty()) return true;
            QThread::msleep(50);
        }
        return false;
    }
    void TearDown() override {
        // The program is ended before the base class stops the server, also when a test broke off
        // halfway.
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
        NotificationBus::TearDown();
    }
    QProcess program_;
};

}  // namespace

TEST_F(AppRestart, RemindersOfAnEarlierRunRingWithoutTouchingAnything) {
    startServer();
    struct Case {
        const char* title;
        int inSeconds;  // from the earlier run's schedule
        bool startProgram;
        bool arrives;
    };
    // The last case is the counter-check: with no program started nothing may arrive, which shows
    // that neither the client nor the server rings by itself. The record is kept across the cases,
    // so each needs its own title.
    const Case cases[] = {
        {"Fell due while closed", 1, true, true},
        {"Due while running", 4, true, true},
        {"Program never started", 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const qint64 at = nextSecond() + c.inSeconds;
        // The id comes from the time, so cases due at different seconds get different ids:
        // 1709650125 gives 50125.
        scheduleInEarlierRun(static_cast<int>(at % 100000), at, c.title);
        if (c.inSeconds == 1) sleepUntilMs((at + 1) * 1000);  // the time passes while no program runs
        if (c.startProgram) startProgram();
        // Allows eight seconds beyond the due time for a slow start of the program.
        const bool arrived = waitForNotify(c.title, (c.inSeconds + 8) * 1000);
        EXPECT_EQ(arrived, c.arrives);
        if (arrived) EXPECT_GE(notifiesTitled(c.title)[0].value("atMs").toInteger(), at * 1000) << "shown before its time";
        // Ended here so that the next case again schedules while no program is running.
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
