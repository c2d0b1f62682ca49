// The JSON layer under every stored file: what it refuses, and that what it
// writes is what it read.
#include <gtest/gtest.h>

#include "models/json.h"
#include "services/storage_service.h"
#include "test_support.h"

#include <QCoro/QCoroTask>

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
