// The reminder sheet's presets, the time-left texts, the message for every
// scheduling result, and the split into pending and done.
#include <gtest/gtest.h>

#include "test_support.h"

#include "services/reminder_texts.h"
#include "services/settings_controllers.h"
#include "services/translations.h"

#include <ctime>

namespace {

// Builds a local time, since QDateTime made from a date and a time uses the system zone. Seconds
// default to 0, which is also what the presets are expected to return.
QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

// Switches the texts to English for one test, as expected values are looked up while the test body
// runs. TearDown sets "es" outright instead of restoring whatever was set before, so a test that
// runs later starts from "es".
class EnglishTexts : public ::testing::Test {
protected:
    void SetUp() override { languageController().setLanguage("en"); }
    void TearDown() override { languageController().setLanguage("es"); }
};

}  // namespace

// Compares the whole preset list by position. At 14:37:45 the seconds go first, so ten minutes on
// is 14:47:00 and not 14:47:45, and next week is 14:37:00 seven days later. At 23:55 the first
// four presets already fall on the next day, the same day as "tomorrow at nine".
TEST(ReminderPresets, FollowTheClockAndDropSeconds) {
    struct Case {
        const char* what;
        QDateTime now;
        std::vector<QDateTime> expected;
    };
    const Case cases[] = {
        {"afternoon, seconds dropped", at(2027, 3, 5, 14, 37, 45),
         {at(2027, 3, 5, 14, 47), at(2027, 3, 5, 15, 7), at(2027, 3, 5, 15, 37), at(2027, 3, 5, 17, 37),
          at(2027, 3, 6, 9, 0), at(2027, 3, 12, 14, 37)}},
        {"late evening crosses midnight", at(2027, 3, 5, 23, 55, 10),
         {at(2027, 3, 6, 0, 5), at(2027, 3, 6, 0, 25), at(2027, 3, 6, 0, 55), at(2027, 3, 6, 2, 55),
          at(2027, 3, 6, 9, 0), at(2027, 3, 12, 23, 55)}},
        {"end of a year", at(2027, 12, 31, 8, 0),
         {at(2027, 12, 31, 8, 10), at(2027, 12, 31, 8, 30), at(2027, 12, 31, 9, 0), at(2027, 12, 31, 11, 0),
          at(2028, 1, 1, 9, 0), at(2028, 1, 7, 8, 0)}},
    };
    // Same order as the expected times in each case. Index 4 is tomorrow at nine and index 5 is
    // next week, and the tests below rely on those positions.
    const char* keys[] = {"reminderIn10m", "reminderIn30m", "reminderIn1h", "reminderIn3h", "reminderTomorrow9",
                          "reminderNextWeek"};
    for (const Case& c : cases) {
        const auto p = reminders::presets(c.now);
        // Stops here on a wrong count, because the loop indexes six entries without checking.
        ASSERT_EQ(p.size(), 6u) << c.what;
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_STREQ(p[i].key, keys[i]);
            EXPECT_EQ(p[i].at, c.expected[i]) << c.what << " preset " << keys[i] << " got "
                                               << p[i].at.toString(Qt::ISODate).toStdString();
        }
    }
    // kDefaultPreset is an index into the list, so reordering the presets without changing it
    // would select another entry; this ties it to the one-hour key.
    EXPECT_STREQ(reminders::presets(at(2027, 1, 1, 0, 0))[reminders::kDefaultPreset].key, "reminderIn1h");
}

// Tomorrow at nine is a calendar date, not 24 hours on: on the evening
// before the clocks go forward, now + 24 h is already the day after tomorrow.
TEST(ReminderPresets, TomorrowNineIsTheNextCalendarDay) {
    // Must come before any QDateTime is built, so that the local times below are resolved under
    // Madrid's clock changes.
    testsupport::TimeZone zone("Europe/Madrid");
    const QDateTime eve(QDate(2027, 3, 27), QTime(23, 30));
    // Guards the premise: 28 March has 23 hours, so 23:30 on the 27th plus 24 hours is 00:30 on
    // the 29th. Without that change the next check would pass for a plain 24-hour addition too.
    ASSERT_EQ(eve.addSecs(86'400).date(), QDate(2027, 3, 29)) << "the zone has no clock change here";
    EXPECT_EQ(reminders::presets(eve)[4].at, QDateTime(QDate(2027, 3, 28), QTime(9, 0)));
    // The opposite change: clocks go back early on 31 October, so nine o'clock is 33.5 hours after
    // this moment, not 32.5. Adding a fixed number of hours would land on 10:00 or 08:00 in one of
    // the two seasons.
    const QDateTime autumn(QDate(2027, 10, 30), QTime(0, 30));
    EXPECT_EQ(reminders::presets(autumn)[4].at, QDateTime(QDate(2027, 10, 31), QTime(9, 0)));
}

// Next week is seven calendar days at the same wall-clock time, across a
// clock change too; a day whose time falls in the gap takes the first valid one.
TEST(ReminderPresets, NextWeekCountsCalendarDays) {
    testsupport::TimeZone zone("Europe/Madrid");
    struct Case {
        const char* what;
        QDateTime now;
        QDateTime expected;
    };
    // Seven times 24 hours would give 11:15 in the spring case and 19:00 in the autumn one. In the
    // gap case 02:30 does not exist on 28 March, as clocks jump from 02:00 to 03:00; the expected
    // answer is 03:00, not 03:30.
    const Case cases[] = {
        {"across spring", QDateTime(QDate(2027, 3, 25), QTime(10, 15)), QDateTime(QDate(2027, 4, 1), QTime(10, 15))},
        {"across autumn", QDateTime(QDate(2027, 10, 28), QTime(20, 0)), QDateTime(QDate(2027, 11, 4), QTime(20, 0))},
        {"into the gap", QDateTime(QDate(2027, 3, 21), QTime(2, 30)), QDateTime(QDate(2027, 3, 28), QTime(3, 0))},
        {"no change", QDateTime(QDate(2027, 6, 1), QTime(7, 45)), QDateTime(QDate(2027, 6, 8), QTime(7, 45))},
    };
    for (const Case& c : cases) {
        const QDateTime got = reminders::presets(c.now)[5].at;
        EXPECT_TRUE(got.isValid()) << c.what;
        EXPECT_EQ(got, c.expected) << c.what << " got " << got.toString(Qt::ISODate).toStdString();
    }
}

TEST(ReminderTexts, TimeLeft) {
    // Time left is counted in microseconds, so a bare 1 in the table is one microsecond.
    constexpr qint64 s = 1'000'000, m = 60 * s, h = 60 * m;
    struct Case {
        qint64 left;
        const char* text;
    };
    // The two largest units are shown and the rest is cut off, never rounded up: 59 min 59 s gives
    // "59 min", and 400 h 5 min gives 16 days (384 h) and 16 h with the minutes dropped. Anything
    // positive below a minute shows as "1 min", so a pending reminder does not read as zero.
    const Case cases[] = {
        {25 * h, "1 d 1 h"},       {48 * h, "2 d 0 h"},        {90 * m, "1 h 30 min"},   {59 * m + 59 * s, "59 min"},
        {20 * s, "1 min"},         {1, "1 min"},               {60 * m, "1 h 0 min"},    {24 * h - 1, "23 h 59 min"},
        {24 * h, "1 d 0 h"},       {2 * m + 30 * s, "2 min"},  {400 * h + 5 * m, "16 d 16 h"},
    };
    for (const Case& c : cases) EXPECT_EQ(reminders::timeLeft(c.left), QString::fromLatin1(c.text)) << c.left;
    // The overload takes the target time first and the current time second; 25 hours lie between
    // them.
    EXPECT_EQ(reminders::timeLeft(at(2027, 3, 6, 15, 0), at(2027, 3, 5, 14, 0)), QStringLiteral("1 d 1 h"));
}

// The two forms differ in padding of day and month only; hours and minutes keep two digits in
// both.
TEST(ReminderTexts, DateForms) {
    struct Case {
        QDateTime t;
        const char* shown;  // dd/MM/yyyy HH:mm
        const char* when;   // d/M/yyyy HH:mm
    };
    const Case cases[] = {
        {at(2027, 3, 5, 9, 5), "05/03/2027 09:05", "5/3/2027 09:05"},
        {at(2027, 12, 25, 23, 59), "25/12/2027 23:59", "25/12/2027 23:59"},
        {at(2027, 1, 1, 0, 0), "01/01/2027 00:00", "1/1/2027 00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reminders::format(c.t), QString::fromLatin1(c.shown));
        EXPECT_EQ(reminders::whenText(c.t), QString::fromLatin1(c.when));
    }
}

// Pins text, tone and the store flag together for every result listed. The store flag is true for
// both kinds of scheduled reminder, exact or not, and false where nothing was scheduled.
TEST_F(EnglishTexts, OneMessagePerResult) {
    const QDateTime when = at(2027, 3, 5, 9, 5);
    using R = ReminderResult;
    using Tone = reminders::Tone;
    struct Case {
        R result;
        QString text;
        Tone tone;
        bool store;
    };
    // Built inside the body, after SetUp, so these lookups use the same language as outcomeFor.
    // The date is in the unpadded form, 5/3/2027.
    const Case cases[] = {
        {R::scheduled, T::get("reminderScheduled") + " 5/3/2027 09:05", Tone::success, true},
        {R::scheduledInexact, T::get("reminderScheduled") + " 5/3/2027 09:05. " + T::get("reminderMayDelay"),
         Tone::success, true},
        {R::permissionDenied, T::get("reminderPermissionDenied"), Tone::warning, false},
        {R::pastDate, T::get("reminderPastDate"), Tone::warning, false},
        {R::error, T::get("reminderError"), Tone::error, false},
    };
    for (const Case& c : cases) {
        const auto o = reminders::outcomeFor(c.result, when);
        EXPECT_EQ(o.text, c.text) << static_cast<int>(c.result);
        EXPECT_EQ(o.tone, c.tone) << static_cast<int>(c.result);
        EXPECT_EQ(o.store, c.store) << static_cast<int>(c.result);
    }
    // The table compares looked-up texts with looked-up texts, so a key without a translation
    // would match itself there. This check rules that out for the main message.
    EXPECT_NE(T::get("reminderScheduled"), QStringLiteral("reminderScheduled")) << "the key has no English text";
}

// Pending reminders come soonest first and done ones latest first. The three records whose "at" is
// unreadable, a number or absent appear in neither list, so they must not abort the split either.
TEST(ReminderGroups, SplitsAndOrders) {
    // The split takes microseconds since the epoch, while Qt gives milliseconds. At millisecond
    // precision "soon" would equal now and land among the done ones.
    const qint64 now = at(2027, 3, 5, 12, 0).toMSecsSinceEpoch() * 1000;
    // Takes the time as Json and not as text, so a case can store a value of the wrong type.
    auto rec = [](const char* id, Json atValue) {
        Json r = Json::object();
        r["id"] = id;
        r["at"] = std::move(atValue);
        return r;
    };
    const std::vector<Json> records = {
        rec("later", "2027-03-06T08:00:00.000"),
        rec("soon", "2027-03-05T12:00:00.000001"),  // a microsecond ahead: pending
        rec("now", "2027-03-05T12:00:00.000"),      // due exactly now: done
        rec("old", "2027-01-01T08:00:00.000"),
        rec("broken", "next Tuesday"),
        rec("number", 20270305),
        Json::object({{"id", "missing"}}),
        rec("yesterday", "2027-03-04T12:00:00"),
    };
    const auto g = reminders::split(records, now);
    std::vector<std::string> pending, done;
    for (const auto& e : g.pending) pending.push_back(e.record["id"]);
    for (const auto& e : g.done) done.push_back(e.record["id"]);
    EXPECT_EQ(pending, (std::vector<std::string>{"soon", "later"}));
    EXPECT_EQ(done, (std::vector<std::string>{"now", "yesterday", "old"}));
}
