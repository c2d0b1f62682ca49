// The notifications library against a recording notification server on a
// private session bus: delivery at the time, cancelling, and a restart that
// finds the schedule kept on disk.
#include "bus_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

#include <limits>

namespace {

// Every client() call is a new process with the same state folder, so whatever carries over from
// one call to the next has gone through the schedule file.
class LibraryOnBus : public NotificationBus {
protected:
    QStringList client(const QStringList& commands) { return NotificationBus::client(commands, stateHome()); }

    // Gives an empty result when the file cannot be opened, so a check that a title is absent also
    // passes when there is no file.
    QByteArray scheduleFile() const {
        QFile f(stateHome() + QStringLiteral("/com.ambrelith.vault/scheduled_notifications"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QString n(qint64 v) { return QString::number(v); }
};

TEST_F(LibraryOnBus, WithoutServerOnlyCancellingWorks) {
    // A minute ahead, so that the refusal comes from the missing server and not from a time
    // already past.
    const QString at = n(nextSecond() + 60);
    EXPECT_EQ(client({"init", "schedule", "1", at, "t", "b", "cancel", "1"}),
              QStringList({"init -3", "schedule -1", "cancel 0"}));
    // Before any initialise there is no schedule to take it out of.
    EXPECT_EQ(client({"cancel", "1"}), QStringList({"cancel -1"}));
}

// A start without a server still takes a cancelled entry out of the schedule
// file: the next start with a server shows only the others.
TEST_F(LibraryOnBus, CancelledWithoutServerDoesNotRingAtTheNextStart) {
    startServer();
    // Lies one to two seconds ahead. Both entries share it, so the cancelling is all that sets
    // them apart.
    const qint64 soon = nextSecond() + 1;
    EXPECT_EQ(client({"init", "schedule", "30", n(soon), "Cancelled", "b", "schedule", "31", n(soon), "Kept", "b"}),
              QStringList({"init 0", "schedule 0", "schedule 0"}));
    stopServer();
    // Entry 32 was not scheduled, and cancelling it still answers 0.
    EXPECT_EQ(client({"init", "cancel", "30", "cancel", "32"}), QStringList({"init -3", "cancel 0", "cancel 0"}));
    EXPECT_FALSE(scheduleFile().contains("Cancelled")) << scheduleFile().constData();

    startServer();
    sleepUntilMs(soon * 1000);
    // Both entries are due by now, so the run needs just 700 ms to show what is left in the
    // schedule.
    EXPECT_EQ(client({"init", "until", n(QDateTime::currentMSecsSinceEpoch() + 700)}), QStringList({"init 0", "until 0"}));
    EXPECT_EQ(notifiesTitled("Kept").size(), 1u);
    EXPECT_TRUE(notifiesTitled("Cancelled").empty()) << "a cancelled reminder rang";
}

TEST_F(LibraryOnBus, DeliversCancelsAndRearmsAfterRestart) {
    startServer();
    const qint64 base = nextSecond();
    // With base at 100 the times are 101, 102 and 104. The first run ends at 101.9, after the
    // first is shown and before the second is due; the second run starts after 102.3 and lasts
    // until 104.7.
    const qint64 soon = base + 1, missed = base + 2, rearmed = base + 4;
    // Tabs, line breaks and backslashes must survive the schedule file.
    const QString body = QStringLiteral("Tuesday 10:00\tbring the papers\nand the keys \\ · ß 🔔");

    // First run: ends after the first one is shown (and cancelled), before the
    // others are due.
    EXPECT_EQ(client({"init",
                      "schedule", "1", n(soon), "Dentist", "Bring the papers",
                      "schedule", "2", n(soon), "Cancelled", "never shown",
                      "cancel", "2",
                      "schedule", "3", n(missed), "Missed", body,
                      "schedule", "4", n(rearmed), "Re-armed", "due after the restart",
                      "until", n(soon * 1000 + 600),
                      "cancel", "1",
                      "until", n(soon * 1000 + 900)}),
              QStringList({"init 0", "schedule 0", "schedule 0", "cancel 0", "schedule 0", "schedule 0", "until 0",
                           "cancel 0", "until 0"}));

    const auto dentist = notifiesTitled("Dentist");
    ASSERT_EQ(dentist.size(), 1u);
    EXPECT_EQ(dentist[0].value("body").toString(), "Bring the papers");
    EXPECT_EQ(dentist[0].value("app").toString(), "Ambrelith");
    EXPECT_EQ(dentist[0].value("desktopEntry").toString(), "com.ambrelith.vault");
    EXPECT_GE(dentist[0].value("atMs").toInteger(), soon * 1000) << "shown before its time";
    // Cancelling a shown one closes it.
    bool closed = false;
    // Compares ids as well, since a close call for some other notification would prove nothing.
    for (const QJsonObject& c : calls())
        closed |= c.value("call").toString() == "CloseNotification" && c.value("id") == dentist[0].value("id");
    EXPECT_TRUE(closed);

    const QByteArray kept = scheduleFile();
    // Titles stand between tabs in the file, so this finds them as whole fields. What was shown or
    // cancelled must be gone by now, or the next start would ring it again.
    EXPECT_TRUE(kept.contains("\tMissed\t") && kept.contains("\tRe-armed\t")) << kept.constData();
    EXPECT_FALSE(kept.contains("Dentist") || kept.contains("Cancelled")) << kept.constData();

    // The app is closed while "Missed" falls due.
    sleepUntilMs(missed * 1000 + 300);
    // The due time is 300 ms past, and with no process running nothing has been shown.
    EXPECT_TRUE(notifiesTitled("Missed").empty());

    // Second run: the missed one at once, the other at its own time.
    const qint64 restartMs = QDateTime::currentMSecsSinceEpoch();
    EXPECT_EQ(client({"init", "until", n(rearmed * 1000 + 700)}), QStringList({"init 0", "until 0"}));

    const auto missedShown = notifiesTitled("Missed");
    ASSERT_EQ(missedShown.size(), 1u);
    EXPECT_EQ(missedShown[0].value("body").toString(), body);
    // The two bounds place the notification in the second run and before the other entry is due,
    // so it was shown on account of the start.
    EXPECT_GE(missedShown[0].value("atMs").toInteger(), restartMs);
    EXPECT_LT(missedShown[0].value("atMs").toInteger(), rearmed * 1000) << "not shown at the start";

    const auto rearmedShown = notifiesTitled("Re-armed");
    ASSERT_EQ(rearmedShown.size(), 1u);
    EXPECT_GE(rearmedShown[0].value("atMs").toInteger(), rearmed * 1000) << "shown before its time";

    EXPECT_TRUE(notifiesTitled("Cancelled").empty());
    EXPECT_EQ(notifiesTitled("Dentist").size(), 1u) << "shown again after the restart";
    // An entry shown in the second run leaves the file as well.
    EXPECT_FALSE(scheduleFile().contains("Re-armed"));
}

TEST_F(LibraryOnBus, DamagedScheduleKeepsWhatCanBeRead) {
    startServer();
    // A minute in the past, so the readable entry is due at once when the client starts.
    const qint64 past = QDateTime::currentMSecsSinceEpoch() / 1000 - 60;
    const QString folder = stateHome() + QStringLiteral("/com.ambrelith.vault");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A header line, then one entry a line with id, time, title and body between tabs. The second
    // entry has no number for its time and the third an unknown escape, so each fails in a
    // different field while the first is whole.
    const QByteArray damaged = "ambrelith-notifications 1\n"
                               "8\t" + QByteArray::number(past) + "\tReadable\tstill here\n"
                               "9\tnot a time\tBroken\tx\n"
                               "10\t" + QByteArray::number(past) + "\tBad escape\t\\q\n";
    QFile f(folder + QStringLiteral("/scheduled_notifications"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(damaged);
    f.close();

    EXPECT_EQ(client({"init", "until", n(QDateTime::currentMSecsSinceEpoch() + 500)}), QStringList({"init 0", "until 0"}));
    EXPECT_EQ(notifiesTitled("Readable").size(), 1u);
    EXPECT_TRUE(notifiesTitled("Broken").empty() && notifiesTitled("Bad escape").empty());
    QFile copy(folder + QStringLiteral("/scheduled_notifications.damaged"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy has to equal the damaged file byte for byte, including the entries that could not
    // be read.
    EXPECT_EQ(copy.readAll(), damaged);
}

// Times too large to be counted in milliseconds are accepted and stay in the schedule without
// holding up or setting off the near one. The second value, 9223372036854776, is the smallest
// number of seconds whose milliseconds no longer fit into 64 bits.
TEST_F(LibraryOnBus, FarTimesWaitBesideNearOnes) {
    startServer();
    const qint64 soon = nextSecond() + 1;
    // The latest times a caller or a hand-edited file can give.
    EXPECT_EQ(client({"init",
                      "schedule", "20", n(std::numeric_limits<qint64>::max()), "Far", "b",
                      "schedule", "21", n(std::numeric_limits<qint64>::max() / 1000 + 1), "Far too", "b",
                      "schedule", "22", n(soon), "Near", "b",
                      "until", n(soon * 1000 + 600)}),
              QStringList({"init 0", "schedule 0", "schedule 0", "schedule 0", "until 0"}));
    EXPECT_EQ(notifiesTitled("Near").size(), 1u);
    EXPECT_TRUE(notifiesTitled("Far").empty() && notifiesTitled("Far too").empty());
    // Still waiting, so both must be in the file for the next start.
    const QByteArray kept = scheduleFile();
    EXPECT_TRUE(kept.contains("\tFar\t") && kept.contains("\tFar too\t")) << kept.constData();
}

TEST_F(LibraryOnBus, SecondInitIsDoneAndPastTimesAreRefused) {
    startServer();
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
    // Covers the answers for harmless repeats and refusals: a second init gives 0 again, a time
    // five seconds past gives -6, and cancelling an unknown id gives 0.
    EXPECT_EQ(client({"init", "init", "schedule", "7", n(now - 5), "late", "b", "cancel", "12345"}),
              QStringList({"init 0", "init 0", "schedule -6", "cancel 0"}));
    EXPECT_TRUE(notifiesTitled("late").empty());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
