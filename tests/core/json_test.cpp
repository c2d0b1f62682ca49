// The JSON layer under every stored file: what it refuses, and that what it
// writes is what it read.
#include <gtest/gtest.h>

#include "models/json.h"
#include "services/storage_service.h"
#include "test_support.h"

#include <QCoro/QCoroTask>

#include <string>

using testsupport::await;
using testsupport::writeFile;

namespace {

QByteArray nested(int depth, const char* open, const char* close, const char* inner = "1") {
    QByteArray out;
    for (int i = 0; i < depth; ++i) out += open;
    out += inner;
    for (int i = 0; i < depth; ++i) out += close;
    return out;
}

}  // namespace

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
    };
    for (const auto& [bytes, decodes] : cases) {
        SCOPED_TRACE(bytes.left(40).toStdString());
        const auto j = json::decode(bytes);
        EXPECT_EQ(j.has_value(), decodes);
        if (j) EXPECT_EQ(json::encode(*j), bytes);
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
