// Throughput of the chat export parser on exports of years of chatting: a
// million-line WhatsApp export in each line layout, an SMS backup of 200,000
// elements and, for comparison, a million lines of plain text. Prints MB/s (of
// the UTF-8 file) and the memory the parse needs on top of its input; then
// the whole path of an import, from the file on disk through decoding to the
// messages, as a process of its own (time and peak memory of that process):
// as the import reads a file, and for comparison from the whole file mapped
// and through the whole decoded text.
// "--digest" prints a digest of every result instead, to compare two builds.
#include "services/conversation_parser.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QStringDecoder>
#include <QRandomGenerator>
#include <QString>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Resident and peak resident memory of the process, in MB.
double statusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

const char* kWords[] = {"hola", "vale", "mañana", "the", "plans", "kitchen", "👍", "ok", "see", "you", "at",
                        "la", "obra", "roof", "window", "quote", "€", "price", "tomorrow", "great", "llamo"};

QString words(QRandomGenerator& rng, int n) {
    QString s;
    for (int i = 0; i < n; ++i) {
        if (i) s += u' ';
        s += QString::fromUtf8(kWords[rng.bounded(int(std::size(kWords)))]);
    }
    return s;
}

// One export of `lines` lines: mostly one-line messages, some written over
// several lines, placeholders and group notices in between.
QString whatsApp(bool ios, int lines, int maxWords = 9) {
    QRandomGenerator rng(7);
    const char* senders[] = {"Ana Ruiz", "Mark", "Lucía", "+34 600 11 22 33"};
    QString out;
    out.reserve(qsizetype(lines) * 60);
    int day = 1, month = 1, year = 2019, minute = 0;
    for (int n = 0; n < lines;) {
        minute += rng.bounded(7);
        if (minute >= 24 * 60) {
            minute -= 24 * 60;
            if (++day > 28) {
                day = 1;
                if (++month > 12) month = 1, ++year;
            }
        }
        const int h = minute / 60, m = minute % 60;
        QString head;
        if (ios) {
            const int h12 = h % 12 == 0 ? 12 : h % 12;
            head = QStringLiteral("[%1/%2/%3, %4:%5:%6\u202f%7] ")
                       .arg(month).arg(day).arg(year % 100).arg(h12).arg(m, 2, 10, QLatin1Char('0'))
                       .arg(rng.bounded(60), 2, 10, QLatin1Char('0')).arg(h < 12 ? "AM" : "PM");
        } else {
            head = QStringLiteral("%1/%2/%3, %4:%5 - ")
                       .arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')).arg(year)
                       .arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
        }
        const int kind = rng.bounded(100);
        const QString who = QString::fromUtf8(senders[rng.bounded(4)]);
        if (kind < 2) {
            out += head + who + QStringLiteral(" added Mark\n");
        } else if (kind < 6) {
            out += head + who + (ios ? QStringLiteral(": \u200eimage omitted\n") : QStringLiteral(": <Media omitted>\n"));
        } else {
            out += head + who + QStringLiteral(": ") + words(rng, 1 + rng.bounded(maxWords)) + u'\n';
            ++n;
            if (kind >= 92) {  // a message over a few lines
                for (int k = 0; k < 2 && n < lines; ++k, ++n) out += words(rng, 1 + rng.bounded(6)) + u'\n';
            }
            continue;
        }
        ++n;
    }
    return out;
}

QString smsBackup(int elements) {
    QRandomGenerator rng(11);
    QString out;
    out.reserve(qsizetype(elements) * 400);
    out += QStringLiteral("<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<smses count=\"%1\">\n").arg(elements);
    qint64 t = 1546300800000LL;
    const char* contacts[] = {"Carmen López", "Banco", "(Unknown)", ""};
    for (int i = 0; i < elements; ++i) {
        // Backups list by thread, so times jump around.
        const qint64 when = t + qint64(rng.bounded(90'000'000)) * 1000;
        t += 120'000;
        QString body = words(rng, 2 + rng.bounded(14));
        if (rng.bounded(10) == 0) body += QStringLiteral(" &amp; &#55357;&#56832;&#10;ok");
        out += QStringLiteral("  <sms protocol=\"0\" address=\"+3460011%1\" date=\"%2\" type=\"%3\" subject=\"null\" "
                              "body=\"%4\" toa=\"null\" sc_toa=\"null\" service_center=\"null\" read=\"1\" "
                              "status=\"-1\" locked=\"0\" date_sent=\"%5\" sub_id=\"1\" readable_date=\"x\" "
                              "contact_name=\"%6\" />\n")
                   .arg(rng.bounded(10000), 4, 10, QLatin1Char('0'))
                   .arg(when)
                   .arg(1 + rng.bounded(2))
                   .arg(body)
                   .arg(when - 900)
                   .arg(QString::fromUtf8(contacts[rng.bounded(4)]));
        if (i % 50 == 0)
            out += QStringLiteral("  <mms date=\"%1\" msg_box=\"1\"><parts><part ct=\"text/plain\" text=\"foto\" /></parts></mms>\n").arg(when);
    }
    out += QStringLiteral("</smses>\n");
    return out;
}

bool digestMode = false;

// A digest of a result, to tell whether two builds answer the same. The
// current time that plain text lines carry is left out.
QByteArray digest(const ParseResult& r) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    auto add = [&](const QString& s) {
        h.addData(QByteArrayView(reinterpret_cast<const char*>(s.utf16()), s.size() * 2));
        h.addData(QByteArrayView("\0", 1));
    };
    add(r.source);
    for (const auto& m : r.messages) {
        add(m.sender);
        add(m.content);
        if (r.source != u"other") add(m.dateTime);
        add(m.isMe ? QStringLiteral("1") : QStringLiteral("0"));
    }
    add(r.participantsText);
    return h.result().toHex().left(16);
}

void run(const char* name, const QString& text) {
    if (digestMode) {
        std::printf("%-22s %s\n", name, digest(ConversationParser::parse(text)).constData());
        return;
    }
    const double mb = double(text.toUtf8().size()) / (1024.0 * 1024.0);
    double best = 1e9;
    size_t count = 0;
    double extraPeak = 0;
    for (int round = 0; round < 3; ++round) {
        const double before = statusMb("VmRSS:");
        resetPeak();
        const auto t0 = std::chrono::steady_clock::now();
        const ParseResult r = ConversationParser::parse(text);
        const auto t1 = std::chrono::steady_clock::now();
        if (round == 0) extraPeak = statusMb("VmHWM:") - before;  // later rounds reuse freed heap
        count = r.messages.size();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    std::printf("%-22s %8.1f MB  %9zu messages  %7.3f s  %8.1f MB/s  peak +%.0f MB (input as text %.0f MB)\n", name, mb,
                count, best, mb / best, extraPeak, double(text.size()) * 2 / (1024.0 * 1024.0));
    std::fflush(stdout);
}

// Each case runs in a process of its own so that one case's freed memory
// does not hide the next one's peak.
template <typename F>
void inChild(int argc, char** argv, F&& f) {
    const pid_t pid = fork();
    if (pid == 0) {
        QCoreApplication app(argc, argv);
        f();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// How an import reads a plain chat file: the parse of the file, read a piece
// at a time (strict UTF-8, else Latin-1); for comparison the parse of the
// whole file mapped, and the decoding of the whole text first and the parse
// of that text.
enum class Way { file, mapped, viaText };
ParseResult readDecodeParse(const QString& path, Way way) {
    if (way == Way::file) return ConversationParser::parseFile(path).value_or(ParseResult());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    if (way == Way::mapped) {
        // Mapped, the file is read straight from the page cache.
        if (const uchar* mapped = f.map(0, f.size()))
            return ConversationParser::parseBytes(QByteArrayView(mapped, f.size()));
        return ConversationParser::parseBytes(f.readAll());
    }
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    return ConversationParser::parse(text);
}

// The whole import path from a file, each round in a fresh process, so that
// its peak memory is that of the whole process.
void runFile(int argc, char** argv, const char* name, const QString& path, Way way) {
    const double mb = double(QFile(path).size()) / (1024.0 * 1024.0);
    double best = 1e9, peak = 0;
    for (int round = 0; round < 3; ++round) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            QCoreApplication app(argc, argv);
            resetPeak();
            const auto t0 = std::chrono::steady_clock::now();
            const ParseResult r = readDecodeParse(path, way);
            const auto t1 = std::chrono::steady_clock::now();
            if (digestMode) std::printf("%-22s %s\n", name, digest(r).constData());
            double out[3] = {std::chrono::duration<double>(t1 - t0).count(), statusMb("VmHWM:"),
                             double(r.messages.size())};
            if (write(fds[1], out, sizeof out) != sizeof out) _exit(1);
            std::fflush(stdout);
            _exit(0);
        }
        close(fds[1]);
        double in[3] = {};
        const bool got = read(fds[0], in, sizeof in) == sizeof in;
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!got) return;
        if (digestMode) return;
        best = std::min(best, in[0]);
        peak = round == 0 ? in[1] : std::min(peak, in[1]);
        if (round == 2)
            std::printf("%-22s %8.1f MB  %9.0f messages  %7.3f s  %8.1f MB/s  process peak %.0f MB (%.2fx the file)\n",
                        name, mb, in[2], best, mb / best, peak, peak / mb);
    }
    std::fflush(stdout);
}

void writeFile(const QString& path, const QString& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
}

}  // namespace

int main(int argc, char** argv) {
    digestMode = argc > 1 && std::string(argv[1]) == "--digest";
    if (argc > 2 && std::string(argv[1]) == "--file") {  // one parse of a file, for a profiler
        QCoreApplication app(argc, argv);
        const auto t0 = std::chrono::steady_clock::now();
        const ParseResult r = readDecodeParse(QString::fromLocal8Bit(argv[2]), Way::file);
        const auto t1 = std::chrono::steady_clock::now();
        std::printf("%zu messages  %.3f s\n", r.messages.size(), std::chrono::duration<double>(t1 - t0).count());
        return 0;
    }
    std::printf("in memory: parse of the decoded text\n");
    std::fflush(stdout);
    inChild(argc, argv, [] { run("whatsapp android", whatsApp(false, 1'000'000)); });
    inChild(argc, argv, [] { run("whatsapp iphone", whatsApp(true, 1'000'000)); });
    inChild(argc, argv, [] { run("sms backup", smsBackup(200'000)); });
    // Not a chat export at all: one message per line, each stamped with the time.
    inChild(argc, argv, [] {
        QRandomGenerator rng(3);
        QString text;
        for (int i = 0; i < 1'000'000; ++i) text += words(rng, 1 + rng.bounded(9)) + u'\n';
        run("other text", text);
    });

    // A million messages of an Android export, written to a file first.
    std::printf("whole path: read the file, decode, parse (fresh process each round)\n");
    std::fflush(stdout);
    const QString dir = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    const QString android = dir + QStringLiteral("/amb_chat_bench_android.txt");
    const QString sms = dir + QStringLiteral("/amb_chat_bench_sms.xml");
    inChild(argc, argv, [&] { writeFile(android, whatsApp(false, 1'230'000, 16)); });
    inChild(argc, argv, [&] { writeFile(sms, smsBackup(200'000)); });
    runFile(argc, argv, "android file", android, Way::file);
    runFile(argc, argv, "android file mapped", android, Way::mapped);
    runFile(argc, argv, "android file via text", android, Way::viaText);
    runFile(argc, argv, "sms file", sms, Way::file);
    runFile(argc, argv, "sms file mapped", sms, Way::mapped);
    if (!qEnvironmentVariableIsSet("AMB_BENCH_KEEP")) {
        QFile::remove(android);
        QFile::remove(sms);
    }
    return 0;
}
