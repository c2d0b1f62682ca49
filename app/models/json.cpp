#include "models/json.h"

namespace json {

namespace {
[[noreturn]] void wrongKind(const char* key, const char* expected) {
    throw TypeError(std::string("\"") + key + "\" is not " + expected);
}
// Whether no array or object of the text lies deeper than kMaxDepth; one
// pass, brackets inside texts not counted.
bool nestingWithinLimit(const QByteArray& bytes) {
    int depth = 0;
    bool inText = false;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    for (; p < end; ++p) {
        const char c = *p;
        if (inText) {
            if (c == '\\') ++p;
            else if (c == '"') inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

const Json* find(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}
}  // namespace

QString text(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return {};
    if (!v->is_string()) wrongKind(key, "a text");
    return QString::fromStdString(v->get_ref<const std::string&>());
}

std::optional<QString> optText(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) wrongKind(key, "a text");
    return QString::fromStdString(v->get_ref<const std::string&>());
}

QString textOr(const Json& object, const char* key, const QString& fallback) {
    const Json* v = find(object, key);
    if (!v || !v->is_string()) return fallback;
    return QString::fromStdString(v->get_ref<const std::string&>());
}

Json list(const Json& object, const char* key) {
    const Json* v = find(object, key);
    if (!v) return Json::array();
    if (!v->is_array()) wrongKind(key, "a list");
    return *v;
}

bool boolean(const Json& object, const char* key, bool fallback) {
    const Json* v = find(object, key);
    if (!v) return fallback;
    if (!v->is_boolean()) wrongKind(key, "a truth value");
    return v->get<bool>();
}

qint64 integer(const Json& object, const char* key, qint64 fallback) {
    const Json* v = find(object, key);
    if (!v) return fallback;
    if (!v->is_number_integer()) wrongKind(key, "an integer");
    return v->get<qint64>();
}

QByteArray encode(const Json& value) {
    const std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::optional<Json> decode(const QByteArray& bytes) {
    if (!nestingWithinLimit(bytes)) return std::nullopt;
    Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

}  // namespace json
