// Pictures of the conversation screens with prepared data: the import with a
// read zip, the list, the viewer and the shared-file chooser.
//
//   conversation_shots OUT_DIR [NAME...]    (AMB_LANG picks the language)
#include "shot_session.h"
#include "screens/conversations/add_conversation_screen.h"
#include "screens/conversations/conversation_detail_screen.h"
#include "screens/conversations/conversations_screen.h"
#include "screens/conversations/share_target_screen.h"
#include "services/conversation_parser.h"
#include "services/settings_controllers.h"
#include "services/storage_service.h"
#include "widgets/navigator.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdio>
#include <functional>

namespace {

using shots::spin;

// Eight messages from three senders over two days. The sender "You" matters: conversation() marks
// those messages as one's own. One line has literal tags and one is long enough to wrap in a
// bubble.
const char* const kChat =
    "3/14/24, 9:02 AM - Marta Gil: Good morning! Are we still on for the market on Saturday?\n"
    "3/14/24, 9:05 AM - You: Yes! I'll bring the big basket 🧺\n"
    "3/14/24, 9:06 AM - Marta Gil: Perfect. Jorge says he can drive us there and back, so no need to carry "
    "everything on the bus this time.\n"
    "3/14/24, 9:07 AM - Jorge: <b>Happy to</b> — I'll pick you both up at 8:30\n"
    "3/14/24, 9:10 AM - You: Great, see you then\n"
    "3/16/24, 8:31 AM - Jorge: Downstairs now\n"
    "3/16/24, 8:32 AM - You: Coming!\n"
    "3/16/24, 1:15 PM - Marta Gil: Photos from today are in the album, the tomatoes look amazing\n";

// Makes an export with the chat text and four attachments, replacing a file already at path. The
// attachments are filler: 2048 times the letter x under different names.
void writeZip(const QString& path) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // libzip reads these buffers only in zip_close and, with the last argument 0, doesn't free
    // them. They must stay alive until then.
    static const QByteArray chat(kChat);
    static const QByteArray bytes(2048, 'x');
    zip_file_add(za, "WhatsApp Chat with Marta Gil.txt", zip_source_buffer(za, chat.constData(), chat.size(), 0),
                 ZIP_FL_ENC_UTF_8);
    for (const char* name : {"IMG-20240316-WA0001.jpg", "IMG-20240316-WA0002.jpg", "PTT-20240314-WA0003.opus",
                             "Market list.pdf"})
        zip_file_add(za, name, zip_source_buffer(za, bytes.constData(), bytes.size(), 0), ZIP_FL_ENC_UTF_8);
    // The archive is written to disk here, not by the calls that add files.
    zip_close(za);
}

// Runs the text through the real parser and fills a conversation from the result. The name is also
// the id, so conversations in one event need different names.
Conversation conversation(const QString& name, const QString& source, const char* text) {
    const ParseResult r = ConversationParser::parse(QString::fromUtf8(text));
    Conversation c;
    c.id = name;
    c.name = name;
    c.contact = r.participantsText;
    c.source = source;
    c.messages = r.messages.toVector();
    c.messageCount = static_cast<qint64>(r.messages.size());
    // front and back need at least one message; with none, both times stay as they were
    // constructed. They follow the order of the list, not a comparison of times.
    if (!r.messages.empty()) {
        c.firstMessageAt = r.messages.front().dateTime;
        c.lastMessageAt = r.messages.back().dateTime;
    }
    // Set from the sender's name alone, over whatever the parser put there. The match is exact:
    // "You" counts, "you" doesn't.
    for (ConversationMessage& m : c.messages) m.isMe = m.sender == QLatin1String("You");
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    // Declared before the application, so it is destroyed after it.
    shots::Session session;
    QApplication app(argc, argv);
    if (!session.start(argc, argv, "conversation_shots")) return 2;
    const QString lang = qEnvironmentVariable("AMB_LANG", "en");
    // Set before any screen is built, so that their texts are made in this language.
    languageController().setLanguage(lang);
    // English has no suffix; "es" gives "_es", which keeps the pictures of the languages apart.
    const QString suffix = lang == QLatin1String("en") ? QString() : QLatin1Char('_') + lang;

    const QString zipPath = session.home() + "/WhatsApp Chat with Marta Gil.zip";
    writeZip(zipPath);
    // Blocks until the project is saved, because the events below are stored under the id it
    // returns.
    const QString projectId = QCoro::waitFor(StorageService::saveProject("Family diary", ""));
    QCoro::waitFor(StorageService::saveProject("Garden", ""));
    Event event("1710400000000", "Saturday market", "", "2024-03-16T08:30:00", "2024-03-16T08:30:00",
                "2024-03-16T08:30:00");
    // These conversations and the event are used by reference in the lambdas below, so they must
    // live until session.take returns.
    const Conversation chat = conversation("Market with Marta", "whatsapp", kChat);
    const Conversation sms = conversation("Plumber", "sms",
                                    "<sms address=\"+34600111222\" date=\"1710403200000\" type=\"1\" body=\"Tomorrow at 10?\" "
                                    "contact_name=\"Carmen López\" />");
    const Conversation other = conversation("Notes from the call", "other", "Bring the receipts\nCall the bank");
    // Added before the event is saved, so the stored event and the one handed to the screens hold
    // the same three conversations.
    for (const Conversation* c : {&chat, &sms, &other}) event.conversations.push_back(c->toJson());
    QCoro::waitFor(StorageService::saveEventToProject(projectId, event));
    Event second("1710000000000", "Seed swap", "", "2024-03-09T11:00:00", "2024-03-09T11:00:00", "2024-03-09T11:00:00");
    QCoro::waitFor(StorageService::saveEventToProject(projectId, second));

    // The import screen once it has read the file at path.
    auto importOf = [&](const QString& path) {
        // path is copied because the returned function outlives the call to importOf; the other
        // names belong to main and can be taken by reference.
        return [&, path](Navigator* nav) {
            auto* s = new AddConversationScreen(event, projectId, path);
            nav->removeAllAndPush(s);
            // Keeps the picture from showing the screen before there is a result.
            shots::waitFor([s] { return s->result().has_value(); });
        };
    };
    const auto import = importOf(zipPath);
    // A name of underscores, as phones name their exports.
    const QString underscored = session.home() + "/WhatsApp_Chat_with_Marta_Gil_2024_03.zip";
    // The same contents as the first zip, so the two imports differ only in the file's name.
    writeZip(underscored);
    const auto importUnderscored = importOf(underscored);
    // Builds the list and runs the event loop in steps of up to 10 ms until the screen says it has
    // loaded. There is no time limit.
    auto list = [&](Navigator* nav) {
        auto* s = new ConversationsScreen(projectId, event);
        nav->removeAllAndPush(s);
        while (!s->loaded()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // Passes the conversation itself, without going through the storage, and doesn't wait for
    // anything.
    auto viewer = [&](Navigator* nav) { nav->removeAllAndPush(new ConversationDetailScreen(chat)); };
    // Waits for the screen to finish loading, lets events run a little longer, then clicks the
    // header of the first tile. If there is no such tile, the picture is taken without the click.
    auto share = [&](Navigator* nav) {
        auto* s = new ShareTargetScreen(zipPath);
        nav->removeAllAndPush(s);
        while (s->loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        spin(50);
        if (auto* head = s->tileHeader(0)) head->click();
    };
    // Each row has a name, whether the theme is dark, the window size and the function that builds
    // the screen. Five screens come in light and dark; the search comes in light only.
    session.take({
        {"conversation_import_light", false, {900, 860}, import},
        {"conversation_import_dark", true, {900, 860}, import},
        {"conversation_import_underscores_light", false, {900, 860}, importUnderscored},
        {"conversation_import_underscores_dark", true, {900, 860}, importUnderscored},
        {"conversation_list_light", false, {900, 640}, list},
        {"conversation_list_dark", true, {900, 640}, list},
        {"conversation_viewer_light", false, {900, 760}, viewer},
        {"conversation_viewer_dark", true, {900, 760}, viewer},
        {"conversation_viewer_search_light", false, {900, 760}, [&](Navigator* nav) {
             // viewer returns nothing, so the screen it pushed is fetched from the top of the
             // navigator.
             viewer(nav);
             auto* s = qobject_cast<ConversationDetailScreen*>(nav->top());
             spin(100);
             // The search is opened before its field is filled. The term is in lower case, while
             // the chat writes the name with a capital.
             s->toggleSearch();
             s->searchField()->setText("marta");
         }},
        {"share_target_light", false, {900, 700}, share},
        {"share_target_dark", true, {900, 700}, share},
    }, suffix);
    return 0;
}
