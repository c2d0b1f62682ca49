// The JSON layer under every stored file: what it refuses, and that what it
// writes is what it read.
#include <gtest/gtest.h>

#include "models/json.h"
#include "models/project.h"
#include "services/storage_service.h"
#include "test_support.h"

#include <QCoro/QCoroTask>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

using testsupport::await;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

QByteArray nested(int depth, const char* open, const char* close, const char* inner = "1") {
    QByteArray out;
    for (int i = 0; i < depth; ++i) out += open;
    out += inner;
    for (int i = 0; i < depth; ++i) out += close;
    return out;
}

QString fixture(const QString& name) { return testsupport::fixture(QStringLiteral("storage/") + name); }

// What the general library reads and writes, for comparison.
std::optional<std::string> reference(const QByteArray& bytes) {
    const Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

TEST(JsonStoredForm, AStoredFileDecodedAndEncodedAgainIsByteIdentical) {
    const QByteArray stored = readFile(fixture("project.json"));
    ASSERT_FALSE(stored.isEmpty());
    const auto j = json::decode(stored);
    ASSERT_TRUE(j.has_value());
    EXPECT_EQ(json::encode(*j), stored);
    EXPECT_EQ(reference(stored), stored.toStdString());
    // Keys keep their written order, not an alphabetical one.
    std::vector<std::string> keys;
    for (const auto& [key, value] : (*j)["events"][0].items()) keys.push_back(key);
    EXPECT_EQ(keys.back(), "nested");
    EXPECT_EQ(keys[keys.size() - 6], "z");
}

TEST(JsonStoredForm, DecodesAndEncodesAsTheGeneralLibraryDoes) {
    const QByteArray cases[] = {
        "{\"b\":1,\"a\":2,\"b\":3}",  // a later duplicate takes the first one's place
        "[0,-0,5,-5,18446744073709551615,-9223372036854775808,1.0,1e2,-1.5E-3,0.1,1e300]",
        "[18446744073709551616]",
        "[1e400]",
        "\xef\xbb\xbf[1]",  // a byte-order mark
        "  [ true , false , null , \"\" , {} , [] ]  ",
        "\"\\u0000\\u001f\\u007f\\u00e9\\ud83d\\ude00\\/\"",
        "\"caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x98\x80\"",
        "[\"\xff\"]",          // malformed UTF-8 inside a text
        "[\"\xc0\xaf\"]",      // an overlong form
        "[\"\xed\xa0\x80\"]",  // a surrogate written in UTF-8
        "\"\\ud800\"",         // a lone surrogate escape
        "[1,]",
        "[] x",
        "{\"a\" 1}",
        "[NaN]",
        "",
        "007",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        const auto j = json::decode(bytes);
        const auto want = reference(bytes);
        ASSERT_EQ(j.has_value(), want.has_value());
        if (!j) continue;
        EXPECT_EQ(json::encode(*j).toStdString(), *want);
        EXPECT_EQ(*j, Json::parse(bytes.begin(), bytes.end()));
    }
}

TEST(JsonStoredForm, TextsOfAnyContentEncodeAsTheGeneralLibraryWrites) {
    // Documents built in memory: every control character, quotes, marks,
    // and texts that are not UTF-8, which are replaced and never fatal.
    std::string controls;
    for (int c = 0; c < 0x20; ++c) controls += char(c);
    const std::string texts[] = {
        controls, "\"\\/\x7f", "plain", "", "\xff", "ok \xc3", "\xe2\x82\xac \xe2\x82", "a\xed\xa0\x80" "b",
        "\xf4\x90\x80\x80", "\xf0\x9f\x98\x80\xf0\x9f", std::string(5000, 'x') + "\xfe",
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        Json doc = Json::object();
        doc[t] = t;
        doc["list"] = Json::array({t, 1.25, -3, std::uint64_t(7), nullptr, true});
        EXPECT_EQ(json::encode(doc).toStdString(), doc.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

TEST(JsonDecode, NestingDeeperThanTheLimitIsMalformed) {
    const int limit = json::kMaxDepth;
    const std::pair<QByteArray, bool> cases[] = {
        {nested(10, "[", "]"), true},
        {nested(limit, "[", "]"), true},
        {nested(limit + 1, "[", "]"), false},
        {nested(100'000, "[", "]"), false},
        {nested(100'000, "{\"a\":", "}"), false},
        {nested(limit / 2, "{\"a\":[", "]}"), true},
        {nested(limit / 2 + 1, "{\"a\":[", "]}"), false},
        // Brackets inside texts are text, escaped quotes included.
        {"[\"" + QByteArray(100'000, '[') + "\"]", true},
        {"[\"\\\"" + QByteArray(100'000, '{') + "\"]", true},
        {"{not json", false},
        // Documents the fast parser leaves to the general one keep the limit.
        {nested(limit + 1, "[", "]", "18446744073709551616"), false},
        {nested(100'000, "[", "]", "18446744073709551616"), false},
        {nested(limit - 1, "[", "]", "18446744073709551616"), true},
    };
    for (const auto& [bytes, decodes] : cases) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        const auto j = json::decode(bytes);
        EXPECT_EQ(j.has_value(), decodes);
        if (j) {
            EXPECT_EQ(json::encode(*j).toStdString(), reference(bytes));
        }
    }
}

TEST(JsonDecode, AFileNestedFarTooDeepReadsAsMalformedEverywhere) {
    testsupport::FreshStorage storage;
    const QString id = QStringLiteral("0b9a3c2e-1111-4222-8333-444455556666");
    const QByteArray deep = "{\"id\":\"" + id.toUtf8() + "\",\"name\":\"Deep\",\"events\":" +
                            nested(100'000, "[", "]", "") + "}";
    writeFile(storage.root() + "/projects/" + id + ".json", deep);
    writeFile(storage.root() + "/projects_index.json", "[{\"id\":\"" + id.toUtf8() + "\",\"name\":\"Deep\"}]");
    EXPECT_FALSE(await(StorageService::loadProject(id)));
    EXPECT_TRUE(await(StorageService::loadProjects()).empty());

    // An index nested as deep is not read as one, and nothing crashes.
    writeFile(storage.root() + "/projects_index.json", nested(100'000, "[", "]", "{}"));
    EXPECT_TRUE(await(StorageService::loadProjects()).empty());
}

namespace {

// One way of changing an object, made on this layer's documents and on the
// general library's, whose results must agree.
template <typename J>
std::string changed(int step) {
    J doc = J::object();
    for (int i = 0; i < 9; ++i) doc["k" + std::to_string(i)] = J::array({i, std::string(40, char('a' + i))});
    switch (step) {
    case 0: doc["k3"] = "again"; break;  // a present key keeps its place
    case 1: doc.emplace("k1", 5); doc.emplace("new", 6); break;
    case 2: {  // a present key is left as it is
        const J more = {{"k2", 0}, {"z", 1}};
        doc.insert(more.cbegin(), more.cend());
        break;
    }
    case 3: doc.update(J{{"k0", nullptr}, {"y", 2}}); break;
    case 4: doc.erase("k4"); doc["k4"] = 4; break;
    case 5: doc.push_back({"w", 3}); break;
    case 6: (void)doc.at("missing"); break;  // raises
    }
    return doc.dump();
}

}  // namespace

TEST(JsonObjects, ChangeAsTheGeneralOrderedMapDoes) {
    for (int step = 0; step <= 6; ++step) {
        SCOPED_TRACE(step);
        std::optional<std::string> ours, theirs;
        try {
            ours = changed<Json>(step);
        } catch (const nlohmann::json::out_of_range&) {
        }
        try {
            theirs = changed<nlohmann::ordered_json>(step);
        } catch (const nlohmann::json::out_of_range&) {
        }
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(ours.has_value(), step != 6);
    }
}

TEST(JsonLongLists, AreDecodedEncodedAndCopiedAsOneThreadWouldDo) {
    // Long enough for the work to be shared, with long lists inside the
    // shared ones (done where they are) and values of every kind.
    nlohmann::ordered_json want = nlohmann::ordered_json::object();
    want["id"] = "p";
    auto& events = want["events"] = nlohmann::ordered_json::array();
    for (int i = 0; i < 3000; ++i) {
        nlohmann::ordered_json e = {{"id", std::to_string(i)}, {"n", i}, {"neg", -i}, {"f", i / 4.0}, {"b", i % 2 == 0}};
        if (i % 500 == 0) {
            e["messages"] = nlohmann::ordered_json::array();
            for (int m = 0; m < 1500; ++m) e["messages"].push_back({{"text", "m\xc3\xa9 \"" + std::to_string(m)}, {"at", m}});
        }
        events.push_back(std::move(e));
    }
    const std::string text = want.dump();
    const QByteArray bytes = QByteArray::fromStdString(text);

    const auto decoded = json::decode(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(json::encode(*decoded), bytes);
    QByteArray joined;
    for (const QByteArray& part : json::encodeParts(*decoded)) joined += part;
    EXPECT_EQ(joined, bytes);
    const Json copy = *decoded;
    EXPECT_EQ(json::encode(copy), bytes);
    EXPECT_EQ(copy["events"][2500]["messages"][1499]["at"], 1499);

    // A fault deep inside a shared list is still a malformed file.
    QByteArray broken = bytes;
    broken.replace(broken.lastIndexOf("\"at\":1499"), 9, "\"at\":1499,");
    EXPECT_FALSE(json::decode(broken).has_value());
}

TEST(JsonSharedWork, RunsEveryRangeOnceAndHandsTheFirstFailureBack) {
    std::vector<std::atomic<int>> seen(10000);
    json::detail::shareWork(seen.size(), 7, [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) ++seen[i];
        // Work inside shared work runs where it is called.
        json::detail::shareWork(3000, 1, [](std::size_t, std::size_t) {});
    });
    for (const auto& n : seen) ASSERT_EQ(n.load(), 1);

    std::atomic<int> ranges{0};
    EXPECT_THROW(json::detail::shareWork(10000, 10,
                                         [&](std::size_t from, std::size_t) {
                                             ++ranges;
                                             if (from == 5000) throw TypeError("fault");
                                         }),
                 TypeError);
    EXPECT_GE(ranges.load(), 1);
}

TEST(ProjectDocument, BecomesThePlainDocumentItHolds) {
    Project p = Json::object();
    p["name"] = "x";
    p["events"] = Json::array({Json{{"id", "1"}}});
    const std::string want = R"({"name":"x","events":[{"id":"1"}]})";
    const Json copied = p;
    Json list = Json::array();
    list.push_back(p);
    Json holder = Json::object();
    holder["p"] = p;
    std::vector<Json> plain = plainDocuments({p, p});
    EXPECT_EQ(copied.dump(), want);
    EXPECT_EQ(list[0].dump(), want);
    EXPECT_EQ(holder["p"].dump(), want);
    EXPECT_EQ(plain[1].dump(), want);
    const Json moved = std::move(p);
    EXPECT_EQ(moved.dump(), want);
}
