// JSON as the files hold it: objects keep the order in which keys were written.
#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

using Json = nlohmann::ordered_json;

// A stored value of the wrong kind ("id" a number, "photos" an object...).
class TypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

inline QString str(const std::string& s) { return QString::fromStdString(s); }

// The text under key: "" when missing or null; TypeError when of another kind.
QString text(const Json& object, const char* key);
// Like text(), but std::nullopt when missing or null.
std::optional<QString> optText(const Json& object, const char* key);
// The text under key, or "" for anything that is not text (lenient readers).
QString textOr(const Json& object, const char* key, const QString& fallback = {});
// The list under key, a new empty list when missing or null; TypeError otherwise.
Json list(const Json& object, const char* key);
bool boolean(const Json& object, const char* key, bool fallback = false);
qint64 integer(const Json& object, const char* key, qint64 fallback = 0);

// Compact UTF-8 JSON; invalid UTF-8 inside texts is replaced, never fatal.
QByteArray encode(const Json& value);
// Deeper nesting than this is refused: copying and encoding a document go
// down it by recursion, so a file nested far deeper would end the program.
inline constexpr int kMaxDepth = 512;

// std::nullopt for malformed input, and for input nested deeper than kMaxDepth.
std::optional<Json> decode(const QByteArray& bytes);

}  // namespace json
