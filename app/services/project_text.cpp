#include "services/project_text.h"

#include "models/event.h"
#include "models/json_dom.h"
#include "models/timestamps.h"
#include "services/durable_files.h"
#include "services/storage_service.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace projecttext {

std::optional<QByteArray> readProjectFile(const QString& id) {
    QByteArray bytes;
    if (!readProjectFile(id, bytes)) return std::nullopt;
    return bytes;
}

bool readProjectFile(const QString& id, QByteArray& buf) {
    if (!ids::isProjectId(id)) return false;
    try {
        // No test for the file first: a replace on Windows may be putting it back this moment.
        return readPadded(StorageService::Blocking::projectFile(id), buf);
    } catch (...) {
        return false;  // as a project that does not load
    }
}

bool readPadded(const QString& path, QByteArray& buf) {
    QFile f;
    if (!durable::openForReading(f, path)) return false;
    constexpr qsizetype pad = simdjson::SIMDJSON_PADDING;
    buf.resize(std::max<qsizetype>(buf.size(), static_cast<qsizetype>(f.size()) + pad));
    qsizetype got = 0;
    for (;;) {
        if (buf.size() - got <= pad) {
            if (f.atEnd()) break;
            buf.resize(buf.size() * 2);  // it grew since it was measured
        }
        const qint64 r = f.read(buf.data() + got, buf.size() - got - pad);
        if (r < 0) return false;
        if (r == 0) break;
        got += static_cast<qsizetype>(r);
    }
    buf.resize(got);  // the room stays allocated
    return true;
}

// ---------------------------------------------------------------- reminders

namespace {
// The value of the last field named key, as the whole document would keep it.
std::optional<simdjson::dom::element> lastField(simdjson::dom::object object, std::string_view key) {
    std::optional<simdjson::dom::element> found;
    for (const auto field : object)
        if (field.key == key) found = field.value;
    return found;
}

bool holdsReminders(simdjson::dom::object event) {
    for (const auto field : event)
        if (field.key == "reminders" || field.key == "reminder") return true;
    return false;
}
}  // namespace

std::optional<Json> ownValues(const QByteArray& bytes, std::initializer_list<const char*> keys,
                              simdjson::dom::parser& parser) {
    Json values = Json::object();
    simdjson::dom::element root;
    const auto error = json::parseDom(parser, bytes, root);
    if (error == simdjson::SUCCESS) {
        if (!root.is_object()) return std::nullopt;
        for (const char* key : keys)
            if (const auto value = lastField(simdjson::dom::object(root), key)) values[key] = json::fromDom(*value);
        return values;
    }
    // What the parser refuses (integers beyond 64 bits) the general one may still read.
    const auto whole = json::decodeRefused(bytes, error);
    if (!whole || !whole->is_object()) return std::nullopt;
    for (const char* key : keys)
        if (const auto it = whole->find(key); it != whole->end()) values[key] = *it;
    return values;
}

std::optional<Json> reminderView(const QByteArray& bytes) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (json::parseDom(parser, bytes, root) != simdjson::SUCCESS) {
        // What the parser refuses, decode() may still read: the whole document
        // then stands for its own view.
        auto whole = json::decode(bytes);
        if (!whole || !whole->is_object()) return std::nullopt;
        return whole;
    }
    if (!root.is_object()) return std::nullopt;
    const simdjson::dom::object project(root);
    Json view = Json::object();
    if (const auto id = lastField(project, "id")) view["id"] = json::fromDom(*id);
    if (const auto name = lastField(project, "name")) view["name"] = json::fromDom(*name);
    if (const auto events = lastField(project, "events")) {
        if (events->is_array()) {
            std::vector<simdjson::dom::element> holding;
            for (const auto e : simdjson::dom::array(*events))
                if (e.is_object() && holdsReminders(simdjson::dom::object(e))) holding.push_back(e);
            // Events can be large (their chats): in a large file they are
            // built side by side.
            Json kept = Json::array();
            auto& items = kept.get_ref<Json::array_t&>();
            items.resize(holding.size());
            json::detail::shareWork(holding.size(), bytes.size() >= (1 << 20) ? 1 : holding.size(),
                                    [&](size_t from, size_t to) {
                                        for (size_t i = from; i < to; ++i) items[i] = json::fromDom(holding[i]);
                                    });
            view["events"] = std::move(kept);
        } else if (events->is_null()) {
            view["events"] = nullptr;
        } else {
            // Of the wrong kind: only that matters to the rows, not the content.
            view["events"] = Json::object();
        }
    }
    return view;
}

void appendReminderRows(Json p, std::vector<Json>& rows) {
    // A value of the wrong kind skips that project or event only.
    if (!p.is_object()) return;
    const Json projectId = p.value("id", Json(""));
    const Json projectName = p.contains("name") && p["name"].is_string() ? p["name"] : Json("");
    Event::eachWithReminders(p, [&](Json& e, const std::vector<Json>& records) {
        std::vector<std::optional<Timestamp>> times;
        for (const Json& r : records) times.push_back(timestamps::parse(json::textOr(r, "at")));
        // Each row holds the whole event: the last one takes it, the others a copy.
        size_t last = records.size();
        for (size_t k = 0; k < records.size(); ++k)
            if (times[k]) last = k;
        for (size_t k = 0; k < records.size(); ++k) {
            if (!times[k]) continue;
            const Json& r = records[k];
            Json row = Json::object();
            row["projectId"] = projectId;
            row["projectName"] = projectName;
            if (k == last)
                row["event"] = std::move(e);
            else
                row["event"] = e;
            row["reminderId"] = r.contains("id") ? r["id"] : Json(nullptr);
            // The parsed time in the stored form: compared as text it
            // orders as time, and timestamps::parse gives it back exactly.
            row["at"] = timestamps::format(*times[k]).toStdString();
            row["note"] = r.contains("note") && r["note"].is_string() ? r["note"] : Json("");
            row["notificationId"] = r.contains("notificationId") ? r["notificationId"] : Json(nullptr);
            rows.push_back(std::move(row));
        }
        return true;
    });
}

// ---------------------------------------------------------------- single events

namespace {

struct Range {
    qsizetype begin = -1, end = -1;
    bool found() const { return begin >= 0; }
    qsizetype size() const { return end - begin; }
};

// Where the parts a change touches lie in the file.
struct Layout {
    Range id, updatedAt, events;
    bool eventsIsList = false;
    std::vector<Range> items;    // the elements of "events"
    std::vector<Range> itemIds;  // each element's "id" when it is a text
};

// Checks that a text is exactly what json::encode writes for the document it
// decodes to, and finds the parts of a project in it. Anything else (spaces,
// other escapes, numbers that are not plain integers, duplicate keys, very
// deep or very wide nesting) is refused: the whole document is then the only
// way to know what the encoder writes.
class Scanner {
public:
    Scanner(const QByteArray& bytes, Layout& layout) : s_(bytes.constData()), n_(bytes.size()), layout_(layout) {}

    bool run() {
        if (!simdjson::validate_utf8(s_, size_t(n_))) return false;
        if (peek() != '{') return false;
        return value(0, Role::Project) && i_ == n_;
    }

private:
    enum class Role { Plain, Project, Events, Event };
    // Far below json::kMaxDepth; deeper files take the whole-document path.
    static constexpr int kDepth = 64;
    // Keys are checked for duplicates pair by pair: wider objects take the
    // whole-document path.
    static constexpr size_t kKeys = 256;

    char peek() const { return i_ < n_ ? s_[i_] : '\0'; }
    bool eat(char c) {
        if (peek() != c) return false;
        ++i_;
        return true;
    }
    std::string_view view(Range r) const { return {s_ + r.begin, size_t(r.size())}; }

    bool value(int depth, Role role) {
        switch (peek()) {
        case '{': return object(depth + 1, role);
        case '[': return array(depth + 1, role);
        case '"': return string();
        case 't': return literal("true");
        case 'f': return literal("false");
        case 'n': return literal("null");
        default: return number();
        }
    }

    bool literal(const char* word) {
        const qsizetype len = qsizetype(std::strlen(word));
        if (n_ - i_ < len || std::memcmp(s_ + i_, word, size_t(len)) != 0) return false;
        i_ += len;
        return true;
    }

    // Only integers, written as the encoder writes the value they decode to.
    bool number() {
        const qsizetype begin = i_;
        const bool negative = eat('-');
        if (peek() == '0') {
            ++i_;
            if (negative) return false;  // "-0" decodes to 0
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9') ++i_;
        } else {
            return false;
        }
        const char next = peek();
        if ((next >= '0' && next <= '9') || next == '.' || next == 'e' || next == 'E') return false;
        // Beyond 64 bits the decoder reads floating point.
        const char* first = s_ + begin;
        const char* last = s_ + i_;
        if (negative) {
            std::int64_t v = 0;
            return std::from_chars(first, last, v).ec == std::errc();
        }
        std::uint64_t v = 0;
        return std::from_chars(first, last, v).ec == std::errc();
    }

    bool string() {
        // Bytes the encoder writes as they are (the text is valid UTF-8).
        static constexpr auto kPlain = [] {
            std::array<bool, 256> plain{};
            for (int c = 0x20; c < 256; ++c) plain[size_t(c)] = c != '"' && c != '\\';
            return plain;
        }();
        if (!eat('"')) return false;
        for (;;) {
            // Eight bytes at a time while none is a control, '"' or '\\'.
            while (n_ - i_ >= 8) {
                std::uint64_t x;
                std::memcpy(&x, s_ + i_, 8);
                constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
                const auto zeroIn = [&](std::uint64_t v) { return (v - ones) & ~v & highs; };
                if (((x - ones * 0x20) & ~x & highs) | zeroIn(x ^ (ones * '"')) | zeroIn(x ^ (ones * '\\'))) break;
                i_ += 8;
            }
            while (i_ < n_ && kPlain[static_cast<unsigned char>(s_[i_])]) ++i_;
            if (i_ >= n_) return false;
            const char c = s_[i_];
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c != '\\' || n_ - i_ < 2) return false;
            const char e = s_[i_ + 1];
            if (std::strchr("\"\\bfnrt", e) && e != '\0') {
                i_ += 2;
                continue;
            }
            // \u00XX, lower-case, only for the controls without a short form.
            if (e != 'u' || n_ - i_ < 6 || s_[i_ + 2] != '0' || s_[i_ + 3] != '0') return false;
            const auto hex = [](char h) { return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1; };
            const int hi = hex(s_[i_ + 4]), lo = hex(s_[i_ + 5]);
            if (hi < 0 || lo < 0) return false;
            const int code = hi * 16 + lo;
            if (code >= 0x20 || code == '\b' || code == '\f' || code == '\n' || code == '\r' || code == '\t') return false;
            i_ += 6;
        }
    }

    bool object(int depth, Role role) {
        if (depth > kDepth || !eat('{')) return false;
        if (eat('}')) return true;
        std::vector<Range> keys;
        for (;;) {
            Range key{i_ + 1, 0};
            if (!string()) return false;
            key.end = i_ - 1;
            const std::string_view name = view(key);
            // Raw bytes are equal exactly when texts are: each has one form.
            for (const Range& k : keys)
                if (view(k) == name) return false;
            if (keys.size() >= kKeys) return false;
            keys.push_back(key);
            if (!eat(':')) return false;
            Range v{i_, 0};
            const Role child = role == Role::Project && name == "events" ? Role::Events : Role::Plain;
            if (!value(depth, child)) return false;
            v.end = i_;
            if (role == Role::Project) {
                if (name == "id") layout_.id = v;
                else if (name == "updatedAt") layout_.updatedAt = v;
                else if (name == "events") {
                    layout_.events = v;
                    layout_.eventsIsList = s_[v.begin] == '[';
                }
            } else if (role == Role::Event && name == "id" && s_[v.begin] == '"') {
                layout_.itemIds.back() = v;
            }
            if (eat(',')) continue;
            return eat('}');
        }
    }

    bool array(int depth, Role role) {
        if (depth > kDepth || !eat('[')) return false;
        if (eat(']')) return true;
        for (;;) {
            if (role == Role::Events) {
                layout_.items.push_back({i_, 0});
                layout_.itemIds.emplace_back();
            }
            if (!value(depth, role == Role::Events ? Role::Event : Role::Plain)) return false;
            if (role == Role::Events) layout_.items.back().end = i_;
            if (eat(',')) continue;
            return eat(']');
        }
    }

    const char* s_;
    qsizetype n_;
    qsizetype i_ = 0;
    Layout& layout_;
};

}  // namespace

std::optional<Changed> spliceEventChange(const QByteArray& bytes, const QString& projectId, const EventChange& change,
                                         const std::string& now) {
    using Kind = EventChange::Kind;
    // An id the encoder would write otherwise than it is held matches nothing here.
    if (!simdjson::validate_utf8(change.eventId.data(), change.eventId.size())) return std::nullopt;
    Layout layout;
    if (!Scanner(bytes, layout).run()) return std::nullopt;
    if (!layout.eventsIsList || !layout.updatedAt.found() || !layout.id.found()) return std::nullopt;
    const QByteArray ownId = json::encode(Json(projectId.toStdString()));
    if (bytes.mid(layout.id.begin, layout.id.size()) != ownId) return std::nullopt;

    const QByteArray wanted = json::encode(Json(change.eventId));
    const auto idIs = [&](size_t k) {
        const Range r = layout.itemIds[k];
        return r.found() && QByteArrayView(bytes).sliced(r.begin, r.size()) == QByteArrayView(wanted);
    };
    const auto decodeItem = [&](size_t k) -> std::optional<Json> {
        const QByteArray text = bytes.mid(layout.items[k].begin, layout.items[k].size());
        auto item = json::decode(text);
        // The scan vouches for this; checked all the same, since a wrong
        // answer here would be written over the user's data.
        if (!item || json::encode(*item) != text) return std::nullopt;
        return item;
    };

    // The new list: pieces of the old text and new texts, in order.
    struct Piece {
        Range old;
        QByteArray text;
    };
    std::vector<Piece> pieces;
    pieces.reserve(layout.items.size() + 1);
    for (const Range& r : layout.items) pieces.push_back({r, {}});
    Changed out;
    switch (change.kind) {
    case Kind::Append:
        pieces.push_back({{}, json::encode(change.appended)});
        out.found = true;
        break;
    case Kind::ChangeFirst:
        for (size_t k = 0; k < layout.items.size(); ++k) {
            if (!idIs(k)) continue;
            auto stored = decodeItem(k);
            if (!stored) return std::nullopt;
            change.change(*stored);
            pieces[k] = {{}, json::encode(*stored)};
            out.found = true;
            break;
        }
        break;
    case Kind::RemoveAll: {
        std::vector<Piece> kept;
        for (size_t k = 0; k < layout.items.size(); ++k) {
            if (!idIs(k)) {
                kept.push_back(pieces[k]);
                continue;
            }
            auto removed = decodeItem(k);
            if (!removed) return std::nullopt;
            out.removed.push_back(std::move(*removed));
            out.found = true;
        }
        pieces = std::move(kept);
        break;
    }
    }

    // The file: its text with the list and the project's "updatedAt" value
    // put in their places.
    const QByteArray stamp = json::encode(Json(now));
    qsizetype size = bytes.size() - layout.events.size() - layout.updatedAt.size() + stamp.size() + 2;
    for (const Piece& p : pieces) size += (p.old.found() ? p.old.size() : p.text.size()) + 1;
    out.bytes.reserve(size);
    const auto copy = [&](qsizetype from, qsizetype to) { out.bytes.append(bytes.constData() + from, to - from); };
    const auto putList = [&] {
        out.bytes.append('[');
        for (size_t k = 0; k < pieces.size(); ++k) {
            if (k) out.bytes.append(',');
            const Piece& p = pieces[k];
            if (p.old.found()) copy(p.old.begin, p.old.end);
            else out.bytes.append(p.text);
        }
        out.bytes.append(']');
    };
    const Range first = std::min(layout.events, layout.updatedAt, [](Range a, Range b) { return a.begin < b.begin; });
    const Range second = first.begin == layout.events.begin ? layout.updatedAt : layout.events;
    const auto put = [&](Range r) {
        if (r.begin == layout.events.begin) putList();
        else out.bytes.append(stamp);
    };
    copy(0, first.begin);
    put(first);
    copy(first.end, second.begin);
    put(second);
    copy(second.end, bytes.size());
    return out;
}

std::optional<QByteArray> spliceProjectChange(const QByteArray& bytes, const QString& projectId,
                                              const std::function<void(Json& project)>& change) {
    Layout layout;
    if (!Scanner(bytes, layout).run()) return std::nullopt;
    if (!layout.eventsIsList || !layout.id.found()) return std::nullopt;
    const QByteArray ownId = json::encode(Json(projectId.toStdString()));
    if (bytes.mid(layout.id.begin, layout.id.size()) != ownId) return std::nullopt;

    // The events stand aside; in their place a text that no file holds.
    const std::string mark = "\x01" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const QByteArray markText = json::encode(Json(mark));
    const QByteArray rest = bytes.left(layout.events.begin) + markText + bytes.mid(layout.events.end);
    auto project = json::decode(rest);
    if (!project || !project->is_object() || json::encode(*project) != rest) return std::nullopt;
    change(*project);
    const auto events = project->find("events");
    if (events == project->end() || *events != Json(mark)) return std::nullopt;
    const QByteArray changed = json::encode(*project);
    const qsizetype at = changed.indexOf(markText);
    if (at < 0 || changed.indexOf(markText, at + 1) >= 0) return std::nullopt;

    QByteArray out;
    out.reserve(changed.size() - markText.size() + layout.events.size());
    out.append(changed.constData(), at);
    out.append(bytes.constData() + layout.events.begin, layout.events.size());
    out.append(changed.constData() + at + markText.size(), changed.size() - at - markText.size());
    return out;
}

}  // namespace projecttext
