#include "services/global_search.h"

#include "models/json_dom.h"
#include "models/timestamps.h"
#include "services/async.h"
#include "services/project_text.h"
#include "services/storage_changes.h"
#include "services/storage_service.h"
#include "services/timeline.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QByteArrayMatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace search {

QString kindName(Kind kind) {
    switch (kind) {
    case Kind::project: return QStringLiteral("project");
    case Kind::event: return QStringLiteral("event");
    case Kind::photo: return QStringLiteral("photo");
    case Kind::document: return QStringLiteral("document");
    case Kind::audio: return QStringLiteral("audio");
    case Kind::video: return QStringLiteral("video");
    case Kind::note: return QStringLiteral("note");
    }
    return {};
}

QString fold(const QString& text) { return text.toLower(); }

// ---------------------------------------------------------------- one project

namespace {
// Lengths and counts in the kept blocks, seven bits a byte.
void putCount(std::string& out, size_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<char>(n | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
}
size_t takeCount(const char*& p) {
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= size_t(b & 0x7F) << shift;
        if (!(b & 0x80)) return n;
    }
}
}  // namespace

// Texts are kept as UTF-8, folded, in one block per project: a byte search
// over valid UTF-8 finds exactly the texts that hold the query. A text that
// folding changed is kept as stored only as the bytes that differ.
class ProjectTexts {
public:
    // One possible hit; its texts run from firstText up to the next entry's.
    struct Entry {
        Kind kind;
        bool kindWord;     // a media item without a name: its title is the kind's word
        qint32 firstText;
        qint32 item;       // place in its event's list (-1: none)
        qint32 itemId;     // in extra (-1: none)
    };
    struct EventInfo {
        qint32 place;      // in the project's "events" list
        qint32 titleText;  // its title; its description follows
        qint32 id, date;   // in extra
    };
    // A text that folding changed, and where in restore its stored form is.
    struct Stored {
        qint32 text, at;
    };

    QString id, name, description;
    bool archived = false;
    std::vector<Entry> entries;
    std::vector<EventInfo> events;
    // Every text folded, each followed by a NUL.
    QByteArray folded;
    std::vector<qint32> foldedEnd;
    // Per changed text: either 0, its length and its bytes, or the number of
    // runs that differ, each as its distance from the last, its length and
    // its bytes.
    QByteArray restore;
    std::vector<Stored> stored;
    QByteArray extra;  // ids and dates, each after its length

    int textCount() const { return static_cast<int>(foldedEnd.size()); }
    qint64 bytes() const {
        const auto utf16 = [](const QString& s) { return qint64(s.capacity()) * 2; };
        return qint64(sizeof(*this)) + utf16(id) + utf16(name) + utf16(description) + folded.capacity() +
               restore.capacity() + extra.capacity() + qint64(entries.capacity() * sizeof(Entry)) +
               qint64(events.capacity() * sizeof(EventInfo)) + qint64(foldedEnd.capacity() * sizeof(qint32)) +
               qint64(stored.capacity() * sizeof(Stored));
    }
    qint32 textStart(int t) const { return t > 0 ? foldedEnd[t - 1] + 1 : 0; }
    QString foldedText(int t) const { return QString::fromUtf8(folded.constData() + textStart(t), foldedEnd[t] - textStart(t)); }
    QString text(int t) const {
        const qint32 start = textStart(t);
        const char* f = folded.constData() + start;
        const qsizetype n = foldedEnd[t] - start;
        const auto it = std::lower_bound(stored.begin(), stored.end(), t,
                                         [](const Stored& s, int text) { return s.text < text; });
        if (it == stored.end() || it->text != t) return QString::fromUtf8(f, n);
        const char* p = restore.constData() + it->at;
        const size_t runs = takeCount(p);
        if (runs == 0) {
            const size_t size = takeCount(p);
            return QString::fromUtf8(p, static_cast<qsizetype>(size));
        }
        QByteArray bytes(f, n);
        size_t at = 0;
        for (size_t r = 0; r < runs; ++r) {
            at += takeCount(p);
            const size_t len = takeCount(p);
            std::memcpy(bytes.data() + at, p, len);
            p += len;
            at += len;
        }
        return QString::fromUtf8(bytes);
    }
    QString extraText(qint32 at) const {
        if (at < 0) return {};
        const char* p = extra.constData() + at;
        const size_t size = takeCount(p);
        return QString::fromUtf8(p, static_cast<qsizetype>(size));
    }
    int entryEnd(int e) const { return e + 1 < int(entries.size()) ? entries[e + 1].firstText : textCount(); }
    // The event of an entry, -1 for the project: the last event whose
    // texts start at or before the entry's.
    int eventOf(const Entry& en) const {
        if (en.kind == Kind::project) return -1;
        const auto it = std::upper_bound(events.begin(), events.end(), en.firstText,
                                         [](qint32 t, const EventInfo& e) { return t < e.titleText; });
        return static_cast<int>(it - events.begin()) - 1;
    }

    // The entries whose texts hold the folded query, in order.
    std::vector<int> match(const QByteArray& query, const std::function<bool()>& stop) const;
    Hit hit(int entry) const;
};

namespace {

// What a project's texts are gathered in while its file is read; kept from
// file to file by each reader, so that a file costs no allocation of its own
// but the blocks it ends in.
class Builder {
public:
    std::vector<ProjectTexts::EventInfo> events;

    void clear() {
        folded.clear();
        restore.clear();
        extra.clear();
        ends.clear();
        stored.clear();
        entries.clear();
        events.clear();
    }
    qint32 textCount() const { return static_cast<qint32>(ends.size()); }
    qint32 keep(std::string_view s) {
        const auto at = static_cast<qint32>(extra.size());
        putCount(extra, s.size());
        extra.append(s);
        return at;
    }
    // An entry whose texts are all empty can hold no query: it is left out.
    void addEntry(Kind kind, qint32 item, std::initializer_list<std::string_view> texts, bool kindWord = false,
                  const std::string_view* itemId = nullptr, bool always = false) {
        if (!always && std::all_of(texts.begin(), texts.end(), [](std::string_view t) { return t.empty(); })) return;
        entries.push_back({kind, kindWord, textCount(), item, itemId ? keep(*itemId) : -1});
        for (const std::string_view t : texts) addText(t);
    }

    std::shared_ptr<const ProjectTexts> finish(const QString& id, std::string_view name, std::string_view description,
                                               bool archived) const {
        auto p = std::make_shared<ProjectTexts>();
        p->id = id;
        p->name = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        p->description = QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size()));
        p->archived = archived;
        p->entries.assign(entries.begin(), entries.end());
        p->events.assign(events.begin(), events.end());
        p->folded = QByteArray(folded.data(), static_cast<qsizetype>(folded.size()));
        p->foldedEnd.assign(ends.begin(), ends.end());
        p->restore = QByteArray(restore.data(), static_cast<qsizetype>(restore.size()));
        p->stored.assign(stored.begin(), stored.end());
        p->extra = QByteArray(extra.data(), static_cast<qsizetype>(extra.size()));
        return p;
    }

private:
    void addText(std::string_view t) {
        const size_t start = folded.size();
        unsigned char high = 0;
        for (const char c : t) high |= static_cast<unsigned char>(c);
        if (high < 0x80) {
            folded.resize(start + t.size());
            char* out = folded.data() + start;
            for (size_t i = 0; i < t.size(); ++i) {
                const char c = t[i];
                out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
            }
        } else {
            const QByteArray f = fold(QString::fromUtf8(QByteArrayView(t.data(), static_cast<qsizetype>(t.size())))).toUtf8();
            folded.append(f.constData(), static_cast<size_t>(f.size()));
        }
        const std::string_view f(folded.data() + start, folded.size() - start);
        if (f != t) remember(textCount(), f, t);
        ends.push_back(static_cast<qint32>(folded.size()));
        folded.push_back('\0');
    }
    // Calls run(from, to) for each run of bytes where f and t (of one length) differ.
    template <typename F>
    static void eachRun(std::string_view f, std::string_view t, F&& run) {
        for (size_t i = 0; i < t.size();) {
            if (f[i] == t[i]) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < t.size() && f[j] != t[j]) ++j;
            run(i, j);
            i = j;
        }
    }
    void remember(qint32 text, std::string_view f, std::string_view t) {
        stored.push_back({text, static_cast<qint32>(restore.size())});
        if (f.size() == t.size()) {
            // Mostly a few capitals: only the runs that differ, when that is shorter.
            size_t runs = 0, cost = 0;
            eachRun(f, t, [&](size_t from, size_t to) {
                ++runs;
                cost += 2 + (to - from);
            });
            if (cost < t.size()) {
                putCount(restore, runs);
                size_t last = 0;
                eachRun(f, t, [&](size_t from, size_t to) {
                    putCount(restore, from - last);
                    putCount(restore, to - from);
                    restore.append(t.substr(from, to - from));
                    last = to;
                });
                return;
            }
        }
        putCount(restore, 0);
        putCount(restore, t.size());
        restore.append(t);
    }

    std::string folded, restore, extra;
    std::vector<qint32> ends;
    std::vector<ProjectTexts::Stored> stored;
    std::vector<ProjectTexts::Entry> entries;
};

// The two ways to a project's values: straight from the fast parser's view
// of the file, or through the whole decoded document (for the few files the
// fast parser refuses). A key given twice counts with its last value, as in
// the document.
struct FromParser {
    using Value = simdjson::dom::element;
    static bool isObject(Value v) { return v.type() == simdjson::dom::element_type::OBJECT; }
    static bool isList(Value v) { return v.type() == simdjson::dom::element_type::ARRAY; }
    static bool isText(Value v) { return v.type() == simdjson::dom::element_type::STRING; }
    static std::string_view text(Value v) { return v.get_string().value_unsafe(); }
    static bool isTrue(Value v) { return v.type() == simdjson::dom::element_type::BOOL && v.get_bool().value_unsafe(); }
    template <size_t N>
    static std::array<std::optional<Value>, N> fields(Value object, const std::array<std::string_view, N>& keys) {
        std::array<std::optional<Value>, N> out;
        const simdjson::dom::object members = object.get_object().value_unsafe();
        for (const auto field : members) {
            for (size_t k = 0; k < N; ++k) {
                if (field.key == keys[k]) {
                    out[k] = field.value;
                    break;
                }
            }
        }
        return out;
    }
    template <typename F>
    static void each(Value list, F&& f) {
        const simdjson::dom::array items = list.get_array().value_unsafe();
        for (const Value item : items) f(item);
    }
};

struct FromDocument {
    using Value = const Json*;
    static bool isObject(Value v) { return v->is_object(); }
    static bool isList(Value v) { return v->is_array(); }
    static bool isText(Value v) { return v->is_string(); }
    static std::string_view text(Value v) { return v->get_ref<const std::string&>(); }
    static bool isTrue(Value v) { return v->is_boolean() && v->get<bool>(); }
    template <size_t N>
    static std::array<std::optional<Value>, N> fields(Value object, const std::array<std::string_view, N>& keys) {
        std::array<std::optional<Value>, N> out;
        for (size_t k = 0; k < N; ++k)
            if (const auto it = object->find(keys[k].data()); it != object->end()) out[k] = &*it;
        return out;
    }
    template <typename F>
    static void each(Value list, F&& f) {
        for (const Json& item : *list) f(&item);
    }
};

constexpr std::array<std::string_view, 4> kProjectKeys{"name", "description", "archived", "events"};
enum ProjectKey { pName, pDescription, pArchived, pEvents };
constexpr std::array<std::string_view, 11> kEventKeys{"id",     "title",     "description", "eventDate",
                                                      "createdAt", "photos", "documents",   "audios",
                                                      "videos", "mainNote",  "quickNotes"};
enum EventKey { eId, eTitle, eDescription, eDate, eCreated, ePhotos, eDocuments, eAudios, eVideos, eMainNote, eQuickNotes };
constexpr std::array<std::string_view, 4> kItemKeys{"id", "name", "comment", "text"};
enum ItemKey { iId, iName, iComment, iText };

// The texts of a project, in the order their hits are listed; id is the
// file's (a copied file may carry another project's "id").
template <class From>
std::shared_ptr<const ProjectTexts> gather(typename From::Value project, const QString& id, Builder& b) {
    using Value = typename From::Value;
    using Got = std::optional<Value>;
    // A text field, leniently: empty when missing or not a text.
    const auto text = [](const Got& v) { return v && From::isText(*v) ? From::text(*v) : std::string_view(); };
    const auto isList = [](const Got& v) { return v && From::isList(*v); };
    const auto items = [&](const Got& list, auto&& each) {
        if (!isList(list)) return;
        qint32 i = -1;
        From::each(*list, [&](Value item) {
            if (++i, From::isObject(item)) each(i, From::fields(item, kItemKeys));
        });
    };
    b.clear();
    const auto p = From::fields(project, kProjectKeys);
    b.addEntry(Kind::project, -1, {text(p[pName]), text(p[pDescription])}, false, nullptr, true);
    if (isList(p[pEvents])) {
        qint32 place = -1;
        From::each(*p[pEvents], [&](Value e) {
            ++place;
            if (!From::isObject(e)) return;
            const auto f = From::fields(e, kEventKeys);
            // The date as the event record reads it: "eventDate", else "createdAt".
            const std::string_view date = f[eDate] && From::isText(*f[eDate]) ? text(f[eDate]) : text(f[eCreated]);
            b.events.push_back({place, b.textCount(), b.keep(text(f[eId])), b.keep(date)});
            b.addEntry(Kind::event, -1, {text(f[eTitle]), text(f[eDescription])}, false, nullptr, true);
            items(f[ePhotos], [&](qint32 i, const auto& g) {
                const std::string_view itemId = text(g[iId]);
                b.addEntry(Kind::photo, i, {text(g[iComment])}, false, &itemId);
            });
            for (const auto& [key, kind] : {std::pair{eDocuments, Kind::document}, std::pair{eAudios, Kind::audio},
                                            std::pair{eVideos, Kind::video}}) {
                items(f[key], [&](qint32 i, const auto& g) {
                    // Matched on an empty name, shown with the kind's word.
                    const bool named = g[iName] && From::isText(*g[iName]);
                    const std::string_view itemId = text(g[iId]);
                    b.addEntry(kind, i, {text(g[iName]), text(g[iComment])}, !named, &itemId);
                });
            }
            b.addEntry(Kind::note, -1, {text(f[eMainNote])});
            items(f[eQuickNotes], [&](qint32 i, const auto& g) {
                const std::string_view itemId = text(g[iId]);
                b.addEntry(Kind::note, i, {text(g[iText])}, false, &itemId);
            });
        });
    }
    return b.finish(id, text(p[pName]), text(p[pDescription]), p[pArchived] && From::isTrue(*p[pArchived]));
}

// What one worker reads files with; its buffers grow to the largest file it
// has read and go when it ends.
struct Reader {
    simdjson::dom::parser parser;
    QByteArray bytes;
    Builder builder;
};

// The texts of a project file's bytes; null when they hold no project (as a
// project file that does not load).
std::shared_ptr<const ProjectTexts> textsOf(const QByteArray& bytes, const QString& id, Reader& r, ReadPath path) {
    std::optional<Json> document;
    if (path == ReadPath::quick) {
        simdjson::dom::element root;
        const auto error = json::parseDom(r.parser, bytes, root);
        if (error == simdjson::SUCCESS) return root.is_object() ? gather<FromParser>(root, id, r.builder) : nullptr;
        // What the fast parser refuses the general one may still read
        // (integers beyond 64 bits): the whole document then.
        document = json::decodeRefused(bytes, error);
    } else {
        document = json::decode(bytes);
    }
    if (!document || !document->is_object()) return nullptr;
    return gather<FromDocument>(&*document, id, r.builder);
}

const std::string kNone;

// A text field of a document, leniently: empty when missing or not a text.
const std::string& field(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get_ref<const std::string&>() : kNone;
}
const Json* listOf(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}
QString qtext(const Json& object, const char* key) { return QString::fromStdString(field(object, key)); }

}  // namespace

std::vector<int> ProjectTexts::match(const QByteArray& query, const std::function<bool()>& stop) const {
    std::vector<int> out;
    const QByteArrayMatcher matcher(query);
    const qsizetype n = query.size();
    qsizetype pos = 0;
    int t = 0, e = 0, seen = 0;
    while ((pos = matcher.indexIn(folded, pos)) >= 0) {
        if ((++seen & 0xFFF) == 0 && stop && stop()) break;
        t = static_cast<int>(std::upper_bound(foldedEnd.begin() + t, foldedEnd.end(), pos) - foldedEnd.begin());
        if (t >= textCount()) break;
        if (pos + n > foldedEnd[t]) {  // runs over the end of its text
            ++pos;
            continue;
        }
        auto it = std::upper_bound(entries.begin() + e, entries.end(), t,
                                   [](int text, const Entry& en) { return text < en.firstText; });
        e = static_cast<int>(it - entries.begin()) - 1;
        out.push_back(e);
        // One hit per entry: go on after its last text.
        t = entryEnd(e);
        if (t >= textCount()) break;
        pos = textStart(t);
        ++e;
    }
    return out;
}

Hit ProjectTexts::hit(int entry) const {
    const Entry& en = entries[entry];
    Hit h;
    h.kind = en.kind;
    h.projectId = id;
    h.projectName = name;
    h.title = en.kindWord ? QString() : text(en.firstText);
    h.titleIsKindWord = en.kindWord;
    h.itemIndex = en.item;
    h.itemId = extraText(en.itemId);
    const int event = eventOf(en);
    if (event < 0) {
        h.description = description;
        return h;
    }
    const EventInfo& ev = events[event];
    h.eventIndex = ev.place;
    h.eventId = extraText(ev.id);
    h.eventTitle = text(ev.titleText);
    h.eventDate = extraText(ev.date);
    h.description = en.kind == Kind::event ? text(ev.titleText + 1) : h.eventTitle;
    return h;
}

std::optional<FileTexts> readFileTexts(const QByteArray& bytes, const QString& id, ReadPath path) {
    Reader reader;
    const auto texts = textsOf(bytes, id, reader, path);
    if (!texts) return std::nullopt;
    FileTexts out{texts->id, texts->name, texts->description, texts->archived, {}, {}};
    for (int e = 0; e < int(texts->entries.size()); ++e) {
        out.hits.push_back(texts->hit(e));
        QStringList folded;
        for (int t = texts->entries[e].firstText; t < texts->entryEnd(e); ++t) folded << texts->foldedText(t);
        out.folded.push_back(folded);
    }
    return out;
}

// ---------------------------------------------------------------- results

void Results::add(std::shared_ptr<const ProjectTexts> texts, std::vector<int> entries) {
    if (entries.empty()) return;
    const int n = static_cast<int>(entries.size());
    parts_.push_back(Part{std::move(texts), std::move(entries), total_});
    total_ += n;
}

Hit Results::at(int row) const {
    if (row < 0 || row >= total_) return {};
    auto it = std::upper_bound(parts_.begin(), parts_.end(), row, [](int r, const Part& p) { return r < p.first; });
    const Part& part = *(it - 1);
    return part.texts->hit(part.entries[row - part.first]);
}

// ---------------------------------------------------------------- index

struct Index::Impl {
    struct Cached {
        quint64 stamp = 0;
        qint64 size = -1, modified = 0;
        std::shared_ptr<const ProjectTexts> texts;  // null: the file could not be read
    };
    struct Listed {
        QString id, path;
        quint64 stamp = 0;
        qint64 size = -1, modified = 0;
        std::shared_ptr<const ProjectTexts> texts;
        bool fresh = false;
    };

    mutable QMutex mutex;
    QHash<QString, Cached> cache;  // by project file
    std::atomic<int> reads{0};
    // One search at a time; a newer one finds the older stopping.
    QMutex running;

    static QThreadPool* pool() {
        static QThreadPool* p = [] {
            auto* pool = new QThreadPool;
            pool->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
            return pool;
        }();
        return p;
    }

    // The listed projects with what is known of them; unknown or changed
    // files get read, in parallel, unless stop() says otherwise.
    std::vector<Listed> listed(const std::function<bool()>& stop) {
        std::vector<Listed> out;
        for (const Json& entry : StorageService::Blocking::loadProjectsIndex()) {
            if (!entry.is_object()) continue;
            const QString id = qtext(entry, "id");
            if (!ids::isProjectId(id)) continue;
            Listed l;
            l.id = id;
            l.path = StorageService::Blocking::projectFile(id);
            // The stamp goes first: a write that lands after it is seen next time.
            l.stamp = storagechanges::stamp(l.path);
            const QFileInfo info(l.path);
            if (info.exists()) {
                l.size = info.size();
                l.modified = info.lastModified().toMSecsSinceEpoch();
            }
            {
                QMutexLocker lock(&mutex);
                auto it = cache.constFind(l.path);
                if (it != cache.constEnd() && it->stamp == l.stamp && it->size == l.size && it->modified == l.modified) {
                    l.texts = it->texts;
                    l.fresh = true;
                }
            }
            out.push_back(std::move(l));
        }
        std::vector<Listed*> stale;
        for (Listed& l : out)
            if (!l.fresh) stale.push_back(&l);
        readAll(stale, stop);
        QMutexLocker lock(&mutex);
        // Projects no longer listed are forgotten.
        QSet<QString> files;
        for (const Listed& l : out) files.insert(l.path);
        for (auto it = cache.begin(); it != cache.end();)
            it = files.contains(it.key()) ? std::next(it) : cache.erase(it);
        return out;
    }

    // Each worker takes the next file until none is left; the largest go
    // first, so that no long file is left to one worker at the end.
    void readAll(std::vector<Listed*>& stale, const std::function<bool()>& stop) {
        if (stale.empty()) return;
        std::stable_sort(stale.begin(), stale.end(), [](const Listed* a, const Listed* b) { return a->size > b->size; });
        std::atomic<size_t> next{0};
        std::vector<int> workers(std::min<size_t>(stale.size(), size_t(pool()->maxThreadCount())));
        QtConcurrent::blockingMap(pool(), workers, [&](int) {
            Reader reader;
            for (size_t i; (i = next++) < stale.size();) {
                if (stop && stop()) return;
                read(*stale[i], reader);
            }
        });
    }

    void read(Listed& l, Reader& reader) {
        ++reads;
        std::shared_ptr<const ProjectTexts> texts;
        try {
            // No test for the file first: a replace on Windows may be putting it back this moment.
            if (projecttext::readPadded(l.path, reader.bytes))
                texts = textsOf(reader.bytes, l.id, reader, ReadPath::quick);
        } catch (...) {
            texts.reset();
        }
        l.texts = texts;
        l.fresh = true;
        QMutexLocker lock(&mutex);
        cache.insert(l.path, Cached{l.stamp, l.size, l.modified, std::move(texts)});
    }
};

Index::Index() : d(std::make_unique<Impl>()) {}
Index::~Index() = default;

Index& Index::shared() {
    static Index* index = new Index;  // outlives every worker
    return *index;
}

int Index::fileReads() const { return d->reads.load(); }

qint64 Index::keptBytes() const {
    QMutexLocker lock(&d->mutex);
    qint64 n = 0;
    for (const auto& cached : d->cache)
        if (cached.texts) n += cached.texts->bytes();
    return n;
}

void Index::clear() {
    QMutexLocker lock(&d->mutex);
    d->cache.clear();
}

void Index::refresh(const std::function<bool()>& stop) {
    QMutexLocker run(&d->running);
    d->listed(stop);
}

Results Index::search(const QString& text, const std::function<bool()>& stop) {
    Results r;
    r.query = fold(text.trimmed());
    if (r.query.isEmpty()) return r;
    QMutexLocker run(&d->running);
    auto stopped = [&] { return stop && stop(); };
    std::vector<Impl::Listed> projects = d->listed(stop);
    if (stopped()) {
        r.cancelled = true;
        return r;
    }
    const QByteArray query = r.query.toUtf8();
    std::vector<std::vector<int>> found(projects.size());
    std::vector<int> order(projects.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    QtConcurrent::blockingMap(Impl::pool(), order, [&](int i) {
        if (stopped() || !projects[i].texts) return;
        found[i] = projects[i].texts->match(query, stop);
    });
    if (stopped()) {
        r.cancelled = true;
        return r;
    }
    for (size_t i = 0; i < projects.size(); ++i) {
        const auto& texts = projects[i].texts;
        if (!texts) {
            ++r.unreadable;
            continue;
        }
        if (texts->archived) r.archivedIds.insert(texts->id);
        r.add(texts, std::move(found[i]));
    }
    return r;
}

// ---------------------------------------------------------------- async

QCoro::Task<Results> run(QString text, std::shared_ptr<Generation> gen, quint64 number) {
    auto job = [text, gen, number] {
        return Index::shared().search(text, [&] { return !gen->current(number); });
    };
    co_return co_await async::run(std::move(job));
}

QCoro::Task<void> warmUp() {
    auto job = [] { Index::shared().refresh(); };
    co_await async::run(std::move(job));
}

QCoro::Task<std::optional<Event>> storedEvent(QString projectId, QString eventId, int place) {
    auto job = [projectId, eventId, place]() -> std::optional<Event> {
        const auto project = StorageService::Blocking::loadProject(projectId);
        if (!project) return std::nullopt;
        const Json* events = listOf(*project, "events");
        if (!events) return std::nullopt;
        auto read = [](const Json& e) {
            try {
                return Event::fromJson(e);
            } catch (const std::exception&) {
                return timeline::readEventLeniently(e);
            }
        };
        // An event without an id is known by its place alone.
        if (eventId.isEmpty()) {
            if (place < 0 || place >= int(events->size())) return std::nullopt;
            const Json& e = (*events)[place];
            if (!e.is_object() || !field(e, "id").empty()) return std::nullopt;
            return read(e);
        }
        for (const Json& e : *events)
            if (e.is_object() && qtext(e, "id") == eventId) return read(e);
        return std::nullopt;
    };
    co_return co_await async::run(std::move(job));
}

}  // namespace search
