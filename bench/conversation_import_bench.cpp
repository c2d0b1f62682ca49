// Importing a large chat export end to end: reading and parsing a WhatsApp
// zip (chat text plus files), filing it into a stored event, and opening the
// bubble viewer on it (layout to the newest message, then page scrolling).
//
//   conversation_import_bench [messages = 1000000] [viewer messages = 200000]
//
// Time and peak memory (VmHWM, reset before each stage) of each stage.
#include "screens/conversations/conversation_detail_screen.h"
#include "screens/conversations/message_list.h"
#include "services/conversation_import.h"
#include "services/storage_service.h"

#include "peak_memory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <string>

using bench::resetPeak;
using bench::statusKb;

namespace {

// Measures from its declaration to the end of the enclosing block, then prints. What is declared
// before it in the block is built before the clock starts and destroyed after the figures are
// taken.
struct Stage {
    const char* name;
    QElapsedTimer clock;
    long rssBefore;
    explicit Stage(const char* n) : name(n) {
        // The peak is reset before the baseline is read, and the clock starts last so that neither
        // step is timed.
        resetPeak();
        rssBefore = statusKb("VmRSS");
        clock.start();
    }
    ~Stage() {
        // Time is taken before the status is read. The status values are in kB: a peak of 512000
        // over a baseline of 204800 prints as 500 MB, +300 MB over 200 MB.
        const double secs = clock.nsecsElapsed() / 1e9;
        const long peak = statusKb("VmHWM");
        std::printf("  %-28s %8.2f s   peak %7.0f MB (+%.0f MB over %.0f MB before)\n", name, secs, peak / 1024.0,
                    (peak - rssBefore) / 1024.0, rssBefore / 1024.0);
        std::fflush(stdout);
    }
};

// One message a minute, in months of 28 days (40320 minutes). Message 1500 falls on day 2, hour 1,
// minute 0 and reads "1/2/23, 2:00 AM - Ana Ruiz: message number 1500". After 483840 messages the
// dates start again in January of the same year.
QByteArray chatText(int messages) {
    static const char* const senders[] = {"Ana Ruiz", "Luis", "María José", "Tom"};
    QByteArray text;
    // Room for 64 bytes a message up front, so that the text is not moved again and again while it
    // grows.
    text.reserve(static_cast<qsizetype>(messages) * 64);
    for (int i = 0; i < messages; ++i) {
        const int day = 1 + (i / 1440) % 28, hour = (i / 60) % 24, minute = i % 60;
        text += QByteArray::number(1 + (i / 40320) % 12) + '/' + QByteArray::number(day) + "/23, " +
                QByteArray::number(hour % 12 + 1) + ':' + (minute < 10 ? "0" : "") + QByteArray::number(minute) +
                (hour < 12 ? " AM - " : " PM - ") + senders[i % 4] + ": message number " + QByteArray::number(i) +
                (i % 7 == 0 ? " with a somewhat longer text that will wrap in the bubble of a narrow window" : "") + '\n';
    }
    return text;
}

// libzip does not copy these buffers (the last argument 0 leaves them with the caller) and reads
// them only in zip_close. The chat and photo bytes must therefore stay alive and unchanged until
// then.
void writeZip(const QString& path, const QByteArray& chat) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    zip_source_t* src = zip_source_buffer(za, chat.constData(), static_cast<zip_uint64_t>(chat.size()), 0);
    zip_file_add(za, "WhatsApp Chat.txt", src, ZIP_FL_ENC_UTF_8);
    QByteArray photo(256 << 10, 'p');
    for (int i = 0; i < 20; ++i) {
        zip_source_t* p = zip_source_buffer(za, photo.constData(), static_cast<zip_uint64_t>(photo.size()), 0);
        zip_file_add(za, QStringLiteral("IMG-%1.jpg").arg(i).toUtf8().constData(), p, ZIP_FL_ENC_UTF_8);
    }
    zip_close(za);
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is built, which picks its platform plugin then. With it the
    // benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int messages = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int viewerMessages = argc > 2 ? std::atoi(argv[2]) : 200000;
    QTemporaryDir tmp;
    qputenv("HOME", tmp.path().toUtf8());
    qputenv("XDG_DATA_HOME", (tmp.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
    StorageService::_resetForTesting();
    const QString zip = tmp.path() + "/chat.zip";
    {
        // The text lives only in this block, so its memory is released before the first stage
        // takes its baseline.
        const QByteArray chat = chatText(messages);
        writeZip(zip, chat);
        std::printf("%d messages, chat text %.1f MB, zip %.1f MB\n", messages, chat.size() / 1048576.0,
                    QFileInfo(zip).size() / 1048576.0);
    }

    ChatFile file;
    {
        Stage s("read + parse");
        file = chatimport::readNow(zip);
    }
    std::printf("  parsed %zu messages, %zu attachments\n", file.result.messages.size(), file.attachments.size());

    const QString projectId = QCoro::waitFor(StorageService::saveProject("Bench", ""));
    Event event("1700000000000", "Bench", "", "2024-01-01T10:00:00", "2024-01-01T10:00:00", "2024-01-01T10:00:00");
    // The project and the event are stored first because the import names its target by their ids.
    QCoro::waitFor(StorageService::saveEventToProject(projectId, event));
    {
        Stage s("save (files + project)");
        ChatImport import{projectId, event.id, {}, zip, file.attachments, "WhatsApp: bench", {}};
        import.conversation.id = "bench";
        import.conversation.messageCount = static_cast<qint64>(file.result.messages.size());
        import.messages = file.result.messages;
        chatimport::saveNow(import);
    }
    std::printf("  project file %.1f MB\n", QFileInfo(StorageService::Blocking::projectFile(projectId)).size() / 1048576.0);

    Conversation c;
    c.name = "Bench";
    // Takes no more messages than were parsed, so a small first argument does not run past the
    // end.
    c.messages.assign(file.result.messages.begin(),
                      file.result.messages.begin() + std::min<std::size_t>(viewerMessages, file.result.messages.size()));
    // Drops the parsed messages and attachments, so that the viewer's stages do not start with
    // them still held.
    file = ChatFile();
    std::printf("viewer, %zu messages\n", c.messages.size());
    ConversationDetailScreen* screen = nullptr;
    long long total = 0;
    {
        // The rows' heights alone, as the list asks for them when it lays out.
        QListView view;
        view.resize(900, 700);
        MessageListModel model(&c.messages);
        BubbleDelegate delegate(&view, &model, c.messages.size());
        QStyleOptionViewItem option;
        // Declared last, so building the model and delegate is not measured.
        Stage s("measure every row");
        for (int i = 0; i < model.rowCount(); ++i) total += delegate.sizeHint(option, model.index(i, 0)).height();
        std::printf("  (%lld px)\n", total);
    }
    {
        // The list lays its rows out a batch at a time: the first frame, the
        // longest turn of the event loop meanwhile, and the end of the layout.
        Stage s("open, lay out, reach the end");
        // The messages are moved out of c. The model that pointed at them ended with the block
        // above.
        screen = new ConversationDetailScreen(std::move(c));
        screen->resize(900, 700);
        screen->show();
        QScrollBar* bar = screen->list()->verticalScrollBar();
        QElapsedTimer clock;
        clock.start();
        qint64 firstFrame = -1, longest = 0;
        // Done once the range holds every row and the view sits at its end.
        const long long whole = total - screen->list()->viewport()->height() - 64;
        while (!(bar->maximum() >= whole && bar->value() == bar->maximum())) {
            QElapsedTimer turn;
            turn.start();
            // The 5 ms limit is checked between events, so one slow handler can take longer;
            // longest records that as the time the window would not respond.
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, turn.nsecsElapsed());
            // A range above zero is taken as the sign that the first batch of rows is laid out.
            if (firstFrame < 0 && bar->maximum() > 0) firstFrame = clock.nsecsElapsed();
        }
        std::printf("  first rows after %.0f ms, longest event-loop turn %.0f ms, range %d px\n", firstFrame / 1e6,
                    longest / 1e6, bar->maximum());
    }
    {
        QScrollBar* bar = screen->list()->verticalScrollBar();
        QElapsedTimer clock;
        clock.start();
        const int pages = 200;
        qint64 worst = 0;
        for (int i = 0; i < pages; ++i) {
            QElapsedTimer one;
            one.start();
            bar->setValue(bar->value() - bar->pageStep());
            // repaint() paints at once, so the cost falls inside the measured page; update() would
            // only queue it. The paging starts at the newest message, where the loop above ended,
            // and goes up.
            screen->list()->viewport()->repaint();
            worst = std::max(worst, one.nsecsElapsed());
        }
        std::printf("  %-28s %8.2f ms a page, worst %.2f ms\n", "page up and repaint", clock.nsecsElapsed() / 1e6 / pages,
                    worst / 1e6);
    }
    {
        Stage s("search \"number 1999\"");
        screen->_search(QStringLiteral("number 1999"));
    }
    std::printf("  %d matches\n", screen->shownCount());
    // Widgets have to be gone before the QApplication, which is destroyed when main returns.
    delete screen;
    return 0;
}
