// ReminderService through the real notifications library, against the
// recording notification server on a private session bus. The service
// initialises once per process, so the case without a server runs as a
// program of its own (see CMakeLists.txt).
#include "bus_fixture.h"

#include "services/reminder_service.h"

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

QCoro::Task<std::optional<std::string>> errorOf(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (const std::runtime_error& e) {
        co_return std::string(e.what());
    }
    co_return std::nullopt;
}

std::optional<std::string> blockingCancelError(int id) {
    std::optional<std::string> error;
    // As the storage queue does it: off the UI thread.
    std::thread worker([&] {
        try {
            ReminderService::cancelReminderBlocking(id);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    });
    worker.join();
    return error;
}

class ServiceOnBus : public NotificationBus {
protected:
    void SetUp() override {
        qputenv("XDG_STATE_HOME", stateHome().toLocal8Bit());
        ReminderService::setLibraryPathForTesting(QStringLiteral(AMB_TEST_NOTIFICATIONS_LIBRARY));
    }
};

TEST_F(ServiceOnBus, DeliversAReminderAndNotACancelledOne) {
    startServer();
    const int dentist = ReminderService::getEventReminderId("1709650029123", "1709650029123456");
    const int cancelled = ReminderService::getEventReminderId("1709650029123", "1709650029999999");
    const QDateTime soon = QDateTime::currentDateTime().addSecs(1);

    EXPECT_EQ(QCoro::waitFor(ReminderService::scheduleReminder(dentist, "Dentist", "Bring the papers · ß", soon)),
              ReminderResult::scheduled);
    EXPECT_EQ(QCoro::waitFor(ReminderService::scheduleReminder(cancelled, "Cancelled", "never shown", soon)),
              ReminderResult::scheduled);
    EXPECT_EQ(blockingCancelError(cancelled), std::nullopt);

    sleepUntilMs(soon.toMSecsSinceEpoch() + 1800);
    const auto shown = notifiesTitled("Dentist");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].value("body").toString(), QStringLiteral("Bring the papers · ß"));
    EXPECT_GE(shown[0].value("atMs").toInteger(), soon.toMSecsSinceEpoch()) << "shown before its time";
    EXPECT_TRUE(notifiesTitled("Cancelled").empty());

    // Cancelling one that was shown, or was never there, is no failure.
    EXPECT_EQ(QCoro::waitFor(errorOf(ReminderService::cancelReminder(dentist))), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(errorOf(ReminderService::cancelReminder(12345))), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(ReminderService::scheduleReminder(dentist, "t", "b", QDateTime::currentDateTime())),
              ReminderResult::pastDate);
}

// A project that came back whole (import, restore): its reminder still
// ahead rings under its stored id; the one gone by is not raised again.
TEST_F(ServiceOnBus, SchedulesAgainOnlyTheRemindersAheadOfAProject) {
    startServer();
    const QDateTime soon = QDateTime::currentDateTime().addSecs(3);
    auto stamp = [](const QDateTime& t) { return t.toString("yyyy-MM-ddTHH:mm:ss.zzz").toStdString(); };
    const Json project = {{"events", Json::array({{{"title", "Mudanza"},
                                                   {"reminders", Json::array({{{"id", "1"}, {"at", stamp(soon)}, {"note", "Keys"}, {"notificationId", 501}},
                                                                              {{"id", "2"}, {"at", "2020-01-01T10:00:00.000"}, {"notificationId", 502}},
                                                                              {{"id", "3"}, {"at", stamp(soon)}, {"notificationId", "503"}}})}}})}};
    EXPECT_EQ(QCoro::waitFor(ReminderService::schedulePendingOf(project)), 1);
    sleepUntilMs(soon.toMSecsSinceEpoch() + 1800);
    const auto shown = notifiesTitled("Recordatorio: Mudanza");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].value("body").toString(), QStringLiteral("Keys"));
}

// The library loads, but no server answers: the initialisation fails and so
// does scheduling, until a server turns up. Cancelling still reaches the
// library's schedule.
TEST_F(ServiceOnBus, WithoutServer) {
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    EXPECT_TRUE(QCoro::waitFor(errorOf(ReminderService::init())));
    EXPECT_EQ(QCoro::waitFor(ReminderService::scheduleReminder(1, "t", "b", later)), ReminderResult::error);
    EXPECT_EQ(QCoro::waitFor(errorOf(ReminderService::cancelReminder(1))), std::nullopt);
    EXPECT_EQ(blockingCancelError(1), std::nullopt);
    // A server that starts later is picked up: the failed start was not kept as done.
    startServer();
    EXPECT_EQ(QCoro::waitFor(ReminderService::scheduleReminder(1, "t", "b", later)), ReminderResult::scheduled);
    EXPECT_EQ(QCoro::waitFor(errorOf(ReminderService::cancelReminder(1))), std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
