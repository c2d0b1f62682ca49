#include "services/reminder_service.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace {

// The error a task raised, if any (waitFor itself cannot carry one out).
QCoro::Task<std::optional<std::string>> errorOf(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (const std::runtime_error& e) {
        co_return std::string(e.what());
    }
    co_return std::nullopt;
}

struct IdCase {
    const char* name;
    QString eventId;
    QString reminderId;
    int expected;
};

// Expected values worked out apart from this code, from the rule: 32-bit
// FNV-1a over UTF-16 units, top bit cleared after each step, mod 10^9.
TEST(ReminderId, FollowsTheRule) {
    const IdCase cases[] = {
        {"worked example", "a", "bc", 946463727},
        {"empty ids hash the separator alone", "", "", 30848571},
        // One unit U+00E9; its UTF-8 bytes would give 579733378.
        {"non-ASCII as its UTF-16 unit", QStringLiteral("\u00e9"), "1", 538390875},
        // The surrogate pair D83D DD14; UTF-8 bytes would give 158662364.
        {"outside the basic plane as two units", QString::fromUcs4(U"\U0001F514"), "", 471540312},
        {"ids as stored", "1709650029123", "1709650029123456", 683396898},
        {"the separator keeps the texts apart", "ab", "c", 928295219},
    };
    for (const IdCase& c : cases)
        EXPECT_EQ(ReminderService::getEventReminderId(c.eventId, c.reminderId), c.expected) << c.name;
}

TEST(ReminderId, StaysBelowABillion) {
    int outside = 0;
    for (int i = 0; i < 5000; ++i) {
        const int id = ReminderService::getEventReminderId(QString::number(1700000000000LL + i * 7919LL),
                                                           QString::number(1700000000000000LL + i * 104729LL));
        outside += id < 0 || id >= 1000000000;
    }
    EXPECT_EQ(outside, 0);
}

// No notifications library can be loaded in this program.
class MissingLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir dir;
        ReminderService::setLibraryPathForTesting(dir.filePath("no_such_notifications_library"));
    }
};

TEST_F(MissingLibrary, PastTimesNeverReachTheLibrary) {
    for (const int secondsAhead : {-1, 0, -86400}) {
        const QDateTime at = QDateTime::currentDateTime().addSecs(secondsAhead);
        EXPECT_EQ(QCoro::waitFor(ReminderService::scheduleReminder(1, "t", "b", at)), ReminderResult::pastDate)
            << secondsAhead;
    }
    EXPECT_EQ(QCoro::waitFor(ReminderService::scheduleReminder(1, "t", "b", QDateTime())), ReminderResult::pastDate);
}

TEST_F(MissingLibrary, SchedulingFailsAndCancellingThrows) {
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    EXPECT_EQ(QCoro::waitFor(ReminderService::scheduleReminder(5, "t", "b", later)), ReminderResult::error);
    EXPECT_TRUE(QCoro::waitFor(errorOf(ReminderService::cancelReminder(5))));
    EXPECT_THROW(ReminderService::cancelReminderBlocking(5), std::runtime_error);
    // A library that never loaded leaves init undone: each call tries again.
    EXPECT_TRUE(QCoro::waitFor(errorOf(ReminderService::init())));
    EXPECT_EQ(QCoro::waitFor(ReminderService::scheduleReminder(5, "t", "b", later)), ReminderResult::error);
}

}  // namespace
