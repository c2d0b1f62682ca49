/*
 * Checks that a query finds the right stored texts, in the right order and with the right details,
 * while project files change, break or disappear. The fixture writes two projects through
 * StorageService, and its tests query the one shared Index, which keeps what it has read between
 * searches and so must be cleared before each test. Later tests go below the index: a randomised
 * comparison with a simple matching rule, and direct calls to readFileTexts, whose two reading
 * paths must give equal results. Those direct tests use plain byte strings or files taken from the
 * storage folder.
 */
#include <gtest/gtest.h>

#include "services/global_search.h"
#include "services/storage_service.h"
#include "test_support.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <random>

using search::Hit;
using search::Index;
using search::Kind;
using search::Results;
using testsupport::await;

namespace {

// The photos built here share one path, so the "/p.jpg" query below can show that paths are not
// matched.
Json photo(const char* id, const char* comment) { return Json{{"id", id}, {"path", "/p.jpg"}, {"comment", comment}}; }

// A project of every kind of text, and a second one to show the order
// between projects.
class GlobalSearch : public ::testing::Test {
protected:
    // Each project is saved by name first, which yields its id, then loaded, given its events and
    // saved again as a whole document.
    void SetUp() override {
        // The index outlives a single test, so without this a test could find texts or read counts
        // left by the one before.
        Index::shared().clear();
        home = await(StorageService::saveProject("mi Casa", "the family home"));
        Json p = *StorageService::Blocking::loadProject(home);
        // The word "roof" is spread over titles, names, comments and notes so that one query
        // reaches each kind of item. Photo 12 has an empty comment, which makes list positions
        // differ from hit positions. Document 22 has no name, and the second event has no
        // "eventDate", so both exercise the fallbacks.
        p["events"] = Json::array({
            Json{{"id", "1"},
                 {"title", "Roof"},
                 {"description", "tiles"},
                 {"eventDate", "2024-03-05T10:00:00.000"},
                 {"photos", Json::array({photo("11", "roof from the garden"), photo("12", ""), photo("13", "casa roof")})},
                 {"documents", Json::array({Json{{"id", "21"}, {"name", "invoice.pdf"}, {"comment", "for the roof"}},
                                            Json{{"id", "22"}, {"comment", "roof plan"}}})},
                 {"audios", Json::array({Json{{"id", "31"}, {"name", "roofer call"}}})},
                 {"videos", Json::array({Json{{"id", "41"}, {"name", "drone"}, {"comment", "over the roof"}}})},
                 {"mainNote", "Roof done at last"},
                 {"quickNotes", Json::array({Json{{"id", "51"}, {"text", "pay the roofer"}}})},
                 {"conversations",
                  Json::array({Json{{"id", "61"}, {"messages", Json::array({Json{{"content", "hidden words"}}})}}})},
                 {"reminders", Json::array({Json{{"id", "71"}, {"at", "2031-01-01T10:00:00"}, {"note", "secret"}}})}},
            Json{{"id", "2"}, {"title", "abc"}, {"description", "def"}, {"createdAt", "2024-04-01T09:00:00.000"}},
        });
        StorageService::Blocking::saveProject(p);
        trip = await(StorageService::saveProject("Trip", ""));
        Json t = *StorageService::Blocking::loadProject(trip);
        t["events"] = Json::array({Json{{"id", "9"}, {"title", "Roof terrace bar"}, {"eventDate", "2023-07-01T20:00:00"}}});
        StorageService::Blocking::saveProject(t);
        // Archiving comes last because t was loaded before it: saving that older copy afterwards
        // would write back the state from before.
        await(StorageService::setArchived(trip, true));
    }

    // Flattens hits to "kind:title" so that a whole result can be compared in one go. A title that
    // is just the kind's word becomes "*", which keeps the expected rows free of the word's
    // wording.
    static std::vector<std::string> rows(const Results& r) {
        std::vector<std::string> out;
        for (int i = 0; i < r.size(); ++i) {
            const Hit h = r.at(i);
            out.push_back((search::kindName(h.kind) + ":" + (h.titleIsKindWord ? QStringLiteral("*") : h.title)).toStdString());
        }
        return out;
    }
    // This function shares its name with the namespace. Lookup before "::" ignores functions, so
    // search::run and the like still resolve inside the fixture's tests.
    static std::vector<std::string> search(const QString& q) { return rows(Index::shared().search(q)); }

    // As a member it is constructed before SetUp runs and destroyed after the test body, so it
    // covers the saves in both.
    testsupport::FreshStorage storage;
    QString home, trip;
};

}  // namespace

TEST_F(GlobalSearch, MatchesTheTextsOfEveryKindIgnoringCase) {
    using V = std::vector<std::string>;
    // Blanks around a query are dropped but inner ones count, as in "over the". The "cde" case
    // would match only if the second event's title and description were joined: "abc" and "def"
    // make "abcdef", yet neither holds "cde" alone. A query of blanks gives no hits rather than
    // all of them.
    const struct {
        const char* query;
        V hits;
    } cases[] = {
        {"Casa", V{"project:mi Casa", "photo:casa roof"}},
        {"  CASA  ", V{"project:mi Casa", "photo:casa roof"}},
        {"family", V{"project:mi Casa"}},                 // the project's description
        {"tiles", V{"event:Roof"}},                       // the event's description
        {"invoice", V{"document:invoice.pdf"}},            // a document's name
        {"plan", V{"document:*"}},                         // no name: the kind's word
        {"call", V{"audio:roofer call"}},
        {"over the", V{"video:drone"}},                    // a video's comment
        {"at last", V{"note:Roof done at last"}},
        {"pay", V{"note:pay the roofer"}},
        {"terrace", V{"event:Roof terrace bar"}},
        // Texts that are not searched, and a query across two texts.
        {"hidden", V{}},
        {"secret", V{}},
        {"2024", V{}},
        {"/p.jpg", V{}},
        {"cde", V{}},
        {"   ", V{}},
    };
    for (const auto& c : cases) EXPECT_EQ(search(c.query), c.hits) << c.query;
}

TEST_F(GlobalSearch, HitsComeInProjectThenEventThenItemOrder) {
    // Within an event the order is the event itself, photos, documents, audios, videos, the main
    // note, then quick notes. Photo 12 is absent because its comment is empty, and the archived
    // project's event still appears, at the end.
    EXPECT_EQ(search("roof"), (std::vector<std::string>{
                                  "event:Roof", "photo:roof from the garden", "photo:casa roof", "document:invoice.pdf",
                                  "document:*", "audio:roofer call", "video:drone", "note:Roof done at last",
                                  "note:pay the roofer", "event:Roof terrace bar"}));
    // The first project's name has no "o", so it matches through its description, "the family
    // home". The size check guards the at() calls that follow.
    const Results r = Index::shared().search("o");
    ASSERT_GE(r.size(), 2);
    EXPECT_EQ(r.at(0).kind, Kind::project);  // the project before its events
    EXPECT_EQ(r.at(0).projectName, "mi Casa");
    EXPECT_EQ(r.at(r.size() - 1).projectId, trip);
}

TEST_F(GlobalSearch, HitsCarryTheirEventItemAndArchivedProjects) {
    const Results r = Index::shared().search("ROOF");
    // The results carry the query in its folded form, not as typed.
    EXPECT_EQ(r.query, "roof");
    EXPECT_EQ(r.archivedIds, QSet<QString>{trip});
    // Hit 0 is the event, hit 1 photo 11 and hit 2 photo 13. The itemIndex of 2 below comes from
    // another count, the photo list: 11 at 0, 12 at 1, 13 at 2.
    const Hit photoHit = r.at(2);
    EXPECT_EQ(photoHit.kind, Kind::photo);
    EXPECT_EQ(photoHit.itemIndex, 2);  // its place in the event's list, the empty comment counted
    EXPECT_EQ(photoHit.itemId, "13");
    EXPECT_EQ(photoHit.description, "Roof");  // item hits describe their event
    EXPECT_EQ(photoHit.eventId, "1");
    EXPECT_EQ(photoHit.eventDate, "2024-03-05T10:00:00.000");
    const Hit event = r.at(0);
    EXPECT_EQ(event.description, "tiles");
    // Only the second event holds "def", in its description, so the zero-based eventIndex is 1.
    const Hit second = Index::shared().search("def").at(0);
    EXPECT_EQ(second.eventIndex, 1);
    EXPECT_EQ(second.eventDate, "2024-04-01T09:00:00.000");  // "createdAt" stands in for the date
    const Hit project = Index::shared().search("family").at(0);
    EXPECT_FALSE(project.hasEvent());
    EXPECT_EQ(project.description, "the family home");

    // Fetches the full event behind a hit from storage. The three photos include the one without a
    // comment, which search leaves out, and an unknown event id gives an empty optional.
    const auto stored = await(search::storedEvent(home, "1", 0));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->photos.size(), 3u);
    EXPECT_FALSE(await(search::storedEvent(home, "404", 0)).has_value());
}

TEST_F(GlobalSearch, UnreadableProjectsAreSkippedAndTheOthersSearched) {
    const QString broken = await(StorageService::saveProject("Roof broken", ""));
    // The text is cut off in the middle of a string, so it does not parse, even though the word
    // searched for is visible in it.
    testsupport::writeFile(StorageService::Blocking::projectFile(broken), "{\"id\": \"x\", \"name\": \"Roof");
    const QString odd = await(StorageService::saveProject("Odd roof", ""));
    Json p = *StorageService::Blocking::loadProject(odd);
    // This is valid JSON with values of the wrong kind: a numeric id, a string for the photo list,
    // a numeric note and a bare string among the events. Such values are passed over, and the good
    // title beside them is still found.
    p["events"] = Json::array({Json{{"id", 5}, {"title", "roof five"}, {"photos", "none"}, {"mainNote", 3}}, "roof"});
    StorageService::Blocking::saveProject(p);
    const QString gone = await(StorageService::saveProject("Gone roof", ""));
    QFile::remove(StorageService::Blocking::projectFile(gone));

    const Results r = Index::shared().search("roof");
    // The two are the cut-off file and the removed one. The odd project parses, so it is not
    // counted.
    EXPECT_EQ(r.unreadable, 2);
    const auto got = rows(r);
    // Counting single rows checks that each is there exactly once without fixing where the added
    // projects come in the order.
    EXPECT_EQ(std::count(got.begin(), got.end(), "project:Odd roof"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "event:roof five"), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), "event:Roof terrace bar"), 1);
}

TEST_F(GlobalSearch, FilesAreReadAgainOnlyAfterTheyChange) {
    Index& index = Index::shared();
    index.search("roof");
    // Taken after the first search has filled the index, so any later increase is a file read
    // again. A different query alone must not cause one.
    const int reads = index.fileReads();
    index.search("roo");
    EXPECT_EQ(index.fileReads(), reads);

    // A write through the storage layer of the same length, within one tick
    // of the file clock, is still seen.
    const QString file = StorageService::Blocking::projectFile(trip);
    Event e = *await(search::storedEvent(trip, "9", 0));
    // Writing the event back unchanged first puts the file in the form this call produces. The
    // next write then differs only by "bar" becoming "pub", which keeps the length equal.
    await(StorageService::updateEventInProject(trip, e));  // the stored form of the event
    // This search picks up the write just made, and is the first of the two extra reads counted
    // below.
    EXPECT_EQ(search("bar").size(), 1u);
    const QDateTime before = QFileInfo(file).lastModified();
    const qint64 size = QFileInfo(file).size();
    e.title = "Roof terrace pub";
    await(StorageService::updateEventInProject(trip, e));
    {
        // Puts back the earlier modification time, which needs an open file. With size and time
        // both equal, the file's details no longer reveal the change, and the index has to learn
        // of it from the storage layer.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(before, QFileDevice::FileModificationTime));
    }
    // If the sizes differed, the search below could pass for the wrong reason, so the test stops
    // here.
    ASSERT_EQ(QFileInfo(file).size(), size);
    EXPECT_EQ(search("pub"), std::vector<std::string>{"event:Roof terrace pub"});
    // One read for "bar" and one for "pub". The other project did not change and is not read
    // again.
    EXPECT_EQ(index.fileReads(), reads + 2);

    // A change made outside the application is seen by its size.
    Json p = *StorageService::Blocking::loadProject(trip);
    // The name grows from 4 to 16 characters, so the size differs even if both writes fall in the
    // same clock tick. The file is written directly, past StorageService.
    p["name"] = "Trip to the lake";
    testsupport::writeFile(StorageService::Blocking::projectFile(trip), json::encode(p));
    EXPECT_EQ(search("lake"), std::vector<std::string>{"project:Trip to the lake"});

    // A deleted project's hits go.
    await(StorageService::deleteProject(trip));
    EXPECT_EQ(search("lake"), std::vector<std::string>{});
}

TEST_F(GlobalSearch, ANewerSearchStopsTheOlder) {
    // Each start() hands out a new number and makes the earlier ones stale. A run is given the
    // shared counter and its own number, so it can tell when it has been overtaken.
    auto gen = std::make_shared<search::Generation>();
    const quint64 first = gen->start();
    const quint64 second = gen->start();
    EXPECT_FALSE(gen->current(first));
    EXPECT_TRUE(gen->current(second));
    // A stale run reports itself cancelled and returns no hits, so its emptiness can't be mistaken
    // for a query that matched nothing.
    const Results stale = await(search::run("roof", gen, first));
    EXPECT_TRUE(stale.cancelled);
    EXPECT_TRUE(stale.empty());
    const Results fresh = await(search::run("roof", gen, second));
    EXPECT_FALSE(fresh.cancelled);
    // The ten rows listed in the order test above.
    EXPECT_EQ(fresh.size(), 10);
}

// The scan agrees with the plain rule (some text of the hit holds the
// lower-cased query) on texts that lower-casing lengthens or shortens, that
// repeat the query, or that put it across two texts.
TEST_F(GlobalSearch, TheScanAgreesWithThePlainRule) {
    // The lower-case form of "İ" is "i" followed by a combining dot, 3 bytes of UTF-8 instead of
    // 2, so offsets in the folded text drift from those in the stored one. "a", "ab" and "aa" side
    // by side make overlapping matches.
    const char* const pieces[] = {"a", "A", "ab", "B", "é", "É", "İ", "i", "ß", "ǅ", " ", "aa"};
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rnd(7);
    auto text = [&] {
        std::string s;
        // Zero to four pieces, so empty texts turn up as well.
        for (int n = rnd() % 5; n > 0; --n) s += pieces[rnd() % std::size(pieces)];
        return s;
    };
    Json events = Json::array();
    // Filled in the order the index must return hits: the project, then for each event the event,
    // its photo, its document and its note. The rows wanted for a query are then a plain filter of
    // this list.
    std::vector<std::pair<std::string, QStringList>> expected;  // "kind:title" and the texts of each possible hit
    Json p = *StorageService::Blocking::loadProject(trip);
    p["name"] = text();
    p["description"] = text();
    expected.push_back({"project:" + p["name"].get<std::string>(),
                        {QString::fromStdString(p["name"]), QString::fromStdString(p["description"])}});
    for (int i = 0; i < 40; ++i) {
        Json e{{"id", std::to_string(i)}, {"title", text()}, {"description", text()}, {"mainNote", text()}};
        e["photos"] = Json::array({Json{{"comment", text()}}});
        e["documents"] = Json::array({Json{{"name", text()}, {"comment", text()}}});
        expected.push_back({"event:" + e["title"].get<std::string>(),
                            {QString::fromStdString(e["title"]), QString::fromStdString(e["description"])}});
        expected.push_back({"photo:" + e["photos"][0]["comment"].get<std::string>(),
                            {QString::fromStdString(e["photos"][0]["comment"])}});
        // A name that is present but empty is expected as "document:" with nothing after it. The
        // "*" stands for a document with no name at all, as in the fixture.
        expected.push_back({"document:" + e["documents"][0]["name"].get<std::string>(),
                            {QString::fromStdString(e["documents"][0]["name"]),
                             QString::fromStdString(e["documents"][0]["comment"])}});
        expected.push_back({"note:" + e["mainNote"].get<std::string>(), {QString::fromStdString(e["mainNote"])}});
        events.push_back(e);
    }
    p["events"] = events;
    StorageService::Blocking::saveProject(p);
    await(StorageService::setArchived(home, false));
    Json h = *StorageService::Blocking::loadProject(home);
    // Emptied of events, name and description, the first project can't add hits, since the
    // expected rows describe the second one alone.
    h["events"] = Json::array();
    h["name"] = "";
    h["description"] = "";
    StorageService::Blocking::saveProject(h);

    for (const char* q : {"a", "ab", "aa", "b", "é", "i̇", "i", "ss", "ß", "ǆ", "a a", "ba", "İ", "zz"}) {
        // The query is trimmed and folded like the texts below, so what is compared is the
        // matching, not the folding rules themselves.
        const QString query = search::fold(QString::fromUtf8(q).trimmed());
        std::vector<std::string> want;
        for (const auto& [row, texts] : expected)
            if (std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return search::fold(t).contains(query); }))
                want.push_back(row);
        EXPECT_EQ(search(QString::fromUtf8(q)), want) << q;
    }
}

// Reading a file straight from the parser's view gives what reading its
// whole document gives: the project's values, every possible hit in order,
// and the texts each is matched on.
TEST(GlobalSearchFiles, TheQuickReadingGivesWhatTheDocumentGives) {
    // Builds 600 lists nested in one another, for the case that is refused for its depth.
    QByteArray deep;
    for (int k = 0; k < 600; ++k) deep += '[';
    for (int k = 0; k < 600; ++k) deep += ']';
    const struct {
        const char* what;
        QByteArray bytes;
        bool reads;       // holds a project
        // The project itself counts as one, so "{}" gives 1. The first case gives 8: project,
        // event, photo "p", document "d1", audio, video, main note and quick note. Photo "q" and
        // document "d2" have no text, and the bare 5 and "x" are not items.
        int hits = -1;    // possible hits (-1: not checked)
    } cases[] = {
        {"every kind of item, twice named and unnamed",
         R"({"id":"x","name":"Casa","description":"d","archived":true,"events":[{"id":"1","title":"T","description":"D",)"
         R"("eventDate":"2024-01-01","photos":[{"id":"p","comment":"c"},{"id":"q","comment":""},5],)"
         R"("documents":[{"id":"d1","comment":"no name"},{"id":"d2","name":"","comment":""}],"audios":[{"name":"a"}],)"
         R"("videos":[{"name":"v","comment":"w"}],"mainNote":"m","quickNotes":[{"id":"n","text":"q"},"x"]}]})",
         true, 8},
        {"keys given twice count with their last value",
         R"({"name":"first","name":"Later","archived":false,"archived":true,"events":[{"title":"gone"}],)"
         R"("events":[{"title":"one","title":"Two","eventDate":"x","eventDate":"2024-05-05",)"
         R"("photos":[{"comment":"early"}],"photos":[{"comment":"late","comment":"Last"}]}]})",
         true, 3},
        {"values of the wrong kind are empty",
         R"({"id":5,"name":7,"description":"Wrong","archived":"true","events":[1,"x",null,{"id":3,"title":["t"],)"
         R"("description":"here","eventDate":5,"createdAt":"2024-01-01","photos":{"a":1},)"
         R"("documents":[{"comment":"no name"},3,{"name":9,"comment":"number name"}],"mainNote":"Main"}]})",
         true, 5},
        {"a number beyond 64 bits: through the document",
         R"({"name":"Big","n":123456789012345678901234567890,"events":[{"title":"Big int","createdAt":"2023"}]})", true, 2},
        {"blanks, escapes and a NUL inside a text",
         " \n{ \"name\" : \"Sp\\u00c9c\\u0000ed\" , \"events\" : [ { \"title\" : \"Tab\\tHere \\ud83d\\ude00\" } ] } \n",
         true, 2},
        {"no events list", R"({"name":"Alone","events":null})", true, 1},
        {"an empty object", "{}", true, 1},
        // Files that hold no project.
        {"cut off", R"({"id": "x", "name": "Roof)", false},
        {"a list", R"([{"name":"list"}])", false},
        {"nested too deep", "{\"name\":\"deep\",\"d\":" + deep + "}", false},
        {"not UTF-8", "{\"name\":\"bad \xff\"}", false},
        {"empty", "", false},
        {"text after the object", R"({"name":"a"} {"name":"b"})", false},
    };
    // Both paths must accept or refuse the same bytes, and agree in full on what they accept.
    for (const auto& c : cases) {
        const auto quick = search::readFileTexts(c.bytes, "file-id", search::ReadPath::quick);
        const auto document = search::readFileTexts(c.bytes, "file-id", search::ReadPath::document);
        EXPECT_EQ(quick.has_value(), c.reads) << c.what;
        EXPECT_EQ(document.has_value(), c.reads) << c.what;
        // Refused bytes leave nothing to compare, and a disagreement has already been reported by
        // the two checks above.
        if (!quick || !document) continue;
        EXPECT_TRUE(*quick == *document) << c.what;
        EXPECT_EQ(quick->id, "file-id") << c.what;  // the file's, whatever "id" says
        if (c.hits >= 0) EXPECT_EQ(int(quick->hits.size()), c.hits) << c.what;
    }

    // What the later keys give.
    const auto twice = search::readFileTexts(cases[1].bytes, "f", search::ReadPath::quick);
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->name, "Later");
    EXPECT_TRUE(twice->archived);
    // Project, event and photo. A repeated list replaces the earlier one instead of adding to it,
    // or "gone" and "early" would raise the count.
    ASSERT_EQ(twice->hits.size(), 3u);
    EXPECT_EQ(twice->hits[1].title, "Two");
    EXPECT_EQ(twice->hits[1].eventDate, "2024-05-05");
    EXPECT_EQ(twice->hits[2].title, "Last");
}

// A text is kept folded, and as stored only as the bytes folding changed:
// every hit shows its text exactly as stored.
TEST(GlobalSearchFiles, HitsShowTheirTextsAsStored) {
    std::string longText(600, 'x');
    // Capitals at 0, 150, 300 and 450 leave runs of 149 unchanged bytes between the places where
    // folding alters the text.
    for (size_t i = 0; i < longText.size(); i += 150) longText[i] = 'Q';
    // The length of 10 is given for the text with a NUL, since building it from the literal alone
    // would stop after "nul".
    const std::string texts[] = {
        "plain lower case", "Capital first", "ALL CAPITALS HERE", "aBcDeFgHiJ", "Café ÉTÉ ÅNGSTRÖM", "İstanbul İİ",
        "Straße ẞ", "ǅemal ǈ", "ΣΊΣΥΦΟΣ", std::string("nul\0Inside", 10), longText, "",
    };
    Json events = Json::array();
    for (const std::string& t : texts) events.push_back(Json{{"title", t}, {"description", t}});
    const Json project{{"name", "Name"}, {"events", events}};
    const auto read = search::readFileTexts(json::encode(project), "f", search::ReadPath::quick);
    ASSERT_TRUE(read.has_value());
    // Twelve events and the project make 13. The event whose title and description are both empty
    // still has an entry, unlike a photo without a comment.
    ASSERT_EQ(read->hits.size(), std::size(texts) + 1);
    for (size_t i = 0; i < std::size(texts); ++i) {
        // The explicit size carries the text past its NUL.
        const QString stored = QString::fromUtf8(texts[i].data(), qsizetype(texts[i].size()));
        // Entry 0 is the project, so text i belongs to entry i + 1.
        const Hit& h = read->hits[i + 1];
        EXPECT_EQ(h.title, stored) << texts[i];
        EXPECT_EQ(h.description, stored) << texts[i];
        EXPECT_EQ(h.eventTitle, stored) << texts[i];
        // The folded list runs parallel to the hits and holds one string for each text matched on,
        // here title and description.
        EXPECT_EQ(read->folded[i + 1], (QStringList{search::fold(stored), search::fold(stored)})) << texts[i];
    }
}

// Over the files of a storage folder too: what the search keeps of each
// project is what its document gives.
TEST_F(GlobalSearch, TheStoredProjectsReadAlikeBothWays) {
    for (const QString& id : {home, trip}) {
        const QByteArray bytes = testsupport::readFile(StorageService::Blocking::projectFile(id));
        const auto quick = search::readFileTexts(bytes, id, search::ReadPath::quick);
        ASSERT_TRUE(quick.has_value());
        // Compares two optionals, so a refusal by the document path would fail here too.
        EXPECT_TRUE(quick == search::readFileTexts(bytes, id, search::ReadPath::document));
    }
    const auto archived = search::readFileTexts(testsupport::readFile(StorageService::Blocking::projectFile(trip)), trip,
                                                search::ReadPath::quick);
    // The archived mark is read from the project's own file, where setArchived in SetUp left it.
    EXPECT_TRUE(archived->archived);
    // The project and its single event.
    EXPECT_EQ(archived->hits.size(), 2u);
}
