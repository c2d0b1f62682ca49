// Project files read and changed as text: the reminder rows of a partial read
// are those of the whole document, and a change made on the stored text
// writes the very bytes the whole-document path writes.
#include <gtest/gtest.h>

#include "services/event_changes.h"
#include "services/project_text.h"
#include "services/storage_service.h"
#include "test_support.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using testsupport::await;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The storage service finds the project file by this id, and the same id must stand inside the
// text for a change to be made on it.
const QString kId = QStringLiteral("0b0e4f9c-1a2b-4c3d-8e4f-000000000001");

// Replaces each PID in the text, so a case that leaves the marker out really has no matching id.
QByteArray withId(const char* text) { return QByteArray(text).replace("PID", kId.toUtf8()); }

// An unreadable project gives an empty list, the same as one without reminders. The test therefore
// checks readability separately from the rows.
std::vector<Json> rowsOf(const std::optional<Json>& project) {
    std::vector<Json> rows;
    if (project) projecttext::appendReminderRows(*project, rows);
    return rows;
}

// ---- reminder rows

struct RowsCase {
    const char* name;
    const char* text;
    bool readable;  // decodes to an object
    // The expected number is written out because comparing the two paths alone would also pass if
    // both lost the same rows.
    size_t rows;
};

const char* const kChat = R"({"id":"c","messages":[{"sender":"Ana","text":"hola"},{"sender":"Me","text":"qué tal"}]})";

}  // namespace

TEST(ReminderView, GivesTheRowsOfTheWholeDocument) {
    // An event with both a chat and a reminder. Its messages have to come through in the row,
    // which the end of the test checks.
    const std::string chatEvent = std::string(R"({"id":"9","title":"Chat","conversations":[)") + kChat + R"(],"reminders":[{"at":"2030-01-05"}]})";
    const std::string plain =
        R"({"id":"PID","name":"P","events":[)"
        R"({"id":"1","title":"One","reminders":[{"id":"a","at":"2030-01-01T10:00:00.000","note":"n","notificationId":4},"x",{"id":"b","at":"2030-01-02T10:00:00.000"}]},)"
        + chatEvent +
        R"(,{"id":"2","title":"Two","reminder":{"at":"2030-03-01T10:00:00","note":5}},7,"e",)"
        R"({"id":"3","reminders":[{"id":"c","at":"not a time"}]}]})";
    // In the first case event 1 gives two rows and its text entry none, the chat event gives one,
    // the legacy reminder one and the unparsable time none, so 4 in all. In the cases with a
    // repeated key the last one counts, as in a full decode.
    const RowsCase cases[] = {
        {"records, texts among them, legacy, an unparsable time", plain.c_str(), true, 4},
        {"the later of two \"events\" holds", R"({"id":"PID","events":[{"reminders":[{"at":"2030-01-01"}]}],"events":[]})", true, 0},
        {"the later of two \"events\" holds, other way round",
         R"({"id":"PID","events":[],"events":[{"id":"1","reminders":[{"at":"2030-01-01"}]}]})", true, 1},
        {"later \"name\" and \"id\" of other kinds",
         R"({"id":"x","id":7,"name":"a","name":[1],"events":[{"reminders":[{"at":"2030-01-01"}]}]})", true, 1},
        {"no id, no name", R"({"events":[{"reminders":[{"at":"2030-01-01","id":null}]}]})", true, 1},
        {"\"events\" an object", R"({"id":"PID","events":{"reminders":[{"at":"2030-01-01"}]}})", true, 0},
        {"\"events\" null", R"({"id":"PID","events":null})", true, 0},
        {"\"reminders\" a number skips that event only",
         R"({"id":"PID","events":[{"reminders":5},{"id":"2","reminders":[{"at":"2030-01-01"}]}]})", true, 1},
        {"an escaped key", R"({"id":"PID","events":[{"id":"1","\u0072eminders":[{"at":"2030-01-01"}]}]})", true, 1},
        {"two \"reminders\" in one event",
         R"({"id":"PID","events":[{"reminders":[{"at":"2030-01-01"}],"reminders":[{"at":"2030-01-01"},{"at":"2031-01-01"}]}]})",
         true, 2},
        {"an integer beyond 64 bits elsewhere",
         R"({"id":"PID","events":[{"size":123456789012345678901234567890},{"reminders":[{"at":"2030-01-01","notificationId":18446744073709551615}]}]})",
         true, 1},
        {"cut short", R"({"id":"PID","events":[{"reminders":[{"at":"2030-01-01"}]})", false, 0},
        {"invalid UTF-8", "{\"id\":\"PID\",\"name\":\"\xff\",\"events\":[{\"reminders\":[{\"at\":\"2030-01-01\"}]}]}", false, 0},
        {"a list, not an object", R"([{"reminders":[{"at":"2030-01-01"}]}])", false, 0},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = withId(c.text);
        // The full decode is the reference: the partial read has to accept the same texts and give
        // the same rows.
        const auto whole = json::decode(bytes);
        const auto view = projecttext::reminderView(bytes);
        EXPECT_EQ(view.has_value(), c.readable);
        EXPECT_EQ(whole.has_value() && whole->is_object(), c.readable);
        // A top-level list decodes well but is no project, so it is turned into nothing before the
        // rows are taken.
        const auto expected = rowsOf(whole && whole->is_object() ? whole : std::nullopt);
        const auto rows = rowsOf(view);
        EXPECT_EQ(rows.size(), c.rows);
        // Stops the test on unequal lengths, as the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(rows.size(), expected.size());
        // Comparing encoded text also catches a different key order or number form, such as 1
        // against 1.0.
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(json::encode(rows[i]), json::encode(expected[i])) << i;
    }
    // The rows hold the whole event, its chats too.
    const auto rows = rowsOf(projecttext::reminderView(withId(plain.c_str())));
    // Rows follow the order of the events: 0 and 1 belong to event 1, 2 to the chat event and 3 to
    // the legacy reminder of event 2, which has no id of its own.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2]["event"]["conversations"][0]["messages"].size(), 2u);
    EXPECT_EQ(rows[3]["reminderId"], "legacy");
}

// ---- changes of single events

namespace {

// Stored files. Those in the encoder's own form are changed as text; every
// other one must take the whole-document path.
struct FileCase {
    const char* name;
    const char* text;
    // Whether spliceEventChange is expected to return a result for this text rather than refuse
    // it.
    bool asText;
};

// An event with the fourteen keys in the order Event::toJson writes them, without spaces. REST
// goes in after the last value, so it must be empty or begin with a comma.
#define EV(ID, REST)                                                                                            \
    "{\"id\":\"" ID "\",\"title\":\"T" ID "\",\"description\":\"\",\"eventDate\":\"2024-01-01T10:00:00.000\","   \
    "\"registeredAt\":\"2024-01-01T10:00:00.000\",\"updatedAt\":\"2024-01-01T10:00:00.000\",\"photos\":[],"      \
    "\"documents\":[],\"audios\":[],\"mainNote\":\"\",\"quickNotes\":[],\"videos\":[],\"pinned\":false,"          \
    "\"conversations\":[]" REST "}"
// Ends in a comma and leaves out "updatedAt", so that a case can put STAMP before the events,
// after them or nowhere.
#define HEAD "{\"id\":\"PID\",\"name\":\"P\",\"description\":\"\",\"createdAt\":\"2020-01-01T00:00:00.000\","
#define STAMP "\"updatedAt\":\"2020-01-01T00:00:00.000\""
// The older single reminder, without an id; event 2 carries it where a case needs one to be folded
// into the list.
#define LEGACY ",\"reminder\":{\"at\":\"2030-02-01T10:00:00.000\"}"
// Holds the reminder "r1" that the removal in changes() asks for, with a negative notification id
// to cover the sign.
#define REMS ",\"reminders\":[{\"id\":\"r1\",\"at\":\"2030-01-01T10:00:00.000\",\"notificationId\":-5}]"
// Values that are easy to write back differently: short and long escapes, a raw two-byte
// character, a raw 0x7f byte, and the smallest signed and largest unsigned 64-bit integers. They
// sit in an event that is changed, so they must survive its rewriting.
#define ODD ",\"mainNote2\":\"tab\\tq\\\"\xc3\xa9\\u0001\\\\\x7f\",\"n\":[0,-9223372036854775808,18446744073709551615,true,null,{}]"

// The first entry must stay one that is accepted as text, because the test of refused ids takes
// kFiles[0] as its good file. Most refused cases differ from an accepted one in a single detail;
// for example 18446744073709551616 is just one more than the largest value in ODD.
const FileCase kFiles[] = {
    {"plain", HEAD STAMP ",\"events\":[" EV("1", REMS ODD) ",\"x\",7,{\"title\":\"no id\"},{\"id\":2}," EV("2", LEGACY) "]}",
     true},
    {"\"updatedAt\" after the events", HEAD "\"events\":[" EV("1", REMS) "," EV("2", "") "]," STAMP "}", true},
    {"no events yet", HEAD STAMP ",\"events\":[]}", true},
    {"one id twice", HEAD STAMP ",\"events\":[" EV("1", "") "," EV("2", LEGACY) "," EV("1", REMS) "]}", true},
    {"a space", HEAD STAMP ",\"events\":[" EV("1", ",\"x\": 1") "," EV("2", "") "]}", false},
    {"a line end at the end", HEAD STAMP ",\"events\":[" EV("1", "") "]}\n", false},
    {"a key twice in an event", HEAD STAMP ",\"events\":[" EV("1", ",\"title\":\"again\"") "," EV("2", "") "]}", false},
    {"\"events\" twice", HEAD STAMP ",\"events\":[" EV("1", "") "],\"events\":[" EV("2", "") "]}", false},
    {"an escaped slash", HEAD STAMP ",\"events\":[" EV("1", ",\"x\":\"a\\/b\"") "," EV("2", "") "]}", false},
    {"an escaped letter", HEAD STAMP ",\"events\":[" EV("1", ",\"x\":\"\\u00e9\"") "]}", false},
    {"an upper-case escape", HEAD STAMP ",\"events\":[" EV("1", ",\"x\":\"\\u001F\"") "]}", false},
    {"a long escape of a short one", HEAD STAMP ",\"events\":[" EV("1", ",\"x\":\"\\u000a\"") "]}", false},
    {"a fraction", HEAD STAMP ",\"events\":[" EV("1", ",\"x\":1.5") "," EV("2", "") "]}", false},
    {"an exponent", HEAD STAMP ",\"events\":[" EV("1", ",\"x\":1e2") "]}", false},
    {"minus zero", HEAD STAMP ",\"events\":[" EV("1", ",\"x\":-0") "]}", false},
    {"beyond 64 bits", HEAD STAMP ",\"events\":[" EV("1", ",\"x\":18446744073709551616") "]}", false},
    {"no \"events\"", HEAD STAMP "}", false},
    {"\"events\" null", HEAD STAMP ",\"events\":null}", false},
    {"no \"updatedAt\"", HEAD "\"events\":[" EV("1", REMS) "]}", false},
    {"cut short", HEAD STAMP ",\"events\":[" EV("1", "") "", false},
};

// One change through the storage service, as callers make it; what it
// answers (true where it answers nothing).
struct Change {
    const char* name;
    std::function<bool()> run;
};

// All times are fixed, so running the same edit on two files gives the same event text in both.
Event edited(const char* id) {
    return Event(id, "Edited", "d", "2024-05-01T10:00:00.000", "2024-01-01T10:00:00.000", "2024-06-01T10:00:00.000");
}

// Each change is meant to run many times against the file of kId. Ids such as "99" are in no file,
// so the paths must also agree on what happens when the event is missing.
std::vector<Change> changes() {
    // A local value, which the lambdas below capture by copy because they run after this function
    // has returned.
    Json reminder = Json::object();
    reminder["id"] = "r9";
    reminder["at"] = "2031-01-01T10:00:00.000";
    // Where the service call has no answer, the comma operator waits for it and then yields true,
    // so that each entry fits the same bool signature.
    return {
        {"update", [] { return await(StorageService::updateEventInProject(kId, edited("1"))), true; }},
        {"update the legacy one", [] { return await(StorageService::updateEventInProject(kId, edited("2"))), true; }},
        {"update a missing one", [] { return await(StorageService::updateEventInProject(kId, edited("99"))), true; }},
        {"append", [] { return await(StorageService::saveEventToProject(kId, edited("5"))), true; }},
        {"delete", [] { return await(StorageService::deleteEventFromProject(kId, "1")), true; }},
        {"delete a missing one", [] { return await(StorageService::deleteEventFromProject(kId, "99")), true; }},
        {"add a reminder", [=] { return await(StorageService::addEventReminder(kId, "2", reminder)); }},
        {"add a reminder to a missing one", [=] { return await(StorageService::addEventReminder(kId, "99", reminder)); }},
        {"remove a reminder", [] { return await(StorageService::removeEventReminder(kId, "1", "r1")), true; }},
        {"pin", [] { return await(eventchanges::setPinned(kId, "1", true)); }},
        {"pin a missing one", [] { return await(eventchanges::setPinned(kId, "99", true)); }},
        // The event of the stored-form fixture.
        {"update another", [] { return await(StorageService::updateEventInProject(kId, edited("1704067200000000"))), true; }},
        {"pin another", [] { return await(eventchanges::setPinned(kId, "1704067200000000", true)); }},
        {"delete another", [] { return await(StorageService::deleteEventFromProject(kId, "1704067200000000")), true; }},
        // Changes of the project's own values.
        {"rename", [] { return await(StorageService::updateProject(kId, "Renamed \"q\" \xc3\xa9", "")), true; }},
        {"archive", [] { return await(StorageService::setArchived(kId, true)), true; }},
        {"unarchive", [] { return await(StorageService::setArchived(kId, false)), true; }},
    };
}

// What is compared between the two paths: the answer, whether an exception came, and the file left
// behind.
struct Outcome {
    bool answer = false;
    bool failed = false;
    QByteArray file;
};

// The stored file after change, with the change's own time put as "<now>".
Outcome after(const QByteArray& stored, const Change& change) {
    const QString path = StorageService::Blocking::projectFile(kId);
    // Written anew for each run, so that no change sees the result of the one before it.
    writeFile(path, stored);
    Outcome out;
    // A failure is a result too: for a file cut short, both paths must fail or both must not.
    try {
        out.answer = change.run();
    } catch (const std::exception&) {
        out.failed = true;
    }
    // Read after a failure as well, so a file altered before the exception would show.
    out.file = readFile(path);
    // The two inputs differ by a leading space, so files left alone could not be compared byte for
    // byte. The marker stands for "same bytes as before" and makes them comparable.
    if (out.file == stored) return {out.answer, out.failed, "<untouched>"};
    // The two runs happen at different moments, so the project's new "updatedAt" would differ. It
    // is looked up by decoding and then replaced wherever the same text stands in the file. A file
    // that does not decode or lacks the key is kept as it is.
    if (const auto p = json::decode(out.file); p && p->is_object() && p->contains("updatedAt"))
        out.file.replace(QByteArray::fromStdString((*p)["updatedAt"].get<std::string>()), "<now>");
    return out;
}

}  // namespace

// Runs each change on each file twice, once as stored and once with a space in front that forces
// the whole-document path, and expects equal outcomes. For files that are refused as text, both
// runs take the same path.
TEST(EventSplice, WritesWhatTheWholeDocumentPathWrites) {
    // Must exist before the first change, as the changes go through the storage service and write
    // real files.
    testsupport::FreshStorage storage;
    // Used to ask whether a text is accepted, without touching storage. The event need not be
    // there: the file with no events is accepted too.
    projecttext::EventChange probe;
    probe.eventId = "1";
    probe.change = [](Json& e) { e["pinned"] = true; };
    const auto list = changes();
    std::vector<std::pair<std::string, QByteArray>> files;
    for (const FileCase& f : kFiles) files.emplace_back(f.name, withId(f.text));
    // The stored-form fixture, under this test's project id: it holds
    // fractions, which only the whole-document path writes as it should;
    // without them it is changed as text.
    const QByteArray fixture = readFile(testsupport::fixture("storage/project.json"))
                                   .replace("0b9a3c2e-1111-4222-8333-444455556666", kId.toUtf8());
    files.emplace_back("the stored-form fixture", fixture);
    files.emplace_back("the stored-form fixture without fractions",
                       QByteArray(fixture).replace("\"f\":1.5,\"g\":-0.25", "\"f\":15,\"g\":-25"));
    ASSERT_NE(files.back().second, fixture);  // the fractions were there
    for (size_t n = 0; n < files.size(); ++n) {
        const auto& [name, text] = files[n];
        SCOPED_TRACE(name);
        // An unread fixture would come back empty and make the comparisons below meaningless.
        ASSERT_FALSE(text.isEmpty());
        // The two fixture texts have no entry in kFiles, so they are told apart by position: the
        // one with fractions is refused, the last one accepted. Adding another file at the end
        // would break this.
        const bool asText = n < std::size(kFiles) ? kFiles[n].asText : n == files.size() - 1;
        EXPECT_EQ(projecttext::spliceEventChange(text, kId, probe, "now").has_value(), asText);
        // A space in front changes nothing of the document, but no file that
        // holds one is changed as text: the whole-document path's result.
        const QByteArray spaced = " " + text;
        // If the spaced text were accepted, both runs would use the same path and their agreement
        // would prove nothing.
        ASSERT_FALSE(projecttext::spliceEventChange(spaced, kId, probe, "now"));
        for (const Change& c : list) {
            SCOPED_TRACE(c.name);
            const Outcome got = after(text, c);
            const Outcome whole = after(spaced, c);
            EXPECT_EQ(got.answer, whole.answer);
            EXPECT_EQ(got.failed, whole.failed);
            // Only when the reference run changed its file are bytes compared; otherwise the first
            // run must have left its own file alone too.
            if (whole.file == "<untouched>") EXPECT_EQ(got.file, "<untouched>");
            else EXPECT_EQ(got.file.toStdString(), whole.file.toStdString());
        }
    }
}

// The text stays the same while the expected id varies, so a refusal can only come from the id
// that does not match the one inside.
TEST(EventSplice, RefusesAFileNamedForAnotherProject) {
    projecttext::EventChange probe;
    probe.eventId = "1";
    // Does nothing, so acceptance depends on the text and the ids and not on an edit.
    probe.change = [](Json&) {};
    const QByteArray text = withId(kFiles[0].text);
    EXPECT_TRUE(projecttext::spliceEventChange(text, kId, probe, "now"));
    EXPECT_FALSE(projecttext::spliceEventChange(text, "0b0e4f9c-1a2b-4c3d-8e4f-000000000002", probe, "now"));
    // Unlike the event probe, this change gets the project's object and sets one of its own
    // values.
    const auto rename = [](Json& p) { p["name"] = "R"; };
    EXPECT_TRUE(projecttext::spliceProjectChange(text, kId, rename));
    EXPECT_FALSE(projecttext::spliceProjectChange(text, "0b0e4f9c-1a2b-4c3d-8e4f-000000000002", rename));
    // A change that reaches into the events is left to the whole document.
    EXPECT_FALSE(projecttext::spliceProjectChange(text, kId, [](Json& p) { p["events"] = Json::array(); }));
    // Ids the encoder would write otherwise than they are held.
    probe.eventId = "\xff";
    // 0xff cannot occur in valid UTF-8, so this id could not be matched byte for byte with a
    // stored one.
    EXPECT_FALSE(projecttext::spliceEventChange(text, kId, probe, "now"));
}
