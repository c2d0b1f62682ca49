#include "services/conversation_parser.h"

#include "models/timestamps.h"
#include "services/translations.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>

// Exports run to millions of lines, so nothing here backtracks or rescans:
// the header forms are matched by hand in one pass over the line, and the SMS
// scan moves forward only.

namespace {

// White space, for the patterns and for trimming alike: Unicode White_Space
// and the byte-order mark, which a text file may carry at the start.
inline bool isWhite(char16_t c) {
    if (c < 0x80) return c == u' ' || (c >= 0x09 && c <= 0x0d);
    return c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 ||
           c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000 || c == 0xfeff;
}

QStringView trim(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isWhite(s[b].unicode())) ++b;
    while (e > b && isWhite(s[e - 1].unicode())) --e;
    return s.sliced(b, e - b);
}

// What "." does not match.
inline bool isLineBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool isDateSep(char16_t c) { return c == u'/' || c == u'.' || c == u'-'; }

// Reads past the end answer 0, which no class of the patterns matches (a NUL in
// the text matches none of them either).
struct Cursor {
    const char16_t* s;
    qsizetype n;
    char16_t at(qsizetype i) const { return i < n ? s[i] : char16_t(0); }
    qsizetype digitRun(qsizetype i) const {
        qsizetype j = i;
        while (j < n && isDigit(s[j])) ++j;
        return j - i;
    }
};

// One header form: the iPhone one opens with "[" and closes the time with
// "] ", the Android one has no bracket and closes with " - ". Every optional
// part of the patterns is decided by the next character alone, so a single
// forward pass gives the same groups as the backtracking match would.
std::optional<ConversationParser::HeaderMatch> matchForm(QStringView line, bool ios) {
    const Cursor c{reinterpret_cast<const char16_t*>(line.utf16()), line.size()};
    qsizetype i = 0;
    if (ios) {
        if (c.at(0) != u'[') return std::nullopt;
        i = 1;
    }
    // Date: \d{1,2}[/.-]\d{1,2}[/.-]\d{2,4}; a longer run of digits cannot be
    // followed by what the pattern needs next, so runs must fit exactly.
    const qsizetype dateStart = i;
    for (int part = 0; part < 2; ++part) {
        const qsizetype r = c.digitRun(i);
        if (r < 1 || r > 2) return std::nullopt;
        i += r;
        if (!isDateSep(c.at(i))) return std::nullopt;
        ++i;
    }
    const qsizetype year = c.digitRun(i);
    if (year < 2 || year > 4) return std::nullopt;
    i += year;
    const qsizetype dateEnd = i;
    // ,?\s
    if (c.at(i) == u',') ++i;
    if (!isWhite(c.at(i))) return std::nullopt;
    ++i;
    // Time: \d{1,2}:\d{2}(?::\d{2})?
    const qsizetype timeStart = i;
    const qsizetype hour = c.digitRun(i);
    if (hour < 1 || hour > 2) return std::nullopt;
    i += hour;
    if (c.at(i) != u':' || !isDigit(c.at(i + 1)) || !isDigit(c.at(i + 2))) return std::nullopt;
    i += 3;
    if (c.at(i) == u':' && isDigit(c.at(i + 1)) && isDigit(c.at(i + 2))) i += 3;
    const qsizetype timeEnd = i;
    // Marker: (?:\s?([ap])\.?\s?m\.?)?
    qsizetype markerAt = -1;
    {
        qsizetype j = i;
        if (isWhite(c.at(j))) ++j;
        const char16_t letter = c.at(j) | 0x20;
        if (c.at(j) < 0x80 && (letter == u'a' || letter == u'p')) {
            const qsizetype at = j++;
            if (c.at(j) == u'.') ++j;
            if (isWhite(c.at(j))) ++j;
            if (c.at(j) < 0x80 && (c.at(j) | 0x20) == u'm') {
                ++j;
                if (c.at(j) == u'.') ++j;
                markerAt = at;
                i = j;
            }
        }
    }
    // Closing: "\s-\s" or "\]\s".
    if (ios) {
        if (c.at(i) != u']' || !isWhite(c.at(i + 1))) return std::nullopt;
        i += 2;
    } else {
        if (!isWhite(c.at(i)) || c.at(i + 1) != u'-' || !isWhite(c.at(i + 2))) return std::nullopt;
        i += 3;
    }
    // (.*)$ : the rest holds no line break.
    for (qsizetype k = i; k < c.n; ++k)
        if (isLineBreak(c.s[k])) return std::nullopt;
    ConversationParser::HeaderMatch m;
    m.date = line.sliced(dateStart, dateEnd - dateStart);
    m.time = line.sliced(timeStart, timeEnd - timeStart);
    if (markerAt >= 0) m.marker = line.sliced(markerAt, 1);
    m.rest = line.sliced(i);
    m.ios = ios;
    return m;
}

// Dart-style lenient integer: blanks around, an optional sign, decimal digits,
// within 64 bits.
std::optional<qint64> parseInteger(QStringView text) {
    text = trim(text);
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size()) return std::nullopt;
    // Accumulate negatively so the minimum fits.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (!isDigit(ch)) return std::nullopt;
        const int d = ch - u'0';
        if (value < (lowest + d) / 10) return std::nullopt;
        value = value * 10 - d;
    }
    if (!negative) {
        if (value == lowest) return std::nullopt;
        value = -value;
    }
    return value;
}

QString to24h(QStringView time, std::optional<char16_t> marker) {
    const qsizetype c1 = time.indexOf(u':');
    const QStringView first = c1 < 0 ? time : time.first(c1);
    QStringView minutes;
    if (c1 >= 0) {
        const QStringView after = time.sliced(c1 + 1);
        const qsizetype c2 = after.indexOf(u':');
        minutes = c2 < 0 ? after : after.first(c2);
    }
    qint64 hour = parseInteger(first).value_or(0);
    if (marker) {
        const bool pm = *marker == u'p' || *marker == u'P';
        if (pm && hour < 12) hour += 12;
        else if (!pm && hour == 12) hour = 0;
    }
    QString out = QString::number(hour).rightJustified(2, u'0');
    out += u':';
    out += minutes;
    return out;
}

constexpr std::array<std::u16string_view, 14> kPlaceholders = {
    u"<media omitted>", u"<multimedia omitido>", u"image omitted", u"audio omitted",
    u"video omitted",   u"sticker omitted",      u"gif omitted",   u"document omitted",
    u"imagen omitida",  u"audio omitido",        u"video omitido", u"sticker omitido",
    u"gif omitido",     u"documento omitido"};
constexpr std::array<std::u16string_view, 3> kNoticePrefixes = {
    u"messages and calls are end-to-end encrypted", u"los mensajes y las llamadas están cifrados",
    u"los mensajes y las llamadas estan cifrados"};

// Whether content, lower-cased, begins with entry (or equals it when whole).
// Lower-casing character by character is the same as lower-casing the text
// here: the only character whose full lower case differs from its simple one
// is U+0130, which becomes "i" plus a combining dot that no entry holds.
bool lowerMatches(QStringView content, std::u16string_view entry, bool whole) {
    if (content.size() < qsizetype(entry.size())) return false;
    if (whole && content.size() != qsizetype(entry.size())) return false;
    for (size_t i = 0; i < entry.size(); ++i) {
        const char16_t c = content[qsizetype(i)].unicode();
        if (c == 0x130 || QChar::toLower(char32_t(c)) != entry[i]) return false;
    }
    return true;
}

bool isSystemOrOmitted(QStringView content) {
    // Lower-casing never shortens a text, so nothing longer than an entry can
    // equal it.
    for (const auto p : kPlaceholders)
        if (lowerMatches(content, p, true)) return true;
    for (const auto p : kNoticePrefixes)
        if (lowerMatches(content, p, false)) return true;
    return false;
}

// Walks the lines of a text split at "\n".
template <typename F>
void forEachLine(QStringView text, F&& f) {
    qsizetype pos = 0;
    for (;;) {
        const qsizetype e = text.indexOf(u'\n', pos);
        const QStringView line = e < 0 ? text.sliced(pos) : text.sliced(pos, e - pos);
        if (!f(line) || e < 0) return;
        pos = e + 1;
    }
}

// What normalizing changes inside a line.
inline bool isMark(char16_t c) { return c == 0x200e || c == 0x200f || c == 0xfeff; }
inline bool isOddBlank(char16_t c) { return c == 0xa0 || c == 0x2007 || c == 0x202f; }

// The lines of the normalized text, without building it: a line that needs no
// change is a view into the text, any other is normalized into a scratch
// buffer that the next line overwrites.
class NormalizedLines {
public:
    explicit NormalizedLines(QStringView text)
        : s_(reinterpret_cast<const char16_t*>(text.utf16())), n_(text.size()), text_(text) {}

    // The next line, and whether it is a view into the text (else it lives in
    // the scratch buffer). False after the last line.
    bool next(QStringView& line, bool& stable) {
        if (done_) return false;
        qsizetype i = pos_;
        bool touched = false;
        for (; i < n_; ++i) {
            const char16_t c = s_[i];
            if (c == u'\n' || c == u'\r') break;
            if (c >= 0xa0 && (isMark(c) || isOddBlank(c))) touched = true;
        }
        if (!touched) {
            line = text_.sliced(pos_, i - pos_);
            stable = true;
        } else {
            scratch_.resize(i - pos_);
            char16_t* const o = reinterpret_cast<char16_t*>(scratch_.data());
            char16_t* w = o;
            for (qsizetype k = pos_; k < i; ++k) {
                const char16_t c = s_[k];
                if (c < 0xa0) *w++ = c;
                else if (isOddBlank(c)) *w++ = u' ';
                else if (!isMark(c)) *w++ = c;
            }
            line = QStringView(scratch_).first(w - o);
            stable = false;
        }
        if (i >= n_) done_ = true;
        else pos_ = (s_[i] == u'\r' && i + 1 < n_ && s_[i + 1] == u'\n') ? i + 2 : i + 1;
        return true;
    }

private:
    const char16_t* s_;
    qsizetype n_;
    QStringView text_;
    qsizetype pos_ = 0;
    bool done_ = false;
    QString scratch_;
};

// Whether the normalized text contains "<sms " or "<smses", looking at it as
// it streams by.
bool normalizedHasSmsElement(QStringView text) {
    std::array<char16_t, 6> last{};  // the last six normalized characters, newest at the back
    for (const QChar qc : text) {
        char16_t c = qc.unicode();
        if (isMark(c)) continue;
        if (isOddBlank(c)) c = u' ';
        else if (c == u'\r') c = u'\n';
        std::copy(last.begin() + 1, last.end(), last.begin());
        last[5] = c;
        if (last[1] == u'<' && last[2] == u's' && last[3] == u'm' && last[4] == u's' && last[5] == u' ') return true;
        if (last[0] == u'<' && last[1] == u's' && last[2] == u'm' && last[3] == u's' && last[4] == u'e' &&
            last[5] == u's')
            return true;
    }
    return false;
}

bool isBlank(QStringView line) { return trim(line).isEmpty(); }

QString detect(QStringView text) {
    NormalizedLines lines(text);
    QStringView line;
    bool stable;
    for (int seen = 0; seen < 50 && lines.next(line, stable); ++seen)
        if (ConversationParser::_matchHeader(line)) return QStringLiteral("whatsapp");
    if (normalizedHasSmsElement(text)) return QStringLiteral("sms");
    return QStringLiteral("other");
}

std::vector<ConversationMessage> whatsAppMessages(QStringView text) {
    std::vector<ConversationMessage> out;
    QString dateTime;  // date + " " + time of the open message
    QString sender;
    bool open = false;
    // The buffer: the first line's part (a view into the text, or a copy of
    // it when the line was normalized), then any further lines.
    QStringView head;
    QString headCopy;
    QString more;
    QString lastSender, lastDateTime;  // shared between messages to save memory

    auto flush = [&] {
        if (open) {
            QString content;
            if (more.isEmpty()) {
                const QStringView t = trim(head);
                content = (!headCopy.isNull() && t.size() == headCopy.size()) ? headCopy : t.toString();
            } else {
                QString whole;
                whole.reserve(head.size() + more.size());
                whole += head;
                whole += more;
                content = trim(whole).toString();
            }
            if (!content.isEmpty() && !isSystemOrOmitted(content)) {
                if (sender != lastSender) lastSender = sender;
                if (dateTime != lastDateTime) lastDateTime = dateTime;
                out.push_back(ConversationMessage{lastSender, std::move(content), lastDateTime, false});
            }
        }
        open = false;
        sender.clear();
        head = {};
        headCopy = QString();
        more.clear();
    };

    NormalizedLines lines(text);
    QStringView line;
    bool stable;
    while (lines.next(line, stable)) {
        if (isBlank(line)) continue;
        const auto m = ConversationParser::_matchHeader(line);
        if (!m) {
            if (open) {
                more += u'\n';
                more += line;
            }
            continue;
        }
        flush();
        const qsizetype idx = m->rest.indexOf(u": ");
        if (idx <= 0) continue;  // a group notice: nothing opens
        const QString time =
            to24h(m->time, m->marker.isEmpty() ? std::nullopt : std::optional<char16_t>(m->marker[0].unicode()));
        // Most messages share the minute of the one before: share its text.
        if (lastDateTime.size() == m->date.size() + 1 + time.size() && lastDateTime.startsWith(m->date) &&
            lastDateTime.endsWith(time) && lastDateTime[m->date.size()] == u' ') {
            dateTime = lastDateTime;
        } else {
            dateTime.clear();
            dateTime.reserve(m->date.size() + 1 + time.size());
            dateTime += m->date;
            dateTime += u' ';
            dateTime += time;
        }
        const QStringView who = trim(m->rest.first(idx));
        sender = who == lastSender ? lastSender : who.toString();
        head = m->rest.sliced(idx + 2);
        if (!stable) {
            // The scratch buffer goes with the next line: keep a copy.
            headCopy = head.toString();
            head = headCopy;
        }
        open = true;
    }
    flush();
    return out;
}

// --- SMS backups --------------------------------------------------------

void appendCodePoint(QString& out, char32_t cp) {
    if (cp < 0x10000) {
        out += QChar(char16_t(cp));
    } else {
        out += QChar(QChar::highSurrogate(cp));
        out += QChar(QChar::lowSurrogate(cp));
    }
}

// A numeric character reference starting at i ("&#...;"): its value and the
// index past it. Values beyond Unicode read as 0x110000.
std::optional<std::pair<char32_t, qsizetype>> numericRef(QStringView s, qsizetype i) {
    if (i + 2 >= s.size() || s[i] != u'&' || s[i + 1] != u'#') return std::nullopt;
    qsizetype j = i + 2;
    const bool hex = s[j] == u'x' || s[j] == u'X';
    if (hex) ++j;
    const qsizetype digitsAt = j;
    char32_t value = 0;
    for (; j < s.size(); ++j) {
        const char16_t ch = s[j].unicode();
        int d;
        if (isDigit(ch)) d = ch - u'0';
        else if (hex && ch >= u'a' && ch <= u'f') d = ch - u'a' + 10;
        else if (hex && ch >= u'A' && ch <= u'F') d = ch - u'A' + 10;
        else break;
        value = value * (hex ? 16 : 10) + d;
        if (value > 0x10ffff) value = 0x110000;  // saturate, never overflow
    }
    if (j == digitsAt || j >= s.size() || s[j] != u';') return std::nullopt;
    return std::pair{value, j + 1};
}

// The five XML entities and numeric references; an emoji written as two
// references of its UTF-16 halves becomes one character, a lone half U+FFFD.
// Anything that is not a well-formed reference stays as written.
QString decodeXml(QStringView s) {
    qsizetype amp = s.indexOf(u'&');
    if (amp < 0) return s.toString();
    QString out;
    out.reserve(s.size());
    out += s.first(amp);
    static constexpr std::pair<std::u16string_view, char16_t> kEntities[] = {
        {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}, {u"&apos;", u'\''}};
    qsizetype i = amp;
    while (i < s.size()) {
        if (s[i] != u'&') {
            out += s[i++];
            continue;
        }
        bool done = false;
        for (const auto& [name, ch] : kEntities) {
            if (s.sliced(i).startsWith(QStringView(name.data(), qsizetype(name.size())))) {
                out += QChar(ch);
                i += qsizetype(name.size());
                done = true;
                break;
            }
        }
        if (done) continue;
        const auto ref = numericRef(s, i);
        if (!ref) {
            out += s[i++];
            continue;
        }
        char32_t cp = ref->first;
        i = ref->second;
        if (cp >= 0xd800 && cp <= 0xdbff) {
            const auto low = numericRef(s, i);
            if (low && low->first >= 0xdc00 && low->first <= 0xdfff) {
                cp = 0x10000 + ((cp - 0xd800) << 10) + (low->first - 0xdc00);
                i = low->second;
            } else {
                cp = 0xfffd;
            }
        } else if ((cp >= 0xdc00 && cp <= 0xdfff) || cp == 0 || cp > 0x10ffff) {
            cp = 0xfffd;
        }
        appendCodePoint(out, cp);
    }
    return out;
}

// The attributes an SMS message needs, from the text between "<sms " and "/>".
// A name counts only where an attribute name can stand: at the start or after
// white space, and outside a quoted value.
struct SmsAttributes {
    enum { body, address, date, type, contact, count };
    std::array<QStringView, count> raw;
    std::array<bool, count> found{};

    explicit SmsAttributes(QStringView a) {
        static constexpr std::array<std::u16string_view, count> kNames = {u"body", u"address", u"date", u"type",
                                                                          u"contact_name"};
        bool inValue = false;
        qsizetype i = 0;
        const qsizetype n = a.size();
        while (i < n) {
            const QChar ch = a[i];
            if (ch == u'"') {
                inValue = !inValue;
                ++i;
                continue;
            }
            if (!inValue && (i == 0 || isWhite(a[i - 1].unicode()))) {
                bool matched = false;
                for (int k = 0; k < count && !matched; ++k) {
                    const QStringView name(kNames[k].data(), qsizetype(kNames[k].size()));
                    if (found[k] || !a.sliced(i).startsWith(name)) continue;
                    const qsizetype eq = i + name.size();
                    if (eq + 1 >= n || a[eq] != u'=' || a[eq + 1] != u'"') continue;
                    const qsizetype start = eq + 2;
                    const qsizetype close = a.indexOf(u'"', start);
                    found[k] = true;
                    matched = true;
                    if (close < 0) {
                        // No closing quote: no value, and nothing further can match.
                        i = n;
                    } else {
                        raw[k] = a.sliced(start, close - start);
                        i = close + 1;
                    }
                }
                if (matched) continue;
            }
            ++i;
        }
    }
    QString value(int k) const { return found[k] ? decodeXml(raw[k]) : QString(); }
};

// Beyond this a time has no date (the ECMAScript range of +-10^8 days).
constexpr qint64 kMaxMillis = 8'640'000'000'000'000LL;

QString smsDateTime(const QDateTime& t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year())
        .arg(h.hour(), 2, 10, QLatin1Char('0'))
        .arg(h.minute(), 2, 10, QLatin1Char('0'));
}

// The current time in the stored form, for every line of a plain text. The
// date and time up to the second are formatted once per second; the rest is
// digits.
class LineStamps {
public:
    QString now() {
        const qint64 us = timestamps::nowMicros();
        if (us == lastMicros_) return last_;
        const qint64 second = us / 1'000'000;
        if (second != second_) {
            second_ = second;
            prefix_ = QDateTime::fromMSecsSinceEpoch(second * 1000).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss."));
        }
        const int millis = int(us / 1000 % 1000), micros = int(us % 1000);
        QString out;
        out.reserve(prefix_.size() + 6);
        out += prefix_;
        auto three = [&](int v) {
            out += QChar(u'0' + v / 100);
            out += QChar(u'0' + v / 10 % 10);
            out += QChar(u'0' + v % 10);
        };
        three(millis);
        if (micros != 0) three(micros);
        lastMicros_ = us;
        last_ = out;
        return out;
    }

private:
    qint64 second_ = -1, lastMicros_ = -1;
    QString prefix_, last_;
};

}  // namespace

std::optional<ConversationParser::HeaderMatch> ConversationParser::_matchHeader(QStringView line) {
    if (auto m = matchForm(line, false)) return m;
    return matchForm(line, true);
}

QString ConversationParser::normalize(const QString& text) {
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    auto touched = [](char16_t c) {
        return c == u'\r' || (c >= 0xa0 && (c == 0xa0 || c == 0x2007 || c == 0x202f || c == 0x200e ||
                                            c == 0x200f || c == 0xfeff));
    };
    qsizetype k = 0;
    while (k < n && !touched(s[k])) ++k;
    if (k == n) return text;
    QString out(n, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    std::copy(s, s + k, o);
    char16_t* w = o + k;
    for (qsizetype i = k; i < n; ++i) {
        const char16_t c = s[i];
        if (!touched(c)) {
            *w++ = c;
        } else if (c == u'\r') {
            *w++ = u'\n';
            if (i + 1 < n && s[i + 1] == u'\n') ++i;
        } else if (c == 0xa0 || c == 0x2007 || c == 0x202f) {
            *w++ = u' ';
        }  // marks are dropped
    }
    out.truncate(w - o);
    return out;
}

QString ConversationParser::detectSource(const QString& text) { return detect(text); }

std::vector<ConversationMessage> ConversationParser::parseWhatsApp(const QString& text) {
    return whatsAppMessages(text);
}

std::vector<ConversationMessage> ConversationParser::parseSmsXml(const QString& text) {
    std::vector<ConversationMessage> messages;
    std::vector<qint64> moments;
    const QString me = T::get("me");
    const QStringView s = text;
    const qsizetype n = s.size();
    qsizetype p = 0;
    qsizetype gt = -1;  // the first ">" at or after the current element's attributes
    for (;;) {
        p = s.indexOf(u"<sms", p);
        if (p < 0) break;
        const qsizetype start = p + 5;
        if (p + 4 >= n || !isWhite(s[p + 4].unicode())) {
            ++p;
            continue;
        }
        // <sms\s([^>]+)/> : the attributes run to the first ">", which must
        // follow a "/" that is not the first character.
        if (gt < start) {
            gt = start < n ? s.indexOf(u'>', start) : -1;
            if (gt < 0) break;  // no element can close any more
        }
        if (gt - 1 <= start || s[gt - 1] != u'/') {
            ++p;
            continue;
        }
        const SmsAttributes attrs(s.sliced(start, gt - 1 - start));
        p = gt + 1;

        const QString body = attrs.value(SmsAttributes::body);
        const QString address = attrs.value(SmsAttributes::address);
        const qint64 millis = parseInteger(attrs.value(SmsAttributes::date)).value_or(0);
        const QString type = attrs.value(SmsAttributes::type);
        const QString contact = attrs.value(SmsAttributes::contact);
        if (body.isEmpty()) continue;
        if (millis > kMaxMillis || millis < -kMaxMillis) return messages;  // unsorted, as read so far
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(millis);
        if (!moment.isValid()) return messages;
        const bool isMe = type == u"2";
        messages.push_back(ConversationMessage{isMe ? me : (contact.isEmpty() ? address : contact), body,
                                               smsDateTime(moment), isMe});
        moments.push_back(millis);
    }
    std::vector<size_t> order(messages.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return moments[a] < moments[b]; });
    std::vector<ConversationMessage> sorted;
    sorted.reserve(messages.size());
    for (size_t i : order) sorted.push_back(std::move(messages[i]));
    return sorted;
}

QStringList ConversationParser::detectParticipants(const std::vector<ConversationMessage>& messages) {
    QStringList out;
    QSet<QString> seen;
    for (const auto& m : messages) {
        if (seen.contains(m.sender)) continue;
        seen.insert(m.sender);
        out.append(m.sender);
    }
    return out;
}

QString ConversationParser::_to24h(const QString& time, const std::optional<QString>& marker) {
    std::optional<char16_t> letter;
    if (marker) {
        // Only "p" (any case) counts as afternoon; any other marker is morning.
        const QString lower = marker->toLower();
        letter = lower == u"p" ? u'p' : u'a';
    }
    return to24h(time, letter);
}

bool ConversationParser::_isSystemOrOmitted(const QString& content) { return isSystemOrOmitted(content); }

ParseResult ConversationParser::parse(const QString& text) {
    ParseResult r;
    r.source = detect(text);
    if (r.source == u"whatsapp") {
        r.messages = whatsAppMessages(text);
    } else if (r.source == u"sms") {
        r.messages = parseSmsXml(text);  // read as written, not normalized
    } else {
        LineStamps stamps;
        const QString unknown = QStringLiteral("Desconocido");
        forEachLine(text, [&](QStringView line) {
            const QStringView t = trim(line);
            if (!t.isEmpty()) r.messages.push_back(ConversationMessage{unknown, t.toString(), stamps.now(), false});
            return true;
        });
    }
    r.participants = detectParticipants(r.messages);
    r.participantsText = r.participants.join(QStringLiteral(", "));
    return r;
}
