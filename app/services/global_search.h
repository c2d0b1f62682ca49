// The search over every project, archived ones included: projects, events,
// photos, documents, audios, videos and notes whose texts hold the query.
//
// Typing searches again on every keystroke, so the project files are not read
// each time: what a search needs of a project is kept, per file, until the
// storage layer reports a write of that file or its size or time changes.
// Hits are kept as places in those texts and turned into records only when
// shown, so a one-letter query over a large vault costs no more than a scan.
#pragma once

#include "models/event.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace search {

enum class Kind : quint8 { project, event, photo, document, audio, video, note };
// "project", "event", "photo", "document", "audio", "video", "note".
QString kindName(Kind kind);

// One hit as the screen shows it.
struct Hit {
    Kind kind = Kind::project;
    QString projectId, projectName;
    // The title; when titleIsKindWord (a media item stored without a name)
    // the kind's own word is shown in its place.
    QString title;
    bool titleIsKindWord = false;
    QString description;
    // The event the hit belongs to (eventIndex -1: a project hit): its place
    // in the project's list, its id, title and date as stored.
    int eventIndex = -1;
    QString eventId, eventTitle, eventDate;
    // The item's place in its event's list of its kind and its id (-1 and
    // empty for projects, events and main notes).
    int itemIndex = -1;
    QString itemId;

    bool hasEvent() const { return eventIndex >= 0; }
    bool operator==(const Hit&) const = default;
};

// What a search keeps of one project: its texts, folded and as stored, and
// the possible hits in the order they are listed.
class ProjectTexts;

// The hits of one search, in order: projects in index order, and within a
// project the project itself, then each event with its photos, documents,
// audios, videos, main note and quick notes.
class Results {
public:
    QString query;               // trimmed and lower-cased
    QSet<QString> archivedIds;   // the archived projects seen
    int unreadable = 0;          // listed projects whose file could not be read
    bool cancelled = false;      // stopped by a newer search: the hits are partial

    int size() const { return total_; }
    bool empty() const { return total_ == 0; }
    Hit at(int row) const;

    // Used by the search itself.
    void add(std::shared_ptr<const ProjectTexts> texts, std::vector<int> entries);

private:
    struct Part {
        std::shared_ptr<const ProjectTexts> texts;
        std::vector<int> entries;
        int first;  // row of entries[0]
    };
    std::vector<Part> parts_;
    int total_ = 0;
};

// The lower-cased form both sides of a match use (no locale: the same in
// every language).
QString fold(const QString& text);

class Index {
public:
    Index();
    ~Index();
    // The one index of the running application.
    static Index& shared();

    // Blocking, off the UI thread. The trimmed text is searched in every
    // project listed in the storage folder's index; stop() is asked often,
    // and true ends the search at once with cancelled set.
    Results search(const QString& text, const std::function<bool()>& stop = {});
    // Reads every project file that changed since it was last read.
    void refresh(const std::function<bool()>& stop = {});
    // Project files read since the index was made (tests, benchmark).
    int fileReads() const;
    // The bytes of what is kept of the projects (benchmark).
    qint64 keptBytes() const;
    // Forgets everything read (tests point the storage folder elsewhere).
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// What a search reads of one project file, for checks that reading it
// straight from the parser gives what reading its whole document gives: the
// project's own values and every possible hit in order, each with the
// folded texts it is matched on.
struct FileTexts {
    QString id, name, description;
    bool archived = false;
    std::vector<Hit> hits;
    std::vector<QStringList> folded;
    bool operator==(const FileTexts&) const = default;
};
// quick: as the search reads files (the whole document only for the few
// files the fast parser refuses); document: always through the document.
enum class ReadPath { quick, document };
// std::nullopt when the bytes hold no project, as for a file that does not load.
std::optional<FileTexts> readFileTexts(const QByteArray& bytes, const QString& id, ReadPath path);

// A search that a newer one replaces: every start() makes the earlier
// searches stale, and a stale search stops and its hits are never shown.
class Generation {
public:
    // The number of the search being started.
    quint64 start() { return ++latest_; }
    bool current(quint64 search) const { return latest_.load() == search; }
    // Makes every running search stale (the screen is leaving).
    void stopAll() { ++latest_; }

private:
    std::atomic<quint64> latest_{0};
};

// Runs Index::shared().search on a worker. Ends early with cancelled set
// when gen moves past number.
QCoro::Task<Results> run(QString text, std::shared_ptr<Generation> gen, quint64 number);
QCoro::Task<void> warmUp();

// The event as stored now (the hits are not refreshed: it may have changed
// or gone since the search); std::nullopt when it is gone. An event stored
// without an id is found by its place in the list.
QCoro::Task<std::optional<Event>> storedEvent(QString projectId, QString eventId, int place);

}  // namespace search
