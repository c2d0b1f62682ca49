/*
 * Runs the chat import against real files on disk: archives built with zf::writeZip, some of them
 * then altered in place, and plain text files. chatimport::readNow turns such a file into parsed
 * messages and a list of attachments, or throws a ChatFileError that carries a key. A save needs
 * that result, the archive's path and the ids of a stored event, so the saving tests call
 * storedEvent and readNow before chatimport::saveNow. The outcome is checked by loading the
 * project again and by listing and reading the files below the storage's media folder.
 */
#include "services/conversation_import.h"
#include "services/storage_service.h"
#include "test_support.h"
#include "zip_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Two header lines, so two messages. An expected count of 2 below means that this text was taken
// as the chat, while a count of 1 means that some other entry was.
const QByteArray kChat =
    "12/30/23, 8:15 PM - Ana Ruiz: Hi all\n"
    "12/30/23, 8:16 PM - Luis: Great\n";

// Hidden and system files are included so that a leftover under an unusual name still counts. The
// iterator promises no order, hence the sort. A folder that does not exist gives an empty list.
QStringList filesBelow(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// GoogleTest builds a new fixture object for each test, so archives and storage start fresh. Input
// files go to dir, apart from the storage root, and therefore don't appear when the media folder
// is listed.
class ChatImportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    testsupport::FreshStorage storage;
    QString file(const QString& name) const { return dir.path() + "/" + name; }

    // Gives texts such as "photos:IMG-1.jpg" in the order of the list, so one comparison checks
    // kind, cleaned name and archive order together.
    QStringList names(const std::vector<ChatAttachment>& list) {
        QStringList out;
        for (const ChatAttachment& a : list) out << a.kind + ":" + a.base;
        return out;
    }

    // A project with one event, answered as {projectId, eventId}.
    std::pair<QString, QString> storedEvent() {
        // The event already holds a photo "old" and a main note. A save has to add to these: new
        // photos are expected from index 1 on, and the note must still read "kept".
        const QString id = testsupport::await(StorageService::saveProject("P", ""));
        Event e("1700000000000", "Trip", "", "2024-01-01T10:00:00", "2024-01-01T10:00:00", "2024-01-01T10:00:00");
        Json photo = Photo{"old", "/x.jpg", "", "", ""}.toJson();
        e.photos.push_back(photo);
        e.mainNote = "kept";
        testsupport::await(StorageService::saveEventToProject(id, e));
        return {id, e.id};
    }

    // Returned by value, because the loaded project is a temporary that is gone when the call
    // ends. It reads the first event, which is the one storedEvent saved.
    Json event(const QString& projectId) { return (*StorageService::Blocking::loadProject(projectId))["events"][0]; }
};

TEST_F(ChatImportTest, PicksTheChatEntryAndTheAttachments) {
    struct Case {
        const char* what;
        std::vector<zf::Entry> entries;
        QStringList attachments;  // kind:base, in archive order
        int messages;
    };
    // The message count shows which entry became the chat. With a.jpg before CHAT.TXT, no name
    // ends in lower-case ".txt", so the first entry is read: "not a chat" gives one plain message,
    // and CHAT.TXT is listed as a document. In the last case "a/.." and "b/..." leave no usable
    // last part and drop out, so seven odd names give five attachments.
    const std::vector<Case> cases = {
        {"photo, chat, audio",
         {{"IMG-1.jpg", "jpg"}, {"chat.txt", kChat}, {"PTT-1.opus", "ogg"}},
         {"photos:IMG-1.jpg", "audios:PTT-1.opus"},
         2},
        {"no .txt: the first entry is the chat",
         {{"WhatsApp Chat", kChat}, {"b.pdf", "pdf"}},
         {"documents:b.pdf"},
         2},
        {"upper-case .TXT is no chat entry",
         {{"a.jpg", "not a chat"}, {"CHAT.TXT", kChat}},
         {"documents:CHAT.TXT"},
         1},
        {"apk, bin and folders are never attachments; JPG is a photo",
         {{"chat.txt", kChat}, {"x.apk", "a"}, {"y.BIN", "b"}, {"media", {}, ZIP_CM_DEFLATE, true}, {"media/P.JPG", "c"}},
         {"photos:P.JPG"},
         2},
        {"hostile names are cut to a safe last part",
         {{"chat.txt", kChat},
          {"../../evil.jpg", "1"},
          {"..\\..\\win.jpg", "2"},
          {"/etc/abs.png", "3"},
          {"C:\\Windows\\drive.mp4", "4"},
          {"a/..", "5"},
          {"b/...", "6"},
          {"c/we|ird?na*me.txt ", "7"}},
         {"photos:evil.jpg", "photos:win.jpg", "photos:abs.png", "videos:drive.mp4", "documents:we_ird_na_me.txt"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zf::writeZip(file("in.zip"), c.entries);
        const ChatFile f = chatimport::readNow(file("in.zip"));
        EXPECT_EQ(names(f.attachments), c.attachments);
        EXPECT_EQ(static_cast<int>(f.result.messages.size()), c.messages);
    }
}

TEST_F(ChatImportTest, ANameCutByANulByteStaysInsideItsFolder) {
    // The "#" holds the place of a NUL byte, which is put in afterwards by editing the finished
    // archive.
    zf::writeZip(file("in.zip"), {{"chat.txt", kChat}, {"a.jpg#/../../../b.sh", "x"}});
    QByteArray bytes = readFile(file("in.zip"));
    // Six bytes replace six, so the offsets stored in the archive still hold. The length is given
    // because a plain literal would end at the NUL. The replacement covers each place where the
    // archive repeats the name.
    bytes.replace("a.jpg#", QByteArray("a.jpg\0", 6));
    writeFile(file("in.zip"), bytes);
    const ChatFile f = chatimport::readNow(file("in.zip"));
    ASSERT_EQ(f.attachments.size(), 1u);
    EXPECT_FALSE(f.attachments[0].base.contains('/'));
    EXPECT_FALSE(f.attachments[0].base.contains(QChar(0)));
    EXPECT_FALSE(f.attachments[0].base.startsWith(".."));
}

TEST_F(ChatImportTest, DecodingAndBadFiles) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        const char* error;  // nullptr: reads, with text
        QString text;
    };
    // The same bad byte has two outcomes: a plain file falls back to one character per byte, so E9
    // reads as "é", while an archive entry is refused with chatNotUtf8. The two letters PK alone
    // don't make an archive either.
    const std::vector<Case> cases = {
        {"plain Latin-1 byte", [](const QString& p) { writeFile(p, "\xE9"); }, nullptr, QString::fromUtf8("é")},
        {"4 bytes starting with PK are text", [](const QString& p) { writeFile(p, "PKab"); }, nullptr, "PKab"},
        {"malformed UTF-8 in an archive",
         [](const QString& p) { zf::writeZip(p, {{"chat.txt", "caf\xE9 ok"}}); }, "chatNotUtf8", {}},
        {"an archive without a chat text (a photo first)",
         [](const QString& p) { zf::writeZip(p, {{"IMG-1.jpg", "\xFF\xD8\xFF\xE0 JFIF \xFF"}, {"a.opus", "x"}}); },
         "chatNoText", {}},
        {"damaged archive", [](const QString& p) { writeFile(p, "PK\x03\x04 broken beyond repair"); },
         "chatArchiveDamaged", {}},
        {"missing file", [](const QString&) {}, "chatFileUnreadable", {}},
        {"chat entry bigger than declared (a bomb)",
         [](const QString& p) {
             // The entry unpacks to 8 MiB, while the patched size field claims 1,000 bytes.
             zf::writeZip(p, {{"chat.txt", QByteArray(8 << 20, 'a')}});
             zf::patch(p, "chat.txt", zf::Field::size, 1000);
         },
         "chatArchiveDamaged", {}},
        {"chat entry with a wrong checksum",
         [](const QString& p) {
             zf::writeZip(p, {{"chat.txt", kChat}});
             zf::patch(p, "chat.txt", zf::Field::crc, 12345);
         },
         "chatArchiveDamaged", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference points into the vector, so subtracting its start gives the index. A path
        // per case also keeps the "missing file" case from finding a file that an earlier case
        // wrote.
        const QString path = file(QString("case%1").arg(&c - cases.data()));
        c.make(path);
        if (c.error) {
            try {
                chatimport::readNow(path);
                // Reached only when readNow returns normally; without it a read that wrongly
                // succeeds would pass unnoticed.
                ADD_FAILURE() << "no error";
            } catch (const ChatFileError& e) {
                EXPECT_EQ(e.key(), c.error);
            }
        } else {
            const ChatFile f = chatimport::readNow(path);
            ASSERT_EQ(f.result.messages.size(), 1u);
            EXPECT_EQ(f.result.messages[0].content, c.text);
        }
    }
}

TEST_F(ChatImportTest, SaveFilesTheConversationAndAttachmentsIntoTheStoredEvent) {
    const auto [projectId, eventId] = storedEvent();
    zf::writeZip(file("in.zip"), {{"chat.txt", kChat},
                                  {"a/IMG.jpg", "one"},
                                  {"b/IMG.jpg", "two"},
                                  {"bad.mp4", zf::noise(1 << 20, 3)},
                                  {"note.PDF", "pdf"},
                                  {"bomb.mkv", QByteArray(64 << 20, '\0')},
                                  {"v.ogg", "ogg"}});
    // A checksum can be confirmed only after the whole entry has been unpacked, so this case asks
    // for cleaning up after a megabyte of data, not just for an early refusal.
    zf::patch(file("in.zip"), "bad.mp4", zf::Field::crc, 1);
    zf::patch(file("in.zip"), "bomb.mkv", zf::Field::size, 1000);  // 64 MiB that say 1,000 bytes
    const ChatFile f = chatimport::readNow(file("in.zip"));
    ChatImport import{projectId, eventId, {}, file("in.zip"), f.attachments, "WhatsApp: Trip chat", {}};
    import.conversation.id = "c1";
    import.messages = f.result.messages;  // as the screen hands them over
    std::vector<int> seen;
    const ChatSaved saved = chatimport::saveNow(import, [&seen](int n) { seen.push_back(n); });
    ASSERT_TRUE(saved.stored);
    EXPECT_EQ(saved.copied, 4);
    EXPECT_EQ(saved.skipped, 2);
    // Progress counts attachments dealt with, not files written: six calls for four copies and two
    // skips.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    const Json e = event(projectId);
    EXPECT_EQ(e["mainNote"], "kept");
    ASSERT_EQ(e["conversations"].size(), 1u);
    EXPECT_EQ(e["conversations"][0]["id"], "c1");
    // Stored as the conversation's own messages would be.
    Conversation own;
    // The expected JSON is made by Conversation itself, so the import can't drift into a message
    // format of its own. The check for emptiness keeps two empty lists from comparing equal.
    own.messages = f.result.messages.toVector();
    ASSERT_FALSE(own.messages.empty());
    EXPECT_EQ(e["conversations"][0]["messages"], own.toJson()["messages"]);
    ASSERT_EQ(e["photos"].size(), 3u);
    EXPECT_EQ(e["photos"][0]["id"], "old");
    const QString p1 = QString::fromStdString(e["photos"][1]["path"].get<std::string>());
    const QString p2 = QString::fromStdString(e["photos"][2]["path"].get<std::string>());
    // The number before the name keeps the two IMG.jpg entries apart, although both come from
    // folders that are dropped from the name.
    EXPECT_TRUE(p1.endsWith("_0_IMG.jpg")) << p1.toStdString();
    EXPECT_TRUE(p2.endsWith("_1_IMG.jpg")) << p2.toStdString();
    EXPECT_EQ(readFile(p1), "one");
    EXPECT_EQ(readFile(p2), "two");
    EXPECT_EQ(e["photos"][1]["comment"], "WhatsApp: Trip chat");
    EXPECT_EQ(e["photos"][1]["takenAt"], e["photos"][1]["registeredAt"]);
    EXPECT_TRUE(e["videos"].empty());  // the damaged ones are left out
    ASSERT_EQ(e["documents"].size(), 1u);
    EXPECT_EQ(e["documents"][0]["extension"], "pdf");
    EXPECT_EQ(e["documents"][0]["name"], "note.PDF");
    ASSERT_EQ(e["audios"].size(), 1u);
    EXPECT_EQ(e["audios"][0]["duration"], "00:00");
    // Nothing outside the media folders, no partial file of the damaged entry.
    const QStringList files = filesBelow(storage.root() + "/media");
    EXPECT_EQ(files.size(), 4);
    for (const QString& f2 : files)
        EXPECT_FALSE(f2.contains("bad.mp4") || f2.contains("bomb.mkv")) << f2.toStdString();
}

TEST_F(ChatImportTest, AGoneEventWritesNothingAndATakenNameIsNeverOverwritten) {
    const auto [projectId, eventId] = storedEvent();
    zf::writeZip(file("in.zip"), {{"chat.txt", kChat}, {"a.jpg", "theirs"}});
    const ChatFile f = chatimport::readNow(file("in.zip"));
    ChatImport gone{projectId, "no-such-event", {}, file("in.zip"), f.attachments, "x", {}};
    // The raw bytes are compared, so even rewriting the project with the same meaning but another
    // layout would fail.
    const QByteArray before = readFile(StorageService::Blocking::projectFile(projectId));
    EXPECT_FALSE(chatimport::saveNow(gone).stored);
    EXPECT_EQ(readFile(StorageService::Blocking::projectFile(projectId)), before);
    EXPECT_TRUE(filesBelow(storage.root() + "/media").isEmpty());

    // Names of the coming milliseconds are taken: the copy moves on.
    const QString photos = StorageService::Blocking::mediaPath("photos");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Occupies the names for 200 milliseconds from now, for example "<now + 5>_0_a.jpg". A copy
    // made within that span must find another name.
    for (qint64 t = now; t < now + 200; ++t) writeFile(photos + "/" + QString::number(t) + "_0_a.jpg", "mine");
    ChatImport ok{projectId, eventId, {}, file("in.zip"), f.attachments, "x", {}};
    ASSERT_TRUE(chatimport::saveNow(ok).stored);
    // Index 1, because "old" is still at 0 and the refused save added nothing.
    const QString path = QString::fromStdString(event(projectId)["photos"][1]["path"].get<std::string>());
    EXPECT_EQ(readFile(path), "theirs");
    for (qint64 t = now; t < now + 200; ++t) EXPECT_EQ(readFile(photos + "/" + QString::number(t) + "_0_a.jpg"), "mine");
}

}  // namespace
