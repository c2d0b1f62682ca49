/*
 * Turns a chat export into a parsed conversation and files it into a stored event, in two separate
 * passes. Reading looks at the leading bytes to tell an archive from plain text, parses the chat
 * and merely lists the other entries, so no attachment is unpacked yet. Saving opens the archive
 * again, finds each listed entry by index and name, copies it into a media folder and adds an item
 * to the event's JSON; the project is stored once, at the end. The awaitable forms wrap the
 * blocking ones, and progress goes back to the caller's thread as queued calls.
 */
#include "services/conversation_import.h"

#include "models/timestamps.h"
#include "services/async.h"
#include "services/omni_reader.h"
#include "services/storage_service.h"
#include "services/zip_entries.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <optional>

namespace chatimport {

namespace {

// A single attachment larger than this is no chat file of a phone.
constexpr std::uint64_t kMaxAttachmentBytes = 4ull << 30;

QString uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Accepts direct children of the folder alone. With folder "/m/photos", "/m/photos/../x" cleans to
// "/m/x" and fails, "/m/photos/a/b" fails on its second slash, and "/m/photos2/a" fails because
// the slash is part of the prefix.
bool insideFolder(const QString& path, const QString& folder) {
    const QString file = QDir::cleanPath(path);
    const QString dir = QDir::cleanPath(folder);
    return file.startsWith(dir + QLatin1Char('/')) && !file.mid(dir.size() + 1).contains(QLatin1Char('/'));
}

ChatFile readArchive(const QString& path) {
    std::optional<zipentries::Reader> zip;
    try {
        zip.emplace(path);
    } catch (const zipentries::ZipError&) {
        throw ChatFileError("chatArchiveDamaged");
    }
    std::vector<zipentries::Entry> entries;
    try {
        entries = zip->entries();
    } catch (const zipentries::ZipError&) {
        throw ChatFileError("chatArchiveDamaged");
    }
    if (entries.empty()) throw ChatFileError("chatArchiveEmpty");
    // The first match in archive order wins, and case counts: "CHAT.TXT" is not taken as the chat.
    auto chat = std::find_if(entries.begin(), entries.end(), [](const zipentries::Entry& e) {
        return !e.folder && e.name.endsWith(QLatin1String(".txt"), Qt::CaseSensitive);
    });
    const bool named = chat != entries.end();
    if (!named) chat = entries.begin();
    // The stated size is checked before the content is asked for; the read gets the same limit.
    if (chat->size > kMaxChatBytes) throw ChatFileError("chatTooLarge");
    QByteArray bytes;
    try {
        bytes = zip->read(chat->index, kMaxChatBytes);
    } catch (const zipentries::ZipError&) {
        throw ChatFileError("chatArchiveDamaged");
    }
    std::optional<ParseResult> parsed = ConversationParser::parseUtf8(bytes);
    // Without a ".txt" entry the first one stood in; when that is no text,
    // the archive simply holds no chat.
    if (!parsed) throw ChatFileError(named ? "chatNotUtf8" : "chatNoText");
    // The messages hold their own encoded copy of the text, so the raw bytes, up to 256 MiB, need
    // not live on.
    bytes = QByteArray();

    ChatFile out;
    for (const zipentries::Entry& e : entries) {
        // The chat is recognised by its index, so another entry of the same name is still listed.
        if (e.folder || e.index == chat->index || e.name.endsWith(QLatin1Char('/'))) continue;
        const QString ext = extensionOf(e.name);
        // Entries dropped in this loop never become attachments, so a save does not count them as
        // skipped.
        if (ext == QLatin1String("apk") || ext == QLatin1String("bin")) continue;
        const QString base = safeBase(e.name);
        if (base.isEmpty()) continue;
        // The raw entry name is kept beside the cleaned base: saveNow compares it with the
        // reopened archive, while the base only names the copy.
        out.attachments.push_back({e.index, e.name, kindOf(e.name), base, e.size});
    }
    out.result = std::move(*parsed);
    return out;
}

// Any kind other than the three tested becomes a document. Photos carry no name, so base is unused
// for them, and the "00:00" durations are fixed text: the media is not opened to measure it.
Json itemFor(const QString& kind, const QString& path, const QString& base, const QString& comment,
             const QString& stamp) {
    if (kind == QLatin1String("photos")) return Photo{uuid(), path, comment, stamp, stamp}.toJson();
    if (kind == QLatin1String("videos"))
        return Video{uuid(), path, base, QStringLiteral("00:00"), comment, QString(), stamp}.toJson();
    if (kind == QLatin1String("audios")) return Audio{uuid(), path, base, QStringLiteral("00:00"), comment, stamp}.toJson();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    return Document{uuid(), path, base, dot < 0 ? QString() : base.mid(dot + 1).toLower(), comment, stamp}.toJson();
}

// Copies one attachment under "<millis>_<i>_<base>"; a taken name moves to
// the next millisecond. Nullopt when it could not be copied.
std::optional<QString> copyAttachment(const zipentries::Reader& zip, const ChatAttachment& a, int i) {
    // Whatever is thrown in here, by the folder look-up too, ends as nullopt, so one bad
    // attachment does not stop the others.
    try {
        const QString folder = QDir::cleanPath(StorageService::Blocking::mediaPath(a.kind));
        qint64 ms = QDateTime::currentMSecsSinceEpoch();
        // With i = 2 and base "a.jpg", the names tried run "1700000000000_2_a.jpg",
        // "1700000000001_2_a.jpg" and so on, 1000 at most. The number i keeps equal bases of one
        // save apart within the same millisecond.
        for (int attempt = 0; attempt < 1000; ++attempt, ++ms) {
            const QString dest = folder + QLatin1Char('/') + QString::number(ms) + QLatin1Char('_') +
                                 QString::number(i) + QLatin1Char('_') + a.base;
            // The finished path is tested because the base comes in with the import and is not
            // cleaned again here.
            if (!insideFolder(dest, folder)) return std::nullopt;
            if (zip.save(a.index, dest, kMaxAttachmentBytes, true)) return dest;
        }
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace

bool isArchive(const QString& path) {
    QFile f(path);
    // Raised rather than answered with false, so that an unreadable file is not taken for a plain
    // text.
    if (!f.open(QIODevice::ReadOnly)) throw ChatFileError("chatFileUnreadable");
    if (f.size() <= 4) return false;
    const QByteArray head = f.read(2);
    return head == QByteArrayLiteral("PK");
}

QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// The answer serves as media folder kind, as key of the event's list and as selector in itemFor; a
// new kind has to be known in all three places.
QString kindOf(const QString& name) {
    static const QStringList photos = {"jpg", "jpeg", "png", "webp", "gif", "heic"};
    static const QStringList videos = {"mp4", "3gp", "mov", "mkv", "webm"};
    static const QStringList audios = {"opus", "m4a", "mp3", "aac", "ogg", "wav", "amr"};
    const QString ext = extensionOf(name);
    if (photos.contains(ext)) return QStringLiteral("photos");
    if (videos.contains(ext)) return QStringLiteral("videos");
    if (audios.contains(ext)) return QStringLiteral("audios");
    return QStringLiteral("documents");
}

// Dots and blanks are trimmed in one loop, so "a. ." ends as "a". An empty answer makes
// readArchive leave the entry out.
QString safeBase(const QString& entryName) {
    QString base = omni::safeBaseName(omni::baseName(entryName));
    // Windows drops trailing dots and blanks, which would turn "..." into "".
    while (!base.isEmpty() && (base.endsWith(QLatin1Char('.')) || base.endsWith(QLatin1Char(' ')))) base.chop(1);
    return base;
}

std::vector<std::pair<QString, int>> attachmentCounts(const std::vector<ChatAttachment>& attachments) {
    std::vector<std::pair<QString, int>> counts;
    for (const ChatAttachment& a : attachments) {
        auto it = std::find_if(counts.begin(), counts.end(), [&a](const auto& c) { return c.first == a.kind; });
        if (it == counts.end())
            counts.emplace_back(a.kind, 1);
        else
            ++it->second;
    }
    return counts;
}

ChatFile readNow(const QString& path) {
    if (isArchive(path)) return readArchive(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw ChatFileError("chatFileUnreadable");
    // Tested before parsing starts; parseFile then opens the path itself.
    if (static_cast<std::uint64_t>(f.size()) > kMaxChatBytes) throw ChatFileError("chatTooLarge");
    f.close();
    // Strict UTF-8, else Latin-1; a chat text is read a piece at a time.
    std::optional<ParseResult> parsed = ConversationParser::parseFile(path);
    // Malformed UTF-8 does not end here, as parseFile falls back to Latin-1. A chat inside an
    // archive has no such fallback and is refused.
    if (!parsed) throw ChatFileError("chatFileUnreadable");
    ChatFile out;
    out.result = std::move(*parsed);
    return out;
}

ChatSaved saveNow(const ChatImport& import, const std::function<void(int)>& onFile) {
    ChatSaved saved;
    std::optional<Project> project = StorageService::Blocking::loadProject(import.projectId);
    if (!project || !project->is_object()) return saved;
    auto events = project->find("events");
    if (events == project->end() || !events->is_array()) return saved;
    const std::string eventId = import.eventId.toStdString();
    // Points into the loaded project's events array, so that array must not grow or shrink until
    // the save is done.
    Json* stored = nullptr;
    for (Json& e : *events)
        if (e.is_object() && e.contains("id") && e["id"].is_string() && e["id"].get<std::string>() == eventId) {
            stored = &e;
            break;
        }
    if (!stored) return saved;

    std::vector<QString> written;
    const QString stamp = timestamps::nowText();
    if (!import.attachments.empty() && !import.archivePath.isEmpty()) {
        std::optional<zipentries::Reader> zip;
        try {
            zip.emplace(import.archivePath);
        } catch (const zipentries::ZipError&) {
            // The archive went since it was read: the conversation is saved alone.
        }
        std::vector<zipentries::Entry> entries;
        if (zip) try {
                entries = zip->entries();
            } catch (const zipentries::ZipError&) {
                zip.reset();
            }
        // The callback counts from 1 and file names from 0: the first attachment reports 1 and is
        // named with 0. Skipped attachments are reported too, so the count still reaches the
        // total.
        int i = 0;
        for (const ChatAttachment& a : import.attachments) {
            const int number = i++;
            if (onFile) onFile(i);
            if (!zip) {
                ++saved.skipped;
                continue;
            }
            // The file may have changed since it was read: only the same entry.
            auto same = std::find_if(entries.begin(), entries.end(), [&a](const zipentries::Entry& e) {
                return e.index == a.index && e.name == a.entryName && !e.folder;
            });
            const std::optional<QString> path =
                same == entries.end() ? std::nullopt : copyAttachment(*zip, a, number);
            if (!path) {
                ++saved.skipped;
                continue;
            }
            written.push_back(*path);
            Json& list = (*stored)[a.kind.toStdString()];
            // A missing list, or a value that is no array, is replaced by an empty array before
            // the item is added.
            if (!list.is_array()) list = Json::array();
            list.push_back(itemFor(a.kind, *path, a.base, import.comment, stamp));
        }
    }
    try {
        Json& conversations = (*stored)["conversations"];
        if (!conversations.is_array()) conversations = Json::array();
        Json conversation = import.conversation.toJson();
        if (!import.messages.empty()) {
            Json list = Json::array();
            for (const ConversationMessage m : import.messages) list.push_back(m.toJson());
            conversation["messages"] = std::move(list);
        }
        conversations.push_back(std::move(conversation));
        (*stored)["updatedAt"] = stamp.toStdString();
        (*project)["updatedAt"] = stamp.toStdString();
        // Until this call the changes exist only in the loaded copy of the project.
        StorageService::Blocking::saveProject(*project);
    } catch (...) {
        // Not stored: the copies would be referenced by nothing.
        for (const QString& p : written) QFile::remove(p);
        // The caller gets the storage error itself; a result with stored false is kept for a
        // missing project or event.
        throw;
    }
    saved.stored = true;
    saved.copied = static_cast<int>(written.size());
    return saved;
}

QCoro::Task<ChatFile> read(QString path) {
    auto job = [path] { return readNow(path); };
    co_return co_await async::run(nullptr, std::move(job));
}

namespace {

// Lives on the caller's thread; the save posts it nothing but numbers.
class FilePort : public QObject {
public:
    explicit FilePort(std::function<void(int)> onFile) : onFile_(std::move(onFile)) {}
    void deliver(int n) {
        if (onFile_) onFile_(n);
    }

private:
    std::function<void(int)> onFile_;
};

}  // namespace

QCoro::Task<ChatSaved> save(ChatImport import, std::function<void(int)> onFile) {
    // A QObject belongs to the thread that creates it, so queued calls to the port run on the
    // caller's thread, through its event loop. The job knows the port by raw pointer alone, so it
    // must stay alive until the await below ends.
    auto port = std::make_unique<FilePort>(std::move(onFile));
    FilePort* target = port.get();
    auto post = [target](int n) {
        QMetaObject::invokeMethod(target, [target, n] { target->deliver(n); }, Qt::QueuedConnection);
    };
    auto job = [import = std::move(import), post] { return saveNow(import, post); };
    // Loading, changing and storing the project run as one job in the storage queue; otherwise
    // another queued write in between could be overwritten.
    ChatSaved saved = co_await StorageService::_synchronized(std::move(job));
    co_return saved;
}

}  // namespace chatimport
