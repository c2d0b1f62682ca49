#include "models/json.h"
#include "models/json_dom.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace json {

namespace detail {

namespace {
// Set on the threads of a shared piece of work: lists inside it are done
// where they are, so that threads never multiply.
thread_local bool t_sharing = false;
}  // namespace

unsigned sharingThreads() {
    static const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return n;
}

void shareWork(std::size_t n, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& work) {
    grain = std::max<std::size_t>(grain, 1);
    const unsigned threads = sharingThreads();
    if (t_sharing || threads < 2 || n <= grain) {
        if (n) work(0, n);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::mutex failed;
    std::exception_ptr error;
    auto run = [&] {
        const bool was = t_sharing;
        t_sharing = true;
        try {
            for (;;) {
                const std::size_t from = next.fetch_add(grain);
                if (from >= n) break;
                work(from, std::min(n, from + grain));
            }
        } catch (...) {
            const std::lock_guard lock(failed);
            if (!error) error = std::current_exception();
            next = n;
        }
        t_sharing = was;
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned i = 1; i < threads && i * grain < n; ++i) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: those there do the rest
        }
    }
    run();
    for (std::thread& t : helpers) t.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace detail

namespace {
[[noreturn]] void wrongKind(const char* key, const char* expected) {
    throw TypeError(std::string("\"") + key + "\" is not " + expected);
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

// Encoding: what the general serializer writes in its compact form, byte for
// byte, without its per-character work on texts. Numbers other than
// integers, and texts that are not valid UTF-8 (replaced), are left to it.
namespace {

// Bytes written as they are inside a text: all but controls, '"' and '\'.
// Bytes from 0x80 on are written as they are once the text is known to be
// valid UTF-8.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; ++c) plain[size_t(c)] = c != '"' && c != '\\';
    return plain;
}();

// The text being written: a buffer that grows by doubling, filled through a
// pointer (appending piece by piece to a byte array costs more than the
// walk over the document).
class Out {
public:
    void put(char c) {
        if (w_ == end_) grow(1);
        *w_++ = c;
    }
    void put(const char* p, size_t n) {
        if (size_t(end_ - w_) < n) grow(n);
        std::memcpy(w_, p, n);
        w_ += n;
    }
    void put(const char* literal) { put(literal, std::strlen(literal)); }
    void put(const std::string& s) { put(s.data(), s.size()); }
    // Ends the current buffer: what follows goes into a new one.
    void cut() {
        if (!w_) return;
        buf_.truncate(w_ - buf_.data());
        parts_.push_back(std::move(buf_));
        buf_ = QByteArray();
        w_ = end_ = nullptr;
    }
    // A piece written elsewhere, taken as it is.
    void append(QByteArray&& piece) {
        cut();
        parts_.push_back(std::move(piece));
    }
    std::vector<QByteArray> finishParts() {
        cut();
        return std::move(parts_);
    }
    QByteArray finish() {
        if (parts_.empty()) {
            buf_.truncate(w_ ? w_ - buf_.data() : 0);
            return std::move(buf_);
        }
        std::vector<QByteArray> parts = finishParts();
        qsizetype total = 0;
        for (const QByteArray& part : parts) total += part.size();
        QByteArray whole;
        whole.reserve(total);
        for (QByteArray& part : parts) {
            whole.append(part);
            part = QByteArray();
        }
        return whole;
    }

private:
    void grow(size_t n) {
        const qsizetype used = w_ ? w_ - buf_.data() : 0;
        buf_.resize(std::max<qsizetype>(buf_.size() * 2, used + qsizetype(n) + 4096));
        w_ = buf_.data() + used;
        end_ = buf_.data() + buf_.size();
    }
    QByteArray buf_;
    char* w_ = nullptr;
    char* end_ = nullptr;
    std::vector<QByteArray> parts_;
};

void writeEscaped(Out& out, const std::string& s) {
    const char* p = s.data();
    const char* const end = p + s.size();
    for (const char* q = p; q < end; ++q) {
        if (static_cast<unsigned char>(*q) >= 0x80) {
            // Only the rest can be malformed: what came before is ASCII.
            if (!simdjson::validate_utf8(q, size_t(end - q))) {
                out.put(Json(s).dump(-1, ' ', false, Json::error_handler_t::replace));
                return;
            }
            break;
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out.put('"');
    while (p < end) {
        const char* run = p;
        while (p < end && kPlain[static_cast<unsigned char>(*p)]) ++p;
        out.put(run, size_t(p - run));
        if (p == end) break;
        const unsigned char c = static_cast<unsigned char>(*p++);
        switch (c) {
        case '"': out.put("\\\""); break;
        case '\\': out.put("\\\\"); break;
        case '\b': out.put("\\b"); break;
        case '\f': out.put("\\f"); break;
        case '\n': out.put("\\n"); break;
        case '\r': out.put("\\r"); break;
        case '\t': out.put("\\t"); break;
        default:
            out.put("\\u00");
            out.put(kHex[c >> 4]);
            out.put(kHex[c & 15]);
        }
    }
    out.put('"');
}

template <typename T>
void writeNumber(Out& out, T v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.put(buf, size_t(r.ptr - buf));
}

void write(Out& out, const Json& v) {
    using K = Json::value_t;
    switch (v.type()) {
    case K::object: {
        out.put('{');
        bool first = true;
        for (const auto& [key, value] : v.get_ref<const Json::object_t&>()) {
            if (!first) out.put(',');
            first = false;
            writeEscaped(out, key);
            out.put(':');
            write(out, value);
        }
        out.put('}');
        return;
    }
    case K::array: {
        const auto& items = v.get_ref<const Json::array_t&>();
        out.put('[');
        if (!items.empty() && detail::worthSharing(items.size(), items.front())) {
            // A long list of lists or objects: pieces of it written side by
            // side, kept in order as parts of the text. Few pieces: every
            // buffer that grows costs the address space lock that all
            // threads need for fresh pages.
            const size_t count = std::min<size_t>(items.size(), 4 * detail::sharingThreads());
            std::vector<QByteArray> pieces(count);
            detail::shareWork(count, 1, [&](size_t from, size_t to) {
                for (size_t p = from; p < to; ++p) {
                    Out piece;
                    const size_t begin = items.size() * p / count, end = items.size() * (p + 1) / count;
                    for (size_t i = begin; i < end; ++i) {
                        if (i) piece.put(',');
                        write(piece, items[i]);
                    }
                    pieces[p] = piece.finish();
                }
            });
            for (QByteArray& piece : pieces) out.append(std::move(piece));
        } else {
            bool first = true;
            for (const Json& value : items) {
                if (!first) out.put(',');
                first = false;
                write(out, value);
            }
        }
        out.put(']');
        return;
    }
    case K::string: writeEscaped(out, v.get_ref<const std::string&>()); return;
    case K::boolean: out.put(v.get<bool>() ? "true" : "false"); return;
    case K::null: out.put("null"); return;
    case K::number_integer: writeNumber(out, v.get<std::int64_t>()); return;
    case K::number_unsigned: writeNumber(out, v.get<std::uint64_t>()); return;
    default: {
        out.put(v.dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    }
}

// Decoding: a fast parser reads the text, and its result becomes the
// document the rest of the program works with, as the general parser would
// build it: a later duplicate key takes the place of the first, numbers of
// 0 and more are unsigned.
Json build(simdjson::dom::element e) {
    using T = simdjson::dom::element_type;
    switch (e.type()) {
    case T::OBJECT: {
        Json o = Json::object();
        const simdjson::dom::object object(e);
        auto& members = o.get_ref<Json::object_t&>();
        members.reserve(object.size());
        for (const auto field : object) {
            const std::string_view key = field.key;
            bool duplicate = false;
            for (auto& member : members) {
                if (member.first == key) {
                    member.second = build(field.value);
                    duplicate = true;
                    break;
                }
            }
            if (!duplicate) members.emplace_back(std::string(key), build(field.value));
        }
        return o;
    }
    case T::ARRAY: {
        Json a = Json::array();
        const simdjson::dom::array array(e);
        auto& items = a.get_ref<Json::array_t&>();
        const size_t n = array.size();
        if (n >= detail::kLongList) {
            std::vector<simdjson::dom::element> elements;
            elements.reserve(n);
            for (const auto item : array) elements.push_back(item);
            if (elements.front().is_array() || elements.front().is_object()) {
                // A long list of lists or objects (a project's events): its
                // values are built side by side.
                items.resize(elements.size());
                detail::shareWork(elements.size(), 8, [&](size_t from, size_t to) {
                    for (size_t i = from; i < to; ++i) items[i] = build(elements[i]);
                });
                return a;
            }
        }
        items.reserve(n);
        for (const auto item : array) items.push_back(build(item));
        return a;
    }
    case T::STRING: return Json(std::string(std::string_view(e)));
    case T::INT64: {
        const std::int64_t v = std::int64_t(e);
        return v >= 0 ? Json(std::uint64_t(v)) : Json(v);
    }
    case T::UINT64: return Json(std::uint64_t(e));
    case T::DOUBLE: return Json(double(e));
    case T::BOOL: return Json(bool(e));
    case T::NULL_VALUE: return Json(nullptr);
    }
    return Json();
}

}  // namespace

Json fromDom(simdjson::dom::element element) { return build(element); }

simdjson::error_code parseDom(simdjson::dom::parser& parser, const QByteArray& bytes, simdjson::dom::element& root) {
    // The parser counts the document itself as a level.
    if (parser.allocate(size_t(bytes.size()), kMaxDepth + 1) != simdjson::SUCCESS) return simdjson::MEMALLOC;
    // The parser reads a little past the end: a copy only when the bytes
    // lack that room.
    const bool roomy = size_t(bytes.capacity() - bytes.size()) >= simdjson::SIMDJSON_PADDING;
    return parser.parse(bytes.constData(), size_t(bytes.size()), !roomy).get(root);
}

void releaseLater(Json&& value) noexcept {
    if (!value.is_structured()) {
        value = nullptr;
        return;
    }
    struct Bin {
        std::mutex lock;
        std::condition_variable filled;
        std::vector<Json> values;
        bool running = false;
    };
    // Never destroyed: its thread may still be freeing when the program ends.
    static Bin* const bin = new Bin;
    std::unique_lock lock(bin->lock);
    if (!bin->running) {
        try {
            std::thread([] {
                std::vector<Json> taken;
                for (;;) {
                    {
                        std::unique_lock lock(bin->lock);
                        bin->filled.wait(lock, [] { return !bin->values.empty(); });
                        taken.swap(bin->values);
                    }
                    taken.clear();
                }
            }).detach();
            bin->running = true;
        } catch (const std::exception&) {
            lock.unlock();
            value = nullptr;  // no thread to be had: freed here
            return;
        }
    }
    try {
        bin->values.push_back(std::move(value));
    } catch (const std::exception&) {
        lock.unlock();
        value = nullptr;
        return;
    }
    lock.unlock();
    bin->filled.notify_one();
}

QByteArray encode(const Json& value) {
    Out out;
    write(out, value);
    return out.finish();
}

std::vector<QByteArray> encodeParts(const Json& value) {
    Out out;
    write(out, value);
    return out.finishParts();
}

std::optional<Json> decode(const QByteArray& bytes) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    const auto error = parseDom(parser, bytes, root);
    if (error == simdjson::SUCCESS) return build(root);
    return decodeRefused(bytes, error);
}

std::optional<Json> decodeRefused(const QByteArray& bytes, simdjson::error_code error) {
    if (error == simdjson::DEPTH_ERROR || error == simdjson::MEMALLOC) return std::nullopt;
    // A few documents the general parser reads are refused here (integers
    // beyond 64 bits, which it reads as floating point): they take the general
    // parser, under the same depth limit.
    struct TooDeep {};
    try {
        Json j = Json::parse(
            bytes.begin(), bytes.end(),
            [](int depth, Json::parse_event_t, Json&) {
                if (depth > kMaxDepth) throw TooDeep{};
                return true;
            },
            false);
        if (j.is_discarded()) return std::nullopt;
        return j;
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

}  // namespace json
