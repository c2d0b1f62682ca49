/*
 * Checks how the JSON of stored events becomes timeline rows, and what is done with those rows and
 * events afterwards. Literal JSON is parsed into shared events, the row builder turns each event
 * into one row for itself plus rows for its media and notes, and the results are compared as
 * "type:title" strings or field by field. Further tests cover sorting, filtering, date labels,
 * reminder and counter marks, grouping by day and tolerance of malformed values. The tests on
 * stored projects write an event, change it behind the caller's back and look at the raw JSON that
 * remains. Language and time zone influence some results, so the tests concerned fix them with a
 * scoped object before building or formatting anything.
 */
#include <gtest/gtest.h>

#include "models/timestamps.h"
#include "services/event_changes.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "services/timeline.h"
#include "test_support.h"

#include <QCoro/QCoroTask>

#include <ctime>

namespace {

Json parse(const char* text) { return Json::parse(text); }

std::shared_ptr<const Event> event(const Json& j) { return std::make_shared<const Event>(Event::fromJson(j)); }

EventList events(std::initializer_list<const char*> texts) {
    EventList out;
    for (const char* t : texts) out.push_back(event(parse(t)));
    return out;
}

// "type:title" of every row, in order.
std::vector<std::string> rows(const std::vector<TimelineItem>& items, const std::vector<int>* only = nullptr) {
    std::vector<std::string> out;
    // The list holds positions in the items, as the filter returns them, so the items passed here
    // must be the same vector that was filtered. Rows come out in the order of that list.
    if (only) {
        for (int i : *only) out.push_back((items[i].type + ":" + items[i].title).toStdString());
    } else {
        for (const auto& it : items) out.push_back((it.type + ":" + it.title).toStdString());
    }
    return out;
}

using testsupport::TimeZone;

// Switches the language of the shared controller for one scope. The old locale is read in the
// initialiser list, before the body changes it, and the destructor puts it back even when an
// ASSERT leaves the test early.
class Language {
public:
    explicit Language(const char* code) : old_(languageController().locale()) { languageController().setLanguage(code); }
    ~Language() { languageController().setLanguage(old_); }

private:
    QString old_;
};

}  // namespace

TEST(TimelineRows, EachKindTakesItsTitleSearchTextAndDate) {
    Language en("en");
    // One event with every kind of content. It gives 11 rows: the event, three photos, two
    // documents, one audio, one video, the main note and two quick notes. Conversations and
    // reminders add none.
    const auto list = events({R"({"id":"1","title":"","description":"Trip Notes","eventDate":"2024-01-10T09:00:00.000",
        "updatedAt":"2024-02-01T08:00:00.000","mainNote":"Main NOTE","photos":[
          {"comment":"Beach","registeredAt":"2024-01-11T10:00:00.000"},
          {"registeredAt":"not a date"},
          {"comment":"","registeredAt":null}],
        "documents":[{"name":"","comment":"signed"},{"comment":"Lease"}],
        "audios":[{"name":"Song"}],
        "videos":[{"name":"Clip","comment":"c","description":"Dive"}],
        "quickNotes":[{"text":"Buy bread","createdAt":"2024-01-12T18:30:00.000"},{}],
        "conversations":[{"id":"c"}],"reminders":[{"id":"r","at":"2030-01-01T00:00:00.000"}]})"});
    const auto items = timeline::buildUnsorted(list);
    struct Row { const char* type; const char* title; const char* search; const char* date; };
    // The search text is the row's own fields in lower case, joined by single spaces even when one
    // is empty: no title plus "Trip Notes" gives " trip notes", and "Song" without a comment gives
    // "song ". Fall-back words such as PHOTO appear in the title only. The order here is that of
    // the unsorted builder, by kind and then as stored.
    const Row expected[] = {
        {"event", "(Event title)", " trip notes", "2024-01-10T09:00:00.000"},
        {"photo", "Beach", "beach", "2024-01-11T10:00:00.000"},
        {"photo", "PHOTO", "", "2024-01-10T09:00:00.000"},          // unreadable date: the event's
        {"photo", "PHOTO", "", "2024-01-10T09:00:00.000"},          // null date: the event's
        {"document", "", " signed", "2024-01-10T09:00:00.000"},     // an empty name stays empty
        {"document", "DOC", " lease", "2024-01-10T09:00:00.000"},   // no name: the fall-back word
        {"audio", "Song", "song ", "2024-01-10T09:00:00.000"},
        {"video", "Clip", "clip c dive", "2024-01-10T09:00:00.000"},
        {"note", "Main NOTE", "main note", "2024-02-01T08:00:00.000"},  // the event's last change
        {"note", "Buy bread", "buy bread", "2024-01-12T18:30:00.000"},
        {"note", "", "", "2024-01-10T09:00:00.000"},
    };
    // Must stop the test on a mismatch, because the loop below runs over the items and uses the
    // same index for the expected rows.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].type, expected[i].type);
        EXPECT_EQ(items[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(items[i].searchText, QString::fromUtf8(expected[i].search));
        EXPECT_EQ(items[i].date, timestamps::parse(expected[i].date)->local);
        // Compares pointers, not contents: each row has to refer to the very event it was built
        // from.
        EXPECT_EQ(items[i].event, list[0]);
    }
}

TEST(TimelineRows, MainNoteWithoutChangeTimeTakesTheEventDate) {
    const auto items = timeline::buildUnsorted(
        events({R"({"id":"1","title":"A","eventDate":"2024-01-10T09:00:00.000","updatedAt":"","mainNote":"n"})"}));
    // Row 0 is the event and row 1 its main note, which is why the next line reads index 1.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].date, timestamps::parse("2024-01-10T09:00:00.000")->local);
}

TEST(TimelineRows, SearchTextIsLowerCasedBeyondAscii) {
    const auto items = timeline::buildUnsorted(
        events({R"({"id":"1","title":"ÉTÉ À SÉVILLE","description":"ÄÖÜ","eventDate":"2024-01-10T09:00:00.000"})"}));
    EXPECT_EQ(items[0].searchText, QStringLiteral("été à séville äöü"));
    // The query is folded as well as the text, so an upper-case accented query finds the
    // lower-cased "séville".
    EXPECT_EQ(timeline::filteredItems(items, "all", QStringLiteral("SÉV")).size(), 1u);
}

TEST(TimelineOrder, PinnedEventsFirstThenByDateInEitherDirection) {
    const auto list = events({
        R"({"id":"a","title":"old pinned","eventDate":"2001-05-01T10:00:00.000","pinned":true,
            "photos":[{"comment":"pinned's photo","registeredAt":"2024-06-01T10:00:00.000"}]})",
        R"({"id":"b","title":"mid","eventDate":"2024-03-01T10:00:00.000"})",
        R"({"id":"c","title":"new","eventDate":"2025-01-01T10:00:00.000"})",
        R"({"id":"d","title":"pinned new","eventDate":"2020-01-01T10:00:00.000","pinned":true})",
        R"({"id":"e","title":"undated","eventDate":"someday"})",
    });
    struct Case { bool newestFirst; std::vector<std::string> expected; };
    // Pinning lifts only the event's own row: the photo of the pinned event is sorted by its date,
    // June 2024, between "mid" and "new". Within the pinned group the direction still applies, so
    // 2020 precedes 2001 when newest come first and follows it otherwise. The undated event stays
    // last in both directions.
    const Case cases[] = {
        {true, {"event:pinned new", "event:old pinned", "event:new", "photo:pinned's photo", "event:mid", "event:undated"}},
        {false, {"event:old pinned", "event:pinned new", "event:mid", "photo:pinned's photo", "event:new", "event:undated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newestFirst);
        EXPECT_EQ(rows(timeline::buildTimelineItems(list, c.newestFirst)), c.expected);
    }
}

TEST(TimelineOrder, DatesCompareAsMomentsAcrossZones) {
    TimeZone tz("Europe/Madrid");
    // 10:30 UTC is 11:30 in Madrid: later than the local 11:00 event.
    const auto list = events({R"({"id":"a","title":"local 11:00","eventDate":"2024-01-10T11:00:00.000"})",
                              R"({"id":"b","title":"utc 10:30","eventDate":"2024-01-10T10:30:00Z"})"});
    EXPECT_EQ(rows(timeline::buildTimelineItems(list, true)),
              (std::vector<std::string>{"event:utc 10:30", "event:local 11:00"}));
    // A zoned text keeps the fields of UTC for its label.
    const auto items = timeline::buildUnsorted(list);
    // The displayed hour is 10 although the row sorts as 11:30 in Madrid. Ordering by these fields
    // would therefore put it before the 11:00 event and break the expectation above.
    EXPECT_EQ(items[1].date.time().hour(), 10);
}

TEST(TimelineFilter, FilterKeysAndQueries) {
    Language en("en");
    const auto list = events({
        R"({"id":"1","title":"Garden","description":"roses","eventDate":"2024-01-10T09:00:00.000","mainNote":"Plant ROSES",
            "quickNotes":[{"text":"water the roses","createdAt":"2024-01-11T09:00:00.000"},{"text":"buy soil"}],
            "photos":[{"comment":"Red roses"},{"comment":""}],"documents":[{"name":"roses.pdf"}]})",
        R"({"id":"2","title":"","eventDate":"2024-01-09T09:00:00.000"})",
    });
    const auto items = timeline::buildTimelineItems(list, true);
    struct Case { const char* filter; const char* query; std::vector<std::string> expected; };
    // A query is matched as one piece of text, with its spaces kept and its case ignored. "water "
    // is found inside "water the roses", while "roses " finds nothing because each "roses" here
    // ends its text or is followed by a dot. Matches keep the order of the sorted items: the quick
    // note of 11 January comes before the main note, which falls back to the event's 10 January.
    const Case cases[] = {
        {"note", "RoSeS", {"note:water the roses", "note:Plant ROSES"}},
        {"photo", "roses", {"photo:Red roses"}},
        {"photo", "photo", {}},                       // the fall-back word is not searched
        {"event", "event title", {}},                 // nor the untitled event's placeholder
        {"all", "roses ", {}},                        // a trailing space: no word is followed by one here
        {"note", "water ", {"note:water the roses"}},
        {"all", " soil", {"note:buy soil"}},
        {"document", "", {"document:roses.pdf"}},
        {"video", "", {}},
        {"event", "", {"event:Garden", "event:(Event title)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + "/" + c.query);
        const auto kept = timeline::filteredItems(items, c.filter, QString::fromUtf8(c.query));
        EXPECT_EQ(rows(items, &kept), c.expected);
    }
    // With "all" and an empty query nothing is dropped.
    EXPECT_EQ(timeline::filteredItems(items, "all", {}).size(), items.size());
}

TEST(TimelineDates, LabelsCountCalendarDays) {
    TimeZone tz("Europe/Madrid");  // clocks go forward on 29 March 2026 and back on 25 October 2026
    struct Case { const char* now; const char* date; const char* expected; };
    // The label depends on the difference in calendar days, not on hours elapsed. Two minutes
    // across midnight give "Yesterday", and so do almost 48 hours from 00:00 to 23:59 of the next
    // day. Two to six days back give the weekday, as 4 June seen from 10 June; at seven days, 3
    // June, the full date takes over. From 23 to 30 March only 167 hours pass, which would round
    // down to six days, yet the full date is expected.
    const Case cases[] = {
        {"2026-06-10T09:00:00", "2026-06-10T00:05:00", "Today 00:05"},
        {"2026-06-10T00:01:00", "2026-06-09T23:59:00", "Yesterday 23:59"},
        {"2026-06-10T23:59:00", "2026-06-09T00:00:00", "Yesterday 00:00"},
        {"2026-06-10T09:00:00", "2026-06-08T12:00:00", "Mon 12:00"},
        {"2026-06-10T09:00:00", "2026-06-04T07:03:00", "Thu 07:03"},
        {"2026-06-10T09:00:00", "2026-06-03T22:00:00", "03/06/2026 22:00"},
        {"2026-06-10T09:00:00", "2026-06-11T08:00:00", "Thu 08:00"},   // any later day: its weekday
        {"2026-06-10T09:00:00", "2027-01-02T08:00:00", "Sat 08:00"},
        {"2026-06-10T09:00:00", "1999-12-31T23:00:00", "31/12/1999 23:00"},
        // The night of 29 March has 23 hours, that of 25 October 25.
        {"2026-03-30T09:00:00", "2026-03-29T10:00:00", "Yesterday 10:00"},
        {"2026-03-30T00:30:00", "2026-03-29T00:30:00", "Yesterday 00:30"},
        {"2026-03-30T09:00:00", "2026-03-23T09:00:00", "23/03/2026 09:00"},
        {"2026-03-29T03:30:00", "2026-03-29T01:30:00", "Today 01:30"},
        {"2026-10-26T00:10:00", "2026-10-25T23:50:00", "Yesterday 23:50"},
        {"2026-10-25T23:30:00", "2026-10-25T00:10:00", "Today 00:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " / " + c.date);
        // The current moment is passed in as an argument, so the expected labels do not depend on
        // the day the test runs.
        const QDateTime now = timestamps::parse(c.now)->local;
        const QDateTime date = timestamps::parse(c.date)->local;
        EXPECT_EQ(timeline::formatDate(date, now, "en").toStdString(), c.expected);
    }
}

// The short weekday comes from the locale in its own form, with a dot in French and without one in
// Spanish, and only its first letter is raised.
TEST(TimelineDates, WeekdayFollowsTheLanguageCapitalised) {
    const QDateTime now = timestamps::parse("2026-06-10T09:00:00")->local;
    const QDateTime monday = timestamps::parse("2026-06-08T12:00:00")->local;
    EXPECT_EQ(timeline::formatDate(monday, now, "fr"), QStringLiteral("Lun. 12:00"));
    EXPECT_EQ(timeline::formatDate(monday, now, "es"), QStringLiteral("Lun 12:00"));
    EXPECT_EQ(timeline::formatDate(now, now, "fr"), QStringLiteral("Aujourd'hui 09:00"));
    // An invalid date gives empty text. Qt treats null and empty strings as equal, so either would
    // pass.
    EXPECT_EQ(timeline::formatDate(QDateTime(), now, "en"), QString());
}

TEST(TimelineMarks, PendingRemindersAndCounters) {
    // Read once and used both to build the reminder times and as the reference moment, so the
    // offsets stay exact however long the test takes.
    const qint64 now = timestamps::nowMicros();
    auto at = [&](qint64 offsetMicros) {
        // Offsets are in microseconds and the division cuts to milliseconds. The loss is below one
        // millisecond, far less than the 60 seconds of the nearest case, so it cannot move a
        // reminder to the other side of now.
        const Timestamp t{QDateTime::fromMSecsSinceEpoch((now + offsetMicros) / 1000), 0};
        return timestamps::format(t).toStdString();
    };
    struct Case { Json reminders; bool pending; };
    // A reminder is pending when its time can be read and lies ahead. One without a time, with the
    // text "soon" or with a number is ignored, and a single future reminder is enough even when
    // another has passed.
    const Case cases[] = {
        {Json::array({{{"id", "1"}, {"at", at(-60'000'000)}}}), false},
        {Json::array({{{"id", "1"}, {"at", at(60'000'000)}}}), true},
        {Json::array({{{"id", "1"}}, {{"id", "2"}, {"at", "soon"}}, {{"id", "3"}, {"at", 5}}}), false},
        {Json::array({{{"id", "1"}, {"at", at(-60'000'000)}}, {{"id", "2"}, {"at", at(3'600'000'000)}}}), true},
        {Json::array(), false},
    };
    for (const Case& c : cases) {
        Json e = {{"id", "1"}, {"title", "t"}, {"eventDate", "2024-01-10T09:00:00.000"}, {"reminders", c.reminders}};
        EXPECT_EQ(timeline::hasPendingReminder(Event::fromJson(e), now), c.pending) << c.reminders.dump();
    }

    const auto onlyNote = Event::fromJson(parse(R"({"id":"1","mainNote":"x"})"));
    // A main note counts as one note, just as each quick note does. The last check in this test
    // has two quick notes and no main note, hence 2, and its conversation is counted nowhere.
    EventCounters n = timeline::eventCounters(onlyNote);
    EXPECT_EQ(n.notes, 1);
    EXPECT_EQ(n.photos + n.videos + n.audios + n.documents, 0);
    EXPECT_TRUE(timeline::eventCounters(Event::fromJson(parse(R"({"id":"1"})"))).empty());
    n = timeline::eventCounters(Event::fromJson(parse(
        R"({"id":"1","photos":[{},{}],"videos":[{}],"audios":[{},{},{}],"documents":[{}],"quickNotes":[{},{}],"conversations":[{}]})")));
    EXPECT_EQ((std::vector<int>{n.photos, n.videos, n.audios, n.documents, n.notes}), (std::vector<int>{2, 1, 3, 1, 2}));
}

TEST(TimelineRead, ValuesOfTheWrongKindKeepTheRestReadable) {
    const Json project = parse(R"({"id":"p","events":[
        {"id":"1","title":"fine","eventDate":"2024-01-10T09:00:00.000","photos":[{"comment":"ok"}]},
        "not an event",
        {"id":"2","title":42,"description":"still here","eventDate":"2024-01-11T09:00:00.000",
         "photos":{"x":1},"pinned":"yes","videos":[{"name":"v"}],"quickNotes":[7,{"text":"note"}]},
        {"id":3,"title":"bad id","eventDate":["x"]}
    ]})");
    const EventList list = timeline::readEvents(project);
    // Of four entries only the plain string is dropped. An event with wrongly typed fields is
    // kept, and each such field reads as empty or false without affecting its neighbours.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]->title, QString());
    EXPECT_EQ(list[1]->description, QStringLiteral("still here"));
    EXPECT_TRUE(list[1]->photos.empty());
    EXPECT_FALSE(list[1]->pinned);
    EXPECT_EQ(list[2]->title, QStringLiteral("bad id"));
    EXPECT_EQ(list[2]->eventDate, QString());
    // Rows are built for everything readable, the quick note that is not an
    // object included (with no text).
    const auto items = timeline::buildTimelineItems(list, true);
    // Two rows from the first event and its photo, four from the second with its video and two
    // quick notes, and one from the third make seven.
    EXPECT_EQ(items.size(), 7u);
    EXPECT_TRUE(timeline::readEvents(parse(R"({"events":{"a":1}})")).empty());
    EXPECT_TRUE(timeline::readEvents(parse(R"({"name":"no events"})")).empty());
}

TEST(CalendarDays, EventsByTheirOwnDayInFileOrder) {
    TimeZone tz("Europe/Madrid");
    const auto list = events({
        R"({"id":"1","title":"a","eventDate":"2024-05-06T08:00:00.000"})",
        R"({"id":"2","title":"late","eventDate":"2024-05-06T23:30:00.000"})",
        R"({"id":"3","title":"next","eventDate":"2024-05-07T00:00:00.000"})",
        R"({"id":"4","title":"undated","eventDate":"whenever"})",
        R"({"id":"5","title":"b","eventDate":"2024-05-06T07:00:00.000"})",
    });
    const auto days = timeline::eventsByDay(list);
    std::vector<QString> ids;
    for (const auto& e : days.eventsOn(QDate(2024, 5, 6))) ids.push_back(e->id);
    // Order within a day is that of the file, not of the clock: event 5 at 07:00 still comes after
    // event 2 at 23:30. Midnight of the 7th already belongs to the next day.
    EXPECT_EQ(ids, (std::vector<QString>{"1", "2", "5"}));
    EXPECT_EQ(days.eventsOn(QDate(2024, 5, 7)).size(), 1u);
    size_t all = 0;
    // The inner name list is the events of one day and hides the outer one. The sum is 4 of 5
    // because the undated event is filed under no day at all.
    for (const auto& [day, list] : days.days) all += list.size();
    EXPECT_EQ(all, 4u);
    EXPECT_EQ(timeline::formatTime("2024-05-06T23:30:12.345"), QStringLiteral("23:30"));
    EXPECT_EQ(timeline::formatTime("nope"), QString());
}

// Changing part of an event re-reads the stored one: what another screen
// stored meanwhile survives.
TEST(EventChanges, OnlyTheChangedFieldsAndTheChangeTimeAreWritten) {
    testsupport::FreshStorage storage;
    // waitFor runs an event loop until the task has finished, so every save is complete before the
    // next step reads the file.
    const QString id = QCoro::waitFor(StorageService::saveProject("P", "d"));
    // All three dates are the same text, which lets the checks below show that the registration
    // time was kept and the change time was replaced.
    Event first("e1", "Title", "Desc", "2024-01-10T09:00:00.000", "2024-01-10T09:00:00.000", "2024-01-10T09:00:00.000");
    QCoro::waitFor(StorageService::saveEventToProject(id, first));
    // Meanwhile a photo, a note and a key unknown to this version are stored.
    auto project = *StorageService::Blocking::loadProject(id);
    // Edited as raw JSON and saved directly, so that the copy in first knows nothing of these
    // values.
    project["events"][0]["photos"] = Json::array({{{"id", "p1"}, {"comment", "new photo"}}});
    project["events"][0]["mainNote"] = "written elsewhere";
    project["events"][0]["future"] = 1;
    StorageService::Blocking::saveProject(project);

    EXPECT_TRUE(QCoro::waitFor(eventchanges::setPinned(id, "e1", true)));
    Event edited = first;  // the stale copy, with edits
    edited.title = "New title";
    edited.eventDate = "2023-12-01T08:00:00.000";
    // Emptied on purpose: an edit must not carry over the photo list of the copy. If it did, the
    // photo stored above would be lost and the size check would see 0 rather than 1.
    edited.photos = Json::array();
    EXPECT_TRUE(QCoro::waitFor(eventchanges::applyEdit(id, edited)));

    const Json stored = (*StorageService::Blocking::loadProject(id))["events"][0];
    EXPECT_EQ(stored["title"], "New title");
    EXPECT_EQ(stored["description"], "Desc");
    EXPECT_EQ(stored["eventDate"], "2023-12-01T08:00:00.000");
    // The pin was stored after the copy was taken, so it survives only if the edit leaves that
    // field alone.
    EXPECT_EQ(stored["pinned"], true);
    EXPECT_EQ(stored["photos"].size(), 1u);
    EXPECT_EQ(stored["mainNote"], "written elsewhere");
    EXPECT_EQ(stored["future"], 1);
    EXPECT_EQ(stored["registeredAt"], "2024-01-10T09:00:00.000");
    EXPECT_NE(stored["updatedAt"], "2024-01-10T09:00:00.000");

    // An event no longer stored: nothing is saved.
    const QByteArray before = testsupport::readFile(StorageService::Blocking::projectFile(id));
    EXPECT_FALSE(QCoro::waitFor(eventchanges::setPinned(id, "gone", true)));
    EXPECT_EQ(testsupport::readFile(StorageService::Blocking::projectFile(id)), before);
}

// The fast reader used for many rows must agree with the general one, also
// on the days the clocks change.
TEST(TimelineDates, BulkReaderAgreesWithTheGeneralReader) {
    TimeZone tz("Europe/Madrid");
    // Includes both edges of the March gap, where 01:59:59.999 and 03:00 are one millisecond
    // apart, and 02:30 on 25 October, which occurs twice, so both readers must choose the same
    // one. Zoned, date-only, compact and impossible dates such as 30 February are there too. No
    // result is written down for any of them; only agreement is required.
    const char* texts[] = {
        "2026-06-10T09:00:00.000", "2026-03-29T01:59:59.999", "2026-03-29T03:00:00.000", "2026-03-29T23:30:00.000123",
        "2026-10-25T02:30:00.000", "2026-10-25T03:30:00.000", "2026-10-24T23:59:59", "2024-02-29T12:00:00.5",
        "2024-01-10T10:30:00Z",    "2024-01-10T10:30:00+05:00", "2024-01-10", "20240110T103000", "2024-02-30T10:00:00",
        "2024-01-10T24:00:00",     "garbage", "",
    };
    // One reader serves all texts, so anything it might keep from one call to the next is put to
    // the test by the changing days and formats.
    timeline::DateReader reader;
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        qint64 fast = -1, general = -1;
        const QDateTime a = reader.read(QString::fromLatin1(t), &fast);
        const QDateTime b = timeline::readDate(QString::fromLatin1(t), &general);
        ASSERT_EQ(a.isValid(), b.isValid());
        // For unreadable text only the failure itself has to agree; the moments are not compared.
        if (!a.isValid()) continue;
        EXPECT_EQ(fast, general);
        // Day and time are compared separately because equality of QDateTime concerns the moment:
        // 10:30 UTC and 11:30 in Madrid would pass as equal although their labels differ.
        EXPECT_EQ(a.date(), b.date());
        EXPECT_EQ(a.time(), b.time());
    }
}
