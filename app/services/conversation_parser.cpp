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

// White space as the header and element patterns mean it: Unicode White_Space,
// the same set QChar::isSpace (and so QString::trimmed) uses.
inline bool isWhite(char16_t c) {
    if (c < 0x80) return c == u' ' || (c >= 0x09 && c <= 0x0d);
    return c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 ||
           c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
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
    text = text.trimmed();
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

bool isSystemOrOmitted(QStringView content) {
    if (content.isEmpty()) return false;
    // Every entry starts with one of these; lower-casing maps nothing but
    // their capitals onto them (U+0130 becomes "i" plus a combining dot, which
    // no entry continues with).
    const char16_t first = content[0].unicode() < 0x80 ? (content[0].unicode() | 0x20) : 0;
    if (content[0] == u'<') {
    } else if (std::u16string_view(u"iavsgdlm").find(first) == std::u16string_view::npos) {
        return false;
    }
    // Lower-casing never shortens a text, so a content longer than the longest
    // entry can only match a prefix, and only its start matters for that.
    constexpr qsizetype kHead = 64;
    const QString lower = content.first(std::min(content.size(), kHead)).toString().toLower();
    const QStringView whole = lower;
    if (content.size() <= kHead) {
        for (const auto p : kPlaceholders)
            if (whole == QStringView(p.data(), qsizetype(p.size()))) return true;
    }
    for (const auto p : kNoticePrefixes)
        if (whole.startsWith(QStringView(p.data(), qsizetype(p.size())))) return true;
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

bool isBlank(QStringView line) { return line.trimmed().isEmpty(); }

QString detectNormalized(const QString& n) {
    int seen = 0;
    bool header = false;
    forEachLine(n, [&](QStringView line) {
        if (ConversationParser::_matchHeader(line)) {
            header = true;
            return false;
        }
        return ++seen < 50;
    });
    if (header) return QStringLiteral("whatsapp");
    if (n.contains(u"<smses") || n.contains(u"<sms ")) return QStringLiteral("sms");
    return QStringLiteral("other");
}

std::vector<ConversationMessage> parseWhatsAppNormalized(const QString& n) {
    std::vector<ConversationMessage> out;
    QString dateTime;  // date + " " + time of the open message
    QString date, time;
    QString sender;
    bool open = false;
    // The buffer: the first line's part as a view, and any further lines.
    QStringView head;
    QString more;
    QString lastSender, lastDateTime;  // shared between messages to save memory

    auto flush = [&] {
        if (open && !date.isNull()) {
            QString content;
            if (more.isEmpty()) {
                content = head.trimmed().toString();
            } else {
                QString whole;
                whole.reserve(head.size() + more.size());
                whole += head;
                whole += more;
                content = QStringView(whole).trimmed().toString();
            }
            if (!content.isEmpty() && !isSystemOrOmitted(content)) {
                if (sender != lastSender) lastSender = sender;
                if (dateTime != lastDateTime) lastDateTime = dateTime;
                out.push_back(ConversationMessage{lastSender, content, lastDateTime, false});
            }
        }
        open = false;
        sender.clear();
        head = {};
        more.clear();
    };

    forEachLine(n, [&](QStringView line) {
        if (isBlank(line)) return true;
        const auto m = ConversationParser::_matchHeader(line);
        if (!m) {
            if (open) {
                more += u'\n';
                more += line;
            }
            return true;
        }
        flush();
        const qsizetype idx = m->rest.indexOf(u": ");
        if (idx <= 0) return true;  // a group notice: nothing opens
        if (m->date != date) date = m->date.toString();
        time = to24h(m->time, m->marker.isEmpty() ? std::nullopt : std::optional<char16_t>(m->marker[0].unicode()));
        dateTime = date + u' ' + time;
        const QStringView who = m->rest.first(idx).trimmed();
        sender = who == lastSender ? lastSender : who.toString();
        head = m->rest.sliced(idx + 2);
        open = true;
        return true;
    });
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

QString ConversationParser::detectSource(const QString& text) { return detectNormalized(normalize(text)); }

std::vector<ConversationMessage> ConversationParser::parseWhatsApp(const QString& text) {
    return parseWhatsAppNormalized(normalize(text));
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
    QString n = normalize(text);
    r.source = detectNormalized(n);
    if (r.source == u"whatsapp") {
        r.messages = parseWhatsAppNormalized(n);
    } else if (r.source == u"sms") {
        n = QString();  // the backup is read as written
        r.messages = parseSmsXml(text);
    } else {
        n = QString();
        forEachLine(text, [&](QStringView line) {
            const QStringView t = line.trimmed();
            if (!t.isEmpty())
                r.messages.push_back(ConversationMessage{QStringLiteral("Desconocido"), t.toString(),
                                                         timestamps::nowText(), false});
            return true;
        });
    }
    r.participants = detectParticipants(r.messages);
    r.participantsText = r.participants.join(QStringLiteral(", "));
    return r;
}
