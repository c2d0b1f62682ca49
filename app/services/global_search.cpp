#include "services/global_search.h"

#include "models/timestamps.h"
#include "services/async.h"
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

// Texts are kept as UTF-8: half the room of QString for most texts, and a
// byte search over valid UTF-8 finds exactly the texts that hold the query.
namespace {
struct Span {
    qint32 start = 0, size = -1;  // size -1: none
};
}  // namespace

class ProjectTexts {
public:
    struct Entry {
        Kind kind;
        bool kindWord;     // a media item without a name: its title is the kind's word
        qint32 event;      // index into events (-1: the project)
        qint32 item;       // place in its event's list (-1: none)
        qint32 firstText;  // its texts run up to the next entry's first
        Span itemId;       // in extra
    };
    struct EventInfo {
        qint32 place;      // in the project's "events" list
        qint32 titleText;  // its title; its description follows
        Span id, date;     // in extra
    };

    QString id, name, description;
    bool archived = false;
    std::vector<Entry> entries;
    std::vector<EventInfo> events;

    // Every text folded, each followed by a NUL. A text that folding changes
    // is also kept as stored, in original; ids and dates are in extra.
    QByteArray folded, original, extra;
    std::vector<qint32> foldedEnd;
    std::vector<Span> originalOf;

    int textCount() const { return static_cast<int>(foldedEnd.size()); }
    QString text(int t) const {
        const Span o = originalOf[t];
        if (o.size >= 0) return QString::fromUtf8(original.constData() + o.start, o.size);
        const int start = t > 0 ? foldedEnd[t - 1] + 1 : 0;
        return QString::fromUtf8(folded.constData() + start, foldedEnd[t] - start);
    }
    QString extraText(Span s) const { return s.size < 0 ? QString() : QString::fromUtf8(extra.constData() + s.start, s.size); }
    int entryEnd(int e) const { return e + 1 < int(entries.size()) ? entries[e + 1].firstText : textCount(); }

    Span keep(const std::string& s) {
        const Span span{static_cast<qint32>(extra.size()), static_cast<qint32>(s.size())};
        extra.append(s.data(), static_cast<qsizetype>(s.size()));
        return span;
    }
    void addText(const std::string& t) {
        const QByteArray bytes = QByteArray::fromRawData(t.data(), static_cast<qsizetype>(t.size()));
        const QByteArray f = foldBytes(bytes);
        folded += f;
        foldedEnd.push_back(static_cast<qint32>(folded.size()));
        folded += '\0';
        if (f == bytes) {
            originalOf.push_back({});
        } else {
            originalOf.push_back({static_cast<qint32>(original.size()), static_cast<qint32>(bytes.size())});
            original += bytes;
        }
    }
    // An entry whose texts are all empty can hold no query: it is left out.
    void addEntry(Kind kind, qint32 event, qint32 item, std::initializer_list<const std::string*> texts,
                  bool kindWord = false, Span itemId = {}, bool always = false) {
        if (!always && std::all_of(texts.begin(), texts.end(), [](const std::string* t) { return t->empty(); })) return;
        entries.push_back(Entry{kind, kindWord, event, item, textCount(), itemId});
        for (const std::string* t : texts) addText(*t);
    }

    static QByteArray foldBytes(const QByteArray& bytes) {
        bool ascii = true;
        bool upper = false;
        for (const char c : bytes) {
            if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
            else if (c >= 'A' && c <= 'Z') upper = true;
        }
        if (ascii) return upper ? bytes.toLower() : bytes;
        return fold(QString::fromUtf8(bytes)).toUtf8();
    }

    // The entries whose texts hold the folded query, in order.
    std::vector<int> match(const QByteArray& query, const std::function<bool()>& stop) const;
    Hit hit(int entry) const;
};

namespace {

const std::string kNone;

// A text field, leniently: empty when missing or not a text.
const std::string& field(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get_ref<const std::string&>() : kNone;
}
bool present(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string();
}
const Json* listOf(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}
QString qtext(const Json& object, const char* key) { return QString::fromStdString(field(object, key)); }

std::shared_ptr<const ProjectTexts> readTexts(const Json& project) {
    auto p = std::make_shared<ProjectTexts>();
    p->id = qtext(project, "id");
    p->name = qtext(project, "name");
    p->description = qtext(project, "description");
    p->archived = StorageService::isArchived(project);
    p->addEntry(Kind::project, -1, -1, {&field(project, "name"), &field(project, "description")}, false, {}, true);
    const Json* events = listOf(project, "events");
    if (!events) return p;
    qint32 place = -1;
    for (const Json& e : *events) {
        ++place;
        if (!e.is_object()) continue;
        const qint32 ev = static_cast<qint32>(p->events.size());
        // The date as the event record reads it: "eventDate", else "createdAt".
        const std::string& date = present(e, "eventDate") ? field(e, "eventDate") : field(e, "createdAt");
        p->events.push_back({place, p->textCount(), p->keep(field(e, "id")), p->keep(date)});
        p->addEntry(Kind::event, ev, -1, {&field(e, "title"), &field(e, "description")}, false, {}, true);
        if (const Json* photos = listOf(e, "photos")) {
            qint32 i = -1;
            for (const Json& item : *photos)
                if (++i, item.is_object())
                    p->addEntry(Kind::photo, ev, i, {&field(item, "comment")}, false, p->keep(field(item, "id")));
        }
        const std::pair<const char*, Kind> media[] = {
            {"documents", Kind::document}, {"audios", Kind::audio}, {"videos", Kind::video}};
        for (const auto& [key, kind] : media) {
            const Json* list = listOf(e, key);
            if (!list) continue;
            qint32 i = -1;
            for (const Json& item : *list) {
                if (++i, !item.is_object()) continue;
                // Matched on an empty name, shown with the kind's word.
                const bool named = present(item, "name");
                p->addEntry(kind, ev, i, {&field(item, "name"), &field(item, "comment")}, !named,
                            p->keep(field(item, "id")));
            }
        }
        p->addEntry(Kind::note, ev, -1, {&field(e, "mainNote")});
        if (const Json* notes = listOf(e, "quickNotes")) {
            qint32 i = -1;
            for (const Json& item : *notes)
                if (++i, item.is_object())
                    p->addEntry(Kind::note, ev, i, {&field(item, "text")}, false, p->keep(field(item, "id")));
        }
    }
    p->folded.squeeze();
    p->original.squeeze();
    p->extra.squeeze();
    p->entries.shrink_to_fit();
    return p;
}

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
        pos = t > 0 ? foldedEnd[t - 1] + 1 : 0;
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
    if (en.event < 0) {
        h.description = description;
        return h;
    }
    const EventInfo& ev = events[en.event];
    h.eventIndex = ev.place;
    h.eventId = extraText(ev.id);
    h.eventTitle = text(ev.titleText);
    h.eventDate = extraText(ev.date);
    h.description = en.kind == Kind::event ? text(ev.titleText + 1) : h.eventTitle;
    return h;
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
        QtConcurrent::blockingMap(pool(), stale, [&](Listed* l) {
            if (stop && stop()) return;
            read(*l);
        });
        QMutexLocker lock(&mutex);
        // Projects no longer listed are forgotten.
        QSet<QString> files;
        for (const Listed& l : out) files.insert(l.path);
        for (auto it = cache.begin(); it != cache.end();)
            it = files.contains(it.key()) ? std::next(it) : cache.erase(it);
        return out;
    }

    void read(Listed& l) {
        ++reads;
        std::shared_ptr<const ProjectTexts> texts;
        try {
            if (auto project = StorageService::Blocking::loadProject(l.id); project && project->is_object())
                texts = readTexts(*project);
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
