// Reading a chat export (a zip with the chat text and its files, or a plain
// text or XML file) and filing the parsed conversation, with the archive's
// files as new media items, into a stored event. Blocking forms for workers;
// the screens await the task forms.
#pragma once

#include "models/items.h"
#include "services/conversation_parser.h"
#include "services/user_error.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

// Why a chat file could not be read, in a text for the user.
class ChatFileError : public UserError {
public:
    explicit ChatFileError(const char* key) : UserError(key) {}
};

struct ChatAttachment {
    std::uint64_t index = 0;  // entry of the archive
    QString entryName;        // as stored
    QString kind;             // "photos", "videos", "audios" or "documents"
    QString base;             // safe file name part
    std::uint64_t size = 0;
};

struct ChatFile {
    ParseResult result;
    std::vector<ChatAttachment> attachments;  // archives only
};

struct ChatImport {
    QString projectId, eventId;
    Conversation conversation;
    QString archivePath;                      // empty: no files to copy
    std::vector<ChatAttachment> attachments;  // copied when not empty
    QString comment;                          // of every new item
    // When not empty, the conversation's messages in place of its own, made
    // into stored messages as the save writes them.
    ParsedMessages messages;
};

struct ChatSaved {
    bool stored = false;  // false: the project or the event is gone, nothing written
    int copied = 0;       // attachments filed as new items
    int skipped = 0;      // attachments that could not be copied
};

namespace chatimport {

// The largest chat text read: its messages are held in memory, and a chat
// in an archive or an SMS backup is read whole into memory to be parsed.
constexpr std::uint64_t kMaxChatBytes = 256ull << 20;

// "zip" when more than 4 bytes long and starting with "PK".
bool isArchive(const QString& path);
// The lower-case part after the last "."; "" without one.
QString extensionOf(const QString& name);
QString kindOf(const QString& name);
// The entry name's last part (after "/" or "\"), without characters that
// separate folders or that Windows forbids and without trailing dots and
// blanks; "" when nothing usable is left.
QString safeBase(const QString& entryName);
// Kinds in the order they first occur, with their counts.
std::vector<std::pair<QString, int>> attachmentCounts(const std::vector<ChatAttachment>& attachments);

// Reads and parses; throws ChatFileError.
ChatFile readNow(const QString& path);
// Inside the storage queue: re-reads the event, copies the attachments into
// the media folders, appends the conversation and the new items and stores
// the project. onFile (may be empty) hears 1, 2, ... n before each
// attachment, on the thread that runs the save.
ChatSaved saveNow(const ChatImport& import, const std::function<void(int)>& onFile = {});

QCoro::Task<ChatFile> read(QString path);
// onFile is called on the calling thread.
QCoro::Task<ChatSaved> save(ChatImport import, std::function<void(int)> onFile = {});

}  // namespace chatimport
