// The chat export parser: both WhatsApp line layouts, SMS backups, plain text,
// and inputs that must neither crash nor hang it.
#include <gtest/gtest.h>

#include "models/json.h"
#include "models/timestamps.h"
#include "services/conversation_parser.h"
#include "services/translations.h"
#include "test_support.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <vector>

// These printers stand outside the unnamed namespace on purpose. GoogleTest finds them by
// argument-dependent lookup, which searches the namespace of the type and does not follow into an
// unnamed one. Without them a failed comparison would print raw bytes instead of text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const ConversationMessage& m, std::ostream* os) {
    *os << "{" << m.sender.toStdString() << " | " << m.content.toStdString() << " | " << m.dateTime.toStdString()
        << " | " << (m.isMe ? "me" : "not me") << "}";
}

namespace {

using Msgs = std::vector<ConversationMessage>;

// Shortens the tables of expected messages. The date is the text the parser should produce, so it
// carries the time already turned into 24 hours.
ConversationMessage msg(const QString& sender, const QString& content, const QString& dateTime, bool isMe = false) {
    return ConversationMessage{sender, content, dateTime, isMe};
}

// SMS times are shown in local time; pin the zone so expected texts hold.
class SmsEnvironment : public ::testing::Environment {
public:
    // tzset is needed after the change, because the C library may go on using the zone it read
    // earlier.
    void SetUp() override {
        qputenv("TZ", "UTC");
        tzset();
    }
};
// The initialiser registers the environment while static objects are set up, before main runs the
// tests, and GoogleTest then calls SetUp ahead of the first one. GoogleTest owns the object, so it
// must not be deleted here.
const auto* const kSmsEnv = ::testing::AddGlobalTestEnvironment(new SmsEnvironment);

// The header expressions as a backtracking engine runs them, for comparison
// with the parser's own matcher. White space and "." spelled out as classes so
// they mean what the parser means (Unicode white space; no line breaks).
const QString kWs = QStringLiteral(R"([\t\n\x{0B}\f\r \x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}])");
const QString kDot = QStringLiteral(R"([^\n\r\x{2028}\x{2029}])");
// The replacements work on the pattern's text before it is compiled: "\s" becomes the list of
// blanks and "(.*)" becomes a group that stops at line breaks. "\d" stays as it is and means ASCII
// digits, since the option for Unicode properties is not set; full-width digits therefore don't
// form a date.
QRegularExpression referencePattern(QString p) {
    p.replace(QStringLiteral(R"(\s)"), kWs).replace(QStringLiteral("(.*)"), QStringLiteral("(%1*)").arg(kDot));
    QRegularExpression re(p, QRegularExpression::CaseInsensitiveOption);
    // An invalid expression would match nothing and so agree with the parser on lines that are no
    // headers. The check makes such a mistake visible.
    EXPECT_TRUE(re.isValid()) << re.errorString().toStdString();
    return re;
}
// Compiled once and kept, which matters with tens of thousands of generated lines. The groups are
// 1 date, 2 time, 3 marker and 4 rest: "12/31/23, 9:05 p.m. - Ana: x" gives "12/31/23", "9:05",
// "p" and "Ana: x". The comma, the seconds and the marker may be missing, but the blank after the
// date and those around the dash may not.
const QRegularExpression& androidRef() {
    static const QRegularExpression re = referencePattern(QStringLiteral(
        R"(^(\d{1,2}[/.\-]\d{1,2}[/.\-]\d{2,4}),?\s(\d{1,2}:\d{2}(?::\d{2})?)(?:\s?([ap])\.?\s?m\.?)?\s-\s(.*)$)"));
    return re;
}
// The same four groups in the same order as androidRef, so the comparison can read either result.
// The differences are the bracket that opens the line and a closing bracket with one blank in
// place of the dash.
const QRegularExpression& iosRef() {
    static const QRegularExpression re = referencePattern(QStringLiteral(
        R"(^\[(\d{1,2}[/.\-]\d{1,2}[/.\-]\d{2,4}),?\s(\d{1,2}:\d{2}(?::\d{2})?)(?:\s?([ap])\.?\s?m\.?)?\]\s(.*)$)"));
    return re;
}

// Compares the parser's matcher with the reference on one line.
void expectSameAsReference(const QString& line) {
    SCOPED_TRACE(line.toStdString());
    // The order of the two attempts doesn't affect the result: one layout must begin with a digit
    // and the other with "[", so no line fits both.
    auto ref = androidRef().match(line);
    if (!ref.hasMatch()) ref = iosRef().match(line);
    const auto m = ConversationParser::_matchHeader(line);
    ASSERT_EQ(ref.hasMatch(), m.has_value());
    // Both sides agreed that there is no header, so there are no parts to compare and m must not
    // be dereferenced.
    if (!m) return;
    EXPECT_EQ(m->date.toString(), ref.captured(1));
    EXPECT_EQ(m->time.toString(), ref.captured(2));
    // A missing marker is a null string on the reference side. QString treats null and empty as
    // equal, so it still matches the parser's empty marker.
    EXPECT_EQ(m->marker.toString(), ref.captured(3));
    EXPECT_EQ(m->rest.toString(), ref.captured(4));
}

QString fixture(const QString& name) { return testsupport::fixture(QStringLiteral("chat/") + name); }

}  // namespace

// Expected parts are written out and also compared with the reference, so an error shared by the
// matcher and the expressions would still show against the table.
TEST(ConversationParserHeader, MatchesBothLayoutsLikeThePatterns) {
    struct Case {
        QString line;
        QString date, time, marker, rest;
    };
    // The marker keeps the case it was written in and loses its "m", dots and blanks. One blank
    // after the dash belongs to the header; in "9:05 -  Ana : x" the second one stays, so the rest
    // is " Ana : x". The rest may be empty, as after "9:05 - ".
    const Case cases[] = {
        // Android layout
        {"12/31/23, 9:05 PM - Amigo: Hola", "12/31/23", "9:05", "P", "Amigo: Hola"},
        {"31/12/23 21:05 - Ana: x", "31/12/23", "21:05", "", "Ana: x"},
        {"31.12.2023, 21:05 - Ana: x", "31.12.2023", "21:05", "", "Ana: x"},
        {"1-2-2023 9:05 a. m. - Ana: x", "1-2-2023", "9:05", "a", "Ana: x"},
        {"12/31/23, 9:05 p.m. - Ana: x", "12/31/23", "9:05", "p", "Ana: x"},
        {"12/31/23, 9:05pm - Ana: x", "12/31/23", "9:05", "p", "Ana: x"},
        {"12/31/23, 9:05 P M - Ana: x", "12/31/23", "9:05", "P", "Ana: x"},
        {"12/31/23, 9:05 am. - Ana: x", "12/31/23", "9:05", "a", "Ana: x"},
        {"12/31/23, 9:05:33 PM - Ana: x", "12/31/23", "9:05:33", "P", "Ana: x"},
        {"12/31/23, 9:05\t-\tAna: x", "12/31/23", "9:05", "", "Ana: x"},
        {"12/31/23, 9:05 - ", "12/31/23", "9:05", "", ""},
        {"12/31/23, 9:05 -  Ana : x", "12/31/23", "9:05", "", " Ana : x"},
        // iPhone layout
        {"[31/12/2023, 21:05:33] Amigo: Hola", "31/12/2023", "21:05:33", "", "Amigo: Hola"},
        {"[12/31/23, 9:05:07 AM] Ana: x", "12/31/23", "9:05:07", "A", "Ana: x"},
        {"[12/31/23 9:05:07 a. m.] Ana: x", "12/31/23", "9:05:07", "a", "Ana: x"},
        {"[14.07.23, 22:30] Ana: x", "14.07.23", "22:30", "", "Ana: x"},
    };
    // Most of these differ from a header by one detail: "9:055" has a digit after the two for the
    // minutes, "12/31/2" has a year of one digit, and "9:05 a" has a marker without its "m". Two
    // of the refusals hold for _matchHeader but not for the whole parser: parse also reads dates
    // that begin with the year and accepts U+2028 inside a message, as the tests of real exports
    // show.
    const QString nonHeaders[] = {
        " 12/31/23, 9:05 - Ana: x",
        "123/12/23, 9:05 - Ana: x",
        "12/31/23456, 9:05 - Ana: x",
        "12/31/2, 9:05 - Ana: x",
        "12/31/23, 9:5 - Ana: x",
        "12/31/23, 123:05 - Ana: x",
        "12/31/23, 9:055 - Ana: x",
        "12/31/23, 19:05:3 - Ana: x",
        "12/31/23, 9:05-Ana: x",
        "12/31/23,9:05 - Ana: x",
        "12/31/23, 9:05 am -Ana: x",
        "12/31/23, 9:05 a - Ana: x",
        "12/31/23, 9:05 x - Ana: x",
        "12/31/23, 9:05] Ana: x",
        "[12/31/23, 9:05 - Ana: x",
        "[12/31/23, 9:05]Ana: x",
        "2023-12-31, 21:05 - Ana: x",
        QString::fromUtf16(u"12/31/23, 9:05 - Ana: a\u2028b"),
        QString::fromUtf16(u"\uff11\uff12/31/23, 9:05 - Ana: x"),
        QStringLiteral("12/31/23,") + QChar(0) + QStringLiteral("9:05 - Ana: x"),
        "",
        "[",
        "12/31/23, 9:05 ",
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto m = ConversationParser::_matchHeader(c.line);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->date.toString(), c.date);
        EXPECT_EQ(m->time.toString(), c.time);
        EXPECT_EQ(m->marker.toString(), c.marker);
        EXPECT_EQ(m->rest.toString(), c.rest);
        expectSameAsReference(c.line);
    }
    for (const auto& line : nonHeaders) {
        SCOPED_TRACE(line.toStdString());
        // Stated outright as well as compared, because the comparison alone would also pass if
        // both sides took the line for a header.
        EXPECT_FALSE(ConversationParser::_matchHeader(line).has_value());
        expectSameAsReference(line);
    }
}

// The generated lines carry no expected result of their own; the reference expressions decide what
// is right. This covers combinations of near misses that the table of fixed lines doesn't list.
TEST(ConversationParserHeader, AgreesWithTheReferenceOnGeneratedLines) {
    // Lines built part by part, each part mostly right and sometimes a
    // near miss, so many land on the edge between matching and not.
    QRandomGenerator rng(20240229);
    auto pick = [&](std::initializer_list<const char16_t*> options) {
        const auto* it = options.begin() + rng.bounded(int(options.size()));
        return QString::fromUtf16(*it);
    };
    // bounded(5) returns 0 to 4 and only 0 leads to the other list, so the good part is used about
    // four times in five. A line has many parts, and with a much higher share of bad ones hardly
    // any would still be a header.
    auto mostly = [&](const char16_t* good, std::initializer_list<const char16_t*> bad) {
        return rng.bounded(5) ? QString::fromUtf16(good) : pick(bad);
    };
    int headers = 0;
    for (int round = 0; round < 40000; ++round) {
        const bool ios = rng.bounded(2);
        QString line = ios ? mostly(u"[", {u"", u" [", u"(", u"[["}) : mostly(u"", {u"[", u" ", u"x"});
        // The odd parts are not all wrong. "-" and "." are separators as good as "/", while ":" or
        // a missing one breaks the date.
        line += pick({u"1", u"12", u"31"}) + mostly(u"/", {u"", u"-", u".", u":", u"123"});
        line += pick({u"2", u"07", u"12"}) + mostly(u".", {u"/", u"-", u"", u","});
        // Two to four digits make a year here, so "23" and even "023" still match, while "2" is
        // too short and "20234" leaves a digit where a comma or blank is due.
        line += mostly(u"2023", {u"23", u"2", u"20234", u"023", u"x"});
        line += pick({u",", u"", u",,"}) + mostly(u" ", {u"\t", u"\u00a0", u"\u3000", u"", u"  ", u"\u2028"});
        line += pick({u"9", u"12", u"21"}) + mostly(u":", {u".", u"", u"::"}) + mostly(u"05", {u"5", u"055", u"x5"});
        // The empty text is listed twice to make a time without seconds twice as likely as each
        // other choice. ":33" is valid; ":3" and ":333" are not, as seconds need exactly two
        // digits.
        line += pick({u"", u"", u":33", u":3", u":333"});
        line += pick({u"", u"", u" am", u" a. m.", u"pm", u" P M", u"a.m.", u" a", u" m", u"  pm", u"p..m", u" p m."});
        // Each layout has its own ending as the good part and the other layout's ending among the
        // bad ones, so a matcher that mixes the two up is caught.
        line += ios ? mostly(u"] ", {u"]", u" ] ", u"]\t", u" - ", u"]  "})
                    : mostly(u" - ", {u"-", u" -", u"- ", u" -\t", u"\t-\t", u" -- ", u"] "});
        // The rest can hold a line or paragraph separator, which ends the match, or text that
        // looks like a second header and must simply be kept as part of the rest.
        line += pick({u"Ana: hola", u"", u" : x", u"a\u2028b", u"x\u2029", u"Ana: - [1/2/23, 9:05] "});
        expectSameAsReference(line);
        // Stops at the first line that differs. The cause would most likely repeat and bury the
        // useful message under thousands more.
        if (HasFailure()) return;
        headers += ConversationParser::_matchHeader(line).has_value();
    }
    // Enough of both kinds to mean something.
    EXPECT_GT(headers, 400);
    EXPECT_LT(headers, 39600);
}

TEST(ConversationParserTime, To24h) {
    struct Case {
        QString time;
        // No marker and an empty marker are different inputs. Without one, 12:30 is taken as a
        // 24-hour time and stays 12:30; with an empty one, 12:01 is treated like a morning time
        // and becomes 00:01.
        std::optional<QString> marker;
        QString expected;
    };
    // With "p", twelve is added to hours below 12: 9:05 becomes 21:05, while 12:30 and 13:00 stay.
    // With "a", hour 12 becomes 00. Seconds are cut, the hour is padded to two digits, and an hour
    // that is no number, as in "x:05", counts as 0.
    const Case cases[] = {
        {"12:30", "a", "00:30"}, {"12:30", "p", "12:30"},     {"9:05", std::nullopt, "09:05"},
        {"13:00", "p", "13:00"}, {"9:05", "P", "21:05"},       {"11:59", "p", "23:59"},
        {"12:00", "A", "00:00"}, {"21:05:33", std::nullopt, "21:05"}, {"0:07", "a", "00:07"},
        {"12:01", "", "00:01"},  {"x:05", std::nullopt, "00:05"}, {"12:30", std::nullopt, "12:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.time + " " + c.marker.value_or("(none)")).toStdString());
        EXPECT_EQ(ConversationParser::_to24h(c.time, c.marker), c.expected);
    }
}

TEST(ConversationParserWhatsApp, ParsesMessagesAndSkipsNoise) {
    struct Case {
        const char* name;
        QString text;
        Msgs expected;
    };
    // A header line without ": " after its sender closes the open message, so "suelta" after the
    // group notice belongs to nobody and is dropped. Otherwise a line without a header continues
    // the message before it. In the multi-line case the empty line disappears, the blanks before
    // "two" and "three" stay, and the end is trimmed, which gives "one\n   two\n three". The date
    // is copied as written, with no decision on which number is the month; only the time is
    // rewritten.
    const Case cases[] = {
        {"android 12-hour", "12/31/23, 9:05 PM - Amigo: Hola", {msg("Amigo", "Hola", "12/31/23 21:05")}},
        {"iphone seconds dropped", "[31/12/2023, 21:05:33] Amigo: Hola", {msg("Amigo", "Hola", "31/12/2023 21:05")}},
        {"group notice opens nothing and drops what follows",
         "1/2/24, 10:00 - Ana: antes\n1/2/24, 10:01 - Ana added Luis\nsuelta\n1/2/24, 10:02 - Luis: hola",
         {msg("Ana", "antes", "1/2/24 10:00"), msg("Luis", "hola", "1/2/24 10:02")}},
        {"multi-line with an empty line",
         "1/2/24, 10:00 - Ana: one\n   two\n\n three  \n",
         {msg("Ana", "one\n   two\n three", "1/2/24 10:00")}},
        {"content trimmed, continuation keeps its blanks",
         "1/2/24, 10:00 - Ana:    \n    indented\n",
         {msg("Ana", "indented", "1/2/24 10:00")}},
        {"lines before the first header dropped", "exported chat\n\n1/2/24, 10:00 - Ana: hi",
         {msg("Ana", "hi", "1/2/24 10:00")}},
        {"placeholders dropped, near-placeholders kept",
         "1/2/24, 10:00 - Ana: <Media Omitted>\n1/2/24, 10:00 - Ana: image omitted.\n"
         "1/2/24, 10:00 - Ana: STICKER OMITIDO\n[1/2/24, 10:00:01] Ana: <attached: 00000012-PHOTO.jpg>",
         {msg("Ana", "image omitted.", "1/2/24 10:00"), msg("Ana", "<attached: 00000012-PHOTO.jpg>", "1/2/24 10:00")}},
        {"notice dropped", "1/2/24, 10:00 - Ana: Los mensajes y las llamadas estan cifrados de extremo a extremo.",
         {}},
        {"sender trimmed, first ': ' splits", "1/2/24, 10:00 -  Ana Ruiz : hora: 5",
         {msg("Ana Ruiz", "hora: 5", "1/2/24 10:00")}},
        {"': ' at the start is a system line", "1/2/24, 10:00 - : hola\nmas", {}},
        {"blank-only content dropped", "1/2/24, 10:00 - Ana:  \n\t\n1/2/24, 10:01 - Luis: ok",
         {msg("Luis", "ok", "1/2/24 10:01")}},
        {"line endings, marks and exotic blanks",
         QString::fromUtf16(u"\ufeff\u200e[3/7/24, 9:41:00\u202fPM] Sam: \u200ehi\r\nthere\r[3/7/24, 9:42:00\u00a0AM] Riley: yo"),
         {msg("Sam", "hi\nthere", "3/7/24 21:41"), msg("Riley", "yo", "3/7/24 09:42")}},
        {"nothing recognised", "just\ntext", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConversationParser::parseWhatsApp(c.text), c.expected);
    }
}

TEST(ConversationParserWhatsApp, SystemOrOmitted) {
    // Placeholders must match as a whole, ignoring case, so a final dot or a leading blank is
    // enough to keep the message. The encryption notices match by their beginning, since more text
    // follows them, and a text that stops before "cifrados" is too short to count. The dotted
    // capital I (U+0130) must not be folded to a plain "i".
    const std::pair<QString, bool> cases[] = {
        {"<media omitted>", true},
        {"<MULTIMEDIA OMITIDO>", true},
        {"Documento omitido", true},
        {"GIF omitted", true},
        {"Messages and calls are end-to-end encrypted. No one outside", true},
        {"LOS MENSAJES Y LAS LLAMADAS ESTÁN CIFRADOS de extremo a extremo", true},
        {"image omitted.", false},
        {" image omitted", false},
        {"Bild weggelassen", false},
        {"<attached: 00000012-PHOTO.jpg>", false},
        {QString::fromUtf16(u"\u0130mage omitted"), false},
        {"", false},
        {"los mensajes y las llamadas", false},
    };
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(content.toStdString());
        EXPECT_EQ(ConversationParser::_isSystemOrOmitted(content), expected);
    }
}

TEST(ConversationParserNormalize, LineBreaksBlanksAndMarks) {
    const std::pair<QString, QString> cases[] = {
        {"a\r\nb\rc\nd", "a\nb\nc\nd"},
        {"\r\r\n\n\r", "\n\n\n\n"},
        {QString::fromUtf16(u"9:05\u202fPM\u00a0x\u2007y"), "9:05 PM x y"},
        {QString::fromUtf16(u"\ufeff\u200e[x]\u200f\r\u200e\n"), "[x]\n\n"},
        {QString::fromUtf16(u"\u2028\u3000\t"), QString::fromUtf16(u"\u2028\u3000\t")},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(ConversationParser::normalize(in), out);
        // Line by line reading must agree with reading the normalized text.
        const QString chat = "1/2/24, 10:00 - Ana: <" + in + ">\n" + in + "\n1/2/24, 10:01 - Ana: " + in + "end";
        // The sample stands inside a message, as further lines and in a later message, so its
        // breaks and marks meet the line reader in different places. Parsing must give the same
        // result whether or not the text was normalized first.
        EXPECT_EQ(ConversationParser::parseWhatsApp(chat), ConversationParser::parseWhatsApp(ConversationParser::normalize(chat)));
    }
}

TEST(ConversationParserDetect, LooksAtTheFirstFiftyLinesOnly) {
    // Puts the header on line lineNo, counted from 1, after lineNo - 1 filler lines. With 50 it is
    // the last line looked at, with 51 the first one ignored.
    auto withHeaderAt = [](int lineNo, const QString& filler, const QString& eol) {
        QString t;
        for (int i = 1; i < lineNo; ++i) t += filler + eol;
        t += "1/2/24, 10:00 - Ana: hola" + eol + "tail";
        return t;
    };
    // A header within the first fifty lines decides for "whatsapp"; failing that, "<smses" or
    // "<sms" followed by a blank decides for "sms". Special blanks count and marks inside the tag
    // are passed over, but "<smsbody" and upper-case "<SMS" don't qualify. Empty blank lines count
    // towards the fifty as well, as the case with empty filler shows.
    const std::pair<QString, QString> cases[] = {
        {withHeaderAt(1, "x", "\n"), "whatsapp"},
        {withHeaderAt(50, "x", "\n"), "whatsapp"},
        {withHeaderAt(50, "", "\r\n"), "whatsapp"},
        {withHeaderAt(51, "x", "\n"), "other"},
        {withHeaderAt(51, "<sms ", "\n"), "sms"},
        {withHeaderAt(51, "<smses>", "\n"), "sms"},
        {"<smses count=\"0\"></smses>", "sms"},
        {"<sms\u00a0body=\"x\"/>", "sms"},
        {QString::fromUtf16(u"<sm\u200es\u202fbody=\"x\"/>"), "sms"},
        {QString::fromUtf16(u"\u200e[1/2/24, 10:00:00\u202fAM] Ana: hola"), "whatsapp"},
        {"<smsbody/>", "other"},
        {"<SMS body=\"x\"/>", "other"},
        {"", "other"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.left(60).toStdString());
        EXPECT_EQ(ConversationParser::detectSource(text), expected);
        EXPECT_EQ(ConversationParser::parse(text).source, expected);
    }
}

TEST(ConversationParserParse, OtherTextIsOneMessagePerLine) {
    // Plain text has no times, so its messages get the moment of the import. Taking the time
    // before and after the call gives bounds to check against without fixing a clock.
    const auto before = timestamps::nowText();
    const auto r = ConversationParser::parse("  first line \r\n\r\n\tsecond\r\n   \r\nthird");
    const auto after = timestamps::nowText();
    EXPECT_EQ(r.source, "other");
    // Five lines go in, of which the empty one and the one made of blanks give no message. The
    // size is asserted because the loop below uses fixed indices.
    ASSERT_EQ(r.messages.size(), 3u);
    const QString contents[] = {"first line", "second", "third"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& m = r.messages[i];
        EXPECT_EQ(m.sender, "Desconocido");
        EXPECT_EQ(m.content, contents[i]);
        EXPECT_FALSE(m.isMe);
        const auto stamp = timestamps::parse(m.dateTime);
        ASSERT_TRUE(stamp.has_value()) << m.dateTime.toStdString();
        EXPECT_EQ(timestamps::format(*stamp), m.dateTime);  // the stored form exactly
        // The bounds are compared as text, which relies on the stored form sorting in time order.
        EXPECT_LE(before, m.dateTime);
        EXPECT_GE(after, m.dateTime);
    }
    EXPECT_EQ(r.participants, QStringList{"Desconocido"});
    EXPECT_EQ(r.participantsText, "Desconocido");

    // A byte-order mark left in the text is trimmed like white space.
    const auto bom = ConversationParser::parse(QString::fromUtf16(u"\ufeff notes\u00a0\n\ufeff\n"));
    // The second line holds nothing but the mark, so it counts as blank and gives no message.
    ASSERT_EQ(bom.messages.size(), 1u);
    EXPECT_EQ(bom.messages[0].content, "notes");
}

TEST(ConversationParserParse, ParticipantsInOrderOfFirstAppearance) {
    const auto r = ConversationParser::parse(
        "1/2/24, 10:00 - Luis: a\n1/2/24, 10:01 - Ana: b\n1/2/24, 10:02 - Luis: c\n1/2/24, 10:03 - Eva: d");
    EXPECT_EQ(r.source, "whatsapp");
    // Luis writes twice but appears once, at the place of the first message. The list is neither
    // sorted by name nor by number of messages.
    EXPECT_EQ(r.participants, (QStringList{"Luis", "Ana", "Eva"}));
    EXPECT_EQ(r.participantsText, "Luis, Ana, Eva");

    // The source depends on the header, not on what remains afterwards: the one line is a notice,
    // so the result is "whatsapp" with no messages and no participants.
    const auto empty = ConversationParser::parse("1/2/24, 10:00 - Ana added Luis");
    EXPECT_EQ(empty.source, "whatsapp");
    EXPECT_TRUE(empty.messages.empty());
    EXPECT_TRUE(empty.participants.isEmpty());
    EXPECT_EQ(empty.participantsText, "");
}

TEST(ConversationParserSms, ReadsSelfClosingElements) {
    // The owner's name is a translated text, so the expected value is looked up in the same way
    // instead of being written out.
    const QString me = T::get("me");
    // 1704067200000 is 2024-01-01 00:00 UTC.
    struct Case {
        const char* name;
        QString xml;
        Msgs expected;
    };
    // An element runs from "<sms" and a blank to "/>", and a ">" before that ends it without a
    // message, even inside a value such as "a>b". Messages are sorted by date and equal dates keep
    // their file order. A missing or unreadable date counts as 0 and the message is kept, whereas
    // a number too large for a date drops that one element. Blanks around a number are ignored, so
    // " 60000 " is one minute past midnight. In "<sms a <sms ..." the first opening takes
    // everything up to the close, which gives one message, not two.
    const Case cases[] = {
        {"sent by me", R"(<sms address="+341" date="1704067200000" type="2" body="hola" contact_name="Ana" />)",
         {msg(me, "hola", "01/01/2024 00:00", true)}},
        {"contact name, else address",
         R"(<sms address="+341" date="1704067200000" type="1" body="a" contact_name="Ana" />)"
         R"(<sms address="+342" date="1704067260000" type="1" body="b" contact_name="" />)"
         R"(<sms address="+343" date="1704067320000" type="1" body="c" />)",
         {msg("Ana", "a", "01/01/2024 00:00"), msg("+342", "b", "01/01/2024 00:01"), msg("+343", "c", "01/01/2024 00:02")}},
        {"sorted by time, ties in file order",
         R"(<sms date="1704070800000" type="1" body="late" address="x"/>)"
         R"(<sms date="1704067200000" type="1" body="early" address="x"/>)"
         R"(<sms date="1704067200000" type="1" body="early too" address="x"/>)",
         {msg("x", "early", "01/01/2024 00:00"), msg("x", "early too", "01/01/2024 00:00"),
          msg("x", "late", "01/01/2024 01:00")}},
        {"open and close tags, empty body and '>' in a value are not read",
         R"(<sms date="1704067200000" body="tags" address="x"></sms>)"
         R"(<sms date="1704067200000" body="" address="x"/>)"
         R"(<sms date="1704067200000" body="a>b" address="x"/>)"
         R"(<sms />)",
         {}},
        {"readable_date never stands in for date",
         R"(<sms readable_date="1 ene 2024" date="1704067200000" type="1" body="x" address="a"/>)",
         {msg("a", "x", "01/01/2024 00:00")}},
        {"a name inside a value is not an attribute",
         R"(<sms body="see date=" date="1704067200000" subject="x body=&quot;no&quot;" address="a"/>)",
         {msg("a", "see date=", "01/01/2024 00:00")}},
        {"date missing or not an integer reads as 0",
         R"(<sms body="x" date="soon" address="a"/><sms body="y" address="a"/><sms body="z" date=" 60000 " address="a"/>)",
         {msg("a", "x", "01/01/1970 00:00"), msg("a", "y", "01/01/1970 00:00"), msg("a", "z", "01/01/1970 00:01")}},
        {"white space other than a blank after the name",
         "<sms\tbody=\"tab\" date=\"0\" address=\"a\"/><sms\nbody=\"nl\" date=\"0\" address=\"a\"/>",
         {msg("a", "tab", "01/01/1970 00:00"), msg("a", "nl", "01/01/1970 00:00")}},
        {"leftmost element wins", R"(<sms a <sms body="x" date="0" address="a"/>)", {msg("a", "x", "01/01/1970 00:00")}},
        {"unterminated element", R"(<sms body="x" date="0" address="a"/><sms body="y" date="0" address="a")",
         {msg("a", "x", "01/01/1970 00:00")}},
        {"a date too large leaves out that element only",
         R"(<sms date="1704070800000" body="late" address="x"/>)"
         R"(<sms date="1704067200000" body="early" address="x"/>)"
         R"(<sms date="9000000000000000" body="never" address="x"/>)"
         R"(<sms date="0" body="kept" address="x"/>)",
         {msg("x", "kept", "01/01/1970 00:00"), msg("x", "early", "01/01/2024 00:00"), msg("x", "late", "01/01/2024 01:00")}},
        {"a huge date on an empty body does not matter",
         R"(<sms date="9000000000000000" body="" address="x"/><sms date="0" body="kept" address="x"/>)",
         {msg("x", "kept", "01/01/1970 00:00")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConversationParser::parseSmsXml(c.xml), c.expected);
    }
}

TEST(ConversationParserSms, DecodesEntitiesAndReferences) {
    // The numbers may be the two halves of a surrogate pair: 55357 and 56832 are D83D and DE00,
    // which join to U+1F600. A half without its partner becomes U+FFFD, as do 0 and 1114112, one
    // past the last code point. Decoding is a single pass, so "&amp;amp;" gives "&amp;" and not
    // "&". Unknown names and references without digits or semicolon stay as typed.
    const std::pair<QString, QString> cases[] = {
        {"Tom &amp; Jerry &apos;hi&apos; &lt;3&gt; &quot;q&quot;", "Tom & Jerry 'hi' <3> \"q\""},
        {"line&#10;next&#xA;last", "line\nnext\nlast"},
        {"&#55357;&#56832;", QString::fromUtf16(u"\U0001F600")},
        {"&#x1F600;&#xd83d;&#xDE00;", QString::fromUtf16(u"\U0001F600\U0001F600")},
        {"&#55357;x", QString::fromUtf16(u"\ufffdx")},
        {"&#55357;&#55357;&#56832;", QString::fromUtf16(u"\ufffd\U0001F600")},
        {"&#56832;&#55357;", QString::fromUtf16(u"\ufffd\ufffd")},
        {"&#0;&#1114112;&#99999999999999999999;", QString::fromUtf16(u"\ufffd\ufffd\ufffd")},
        {"&nbsp; &#; &#x; &#12 & &amp", "&nbsp; &#; &#x; &#12 & &amp"},
        {"&amp;amp;", "&amp;"},
        {"caf&#233;", QString::fromUtf16(u"caf\u00e9")},
    };
    for (const auto& [raw, expected] : cases) {
        SCOPED_TRACE(raw.toStdString());
        // The raw text goes into the body and into both sources of the sender, so names must be
        // decoded like bodies. A new case must not contain a bare quote or \">\", which would end
        // the value or the element.
        const QString xml = "<sms date=\"0\" type=\"1\" body=\"" + raw + "\" address=\"" + raw + "\" contact_name=\"" +
                            raw + "\" />";
        const auto out = ConversationParser::parseSmsXml(xml);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].content, expected);
        EXPECT_EQ(out[0].sender, expected);
    }
    // Values are decoded before they are read: an encoded "2" is still type 2.
    const auto me = ConversationParser::parseSmsXml(R"(<sms date="&#48;" type="&#50;" body="x" address="a"/>)");
    ASSERT_EQ(me.size(), 1u);
    EXPECT_TRUE(me[0].isMe);
    EXPECT_EQ(me[0].dateTime, "01/01/1970 00:00");
}

TEST(ConversationParserRealExports, LayoutsAndBackupsOfRealPhones) {
    const QString me = T::get("me");
    struct Case {
        const char* name;
        QString text;
        QString source;
        Msgs expected;  // for "other", the time of the import is not compared
        // Counts messages left out because their date is out of range. An mms without a text part
        // is also left out, but is not counted.
        int skipped = 0;
    };
    // Order follows the full milliseconds and not the minute shown: the sms at 1704067230000 is 30
    // seconds later than the first mms, so it comes second although both read 00:00. Text parts of
    // an mms are joined with a line break, and its layout and image parts are ignored. In the near
    // misses, a date beginning with the year is written with dots, "à" has no blank after it, and
    // a year has three digits; each is enough to make the line plain text.
    const Case cases[] = {
        {"french android with 'à'",
         QString::fromUtf16(u"26/09/2019 à 22:39 - Marc: Salut\n26/09/2019 à 22:40 - Léa: Ça va ?"), "whatsapp",
         {msg("Marc", "Salut", "26/09/2019 22:39"), msg(QString::fromUtf16(u"Léa"), QString::fromUtf16(u"Ça va ?"), "26/09/2019 22:40")}},
        {"year-first dates, with and without the comma",
         "2023/12/20, 5:46 pm - Ana: one\n2023-12-20, 5:47 p.m. - Ana: two\n2023-12-20 5:48 a.m. - Luis: three\n"
         "[2023/12/20, 17:49:05] Ana: four",
         "whatsapp",
         {msg("Ana", "one", "2023/12/20 17:46"), msg("Ana", "two", "2023-12-20 17:47"),
          msg("Luis", "three", "2023-12-20 05:48"), msg("Ana", "four", "2023/12/20 17:49")}},
        {"a line separator in the first line is text",
         QString::fromUtf16(u"1/2/24, 10:00 - Ana: a\u2028b\n1/2/24, 10:01 - Luis: c"), "whatsapp",
         {msg("Ana", QString::fromUtf16(u"a\u2028b"), "1/2/24 10:00"), msg("Luis", "c", "1/2/24 10:01")}},
        {"direction marks around a phone number",
         QString::fromUtf16(u"1/2/24, 10:00 - \u202a+34 600 11 22 33\u202c: hola\n1/2/24, 10:01 - \u200f\u2067Ana\u2069: x"),
         "whatsapp", {msg("+34 600 11 22 33", "hola", "1/2/24 10:00"), msg("Ana", "x", "1/2/24 10:01")}},
        {"near misses stay plain text",
         QString::fromUtf16(u"2023.12.20, 5:46 pm - Ana: x\n26/09/2019 à22:39 - Marc: y\n202/12/20, 5:46 - Ana: z"), "other",
         {msg("Desconocido", "2023.12.20, 5:46 pm - Ana: x", ""), msg("Desconocido", QString::fromUtf16(u"26/09/2019 à22:39 - Marc: y"), ""),
          msg("Desconocido", "202/12/20, 5:46 - Ana: z", "")}},
        {"mms text parts, the box telling who wrote",
         R"(<smses><mms date="1704067260000" msg_box="2" address="+341"><parts><part ct="text/plain" text="sent one"/></parts></mms>)"
         R"(<mms date="1704067200000" msg_box="1" address="+341~+342" contact_name="Ana"><parts>)"
         R"(<part seq="-1" ct="application/smil" text="&lt;smil&gt;"/><part ct="text/plain" text="look &amp; see"/>)"
         R"(<part ct="image/jpeg" text="null" data="AAAA"/><part ct="text/plain" text="2nd"/></parts></mms>)"
         R"(<mms date="1704067320000" msg_box="1" address="+342"><parts><part ct="image/jpeg" data="x"/></parts></mms>)"
         R"(<sms date="1704067230000" type="1" body="between" address="+343"/></smses>)",
         "sms",
         {msg("Ana", "look & see\n2nd", "01/01/2024 00:00"), msg("+343", "between", "01/01/2024 00:00"),
          msg(me, "sent one", "01/01/2024 00:01", true)}},
        {"types 4, 5 and 6 are the owner's; 3 and 1 are not",
         R"(<sms date="0" type="4" body="a" address="+341" contact_name="Ana"/><sms date="0" type="5" body="b" address="+341"/>)"
         R"(<sms date="0" type="6" body="c" address="+341"/><sms date="0" type="1" body="d" address="+341" contact_name="Ana"/>)"
         R"(<sms date="0" type="3" body="e" address="+341"/>)",
         "sms",
         {msg(me, "a", "01/01/1970 00:00", true), msg(me, "b", "01/01/1970 00:00", true), msg(me, "c", "01/01/1970 00:00", true),
          msg("Ana", "d", "01/01/1970 00:00"), msg("+341", "e", "01/01/1970 00:00")}},
        {"(Unknown) is no contact name; marks stripped from numbers",
         QString::fromUtf16(u"<sms date=\"0\" type=\"1\" body=\"a\" address=\"+341\" contact_name=\"(Unknown)\"/>"
                            u"<sms date=\"0\" type=\"1\" body=\"b\" address=\"\u202a+342\u202c\" contact_name=\"(Unknown)\"/>"
                            u"<sms date=\"0\" type=\"1\" body=\"c\" address=\"+343\" contact_name=\"\u200eEva\u200e\"/>"),
         "sms", {msg("+341", "a", "01/01/1970 00:00"), msg("+342", "b", "01/01/1970 00:00"), msg("Eva", "c", "01/01/1970 00:00")}},
        {"a date out of range is skipped and counted",
         R"(<smses count="3"><sms date="1704070800000" type="1" body="late" address="x"/>)"
         R"(<sms date="99999999999999999" type="1" body="corrupt" address="x"/>)"
         R"(<sms date="1704067200000" type="1" body="early" address="x"/></smses>)",
         "sms", {msg("x", "early", "01/01/2024 00:00"), msg("x", "late", "01/01/2024 01:00")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseResult fromText = ConversationParser::parse(c.text);
        const ParseResult fromBytes = ConversationParser::parseBytes(c.text.toUtf8());
        // Text and bytes are separate ways into the parser. Running both on the same case keeps a
        // layout from being understood by one and missed by the other.
        for (const ParseResult* r : {&fromText, &fromBytes}) {
            EXPECT_EQ(r->source, c.source);
            EXPECT_EQ(r->skipped, c.skipped);
            // A copy, so that clearing the times for the comparison leaves the result itself
            // unchanged.
            Msgs got = r->messages.toVector();
            if (c.source == u"other")
                for (auto& m : got) m.dateTime.clear();
            EXPECT_EQ(got, c.expected);
        }
    }
}

TEST(ConversationParserRealExports, SmsTimesFollowTheLocalZoneAcrossItsChanges) {
    // One zone object for every message must still give what the system's
    // local time gives, on both sides of summer time changes.
    if (!QTimeZone(QByteArrayLiteral("Europe/Madrid")).isValid()) GTEST_SKIP() << "no time zone data";
    // The setting belongs to the whole process. It must be put back to UTC before the test ends,
    // or later tests with fixed UTC texts would fail.
    qputenv("TZ", "Europe/Madrid");
    tzset();
    // 1711846800000 is 01:00 UTC on 31 March 2024, when Madrid moves from 02:00 to 03:00.
    // 1729990800000 is 01:00 UTC on 27 October, when it goes back from 03:00 to 02:00, with the
    // second before and the hour after beside it. The others lie far from these changes, one of
    // them before 1970.
    const qint64 cases[] = {0,
                            1711846799000,  // 2024-03-31 00:59:59 UTC, the second before summer time
                            1711846800000, 1729990799000, 1729990800000, 1729994400000, 946684800000, 4102444800000,
                            -86400000};
    QString xml;
    for (const qint64 ms : cases) xml += QStringLiteral("<sms date=\"%1\" type=\"1\" body=\"x\" address=\"a\"/>").arg(ms);
    const auto out = ConversationParser::parseSmsXml(xml);
    QStringList got, want;
    for (const auto& m : out) got << m.dateTime;
    // The parser returns messages sorted by time, so the expected texts have to be built from a
    // sorted copy.
    std::vector<qint64> sorted(std::begin(cases), std::end(cases));
    std::sort(sorted.begin(), sorted.end());
    // This uses the process's local time, so it has to run while Madrid is still set. Both lists
    // are finished before the zone is restored.
    for (const qint64 ms : sorted) want << QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    qputenv("TZ", "UTC");
    tzset();
    EXPECT_EQ(got, want);
    // Index 3 follows -86400000, 0 and 946684800000. One second separates 3 and 4, but the shown
    // times jump from 01:59 to 03:00.
    EXPECT_EQ(got.value(3), "31/03/2024 01:59");
    EXPECT_EQ(got.value(4), "31/03/2024 03:00");
}

TEST(ConversationParserBytes, AgreesWithTheDecodedText) {
    // The import's decoding: strict UTF-8, else one character per byte.
    const QByteArray cases[] = {
        "1/2/24, 10:00 - Ana: hola\r\n  sigue\r1/2/24, 10:01 - Luis: ok\n",
        "\xef\xbb\xbf[3/7/24, 9:41:00\xe2\x80\xafPM] Sam: \xe2\x80\x8ehi \xf0\x9f\x98\x80 caf\xc3\xa9\n",
        "1/2/24, 10:00 - Ana: caf\xe9\n",                  // Latin-1 from the first line
        "1/2/24, 10:00 - Ana: ok\n1/2/24, 10:01 - Ana: \xed\xa0\x80",  // a surrogate, late in the file
        "1/2/24, 10:00 - Ana: \xc0\xaf overlong\n",
        "1/2/24, 10:00 - Ana: cut \xe2\x82",
        "<smses><sms date=\"0\" type=\"1\" body=\"\xc3\xb1\" address=\"a\"/></smses>",
        // Blanks of more than one byte around names, a name glued to a letter
        // of two, text parts of an mms, an entity.
        "\xef\xbb\xbf<smses><sms\xc2\xa0" "date=\"5\"\xe2\x80\x83" "type=\"2\" body=\"a &amp; b\"\xe3\x80\x80" "address=\"x\"/>"
        "<sms date=\"6\" \xc3\xa9" "body=\"no name\" body=\"yes\" address=\"y\xc3\xa9\"/>"
        "<mms\xe2\x80\xa8" "date=\"1\" msg_box=\"2\"><parts><part\xe3\x80\x80" "ct=\"text/plain\" text=\"\xf0\x9f\x98\x80\"/>"
        "<part\xc3\xa9" "ct=\"text/plain\" text=\"not a part\"/></parts></mms></smses>",
        "no chat at all\n\xff\n",
        "",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        // Stateless makes an incomplete sequence at the end count as an error. Otherwise the
        // decoder could hold the bytes back and wait for more, and the sample ending in "cut
        // \xe2\x82" would pass as valid.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8(bytes);
        const bool valid = !utf8.hasError();
        // One bad byte changes the reading of the whole text, including parts that were valid
        // UTF-8, since the fallback is made from the original bytes.
        if (!valid) text = QString::fromLatin1(bytes);
        const ParseResult want = ConversationParser::parse(text);
        // parseUtf8 has no fallback: it gives no value for malformed input, while parseBytes goes
        // on to read it as Latin-1.
        EXPECT_EQ(ConversationParser::parseUtf8(bytes).has_value(), valid);
        const ParseResult got = ConversationParser::parseBytes(bytes);
        EXPECT_EQ(got.source, want.source);
        EXPECT_EQ(got.participants, want.participants);
        ASSERT_EQ(got.messages.size(), want.messages.size());
        for (size_t i = 0; i < got.messages.size(); ++i) {
            EXPECT_EQ(got.messages[i].sender, want.messages[i].sender);
            EXPECT_EQ(got.messages[i].content, want.messages[i].content);
            // For plain text the two calls stamp their own moment of import, so the times may
            // differ without an error.
            if (want.source != u"other") {
                EXPECT_EQ(got.messages[i].dateTime, want.messages[i].dateTime);
            }
        }
    }
    EXPECT_EQ(ConversationParser::parseBytes("1/2/24, 10:00 - Ana: caf\xe9").messages.at(0).content,
              QString::fromUtf16(u"caf\u00e9"));
    // Index 7 is the sample with the wide blanks; keep the number in step when adding cases before
    // it. It is sorted by date 1, 5, 6, so the mms comes first. The part and the body whose names
    // are glued to "é" must not be read, which leaves "yes" as the last text.
    const ParseResult blanks = ConversationParser::parseBytes(cases[7]);
    ASSERT_EQ(blanks.messages.size(), 3u);
    EXPECT_EQ(blanks.messages[0].content, QString::fromUtf8("😀"));
    // The expected time is taken from the message itself, so in effect this compares sender,
    // content and isMe.
    EXPECT_EQ(blanks.messages[1], (ConversationMessage{T::get("me"), "a & b", blanks.messages[1].dateTime, true}));
    EXPECT_EQ(blanks.messages[2].content, "yes");
}

TEST(ConversationParserBytes, AFileReadInPiecesAnswersAsItsBytes) {
    // Pieces as small as a byte split every line, "\r\n" and multi-byte
    // sequence somewhere; parts begin at header lines.
    QByteArray chat;
    for (int i = 0; i < 30; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Minutes run from 10 to 39. The lines end in \r\n, \n or a lone \r depending on the
        // block, and accents, marks and an emoji add sequences of two to four bytes that a small
        // piece will cut.
        chat += "1/2/24, 10:" + QByteArray::number(10 + i) + " - Ana: caf\xc3\xa9 " + n + "\r\n";
        if (i % 3 == 0) chat += "  m\xc3\xa1s " + n + "\r\n\r1/2/24, 10:00 - Luis added Eva\n";
        if (i % 4 == 0) chat += "[3/7/24, 9:41:00\xe2\x80\xafPM] \xe2\x80\xaa+34 600\xe2\x80\xac: \xf0\x9f\x98\x80\r";
    }
    // The second case looks valid until its last line, so a reader that has already parsed earlier
    // pieces as UTF-8 must still end up with the Latin-1 reading. The line of 5,000 letters is
    // longer than the small pieces, so it has to be put together from many of them.
    const QByteArray cases[] = {
        chat,
        chat + "1/2/24, 11:00 - Ana: caf\xe9\n",  // Latin-1 at the end
        "1/2/24, 10:00 - Ana: " + QByteArray(5000, 'x') + "\n1/2/24, 10:01 - Eva: ok",
        "<smses><sms date=\"0\" type=\"2\" body=\"\xc3\xb1\" address=\"a\"/></smses>",
        "no chat at all\n\xff\n",
        "",
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("chat.txt");
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(80).toStdString());
        QFile f(path);
        // The same path serves each case. Truncating removes the rest of a longer text written
        // before.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closing flushes the data, so the parser, which opens the path itself, finds the whole
        // text.
        f.close();
        const ParseResult want = ConversationParser::parseBytes(bytes);
        // The number of parts and the size of a piece are independent, so they are tried in all
        // combinations. The largest piece, 1 MiB, is bigger than any of the samples and covers
        // reading them in one go.
        for (const int parts : {1, 2, 3, 5})
            for (const qsizetype piece : {1, 2, 3, 16, 1 << 20}) {
                SCOPED_TRACE(testing::Message() << parts << " parts, pieces of " << piece);
                const auto got = ConversationParser::_parseFile(path, parts, piece);
                ASSERT_TRUE(got.has_value());
                EXPECT_EQ(got->source, want.source);
                EXPECT_EQ(got->participants, want.participants);
                ASSERT_EQ(got->messages.size(), want.messages.size());
                for (size_t i = 0; i < want.messages.size(); ++i) {
                    EXPECT_EQ(got->messages.sender(i), want.messages.sender(i));
                    EXPECT_EQ(got->messages.content(i), want.messages.content(i));
                    EXPECT_EQ(got->messages.isMe(i), want.messages.isMe(i));
                    if (want.source != u"other") {
                        EXPECT_EQ(got->messages.dateTime(i), want.messages.dateTime(i));
                    }
                }
            }
    }
    // A file that can't be read gives no value, which differs from an empty file: that one is
    // among the cases and must give a result without messages.
    EXPECT_FALSE(ConversationParser::parseFile(dir.filePath("gone.txt")).has_value());
}

TEST(ConversationParserBytes, KeptMessagesReadBackAsGiven) {
    // Any UTF-16 text, halves without partners too, in blocks of any size.
    const QString lone = QString(QChar(0xd83d)) + QChar(u'a') + QChar(0xde00) + QChar(0xdbff);
    // Lengths of one to four bytes, and ones shorter than the room made.
    const QString texts[] = {u"plain"_qs, QString::fromUtf8("ñ € 😀 中文"), lone, QString(5 << 20, u'x'), QString(1, QChar(0)),
                             QString(60, u'y'), QString(200, u'z') + QChar(0x4e2d)};
    ParsedMessages kept;
    // The sender is stored first and handed over as an index. The date here is arbitrary text, and
    // isMe follows from an odd length, so the loop below can work out the expected values from the
    // text alone.
    for (const QString& t : texts) kept.add(kept.senderIndex(t.left(3)), t, t.left(40), t.size() % 2);
    // Dates of the digits and signs that stamps hold, of odd and even length.
    for (const QString& date : {u"26/09/2019 22:39"_qs, u"2024-01-02T10:00:00.1"_qs, u"-1/1 9:05"_qs, QString()}) {
        // A fresh container per date, so that nothing stored earlier can influence how this one is
        // kept.
        ParsedMessages one;
        one.add(one.senderIndex(u"a"), u"x", date, false);
        EXPECT_EQ(one.dateTime(0), date);
    }
    ASSERT_EQ(kept.size(), std::size(texts));
    for (size_t i = 0; i < kept.size(); ++i) {
        const ConversationMessage m = kept[i];
        EXPECT_EQ(m.content, texts[i]);
        EXPECT_EQ(m.dateTime, texts[i].left(40));
        EXPECT_EQ(m.sender, texts[i].left(3));
        EXPECT_EQ(m.isMe, texts[i].size() % 2 == 1);
    }
    // The size is one past the last index, the smallest value that must be refused.
    EXPECT_THROW(kept.at(kept.size()), std::out_of_range);
    // Appended ones keep their senders; the order given holds.
    ParsedMessages more;
    // In this list Eva has index 0 and "pla" index 1. In kept, "pla" already has 0 and Eva is new,
    // so append has to translate the indices; copying them would give these messages to the wrong
    // people.
    more.add(more.senderIndex(u"Eva"), u"late", u"2", false);
    more.add(more.senderIndex(u"pla"), u"again", u"3", false);
    kept.append(std::move(more));
    EXPECT_EQ(kept.participants(),
              (QStringList{"pla", QString::fromUtf8("ñ €"), lone.left(3), "xxx", QString(1, QChar(0)), "yyy", "zzz", "Eva"}));
    // The order must name as many entries as there are messages; two for nine are refused. The
    // next call still works on all nine, so the refusal must leave the list as it was.
    EXPECT_THROW(kept.reorder({8, 0}), std::invalid_argument);
    // The number at each place is the old index of the message that goes there. Old 8 ("again")
    // comes first, old 0 to 3 move back by one, 5 to 7 keep their places, and old 4 goes to the
    // end.
    kept.reorder({8, 0, 1, 2, 3, 5, 6, 7, 4});
    const std::vector<ConversationMessage> all = kept.toVector();
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[0], (ConversationMessage{"pla", "again", "3", false}));
    EXPECT_EQ(all[1].content, "plain");
    EXPECT_EQ(all[5].content, texts[5]);
    EXPECT_EQ(all[7], (ConversationMessage{"Eva", "late", "2", false}));
    EXPECT_EQ(all[8].content, texts[4]);
}

TEST(ConversationParserBytes, ReadInPartsAnswersAsInOne) {
    // Parts begin at header lines; whatever falls between two must stay with
    // the message before: further lines, blank ones, notices, near-headers.
    QByteArray chat;
    // The different remainders make the extra lines fall together in changing combinations, so a
    // cut lands next to varied neighbours. "1/2/24 not a header" begins like a date and must not
    // be taken as a place to cut.
    for (int i = 0; i < 40; ++i) {
        const QByteArray n = QByteArray::number(i);
        chat += "1/2/24, 10:" + QByteArray::number(10 + i % 50) + " - Ana: first " + n + "\r\n";
        if (i % 3 == 0) chat += "  more of " + n + "\n\n1/2/24 not a header " + n + "\n";
        if (i % 5 == 0) chat += "1/2/24, 10:00 - Luis added Eva\n";
        if (i % 7 == 0) chat += "[3/7/24, 9:41:00\xe2\x80\xafPM] \xe2\x80\xaa+34 600\xe2\x80\xac: caf\xc3\xa9 \xf0\x9f\x98\x80\r";
        if (i % 11 == 0) chat += "1/2/24, 10:00 - Eva: <Media omitted>\n";
    }
    // Reading in one part is the yardstick for the others.
    const auto whole = ConversationParser::_parseUtf8(chat, 1);
    ASSERT_TRUE(whole.has_value());
    // Forty messages come from Ana and six from the phone number, at i = 0, 7, 14, 21, 28 and 35;
    // the notices and the omitted media add none. More than 40 therefore shows that the second
    // layout was read too.
    ASSERT_GT(whole->messages.size(), 40u);
    for (int parts = 2; parts <= 9; ++parts) {
        SCOPED_TRACE(parts);
        const auto got = ConversationParser::_parseUtf8(chat, parts);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->messages, whole->messages);
        EXPECT_EQ(got->participants, whole->participants);
        EXPECT_EQ(got->participantsText, whole->participantsText);
        // A malformed byte in any part fails the whole read.
        EXPECT_FALSE(ConversationParser::_parseUtf8(chat + "1/2/24, 11:00 - Ana: \xff\n", parts).has_value());
        // The other end of the text: here the fault lies in the first line, a lead byte followed
        // by a line break, where the check before it put one in the last line.
        EXPECT_FALSE(ConversationParser::_parseUtf8("1/2/24, 9:00 - Ana: \xc3\n" + chat, parts).has_value());
    }
    // An export large enough to be read in parts by itself.
    QByteArray large;
    while (large.size() < (9 << 20)) large += chat;
    const ParseResult got = ConversationParser::parseBytes(large);
    // The text route serves as the comparison, since the byte route is the one that may divide a
    // large input.
    const ParseResult want = ConversationParser::parse(QString::fromUtf8(large));
    EXPECT_EQ(got.messages, want.messages);
    EXPECT_EQ(got.participants, want.participants);
}

TEST(ConversationParserRobustness, OddInputsNeitherCrashNorHang) {
    // A million characters make work that grows with the square of the length show up as a test
    // that seems to hang.
    const QString longLine(1'000'000, u'a');
    {
        const auto r = ConversationParser::parse("1/2/24, 10:00 - Ana: " + longLine);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].content.size(), longLine.size());
    }
    {
        // A million-character line that almost is a header, then a real one.
        const QString almost = "1/2/24, 10:00 " + QString(1'000'000, u' ') + "- x";
        // A header takes one blank between the time and the dash, so the long line isn't one. It
        // stands before the first message and is dropped, but must not keep the next line from
        // being recognised.
        const auto r = ConversationParser::parse(almost + "\n1/2/24, 10:01 - Ana: ok");
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].content, "ok");
    }
    {
        // Many openings without a close, and a close far away: the scan must
        // stay linear (this would take minutes if each opening rescanned).
        QString xml;
        for (int i = 0; i < 200'000; ++i) xml += "<sms a=\"b\" ";
        const auto r = ConversationParser::parse(xml);
        EXPECT_EQ(r.source, "sms");
        EXPECT_TRUE(r.messages.empty());
        // The one close belongs to the first opening, so all 200,000 openings together form a
        // single element and give one message.
        const auto r2 = ConversationParser::parseSmsXml(xml + "body=\"x\" date=\"0\" address=\"y\"/>");
        ASSERT_EQ(r2.size(), 1u);
        EXPECT_EQ(r2[0].content, "x");
    }
    {
        QString odd = "1/2/24, 10:00 - Ana: a";
        odd += QChar(0);
        odd += QChar(0xd800);
        odd += "\n";
        odd += QChar(0xdc00);
        odd += QChar(0);
        odd += "\n<sms body=\"";
        odd += QChar(0xdfff);
        odd += "\"/>";
        // The text holds NULs, halves of surrogate pairs and an sms element after a chat header.
        // The header is found first, so parse treats the element as further text of the one
        // message.
        const auto r = ConversationParser::parse(odd);
        EXPECT_EQ(r.source, "whatsapp");
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_TRUE(r.messages[0].content.startsWith("a"));
        // Called directly, without detection, the sms reader skips the chat lines and finds the
        // element. Its body is a lone half, which still counts as content.
        EXPECT_EQ(ConversationParser::parseSmsXml(odd).size(), 1u);
    }
    {
        // NUL is not white space: one "other" line of it.
        const auto r = ConversationParser::parse(QString(1'000'000, QChar(0)));
        EXPECT_EQ(r.source, "other");
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].content.size(), 1'000'000);
    }
}

TEST(ConversationParserFixtures, RealLookingExportsParseWhole) {
    const QString me = T::get("me");
    const char* names[] = {"android_en_us.txt", "android_es_ampm.txt", "ios_de.txt",
                           "ios_en_us.txt",     "ios_fr.txt",          "sms_backup_es.xml"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString path = fixture(name);
        const QByteArray bytes = testsupport::readFile(path);
        // Guards against a fixture that can't be found: the empty text would otherwise fail
        // further down with a less helpful message.
        ASSERT_FALSE(bytes.isEmpty()) << path.toStdString();
        // Cuts at the last dot, so "ios_de.txt" leads to "ios_de.expected.json". A new sample
        // needs both files under the same base name.
        QString base = name;
        base.truncate(base.lastIndexOf('.'));
        const auto expected = json::decode(testsupport::readFile(fixture(base + ".expected.json")));
        ASSERT_TRUE(expected.has_value());

        const auto r = ConversationParser::parse(QString::fromUtf8(bytes));
        EXPECT_EQ(r.source, json::text(*expected, "source"));
        Msgs want;
        for (const auto& m : json::list(*expected, "messages")) {
            auto cm = ConversationMessage::fromJson(m);
            // The expected files write the owner as "$me", because the real name depends on the
            // language in use. It is replaced here and again in the list of participants.
            if (cm.sender == "$me") cm.sender = me;
            want.push_back(cm);
        }
        EXPECT_EQ(r.messages, want);
        QStringList people;
        for (const auto& p : json::list(*expected, "participants")) {
            const QString s = json::str(p.get<std::string>());
            people.append(s == "$me" ? me : s);
        }
        EXPECT_EQ(r.participants, people);
        // Derived from the expected names and not from r.participants, so a wrong list can't
        // confirm its own text.
        EXPECT_EQ(r.participantsText, people.join(", "));
    }
}
