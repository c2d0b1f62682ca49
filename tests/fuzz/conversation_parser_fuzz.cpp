// libFuzzer target for the chat export parser. The first byte chooses how the
// rest becomes text: UTF-8 and Latin-1 as the import screen decodes files, or
// raw UTF-16 units, which brings lone surrogates and NULs. Besides surviving,
// the results must keep the parser's promises, and the hand-written header
// matcher must agree with the header patterns run by a regex engine.
#include "services/conversation_parser.h"
#include "services/translations.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

// The translation table is not part of this build.
QString T::get(std::string_view) { return QStringLiteral("Me"); }

namespace {

// Ends the process with abort(), which libFuzzer treats as a crash and so keeps the input that led
// here.
[[noreturn]] void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "broken invariant: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}
// Reports the condition by its own source text. The detail may be left out, as ## then drops the
// comma before it, and it is evaluated only when the condition fails. The do/while makes the macro
// a single statement, so it can follow an if without braces.
#define CHECK(cond, ...) \
    do {                 \
        if (!(cond)) fail(#cond, ##__VA_ARGS__); \
    } while (0)

// Turns a pattern into one with spelled-out character sets: \s becomes a fixed list of spaces that
// includes U+FEFF, and the dot of the last group stops at CR, LF, U+2028 and U+2029. The engine's
// own sets differ from these and would give false alarms. Each replacement is a single class, so a
// following ? still applies to all of it, and the group numbers do not move.
QRegularExpression reference(QString p) {
    const QString ws = QStringLiteral(
        R"([\t\n\x{0B}\f\r \x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}])");
    p.replace(QStringLiteral(R"(\s)"), ws).replace(QStringLiteral("(.*)"), QStringLiteral(R"(([^\n\r\x{2028}\x{2029}]*))"));
    QRegularExpression re(p, QRegularExpression::CaseInsensitiveOption);
    re.optimize();
    // A pattern that does not compile would match nothing, so it is reported here as an error of
    // the test itself.
    if (!re.isValid()) fail("reference pattern", re.errorString());
    return re;
}

// Runs one line through both patterns and the hand-written matcher. Groups 1 to 4 are date, time,
// a or p marker, and rest: "5/3/24, 10:15 p. m. - Ana: hola" gives "5/3/24", "10:15", "p" and
// "Ana: hola".
void compareHeader(QStringView line) {
    // Static, so that each pattern is compiled once per process and not for every line.
    static const QRegularExpression android = reference(QStringLiteral(
        R"(^(\d{1,2}[/.\-]\d{1,2}[/.\-]\d{2,4}),?\s(\d{1,2}:\d{2}(?::\d{2})?)(?:\s?([ap])\.?\s?m\.?)?\s-\s(.*)$)"));
    // The bracketed form, as in "[5/3/24, 10:15:02] Ana: hola". A line cannot fit both patterns,
    // since one starts with a digit and the other with a bracket, so the order of trying them does
    // not matter.
    static const QRegularExpression ios = reference(QStringLiteral(
        R"(^\[(\d{1,2}[/.\-]\d{1,2}[/.\-]\d{2,4}),?\s(\d{1,2}:\d{2}(?::\d{2})?)(?:\s?([ap])\.?\s?m\.?)?\]\s(.*)$)"));
    if (!line.isValidUtf16()) return;  // the engine refuses such subjects
    const QString shown = line.toString();
    auto ref = android.match(shown);
    if (!ref.hasMatch()) ref = ios.match(shown);
    const auto m = ConversationParser::_matchHeader(line);
    // Checked both ways: the matcher may neither miss a header that the patterns take nor accept
    // one that they refuse.
    CHECK(ref.hasMatch() == m.has_value(), shown);
    // The wider matcher of the parser takes every header the patterns take,
    // with the same groups.
    const auto any = ConversationParser::_matchAnyHeader(line);
    CHECK(!m || (any && any->date == m->date && any->time == m->time && any->marker == m->marker && any->rest == m->rest),
          shown);
    if (!m) return;
    CHECK(m->date == ref.capturedView(1), shown);
    CHECK(m->time == ref.capturedView(2), shown);
    // Without a marker group 3 is unset, and its null view equals an empty marker. The patterns
    // ignore case but capture what was typed, so the marker must keep its case as well.
    CHECK(m->marker == ref.capturedView(3), shown);
    CHECK(m->rest == ref.capturedView(4), shown);
}

// Tells whether the text ends in two digits, a colon and two digits. This is a check of shape and
// not of range: "22:15" and "99:99" both pass, while "9:05" is too short.
bool endsWithClock(const QString& s) {
    if (s.size() < 5) return false;
    const QStringView t = QStringView(s).last(5);
    auto d = [](QChar c) { return c >= u'0' && c <= u'9'; };
    return d(t[0]) && d(t[1]) && t[2] == u':' && d(t[3]) && d(t[4]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte serves several choices. A value of 13 gives mode 1 here; further down 13 / 3
    // % 4 is 0, which turns on the file check, and 13 % 7 is 6, which gives 7 as the last argument
    // of _parseFile().
    const uint8_t mode = data[0] % 3;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    QString text;
    if (mode == 0) {
        text = QString::fromUtf8(bytes, n);
    } else if (mode == 1) {
        text = QString::fromLatin1(bytes, n);
    } else {
        // Two bytes make one unit and an odd last byte is dropped: 7 bytes give 3 units, copied
        // from 6 bytes. Copying avoids reading 16-bit values from an address that may be odd.
        text = QString(n / 2, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, size_t(n / 2) * 2);
    }

    const ParseResult r = ConversationParser::parse(text);

    // Parsing the file's bytes answers what parsing the decoded text does:
    // strict UTF-8, else Latin-1.
    {
        // From here to the end of the block the raw bytes are parsed, whatever the mode made of
        // them, so these results are compared with each other and not with r.
        const QByteArrayView raw(bytes, n);
        // Stateless makes a character cut off at the end an error; otherwise the decoder would
        // hold it back and wait for more input.
        QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // The decoder returns a lazy value and converts when that is assigned to a QString, so
        // hasError() means something only after this line.
        QString decoded = strict(raw);
        const bool valid = !strict.hasError();
        if (!valid) decoded = QString::fromLatin1(raw);
        const ParseResult want = ConversationParser::parse(decoded);
        const auto strictRead = ConversationParser::parseUtf8(raw);
        // The strict reader must give a result exactly when the bytes are valid UTF-8, and nothing
        // otherwise.
        CHECK(strictRead.has_value() == valid);
        // Read in parts, a text export answers as read in one.
        if (strictRead && strictRead->source == u"whatsapp") {
            // Asks for 2 to 5 parts depending on the length: 10 bytes give 2 + 10 % 4 = 4.
            const auto inParts = ConversationParser::_parseUtf8(raw, 2 + int(n % 4));
            CHECK(inParts && inParts->messages == strictRead->messages && inParts->participants == strictRead->participants);
        }
        const ParseResult got = ConversationParser::parseBytes(raw);
        CHECK(got.source == want.source && got.skipped == want.skipped && got.participants == want.participants);
        // Has to come before the loop, which uses the count of one list to index the other.
        CHECK(got.messages.size() == want.messages.size());
        for (size_t i = 0; i < got.messages.size(); ++i) {
            const auto &a = got.messages[i], &b = want.messages[i];
            CHECK(a.sender == b.sender && a.content == b.content && a.isMe == b.isMe, a.content);
            // For a chat of source "other" two reads are not required to agree on the times, so
            // these are left out of the comparison.
            CHECK(want.source == u"other" || a.dateTime == b.dateTime, a.dateTime);
        }
        // Read from a file in small pieces, the bytes answer the same.
        if (data[0] / 3 % 4 == 0) {
            // The process id in the name keeps fuzzing processes that run side by side from
            // overwriting each other's file.
            static const QString path = QDir::temp().filePath(QStringLiteral("amb_fuzz_chat_%1.txt").arg(getpid()));
            QFile f(path);
            CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(raw.data(), raw.size()) == raw.size());
            // Closing writes out what is still buffered before the parser opens the same path.
            f.close();
            const auto fromFile = ConversationParser::_parseFile(path, 1 + int(n % 3), 1 + qsizetype(data[0] % 7));
            // Removed before the result is checked, because a failed check aborts and would leave
            // the file behind.
            QFile::remove(path);
            CHECK(fromFile && fromFile->source == got.source && fromFile->participants == got.participants &&
                  fromFile->skipped == got.skipped && fromFile->messages.size() == got.messages.size());
            for (size_t i = 0; i < got.messages.size(); ++i)
                CHECK(fromFile->messages.content(i) == got.messages.content(i) &&
                          fromFile->messages.sender(i) == got.messages.sender(i) &&
                          (got.source == u"other" || fromFile->messages.dateTime(i) == got.messages.dateTime(i)),
                      got.messages.content(i));
        }
    }
    CHECK(r.source == u"whatsapp" || r.source == u"sms" || r.source == u"other", r.source);
    CHECK(ConversationParser::detectSource(text) == r.source);

    // Participants: every sender once, in order of first appearance.
    QStringList expected;
    // The set answers whether a sender was seen and the list keeps the order: Ana, Luis, Ana gives
    // "Ana, Luis".
    QSet<QString> seen;
    for (const auto& m : r.messages)
        if (!seen.contains(m.sender)) seen.insert(m.sender), expected.append(m.sender);
    CHECK(r.participants == expected);
    CHECK(r.participantsText == r.participants.join(QStringLiteral(", ")));

    for (const auto& m : r.messages) {
        CHECK(!m.content.isEmpty());
        if (r.source == u"whatsapp") {
            // A text export has no own messages in the parser's result; among the three sources
            // only the SMS one may set isMe.
            CHECK(!m.isMe);
            CHECK(m.content == m.content.trimmed(), m.content);
            CHECK(!ConversationParser::_isSystemOrOmitted(m.content), m.content);
            CHECK(endsWithClock(m.dateTime), m.dateTime);
        } else if (r.source == u"sms") {
            // The translation stub at the top returns "Me" for every key, so an own message must
            // carry that name. The reverse is not asked for, as a contact may be called the same.
            CHECK(!m.isMe || m.sender == u"Me");
            CHECK(endsWithClock(m.dateTime), m.dateTime);
        } else {
            CHECK(m.sender == u"Desconocido");
            CHECK(m.content == m.content.trimmed(), m.content);
        }
    }

    // Reading lines normalized one by one agrees with normalizing first.
    const QString normalized = ConversationParser::normalize(text);
    // Normalizing twice must change nothing more, which the comparison of the two parses below
    // relies on.
    CHECK(ConversationParser::normalize(normalized) == normalized);
    // Both format parsers run on every input, even when another source was detected, so each has
    // to cope with text that is not its own.
    const auto chat = ConversationParser::parseWhatsApp(text);
    CHECK(chat == ConversationParser::parseWhatsApp(normalized));
    if (r.source == u"whatsapp") CHECK(chat == r.messages);

    const auto sms = ConversationParser::parseSmsXml(text);
    if (r.source == u"sms") CHECK(sms == r.messages);
    for (const auto& m : sms) CHECK(!m.content.isEmpty());

    int lines = 0;
    for (QStringView line : QStringView(normalized).tokenize(u'\n')) {
        compareHeader(line);
        // At most 200 lines per input are compared, which keeps inputs with many short lines from
        // slowing the run down.
        if (++lines == 200) break;
    }

    if (text.size() >= 2) {
        // The first eight units stand for a time and the ninth for a marker, which is empty when
        // the text has no more than eight. The results are not looked at; the calls just have to
        // survive odd input.
        const QString a = text.left(8), b = text.mid(8, 1);
        ConversationParser::_to24h(a, std::nullopt);
        ConversationParser::_to24h(a, b);
    }
    return 0;
}
