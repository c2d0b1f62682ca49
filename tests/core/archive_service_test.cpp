/*
 * Checks which projects ArchiveService suggests for archiving and how it remembers the ones the
 * user declined. The first two tests call candidatesFrom directly with a fixed "now", so age
 * limits can be tested to the microsecond. The last goes through the stored file in a fresh
 * storage folder and waits for each coroutine to finish. Dates are written with the helper `ago`,
 * in the text form projects store.
 */
#include <gtest/gtest.h>

#include "models/timestamps.h"
#include "services/archive_service.h"
#include "test_support.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QFileInfo>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// In microseconds, the unit of nowMicros: 86,400,000,000 to a day.
const qint64 kDay = 86'400LL * 1'000'000LL;

// The stored text of a time so many microseconds before now.
QString ago(qint64 nowMicros, qint64 micros) {
    // A negative distance gives a time in the future, which the reminder cases use.
    const qint64 t = nowMicros - micros;
    // Split into whole milliseconds and the microseconds left over: 1,700,000,000,123,456 becomes
    // 1,700,000,000,123 ms and 456 µs. Without the second part the case one microsecond short of
    // 90 days could not be told from the exact one.
    return timestamps::format(Timestamp{QDateTime::fromMSecsSinceEpoch(t / 1000), int(t % 1000)});
}

Json project(const char* id, const Json& fields) {
    Json p = Json::object();
    p["id"] = id;
    p["name"] = std::string("P ") + id;
    // Copied last, so a field named "id" or "name" would replace the default.
    for (auto it = fields.begin(); it != fields.end(); ++it) p[it.key()] = it.value();
    return p;
}

Json withReminderAt(const QString& at, bool legacy = false) {
    Json r = Json::object();
    r["id"] = "1";
    r["at"] = at.toStdString();
    Json e = Json::object();
    e["id"] = "100";
    // The legacy form holds a single object under "reminder"; the other holds a list under
    // "reminders".
    if (legacy) e["reminder"] = r;
    else e["reminders"] = Json::array({r});
    return Json::array({e});
}

std::vector<QString> idsOf(const std::vector<Project>& ps) {
    std::vector<QString> out;
    for (const auto& p : ps) out.push_back(ArchiveService::idText(p));
    return out;
}

}  // namespace

TEST(ArchiveSuggestions, PicksProjectsUntouchedFor90Days) {
    const qint64 now = timestamps::nowMicros();
    const QString old = ago(now, 120 * kDay);
    struct Case {
        const char* what;
        Json fields;
        ArchiveService::Dismissed dismissed;
        bool suggested;
    };
    // Ages are built from the same `now` that candidatesFrom receives, so "exactly 90 days" stays
    // exact however long the test takes. The dismissed map goes from project id to the change time
    // at which it was declined: an entry hides the project when it equals the project's present
    // date, while an older one, 200 days against 120, does not.
    const Case cases[] = {
        {"89 days unchanged", {{"updatedAt", ago(now, 89 * kDay).toStdString()}}, {}, false},
        {"exactly 90 days", {{"updatedAt", ago(now, 90 * kDay).toStdString()}}, {}, true},
        {"90 days less a microsecond", {{"updatedAt", ago(now, 90 * kDay - 1).toStdString()}}, {}, false},
        {"120 days", {{"updatedAt", old.toStdString()}}, {}, true},
        {"no updatedAt: judged by createdAt", {{"createdAt", old.toStdString()}}, {}, true},
        {"fresh updatedAt over an old createdAt",
         {{"createdAt", old.toStdString()}, {"updatedAt", ago(now, kDay).toStdString()}}, {}, false},
        {"neither date", Json::object(), {}, false},
        {"unparsable date", {{"updatedAt", "last spring"}}, {}, false},
        {"updatedAt of the wrong kind falls back to createdAt",
         {{"updatedAt", 17}, {"createdAt", old.toStdString()}}, {}, true},
        {"archived", {{"updatedAt", old.toStdString()}, {"archived", true}}, {}, false},
        {"archived false still counts", {{"updatedAt", old.toStdString()}, {"archived", false}}, {}, true},
        {"a reminder in the future", {{"updatedAt", old.toStdString()}, {"events", withReminderAt(ago(now, -kDay))}}, {}, false},
        {"a legacy reminder in the future",
         {{"updatedAt", old.toStdString()}, {"events", withReminderAt(ago(now, -kDay), true)}}, {}, false},
        {"a reminder already past", {{"updatedAt", old.toStdString()}, {"events", withReminderAt(ago(now, kDay))}}, {}, true},
        {"an unparsable reminder", {{"updatedAt", old.toStdString()}, {"events", withReminderAt("soon")}}, {}, true},
        {"reminders of the wrong kind",
         {{"updatedAt", old.toStdString()}, {"events", Json::array({Json{{"reminders", 3}}})}}, {}, true},
        {"events of the wrong kind", {{"updatedAt", old.toStdString()}, {"events", "many"}}, {}, true},
        {"declined at this very change", {{"updatedAt", old.toStdString()}}, {{"a", old}}, false},
        {"declined at an earlier change", {{"updatedAt", old.toStdString()}}, {{"a", ago(now, 200 * kDay)}}, true},
        {"another project declined", {{"updatedAt", old.toStdString()}}, {{"b", old}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The id is "a" in each case, so the entry for "b" belongs to a project that is not in the
        // list.
        const std::vector<Project> ps{project("a", c.fields)};
        EXPECT_EQ(ArchiveService::candidatesFrom(ps, c.dismissed, now).size(), c.suggested ? 1u : 0u);
    }
}

TEST(ArchiveSuggestions, KeepsListOrderAndSkipsWhatIsNoProject) {
    const qint64 now = timestamps::nowMicros();
    const std::string old = ago(now, 100 * kDay).toStdString();
    const std::vector<Project> ps{project("c", {{"updatedAt", old}}), Json(42), Json::array(),
                                  project("a", {{"updatedAt", ago(now, 3 * kDay).toStdString()}}),
                                  project("b", {{"updatedAt", old}})};
    // "c" before "b" shows that the input order is kept rather than sorted by id. The number and
    // the array are skipped without ending the scan, and "a" is only 3 days old.
    EXPECT_EQ(idsOf(ArchiveService::candidatesFrom(ps, {}, now)), (std::vector<QString>{"c", "b"}));
}

TEST(ArchiveSuggestions, DismissedFileIsWrittenAtomicallyAndReadLeniently) {
    testsupport::FreshStorage storage;
    const QString file = storage.root() + "/.archive_dismissed";
    const qint64 now = timestamps::nowMicros();
    const QString old = ago(now, 100 * kDay);

    struct Case {
        const char* what;
        QByteArray content;  // empty: no file
        size_t members;
    };
    const Case damaged[] = {
        {"missing", {}, 0},
        {"not JSON", "{\"a\": ", 0},
        {"a list", "[\"a\"]", 0},
        {"values of other kinds become text", R"({"x": 5, "y": null})", 2},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.what);
        // Each case starts without the file, so the "missing" row sees none and no row reads the
        // content of the one before.
        QFile::remove(file);
        if (!c.content.isEmpty()) writeFile(file, c.content);
        EXPECT_EQ(QCoro::waitFor(ArchiveService::_loadDismissed()).size(), c.members);
    }
    // Reads what the last row of the table left on disk, so that row has to stay last.
    EXPECT_EQ(QCoro::waitFor(ArchiveService::_loadDismissed()).at("x"), "5");

    // A damaged file counts as empty and is replaced whole by the next decline.
    writeFile(file, "{broken");
    const Project a = project("a", {{"updatedAt", old.toStdString()}});
    // Has no updatedAt, so declining it must record createdAt instead; the check on "b" below
    // depends on this.
    const Project b = project("b", {{"createdAt", old.toStdString()}});
    QCoro::waitFor(ArchiveService::dismiss({a}));
    // Compares the whole file: one member in compact JSON, with nothing of the broken text left.
    EXPECT_EQ(readFile(file), QByteArray("{\"a\":\"") + old.toUtf8() + "\"}");
    EXPECT_FALSE(QFileInfo::exists(file + ".tmp"));

    // Later declines add members and overwrite their own, never drop others.
    Project a2 = a;
    // Same id as `a` but a later change, 95 days ago instead of 100, so its entry must be
    // overwritten, not doubled.
    a2["updatedAt"] = ago(now, 95 * kDay).toStdString();
    QCoro::waitFor(ArchiveService::dismiss({b, a2}));
    const auto loaded = QCoro::waitFor(ArchiveService::_loadDismissed());
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.at("a"), ago(now, 95 * kDay));
    EXPECT_EQ(loaded.at("b"), old);

    // Declined projects stay hidden until they change.
    const std::vector<Project> ps{a2, b, project("c", {{"updatedAt", old.toStdString()}})};
    // "c" has the same date as "b" but no entry of its own, so it alone is suggested.
    EXPECT_EQ(idsOf(QCoro::waitFor(ArchiveService::candidates(ps))), (std::vector<QString>{"c"}));
    Project changed = b;
    // Differs from the recorded 100 days, so the decline no longer applies, and at 91 days the
    // project is still old enough to be suggested.
    changed["updatedAt"] = ago(now, 91 * kDay).toStdString();
    EXPECT_EQ(idsOf(QCoro::waitFor(ArchiveService::candidates({changed}))), (std::vector<QString>{"b"}));
}
