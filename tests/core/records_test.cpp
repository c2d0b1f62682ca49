// Event and item records, their JSON forms, and stored time texts.
#include <gtest/gtest.h>

#include "models/event.h"
#include "models/items.h"
#include "models/timestamps.h"
#include "test_support.h"

#include <functional>
#include <QTimeZone>

#include <string>
#include <type_traits>
#include <vector>

namespace {

// A slip in a test's JSON throws a parse error here instead of giving a null value that a test
// might accept.
Json J(const char* text) { return Json::parse(text); }

// Lists keys in the order the object holds them, which the tests rely on to check the written
// order. A container that sorted its keys would put "at" before "id" and fail them.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// The exact order Event::toJson must write. A new key in the record has to be added here at its
// place.
const std::vector<std::string> kEventKeys{"id",       "title",      "description", "eventDate", "registeredAt",
                                          "updatedAt", "photos",     "documents",   "audios",    "mainNote",
                                          "quickNotes", "videos",    "pinned",      "conversations"};

}  // namespace

// ---------------------------------------------------------------- Event.fromJson

TEST(EventFromJson, ReadsEachKeyWithItsDefault) {
    // Both times are checked in each case, since each falls back to "createdAt" independently of
    // the other.
    struct Case {
        const char* name;
        const char* json;
        QString eventDate, registeredAt;
    };
    // In "one missing", eventDate keeps its own 2024-01-01 while registeredAt takes 2020-01-01
    // from "createdAt". With no "createdAt" either, both become empty texts instead of failing.
    const Case cases[] = {
        {"current keys", R"({"eventDate":"2024-01-01T10:00:00.000","registeredAt":"2024-01-02T09:00:00.000",
                             "createdAt":"1999-01-01T00:00:00.000"})",
         "2024-01-01T10:00:00.000", "2024-01-02T09:00:00.000"},
        {"older event with only createdAt", R"({"createdAt":"2020-05-05T05:05:05.500"})", "2020-05-05T05:05:05.500",
         "2020-05-05T05:05:05.500"},
        {"null keys fall back to createdAt", R"({"eventDate":null,"registeredAt":null,"createdAt":"2020-01-01T00:00:00.000"})",
         "2020-01-01T00:00:00.000", "2020-01-01T00:00:00.000"},
        {"one missing", R"({"eventDate":"2024-01-01T10:00:00.000","createdAt":"2020-01-01T00:00:00.000"})",
         "2024-01-01T10:00:00.000", "2020-01-01T00:00:00.000"},
        {"nothing at all", R"({})", "", ""},
        // createdAt is only consulted where it is needed.
        {"unused createdAt of another kind", R"({"eventDate":"a","registeredAt":"b","createdAt":5})", "a", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Event e = Event::fromJson(J(c.json));
        EXPECT_EQ(e.eventDate, c.eventDate);
        EXPECT_EQ(e.registeredAt, c.registeredAt);
    }
}

// Null is read like a missing key: texts become empty, the flag false and the lists empty.
TEST(EventFromJson, MissingAndNullNeverFail) {
    const Event e = Event::fromJson(J(R"({"id":null,"title":null,"description":null,"updatedAt":null,
        "photos":null,"documents":null,"audios":null,"mainNote":null,"quickNotes":null,"videos":null,
        "pinned":null,"conversations":null,"reminders":null,"reminder":null})"));
    EXPECT_EQ(e.id, "");
    EXPECT_EQ(e.title, "");
    EXPECT_EQ(e.mainNote, "");
    EXPECT_FALSE(e.pinned);
    // The lists must be real empty arrays and not null, so that later code can loop over them and
    // write them as [].
    for (const Json* list : {&e.photos, &e.documents, &e.audios, &e.quickNotes, &e.videos, &e.conversations})
        EXPECT_EQ(*list, Json::array());
    EXPECT_TRUE(e.reminders().empty());
}

// Times such as "x" are taken over as text without being parsed, so an odd stored date does not
// stop an event from loading.
TEST(EventFromJson, KeepsStoredListsAsTheyAre) {
    const Json stored = J(R"({"id":"1","title":"T","description":"D","eventDate":"x","registeredAt":"y",
        "updatedAt":"z","photos":[{"id":"p","path":"/a","extra":1}],"mainNote":"note","pinned":true,
        "conversations":[{"id":"c","messages":[]}]})");
    const Event e = Event::fromJson(stored);
    EXPECT_EQ(e.id, "1");
    EXPECT_EQ(e.title, "T");
    EXPECT_EQ(e.description, "D");
    EXPECT_EQ(e.updatedAt, "z");
    EXPECT_EQ(e.photos, stored["photos"]);  // unknown item keys survive
    EXPECT_EQ(e.conversations, stored["conversations"]);
    EXPECT_EQ(e.mainNote, "note");
    EXPECT_TRUE(e.pinned);
}

// Nothing is converted: 1 is not accepted as true, nor a number as text. The wrong "createdAt"
// fails here because both times are missing and need it, whereas in the table above an unused one
// passes.
TEST(EventFromJson, ValueOfTheWrongKindIsATypeError) {
    const char* cases[] = {
        R"({"id":1})",           R"({"title":true})",        R"({"description":[]})",
        R"({"eventDate":5})",    R"({"registeredAt":{}})",   R"({"updatedAt":1.5})",
        R"({"photos":{}})",      R"({"documents":"x"})",     R"({"audios":3})",
        R"({"quickNotes":{}})",  R"({"videos":true})",       R"({"conversations":"c"})",
        R"({"mainNote":3})",     R"({"pinned":"yes"})",      R"({"pinned":1})",
        R"({"reminders":{}})",   R"({"reminders":"r"})",     R"({"createdAt":7})",
        R"([])",
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        // A parse error in the case itself is of another type, so it would fail the test and not
        // pass as a TypeError.
        EXPECT_THROW(Event::fromJson(J(c)), TypeError);
    }
}

// ---------------------------------------------------------------- reminders

TEST(EventReminders, ListPlusLegacyFoldedInWithIdFirst) {
    // The list has four entries, of which the text and the number are skipped. Two records remain
    // and the legacy one is added last, which makes three.
    const Json map = J(R"({"reminders":[{"id":"1","at":"2030-01-01T10:00:00.000"},"x",7,{"id":"2"}],
                          "reminder":{"at":"2031-01-01T10:00:00.000","note":"old","notificationId":5}})");
    const auto reminders = Event::remindersFromJson(map);
    ASSERT_EQ(reminders.size(), 3u);
    EXPECT_EQ(reminders[0]["id"], "1");
    EXPECT_EQ(reminders[1]["id"], "2");
    // The stored legacy record has no id. One is added, and in front of the other keys, so that it
    // has the same shape as a listed record.
    EXPECT_EQ(keysOf(reminders[2]), (std::vector<std::string>{"id", "at", "note", "notificationId"}));
    EXPECT_EQ(reminders[2]["id"], "legacy");
    EXPECT_EQ(reminders[2]["notificationId"], 5);
    // The records are copies: the stored map is untouched.
    EXPECT_FALSE(map["reminder"].contains("id"));
}

// Stored as at, id, note but returned as id, at, note: its own id is moved to the front and not
// replaced by "legacy".
TEST(EventReminders, LegacyWithItsOwnIdKeepsItFirst) {
    const auto reminders = Event::remindersFromJson(J(R"({"reminder":{"at":"a","id":"own","note":""}})"));
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(keysOf(reminders[0]), (std::vector<std::string>{"id", "at", "note"}));
    EXPECT_EQ(reminders[0]["id"], "own");
}

// Entries and legacy values that are not objects are ignored. An empty object still counts as one
// reminder, since its kind is checked and not its content.
TEST(EventReminders, OddShapes) {
    struct Case {
        const char* json;
        size_t count;
    };
    const Case cases[] = {
        {R"({})", 0},
        {R"({"reminders":null,"reminder":null})", 0},
        {R"({"reminders":[],"reminder":"not a map"})", 0},
        {R"({"reminders":["a",1,null,[]],"reminder":[{"at":"x"}]})", 0},
        {R"({"reminder":{}})", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Event::remindersFromJson(J(c.json)).size(), c.count);
    }
    // The list itself is treated more strictly than what is in it: a "reminders" value that is
    // neither a list nor null throws, while an odd "reminder" is passed over.
    EXPECT_THROW(Event::remindersFromJson(J(R"({"reminders":{"id":"1"}})")), TypeError);
    EXPECT_THROW(Event::remindersFromJson(J(R"({"reminders":5})")), TypeError);
}

TEST(EventReminders, EventReadsThemAndTheListCannotBeChangedInPlace) {
    const Event e = Event::fromJson(J(R"({"reminders":[{"id":"1"}],"reminder":{"at":"x"}})"));
    EXPECT_EQ(e.reminders().size(), 2u);
    // Checked at compile time: if reminders() returned something changeable, this file would not
    // build.
    static_assert(std::is_const_v<std::remove_reference_t<decltype(e.reminders())>>,
                  "an event's reminders are read-only; edits work on a copy");
    // Without the optional argument the event starts with no reminders.
    const Event fresh("1", "t", "", "", "", "");
    EXPECT_TRUE(fresh.reminders().empty());
}

// ---------------------------------------------------------------- Event.toJson

TEST(EventToJson, FourteenKeysInOrderAndNoReminders) {
    Event::Optional o;
    // Two reminders are set so that their absence from the JSON below is a real omission. Anything
    // that stores toJson() by itself would therefore lose an event's reminders.
    o.reminders = {J(R"({"id":"1"})"), J(R"({"id":"2"})")};
    o.photos = J(R"([{"id":"p"}])");
    o.pinned = true;
    o.mainNote = "m";
    const Event e("1", "Title", "Desc", "2024-01-01T10:00:00.000", "2024-01-01T11:00:00.000",
                  "2024-01-01T12:00:00.000", o);
    const Json j = e.toJson();
    // Keys left at their defaults are written too, so the list is complete although only four
    // optional values were set.
    EXPECT_EQ(keysOf(j), kEventKeys);
    EXPECT_FALSE(j.contains("reminders"));
    EXPECT_FALSE(j.contains("reminder"));
    EXPECT_EQ(j["photos"], o.photos);
    EXPECT_EQ(j["pinned"], true);
    EXPECT_EQ(j["mainNote"], "m");
}

// The stored text has all fourteen keys in written order, a time with microseconds and non-ASCII
// letters, so a field that was dropped, reformatted or moved would show.
TEST(EventToJson, RoundTrip) {
    const Json stored = J(R"({"id":"17","title":"Ünïcode ✓","description":"","eventDate":"2024-01-01T10:00:00.000",
        "registeredAt":"2024-01-02T10:00:00.000123","updatedAt":"2024-01-03T10:00:00.000",
        "photos":[{"id":"1","path":"/p"}],"documents":[],"audios":[{"id":"2"}],"mainNote":"n",
        "quickNotes":[{"id":"3","text":"q","createdAt":"c"}],"videos":[],"pinned":true,
        "conversations":[{"id":"4","messages":[{"sender":"a"}]}]})");
    EXPECT_EQ(Event::fromJson(stored).toJson(), stored);
    // Two rounds in a row, which shows that reading back what was written changes nothing further.
    const Json again = Event::fromJson(Event::fromJson(stored).toJson()).toJson();
    EXPECT_EQ(again.dump(), stored.dump());  // same key order too
}

// ---------------------------------------------------------------- addedLate

TEST(EventAddedLate, MoreThanADayToTheMicrosecond) {
    // Being late means strictly more than 24 hours between the event and its entry, counted with
    // the microseconds included.
    struct Case {
        const char* eventDate;
        const char* registeredAt;
        bool late;
    };
    // From 10:00:00.999999 to 10:00:01.000 on the next day is 24 hours and one microsecond, so
    // late, although a difference taken in whole milliseconds could not tell how far over it is.
    // From .000002 to .000001 is one microsecond short, so not late. If either time does not
    // parse, the answer is false.
    const Case cases[] = {
        {"2024-01-01T10:00:00.000", "2024-01-02T10:00:00.000", false},  // exactly 24 hours
        {"2024-01-01T10:00:00.000", "2024-01-02T10:00:00.000001", true},
        {"2024-01-01T10:00:00.000001", "2024-01-02T10:00:00.000001", false},
        {"2024-01-01T10:00:00.000002", "2024-01-02T10:00:00.000001", false},
        {"2024-01-01T10:00:00.999999", "2024-01-02T10:00:00.999999", false},
        {"2024-01-01T10:00:00.999999", "2024-01-02T10:00:01.000", true},  // one microsecond over, across a millisecond
        {"2024-01-01T10:00:00.001", "2024-01-02T10:00:00.000999", false},
        {"2024-01-01T10:00", "2024-01-05T10:00", true},
        {"2024-01-05T10:00", "2024-01-01T10:00", false},  // entered before it happened
        {"", "2024-01-05T10:00:00.000", false},
        {"2024-01-01T10:00:00.000", "yesterday", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.eventDate) + " -> " + c.registeredAt);
        const Event e("1", "t", "", c.eventDate, c.registeredAt, "");
        EXPECT_EQ(e.addedLate(), c.late);
    }
}

// ---------------------------------------------------------------- items

TEST(Items, MinimalObjectsReadWithDefaultsAndWriteEveryKeyInOrder) {
    // One row for each record type, with the keys it must write in their order.
    struct Case {
        const char* name;
        const char* json;
        std::vector<std::string> keys;
        // Reads and writes through the concrete type behind a common signature, so one loop can
        // test types that share no base class.
        std::function<Json(const Json&)> roundTrip;
    };
    const Case cases[] = {
        {"Photo", R"({"id":"1","path":"/p.jpg"})", {"id", "path", "comment", "takenAt", "registeredAt"},
         [](const Json& j) { return Photo::fromJson(j).toJson(); }},
        {"Video", R"({"id":"1"})", {"id", "path", "name", "duration", "comment", "description", "registeredAt"},
         [](const Json& j) { return Video::fromJson(j).toJson(); }},
        {"Audio", R"({})", {"id", "path", "name", "duration", "comment", "registeredAt"},
         [](const Json& j) { return Audio::fromJson(j).toJson(); }},
        {"Document", R"({"extension":null})", {"id", "path", "name", "extension", "comment", "registeredAt"},
         [](const Json& j) { return Document::fromJson(j).toJson(); }},
        {"Note", R"({"text":"hi"})", {"id", "text", "createdAt"},
         [](const Json& j) { return Note::fromJson(j).toJson(); }},
        {"Conversation", R"({"id":"c"})",
         {"id", "name", "contact", "source", "importedAt", "firstMessageAt", "lastMessageAt", "messageCount", "messages"},
         [](const Json& j) { return Conversation::fromJson(j).toJson(); }},
        {"ConversationMessage", R"({})", {"sender", "content", "dateTime", "isMe"},
         [](const Json& j) { return ConversationMessage::fromJson(j).toJson(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json in = J(c.json);
        const Json out = c.roundTrip(in);
        EXPECT_EQ(keysOf(out), c.keys);
        // What was given must come out unchanged. A null is left out because it is replaced by the
        // field's default, as with the document's "extension".
        for (const auto& [key, value] : in.items())
            if (!value.is_null()) EXPECT_EQ(out[key], value) << key;
    }
}

// Mostly empty texts, zero and false, but a conversation without a source, or with a null one,
// gets "other".
TEST(Items, Defaults) {
    const Photo p = Photo::fromJson(J(R"({"id":"1","path":"/p.jpg"})"));
    // Compares the whole record, so a field left out of the JSON but not left empty would also
    // fail.
    EXPECT_EQ(p, (Photo{"1", "/p.jpg", "", "", ""}));

    const Conversation c = Conversation::fromJson(J(R"({"id":"c","source":null})"));
    EXPECT_EQ(c.source, "other");
    EXPECT_EQ(c.messageCount, 0);
    EXPECT_TRUE(c.messages.empty());
    // A stored count stays, whatever the messages hold.
    EXPECT_EQ(Conversation::fromJson(J(R"({"messageCount":12})")).messageCount, 12);
    EXPECT_EQ(Conversation::fromJson(J(R"({"source":"sms"})")).source, "sms");

    const ConversationMessage m = ConversationMessage::fromJson(J(R"({"sender":"Ana","isMe":null})"));
    EXPECT_EQ(m, (ConversationMessage{"Ana", "", "", false}));
}

// The stored keys stand in the order toJson writes them, which the comparison of the dumped text
// at the end needs. A new key in either record means changing this text as well.
TEST(Items, ConversationMessagesInOrder) {
    const Json stored = J(R"({"id":"c","name":"Chat","contact":"Ana","source":"whatsapp","importedAt":"i",
        "firstMessageAt":"f","lastMessageAt":"l","messageCount":2,
        "messages":[{"sender":"Ana","content":"1","dateTime":"d1","isMe":false},
                    {"sender":"Me","content":"2","dateTime":"d2","isMe":true}]})");
    const Conversation c = Conversation::fromJson(stored);
    // Stops the test before the messages are indexed.
    ASSERT_EQ(c.messages.size(), 2u);
    EXPECT_EQ(c.messages[0].content, "1");
    EXPECT_TRUE(c.messages[1].isMe);
    EXPECT_EQ(c.toJson().dump(), stored.dump());
}

// Goes from record to JSON and back, the reverse of the tests above. Within each record the text
// values differ from one another, so two fields swapped on one side would be noticed.
TEST(Items, RoundTripGivesAnEqualRecord) {
    const Photo p{"1", "/m/photos/1_a.jpg", "caption", "2024-01-01T10:00:00.000", "2024-01-02T10:00:00.000"};
    EXPECT_EQ(Photo::fromJson(p.toJson()), p);
    const Video v{"2", "/v.mp4", "Clip", "01:02", "c", "long text", "r"};
    EXPECT_EQ(Video::fromJson(v.toJson()), v);
    const Audio a{"3", "/a.mp3", "Song", "03:04", "c", "r"};
    EXPECT_EQ(Audio::fromJson(a.toJson()), a);
    const Document d{"4", "/d.pdf", "Doc", "pdf", "c", "r"};
    EXPECT_EQ(Document::fromJson(d.toJson()), d);
    // The line break has to survive as part of the text.
    const Note n{"5", "quick\nnote", "2024-01-01T10:00:00.000"};
    EXPECT_EQ(Note::fromJson(n.toJson()), n);
    // The time here is not in ISO form: a message's time is kept as text and not parsed. The emoji
    // covers characters that take four bytes in UTF-8.
    const ConversationMessage m{"Ana", "hola 👋", "01/01/2024 10:00", true};
    EXPECT_EQ(ConversationMessage::fromJson(m.toJson()), m);
    Conversation c;
    c.id = "6";
    c.name = "Chat";
    c.contact = "Ana";
    c.source = "whatsapp";
    c.importedAt = "i";
    c.firstMessageAt = "f";
    c.lastMessageAt = "l";
    c.messageCount = 2;
    // The second message has empty content and must be kept, not dropped as blank.
    c.messages = {m, ConversationMessage{"Me", "", "d", false}};
    EXPECT_EQ(Conversation::fromJson(c.toJson()), c);
}

// As with events, nothing is converted: 2.5 is not cut down to a count of 2, and 1 is not true.
// One bad message, or a field of the wrong kind inside it, makes the whole conversation fail.
TEST(Items, ValueOfTheWrongKindIsATypeError) {
    const std::pair<const char*, std::function<void(const Json&)>> cases[] = {
        {R"({"id":1})", [](const Json& j) { Photo::fromJson(j); }},
        {R"({"path":[]})", [](const Json& j) { Photo::fromJson(j); }},
        {R"({"duration":62})", [](const Json& j) { Video::fromJson(j); }},
        {R"({"duration":3.5})", [](const Json& j) { Audio::fromJson(j); }},
        {R"({"extension":true})", [](const Json& j) { Document::fromJson(j); }},
        {R"({"text":{}})", [](const Json& j) { Note::fromJson(j); }},
        {R"({"isMe":"true"})", [](const Json& j) { ConversationMessage::fromJson(j); }},
        {R"({"isMe":1})", [](const Json& j) { ConversationMessage::fromJson(j); }},
        {R"({"messageCount":"3"})", [](const Json& j) { Conversation::fromJson(j); }},
        {R"({"messageCount":2.5})", [](const Json& j) { Conversation::fromJson(j); }},
        {R"({"messages":{}})", [](const Json& j) { Conversation::fromJson(j); }},
        {R"({"messages":["hola"]})", [](const Json& j) { Conversation::fromJson(j); }},
        {R"({"messages":[{"sender":5}]})", [](const Json& j) { Conversation::fromJson(j); }},
        {R"({"source":1})", [](const Json& j) { Conversation::fromJson(j); }},
        {R"("a photo")", [](const Json& j) { Photo::fromJson(j); }},
    };
    for (const auto& [json, read] : cases) {
        SCOPED_TRACE(json);
        // The record is discarded; what matters is the type of exception, the same one for all
        // record types.
        EXPECT_THROW(read(J(json)), TypeError);
    }
}

// ---------------------------------------------------------------- timestamps

TEST(Timestamps, FormatHasThreeOrSixFractionDigits) {
    // A Timestamp keeps local time to the millisecond and the remaining microseconds apart. Here
    // 123 ms with 456 extra is written as .123456.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    EXPECT_EQ(timestamps::format(Timestamp{t, 0}), "2024-03-05T14:07:09.123");
    EXPECT_EQ(timestamps::format(Timestamp{t, 456}), "2024-03-05T14:07:09.123456");
    // The extra part is padded to three digits; without that, 4 would read as .1234, which is a
    // different time.
    EXPECT_EQ(timestamps::format(Timestamp{t, 4}), "2024-03-05T14:07:09.123004");
    EXPECT_EQ(timestamps::format(Timestamp{QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 0}), "2024-03-05T00:00:00.000");
    // The year is padded to four digits, which keeps the text length fixed and lets texts sort by
    // time.
    EXPECT_EQ(timestamps::format(QDateTime(QDate(999, 1, 2), QTime(3, 4, 5))), "0999-01-02T03:04:05.000");

    const QString now = timestamps::nowText();
    // 23 characters with three fraction digits, 26 with six. Which one comes out depends on
    // whether the current time falls on a whole millisecond.
    EXPECT_TRUE(now.size() == 23 || now.size() == 26) << now.toStdString();
    const auto parsed = timestamps::parse(now);
    ASSERT_TRUE(parsed);
    // Parsing what was written and writing it again must give the same text, so no microseconds
    // are lost on the way.
    EXPECT_EQ(timestamps::format(*parsed), now);
}

// Each text is parsed and written again, so one canonical form shows both the time read and the
// precision kept.
TEST(Timestamps, LenientParseKeepsMicroseconds) {
    struct Case {
        const char* text;
        const char* canonical;  // nullptr: does not parse
    };
    // A short fraction is read by its place value, so .5 is 500 milliseconds, and missing parts
    // count as zero. Impossible values are refused and not carried over: February 30 does not
    // become March 1, nor 24:00 the next day. Spaces around the text are accepted, other
    // characters after it are not.
    const Case cases[] = {
        {"2024-03-05T14:07:09.123456", "2024-03-05T14:07:09.123456"},
        {"2024-03-05T14:07:09.123", "2024-03-05T14:07:09.123"},
        {"2024-03-05T14:07:09.000001", "2024-03-05T14:07:09.000001"},
        {"2024-03-05T14:07:09.1234567", "2024-03-05T14:07:09.123456"},  // below a microsecond is dropped
        {"2024-03-05T14:07:09.5", "2024-03-05T14:07:09.500"},
        {"2024-03-05T14:07:09", "2024-03-05T14:07:09.000"},
        {"2024-03-05T14:07", "2024-03-05T14:07:00.000"},
        {"2024-03-05 14:07:09", "2024-03-05T14:07:09.000"},
        {"2024-03-05", "2024-03-05T00:00:00.000"},
        {"20240305T140709", "2024-03-05T14:07:09.000"},
        {" 2024-03-05T14:07:09.123 ", "2024-03-05T14:07:09.123"},
        {"", nullptr},
        {"soon", nullptr},
        {"2024-13-01T10:00", nullptr},
        {"2024-02-30T10:00", nullptr},
        {"2024-03-05T24:00", nullptr},
        {"2024-03-05T10:60", nullptr},
        {"2024-03-05T10:00:00.123abc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = timestamps::parse(c.text);
        // A text that must not parse has no canonical form to compare, so the loop goes on to the
        // next one.
        if (!c.canonical) {
            EXPECT_FALSE(t);
            continue;
        }
        ASSERT_TRUE(t);
        EXPECT_EQ(timestamps::format(*t), c.canonical);
    }
}

TEST(Timestamps, ZonesTurnIntoLocalTime) {
    // The same instant written in two ways: 16:07:09 at two hours ahead of UTC is 14:07:09 in UTC.
    const auto utc = timestamps::parse("2024-03-05T14:07:09.000250Z");
    const auto offset = timestamps::parse("2024-03-05T16:07:09.000250+02:00");
    ASSERT_TRUE(utc && offset);
    // Counts from the epoch are compared instead of local texts, so the result does not depend on
    // the zone of the machine.
    EXPECT_EQ(utc->microsSinceEpoch(), offset->microsSinceEpoch());
    // Holds just the part below a millisecond. The full count is the milliseconds times 1000 plus
    // these 250, as computed next.
    EXPECT_EQ(utc->extraMicros, 250);
    EXPECT_EQ(utc->microsSinceEpoch(),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc()).toMSecsSinceEpoch() * 1000 + 250);
}

// The spring clock change skips 02:00-03:00 in Madrid: a time in the gap
// becomes the first valid one after it, never an empty date.
TEST(Timestamps, ATimeInTheClockChangeGapTakesTheFirstValidOne) {
    // Has to be in place before the first parse, since this gap exists only under rules such as
    // Madrid's.
    testsupport::TimeZone zone("Europe/Madrid");
    struct Case {
        const char* text;
        const char* local;  // expected, ISO
    };
    // The first three texts cover the start, middle and end of the skipped hour, and all become
    // 03:00. The last two lie just outside it and must stay as they are.
    const Case cases[] = {
        {"2024-03-31T02:30:00.000", "2024-03-31T03:00:00"},
        {"2024-03-31T02:00:00.000", "2024-03-31T03:00:00"},
        {"2024-03-31T02:59:59.999", "2024-03-31T03:00:00"},
        {"2024-03-31T03:00:00.000", "2024-03-31T03:00:00"},
        {"2024-03-31T01:59:00.000", "2024-03-31T01:59:00"},
    };
    for (const Case& c : cases) {
        const auto t = timestamps::parse(c.text);
        ASSERT_TRUE(t) << c.text;
        // Qt::ISODate leaves out milliseconds, so the expected texts end with the seconds.
        EXPECT_EQ(t->local.toString(Qt::ISODate).toStdString(), c.local) << c.text;
    }
    EXPECT_EQ(timestamps::localDateTime(QDate(2024, 3, 31), QTime(2, 30)), QDateTime(QDate(2024, 3, 31), QTime(3, 0)));
    // The correction for the gap must not turn an invalid date into a real time.
    EXPECT_FALSE(timestamps::localDateTime(QDate(), QTime(2, 30)).isValid());
}

// Lets stored times be sorted as plain strings. It works because each field has a fixed width, and
// a text with three fraction digits is a prefix of one that adds microseconds, so .000 sorts
// before .000001. A text with another layout or a zone would break this.
TEST(Timestamps, TextOrderIsTimeOrder) {
    const char* ordered[] = {"2023-12-31T23:59:59.999999", "2024-01-01T00:00:00.000", "2024-01-01T00:00:00.000001",
                             "2024-01-01T00:00:00.001", "2024-01-01T00:00:00.001500", "2024-01-01T00:00:01.000"};
    // Starts at 1 because each text is compared with the one before it.
    for (size_t i = 1; i < std::size(ordered); ++i) {
        SCOPED_TRACE(ordered[i]);
        EXPECT_LT(QString(ordered[i - 1]), QString(ordered[i]));
        // The parsed times must have the same order, or the comparison of texts would prove
        // nothing about time.
        EXPECT_LT(*timestamps::parse(ordered[i - 1]), *timestamps::parse(ordered[i]));
    }
}

TEST(Ids, Forms) {
    EXPECT_TRUE(ids::isProjectId(ids::newProjectId()));
    const QString id = ids::newProjectId();
    EXPECT_EQ(id, id.toLower());
    // 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(id.size(), 36);
    // The version digit opens the third group: eight digits, a hyphen, four digits and another
    // hyphen come before it, at positions 0 to 13.
    EXPECT_EQ(id[14], '4');  // version 4
    EXPECT_NE(ids::newProjectId(), ids::newProjectId());
    // One digit short, one too many, no hyphens, a letter beyond f, and a good id with more text
    // after it. The whole string has to match, so a valid beginning is not enough.
    for (const char* bad : {"", "legacy", "../projects_index", "123e4567-e89b-12d3-a456-42661417400",
                            "123e4567-e89b-12d3-a456-4266141740000", "123e4567e89b12d3a456426614174000",
                            "123e4567-e89b-12d3-a456-42661417400g", "123e4567-e89b-12d3-a456-426614174000/.."})
        EXPECT_FALSE(ids::isProjectId(bad)) << bad;
    // Taken before the ids are made, so ids built from the clock cannot be smaller unless the
    // clock is set back in between.
    const qint64 before = timestamps::nowMicros();
    const qint64 millis = ids::millis().toLongLong();
    const qint64 micros = ids::micros().toLongLong();
    // The microseconds are divided by 1000 to match the unit, and the integer division rounds
    // down, so an id made within the same millisecond still passes.
    EXPECT_GE(millis, before / 1000);
    EXPECT_GE(micros, before);
    // Allows one minute, far more than the calls need, yet close enough to catch an id counted in
    // another unit.
    EXPECT_LT(micros - before, 60'000'000);
}
