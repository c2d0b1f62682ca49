// Throughput of the chat export parser on exports of years of chatting: a
// million-line WhatsApp export in each line layout, an SMS backup of 200,000
// elements and, for comparison, a million lines of plain text. Prints MB/s (of
// the UTF-8 file) and the memory the parse needs on top of its input.
#include "services/conversation_parser.h"

#include <QCoreApplication>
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
QString whatsApp(bool ios, int lines) {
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
            out += head + who + QStringLiteral(": ") + words(rng, 1 + rng.bounded(9)) + u'\n';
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
            out += QStringLiteral("  <mms date=\"%1\" msg_box=\"1\"><parts><part text=\"foto\" /></parts></mms>\n").arg(when);
    }
    out += QStringLiteral("</smses>\n");
    return out;
}

void run(const char* name, const QString& text) {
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

}  // namespace

int main(int argc, char** argv) {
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
    return 0;
}
