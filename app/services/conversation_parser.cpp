#include "services/conversation_parser.h"

#include "models/timestamps.h"
#include "services/translations.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <limits>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#endif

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
// `wide` also takes what real exports of other regions write, each only where
// the patterns fail: a year-first date ("2023/12/20", "2023-12-20"), "à"
// between date and time, and a line separator inside the rest.
std::optional<ConversationParser::HeaderMatch> matchForm(QStringView line, bool ios, bool wide) {
    const Cursor c{reinterpret_cast<const char16_t*>(line.utf16()), line.size()};
    qsizetype i = 0;
    if (ios) {
        if (c.at(0) != u'[') return std::nullopt;
        i = 1;
    }
    // Date: \d{1,2}[/.-]\d{1,2}[/.-]\d{2,4}; a longer run of digits cannot be
    // followed by what the pattern needs next, so runs must fit exactly.
    const qsizetype dateStart = i;
    if (wide && c.digitRun(i) == 4) {
        i += 4;
        for (int part = 0; part < 2; ++part) {
            if (c.at(i) != u'/' && c.at(i) != u'-') return std::nullopt;
            ++i;
            const qsizetype r = c.digitRun(i);
            if (r < 1 || r > 2) return std::nullopt;
            i += r;
        }
    } else {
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
    }
    const qsizetype dateEnd = i;
    // ,?\s
    if (c.at(i) == u',') ++i;
    if (!isWhite(c.at(i))) return std::nullopt;
    ++i;
    if (wide && c.at(i) == u'\u00e0' && isWhite(c.at(i + 1))) i += 2;  // "26/09/2019 à 22:39"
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
    if (!wide)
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
        const char16_t lower = c < 0x80 ? ((c >= u'A' && c <= u'Z') ? char16_t(c | 0x20) : c)
                                        : (c == 0x130 ? char16_t(0) : char16_t(QChar::toLower(char32_t(c))));
        if (lower != entry[i]) return false;
    }
    return true;
}

bool isSystemOrOmitted(QStringView content) {
    // Every entry begins with one of these (lower-cased); most messages do not.
    if (content.isEmpty()) return false;
    const char16_t first = content[0].unicode() | 0x20;
    if (content[0].unicode() >= 0x80 || std::u16string_view(u"<iavsgdml").find(first) == std::u16string_view::npos) return false;
    // Nor are most of the length of an entry: placeholders are whole, the
    // notice is longer than any of them.
    static constexpr auto kShape = [] {
        std::pair<std::uint64_t, size_t> shape{0, std::numeric_limits<size_t>::max()};
        for (const auto p : kPlaceholders) shape.first |= std::uint64_t(1) << p.size();
        for (const auto p : kNoticePrefixes) shape.second = std::min(shape.second, p.size());
        return shape;
    }();
    static_assert(std::ranges::all_of(kPlaceholders, [](auto p) { return p.size() < 64; }));
    const size_t size = size_t(content.size());
    if (size < kShape.second && (size >= 64 || !(kShape.first >> size & 1))) return false;
    // Lower-casing never shortens a text, so nothing longer than an entry can
    // equal it.
    for (const auto p : kPlaceholders)
        if (p[0] == first && size == p.size() && lowerMatches(content, p, true)) return true;
    for (const auto p : kNoticePrefixes)
        if (p[0] == first && lowerMatches(content, p, false)) return true;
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
// it streams by: `next(c)` gives its characters one by one.
template <typename Next>
bool normalizedHasSmsElement(Next&& next) {
    // The last normalized characters, a byte each and the newest lowest; a
    // character that is not ASCII is 0xff, which neither mark holds.
    std::uint64_t last = 0;
    for (char32_t c; next(c);) {
        if (c < 0x10000 && isMark(char16_t(c))) continue;
        if (c < 0x10000 && isOddBlank(char16_t(c))) c = u' ';
        else if (c == u'\r') c = u'\n';
        last = last << 8 | (c < 0x80 ? c : 0xff);
        if ((last & 0xff'ffff'ffff) == 0x3c'736d'7320 || (last & 0xffff'ffff'ffff) == 0x3c73'6d73'6573)  // "<sms ", "<smses"
            return true;
    }
    return false;
}

bool normalizedHasSmsElement(QStringView text) {
    qsizetype i = 0;
    return normalizedHasSmsElement([&](char32_t& c) {
        if (i >= text.size()) return false;
        c = text[i++].unicode();
        return true;
    });
}

// The code point at i of valid UTF-8 and its length in bytes.
inline char32_t codePointAt(const unsigned char* p, qsizetype i, qsizetype& length) {
    const unsigned char b = p[i];
    if (b < 0x80) {
        length = 1;
        return b;
    }
    if (b < 0xe0) {
        length = 2;
        return (char32_t(b & 0x1f) << 6) | (p[i + 1] & 0x3f);
    }
    if (b < 0xf0) {
        length = 3;
        return (char32_t(b & 0x0f) << 12) | (char32_t(p[i + 1] & 0x3f) << 6) | (p[i + 2] & 0x3f);
    }
    length = 4;
    return (char32_t(b & 0x07) << 18) | (char32_t(p[i + 1] & 0x3f) << 12) | (char32_t(p[i + 2] & 0x3f) << 6) |
           (p[i + 3] & 0x3f);
}

// Whether the bytes are UTF-8 as a strict decoder takes it: no overlong
// forms, surrogates, code points beyond U+10FFFF or cut sequences.
bool validUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype k = 0;
    while (k < n) {
#if defined(__SSE2__)
        if (k + 16 <= n && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k))) == 0) {
            k += 16;
            continue;
        }
#endif
        const unsigned char b0 = p[k];
        if (b0 < 0x80) {
            ++k;
            continue;
        }
        const qsizetype len = b0 < 0xc2 ? 0 : b0 < 0xe0 ? 2 : b0 < 0xf0 ? 3 : b0 < 0xf5 ? 4 : 0;
        if (len == 0 || k + len > n) return false;
        const unsigned char lo = b0 == 0xe0 ? 0xa0 : b0 == 0xf0 ? 0x90 : 0x80;
        const unsigned char hi = b0 == 0xed ? 0x9f : b0 == 0xf4 ? 0x8f : 0xbf;
        if (p[k + 1] < lo || p[k + 1] > hi) return false;
        for (qsizetype t = 2; t < len; ++t)
            if ((p[k + t] & 0xc0) != 0x80) return false;
        k += len;
    }
    return true;
}

// The bytes of a file from one offset to another, read in pieces.
class FilePiece {
public:
    FilePiece(const QString& path, qint64 from, qint64 to) : file_(path), left_(to - from) {
        ok_ = file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && file_.seek(from);
    }
    // How many bytes were read into `into` (0 at the end), -1 on an error.
    qsizetype read(char* into, qsizetype most) {
        if (!ok_) return -1;
        const qint64 got = file_.read(into, std::min<qint64>(most, left_));
        if (got < 0) return -1;
        left_ -= got;
        return qsizetype(got);
    }

private:
    QFile file_;
    qint64 left_;
    bool ok_ = false;
};

// The lines of a file's bytes, decoded as strict UTF-8 and
// normalized one by one into a scratch buffer, split where the decoded text
// would be: at "\r\n", "\r" and "\n", which no multi-byte sequence holds.
// Stops with failed() at the first malformed sequence.
class ByteLines {
public:
    explicit ByteLines(QByteArrayView bytes)
        : p_(reinterpret_cast<const unsigned char*>(bytes.data())), n_(bytes.size()) {}
    // The bytes of a part of a file, read a piece at a time: only the piece
    // that holds the current line is in memory.
    ByteLines(FilePiece& file, qsizetype pieceBytes) : file_(&file), window_(pieceBytes, Qt::Uninitialized) {
        eof_ = false;
        p_ = reinterpret_cast<const unsigned char*>(window_.constData());
        n_ = 0;
    }

    bool next(QStringView& line, bool& stable) {
        if (done_ || failed_) return false;
        if (!eof_ && !wholeLineRead()) return fail();
        char16_t* o = reinterpret_cast<char16_t*>(scratch_.data());
        char16_t* w = o;
        qsizetype k = pos_;
        for (;;) {
            // Room for a whole block at w.
            if (w + 16 > o + scratch_.size()) {
                const qsizetype used = w - o;
                scratch_.resize(scratch_.size() * 2);
                o = reinterpret_cast<char16_t*>(scratch_.data());
                w = o + used;
            }
            // Plain ASCII bytes in blocks, up to the first odd byte: a line
            // break, or a byte of a multi-byte sequence, which the byte-wise
            // path below sees. The block is widened whole; what lies past the
            // plain bytes is written over next. Blocks may read past the line
            // (never past the bytes).
#if defined(__SSE2__)
            if (k + 16 <= n_) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_ + k));
                const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
                const int odd = _mm_movemask_epi8(_mm_or_si128(v, breaks));
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(v, zero));
                if (odd == 0) {
                    w += 16;
                    k += 16;
                    continue;
                }
                const int plain = __builtin_ctz(unsigned(odd));
                w += plain;
                k += plain;
            }
#endif
            if (k >= n_) break;
            const unsigned char b0 = p_[k];
            if (b0 < 0x80) {
                if (b0 == '\r' || b0 == '\n') break;
                *w++ = b0;
                ++k;
                continue;
            }
            char32_t cp;
            {
                const qsizetype len = b0 < 0xc2 ? 0 : b0 < 0xe0 ? 2 : b0 < 0xf0 ? 3 : b0 < 0xf5 ? 4 : 0;
                if (len == 0 || k + len > n_) return fail();
                const unsigned char b1 = p_[k + 1];
                // The second byte's range rules out overlong forms, surrogates
                // and code points beyond U+10FFFF.
                const unsigned char lo = b0 == 0xe0 ? 0xa0 : b0 == 0xf0 ? 0x90 : 0x80;
                const unsigned char hi = b0 == 0xed ? 0x9f : b0 == 0xf4 ? 0x8f : 0xbf;
                if (b1 < lo || b1 > hi) return fail();
                for (qsizetype t = 2; t < len; ++t)
                    if ((p_[k + t] & 0xc0) != 0x80) return fail();
                if (len == 2) cp = (char32_t(b0 & 0x1f) << 6) | (b1 & 0x3f);
                else if (len == 3) cp = (char32_t(b0 & 0x0f) << 12) | (char32_t(b1 & 0x3f) << 6) | (p_[k + 2] & 0x3f);
                else
                    cp = (char32_t(b0 & 0x07) << 18) | (char32_t(b1 & 0x3f) << 12) | (char32_t(p_[k + 2] & 0x3f) << 6) |
                         (p_[k + 3] & 0x3f);
                k += len;
            }
            if (cp >= 0x10000) {
                *w++ = QChar::highSurrogate(cp);
                *w++ = QChar::lowSurrogate(cp);
            } else if (isOddBlank(char16_t(cp))) {
                *w++ = u' ';
            } else if (!isMark(char16_t(cp))) {
                *w++ = char16_t(cp);
            }
        }
        line = QStringView(o, w - o);
        stable = false;
        if (k >= n_) done_ = true;
        else pos_ = (p_[k] == '\r' && k + 1 < n_ && p_[k + 1] == '\n') ? k + 2 : k + 1;
        return true;
    }
    bool failed() const { return failed_; }
    // Whether the file could not be read (failed() then holds too).
    bool unreadable() const { return unreadable_; }
    // Where the next line begins.
    qsizetype position() const { return base_ + pos_; }

private:
    bool fail() {
        failed_ = true;
        return false;
    }
    // Reads on until the line at pos_ ends in the window (with the byte after
    // a "\r", which may be its "\n") or the file ends. False when the file
    // cannot be read.
    bool wholeLineRead() {
        for (;;) {
            const char* from = reinterpret_cast<const char*>(p_) + pos_;
            const size_t left = size_t(n_ - pos_);
            const char* nl = static_cast<const char*>(std::memchr(from, '\n', left));
            const char* cr = static_cast<const char*>(std::memchr(from, '\r', nl ? size_t(nl - from) : left));
            if (cr ? cr + 1 < reinterpret_cast<const char*>(p_) + n_ : nl != nullptr) return true;
            // Keep the line begun, make room and read more.
            std::memmove(window_.data(), from, left);
            base_ += pos_;
            pos_ = 0;
            n_ = qsizetype(left);
            if (n_ == window_.size()) window_.resize(window_.size() * 2);
            p_ = reinterpret_cast<const unsigned char*>(window_.constData());
            const qsizetype got = file_->read(window_.data() + n_, window_.size() - n_);
            if (got < 0) {
                unreadable_ = true;
                return false;
            }
            if (got == 0) {
                eof_ = true;
                return true;
            }
            n_ += got;
        }
    }
    const unsigned char* p_;
    qsizetype n_;
    qsizetype pos_ = 0;
    bool done_ = false, failed_ = false;
    FilePiece* file_ = nullptr;
    QByteArray window_;
    qsizetype base_ = 0;  // where the window begins in the file
    bool eof_ = true, unreadable_ = false;
    QString scratch_{1024, Qt::Uninitialized};
};

bool isBlank(QStringView line) { return trim(line).isEmpty(); }

qsizetype countNewlines(QByteArrayView bytes) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype count = 0, i = 0;
#if defined(__SSE2__)
    // Per-byte counters, summed before they can overflow.
    const __m128i nl = _mm_set1_epi8('\n');
    while (i + 16 <= n) {
        __m128i counts = _mm_setzero_si128();
        for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16)
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), nl));
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; i < n; ++i) count += p[i] == '\n';
    return count;
}

// Whether one of the first 50 lines is a header.
template <typename Lines>
bool headerInFirstLines(Lines&& lines) {
    QStringView line;
    bool stable;
    for (int seen = 0; seen < 50 && lines.next(line, stable); ++seen)
        if (ConversationParser::_matchAnyHeader(line)) return true;
    return false;
}

QString detect(QStringView text) {
    if (headerInFirstLines(NormalizedLines(text))) return QStringLiteral("whatsapp");
    if (normalizedHasSmsElement(text)) return QStringLiteral("sms");
    return QStringLiteral("other");
}

// Direction marks that exports wrap around phone numbers and names.
inline bool isBidiMark(char16_t c) {
    return c == 0x200e || c == 0x200f || c == 0x061c || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// A sender name without white space and direction marks at its ends.
QStringView cleanSender(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (isWhite(s[b].unicode()) || isBidiMark(s[b].unicode()))) ++b;
    while (e > b && (isWhite(s[e - 1].unicode()) || isBidiMark(s[e - 1].unicode()))) --e;
    return s.sliced(b, e - b);
}

// Equal texts, compared in line: these are short and compared per message.
// From the end, where the stamps of two messages differ: in their minutes.
inline bool sameText(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    const char16_t* x = reinterpret_cast<const char16_t*>(a.utf16());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.utf16());
    for (qsizetype i = b.size(); i-- > 0;)
        if (x[i] != y[i]) return false;
    return true;
}

// A header's time as "HH:mm" in 24 hours: the hour of 1-2 digits with its
// marker applied, and the minutes as written.
qsizetype header24h(const ConversationParser::HeaderMatch& m, char16_t* out) {
    int hour = 0;
    qsizetype i = 0;
    for (; i < m.time.size() && m.time[i] != u':'; ++i) hour = hour * 10 + (m.time[i].unicode() - u'0');
    if (!m.marker.isEmpty()) {
        const bool pm = (m.marker[0].unicode() | 0x20) == u'p';
        if (pm && hour < 12) hour += 12;
        else if (!pm && hour == 12) hour = 0;
    }
    out[0] = char16_t(u'0' + hour / 10);
    out[1] = char16_t(u'0' + hour % 10);
    out[2] = u':';
    out[3] = m.time[i + 1].unicode();
    out[4] = m.time[i + 2].unicode();
    return 5;
}

// A large array filled once from start to end: large pages spare the kernel
// a fault for every 4 KB of it. Only advice; nothing depends on it.
void adviseLargePages([[maybe_unused]] void* data, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = 2u << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(huge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

// Where the first ": " is, or -1.
qsizetype colonBlank(QStringView s) {
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    for (qsizetype i = 0, n = s.size(); i + 1 < n; ++i)
        if (p[i] == u':' && p[i + 1] == u' ') return i;
    return -1;
}

template <typename Lines>
ParsedMessages whatsAppMessages(Lines& lines, qsizetype expected = 0) {
    ParsedMessages out;
    if (expected > 0) out.reserve(size_t(expected));
    std::uint32_t sender = 0;
    bool open = false;
    char16_t stamp[32];  // of the open message
    qsizetype stampLen = 0;
    // The buffer: the first line's part (a view into the text, or a copy of
    // it when the line was normalized), then any further lines. The strings
    // keep their room from message to message.
    QStringView head;
    QString headCopy, more, whole;

    auto flush = [&] {
        if (open) {
            QStringView content;
            if (more.isEmpty()) {
                content = trim(head);
            } else {
                whole.resize(0);
                whole += head;
                whole += more;
                content = trim(whole);
            }
            if (!content.isEmpty() && !isSystemOrOmitted(content))
                out.add(sender, content, QStringView(stamp, stampLen), false);
        }
        open = false;
        head = {};
        more.resize(0);
    };

    QStringView line;
    bool stable;
    while (lines.next(line, stable)) {
        if (isBlank(line)) continue;
        const auto m = ConversationParser::_matchAnyHeader(line);
        if (!m) {
            if (open) {
                more += u'\n';
                more += line;
            }
            continue;
        }
        flush();
        const qsizetype idx = colonBlank(m->rest);
        if (idx <= 0) continue;  // a group notice: nothing opens
        // date + " " + HH:mm
        const qsizetype dateLen = std::min<qsizetype>(m->date.size(), 24);
        std::copy_n(reinterpret_cast<const char16_t*>(m->date.utf16()), dateLen, stamp);
        stamp[dateLen] = u' ';
        stampLen = dateLen + 1 + header24h(*m, stamp + dateLen + 1);
        sender = out.senderIndex(cleanSender(trim(m->rest.first(idx))));
        head = m->rest.sliced(idx + 2);
        if (!stable) {
            // The scratch buffer goes with the next line: keep a copy.
            headCopy.resize(head.size());
            std::copy_n(head.utf16(), head.size(), reinterpret_cast<char16_t*>(headCopy.data()));
            head = headCopy;
        }
        open = true;
    }
    flush();
    return out;
}

// Where the first header line after the line holding `from` begins, or -1
// when there is none (or the bytes are malformed on the way).
qsizetype headerLineAfter(QByteArrayView bytes, qsizetype from) {
    const void* hit = from < bytes.size() ? std::memchr(bytes.data() + from, '\n', size_t(bytes.size() - from)) : nullptr;
    if (!hit) return -1;
    const qsizetype after = static_cast<const char*>(hit) - bytes.data() + 1;
    ByteLines lines(bytes.sliced(after));
    QStringView line;
    bool stable;
    for (qsizetype start = 0; lines.next(line, stable); start = lines.position())
        if (ConversationParser::_matchAnyHeader(line)) return after + start;
    return -1;
}

// The same in a file of `size` bytes, read in pieces; `unreadable` tells a
// read error.
qsizetype headerLineAfter(const QString& path, qint64 size, qint64 from, qsizetype pieceBytes, bool& unreadable) {
    qint64 after = -1;
    {
        FilePiece rest(path, from, size);
        QByteArray buf(pieceBytes, Qt::Uninitialized);
        for (qint64 at = from;;) {
            const qsizetype got = rest.read(buf.data(), buf.size());
            if (got < 0) unreadable = true;
            if (got <= 0) return -1;
            if (const void* hit = std::memchr(buf.data(), '\n', size_t(got))) {
                after = at + (static_cast<const char*>(hit) - buf.data()) + 1;
                break;
            }
            at += got;
        }
    }
    FilePiece piece(path, after, size);
    ByteLines lines(piece, pieceBytes);
    QStringView line;
    bool stable;
    for (qsizetype start = 0; lines.next(line, stable); start = lines.position())
        if (ConversationParser::_matchAnyHeader(line)) return after + start;
    if (lines.unreadable()) unreadable = true;
    return -1;
}

// Room for the messages of an export of `size` characters or bytes: each is
// at least as long as the shortest header line. Room never used costs no
// memory.
qsizetype mostMessages(qint64 size) { return qsizetype(size / 16 + 1); }

// The cores a parse may use: those this process may run on.
int usableCores() {
    int cores = int(std::max(1u, std::thread::hardware_concurrency()));
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = std::max(1, CPU_COUNT(&allowed));
#endif
    return cores;
}

// Large exports are read in parts side by side, a few megabytes each at
// least, so that starting a thread is worth it.
int partsFor(qint64 bytes) {
    constexpr qint64 kPartBytes = 4 << 20;
    return int(std::min<qint64>({4, usableCores(), 1 + bytes / kPartBytes}));
}

// Every header line closes the message before it, so an export splits into
// parts that each begin at one and read alike on their own: `readPart(k)`
// reads part k, side by side with the others. Nullopt when a part failed
// (then `unreadable` tells whether the bytes could not be read).
struct PartRead {
    ParsedMessages messages;
    bool failed = false, unreadable = false;
    std::exception_ptr error;
};
template <typename ReadPart>
std::optional<ParseResult> readInParts(size_t n, ReadPart&& readPart, bool& unreadable) {
    std::vector<PartRead> read(n);
    auto one = [&](size_t k) {
        try {
            read[k] = readPart(k);
        } catch (...) {
            read[k].error = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> others;
        for (size_t k = 1; k < n; ++k) {
            try {
                others.emplace_back(one, k);
            } catch (const std::system_error&) {
                one(k);  // no thread to be had: read it here
            }
        }
        one(0);
    }
    for (auto& part : read) {
        if (part.error) std::rethrow_exception(part.error);
        unreadable = unreadable || part.unreadable;
        if (part.failed) return std::nullopt;
    }
    ParseResult r;
    r.source = QStringLiteral("whatsapp");
    r.messages = std::move(read[0].messages);
    for (size_t k = 1; k < n; ++k) r.messages.append(std::move(read[k].messages));
    r.takeParticipants();
    return r;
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

// The text an SMS backup is read from: the decoded text, or the bytes of a
// file when they are valid UTF-8, which then need no decoding as a whole.
// Positions count units (UTF-16 units or bytes). Every mark the scan looks
// for is ASCII, which no multi-byte sequence holds, so units compare with
// ASCII characters alike in both.
struct Utf16Text {
    QStringView s;
    qsizetype size() const { return s.size(); }
    char16_t operator[](qsizetype i) const { return s[i].unicode(); }
    qsizetype indexOf(char16_t c, qsizetype from) const { return s.indexOf(QChar(c), from); }
    qsizetype indexOf(QLatin1StringView needle, qsizetype from) const { return s.indexOf(needle, from); }
    // Units of the white space character at i, 0 when it is none.
    qsizetype whiteAt(qsizetype i) const { return isWhite(s[i].unicode()) ? 1 : 0; }
    bool whiteBefore(qsizetype i) const { return isWhite(s[i - 1].unicode()); }
    qsizetype charAt(qsizetype) const { return 1; }
    Utf16Text sliced(qsizetype from, qsizetype n) const { return {s.sliced(from, n)}; }
    bool contains(char16_t c) const { return s.contains(QChar(c)); }
    QString toString() const { return s.toString(); }
    // The text as a view: itself, here.
    QStringView view(QString&) const { return s; }
};

struct Utf8Text {
    const unsigned char* p;
    qsizetype n;
    qsizetype size() const { return n; }
    char16_t operator[](qsizetype i) const { return p[i]; }
    qsizetype indexOf(char16_t c, qsizetype from) const {
        const void* hit = from < n ? std::memchr(p + from, int(c), size_t(n - from)) : nullptr;
        return hit ? static_cast<const unsigned char*>(hit) - p : -1;
    }
    qsizetype indexOf(QLatin1StringView needle, qsizetype from) const {
        return QByteArrayView(p, n).indexOf(QByteArrayView(needle.data(), needle.size()), from);
    }
    qsizetype whiteAt(qsizetype i) const {
        if (p[i] < 0x80) return isWhite(p[i]) ? 1 : 0;
        qsizetype length;
        const char32_t c = codePointAt(p, i, length);
        return c < 0x10000 && isWhite(char16_t(c)) ? length : 0;
    }
    bool whiteBefore(qsizetype i) const {
        qsizetype j = i - 1;
        while (j > 0 && (p[j] & 0xc0) == 0x80) --j;
        return whiteAt(j) != 0;
    }
    qsizetype charAt(qsizetype i) const {
        const unsigned char b = p[i];
        return b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
    }
    Utf8Text sliced(qsizetype from, qsizetype count) const { return {p + from, count}; }
    bool contains(char16_t c) const { return indexOf(c, 0) >= 0; }
    QString toString() const { return QString::fromUtf8(reinterpret_cast<const char*>(p), n); }
    QStringView view(QString& hold) const {
        hold = toString();
        return hold;
    }
};

// Whether the text at i begins with the ASCII `name`.
template <typename Text>
bool hasAt(const Text& a, qsizetype i, std::u16string_view name) {
    if (a.size() - i < qsizetype(name.size())) return false;
    for (size_t k = name.size(); k-- > 0;)
        if (a[i + qsizetype(k)] != name[k]) return false;
    return true;
}

// The attributes an element needs, from the text between its name and its
// ">". A name counts only where an attribute name can stand: at the start or
// after white space, and outside a quoted value.
template <typename Text>
struct Attributes {
    static constexpr size_t kMax = 5;
    std::array<Text, kMax> raw{};
    std::array<bool, kMax> found{};

    template <size_t N>
    Attributes(Text a, const std::array<std::u16string_view, N>& names) {
        static_assert(N <= kMax);
        qsizetype i = 0;
        const qsizetype n = a.size();
        while (i < n) {
            const char16_t ch = a[i];
            if (ch == u'"') {
                // A quoted value holds nothing to look at: on past its
                // closing quote (an unclosed one runs to the end).
                const qsizetype close = a.indexOf(u'"', i + 1);
                i = close < 0 ? n : close + 1;
                continue;
            }
            if (i == 0 || a.whiteBefore(i)) {
                bool matched = false;
                for (size_t k = 0; k < N && !matched; ++k) {
                    const std::u16string_view name = names[k];
                    if (found[k] || ch != name[0] || !hasAt(a, i, name)) continue;
                    const qsizetype eq = i + qsizetype(name.size());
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
            // No name can begin before the next blank or quote.
            if (const qsizetype w = a.whiteAt(i)) i += w;
            else
                while (i < n && a[i] != u'"' && !a.whiteAt(i)) i += a.charAt(i);
        }
    }
    QString value(size_t k) const {
        if (!found[k]) return QString();
        QString text = raw[k].toString();
        return text.contains(u'&') ? decodeXml(text) : text;
    }
    // The decoded value as a view: of the raw text when there is nothing to
    // decode, else of `hold`.
    QStringView view(size_t k, QString& hold) const {
        if (!found[k]) return {};
        if (!raw[k].contains(u'&')) return raw[k].view(hold);
        hold = decodeXml(raw[k].toString());
        return hold;
    }
};

enum SmsAttr { smsBody, smsAddress, smsDate, smsType, smsContact };
constexpr std::array<std::u16string_view, 5> kSmsNames = {u"body", u"address", u"date", u"type", u"contact_name"};
enum MmsAttr { mmsDate, mmsAddress, mmsContact, mmsBox };
constexpr std::array<std::u16string_view, 4> kMmsNames = {u"date", u"address", u"contact_name", u"msg_box"};
enum PartAttr { partType, partText };
constexpr std::array<std::u16string_view, 2> kPartNames = {u"ct", u"text"};

// Beyond this a time has no date (the ECMAScript range of +-10^8 days).
constexpr qint64 kMaxMillis = 8'640'000'000'000'000LL;

// Local "dd/MM/yyyy HH:mm" of moments through one time zone object: the
// offset holds between two transitions, so most moments need no look-up.
class LocalMinutes {
public:
    QString text(qint64 millis) {
        if (!zone_.isValid()) return format(QDateTime::fromMSecsSinceEpoch(millis));
        if (millis < from_ || millis >= until_) {
            const QDateTime at = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
            offset_ = qint64(zone_.offsetFromUtc(at)) * 1000;
            const auto next = zone_.nextTransition(at);
            until_ = next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
            const auto previous = zone_.previousTransition(QDateTime::fromMSecsSinceEpoch(millis + 1, Qt::UTC));
            from_ = previous.atUtc.isValid() ? previous.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        }
        const qint64 local = millis + offset_;
        constexpr qint64 day = 86'400'000;
        const qint64 days = local >= 0 ? local / day : -((-local + day - 1) / day);
        const qint64 inDay = local - days * day;
        const QDate date = QDate::fromJulianDay(2440588 + days);
        return format(date, int(inDay / 3'600'000), int(inDay / 60'000 % 60));
    }

private:
    static QString format(const QDateTime& t) { return format(t.date(), t.time().hour(), t.time().minute()); }
    static QString format(QDate d, int hour, int minute) {
        char16_t buf[40];
        char16_t* w = buf;
        auto two = [&](int v) {
            *w++ = char16_t(u'0' + v / 10);
            *w++ = char16_t(u'0' + v % 10);
        };
        two(d.day());
        *w++ = u'/';
        two(d.month());
        *w++ = u'/';
        const int y = d.year();
        if (y >= 1000 && y <= 9999) {
            *w++ = char16_t(u'0' + y / 1000);
            *w++ = char16_t(u'0' + y / 100 % 10);
            two(y % 100);
        } else {
            const QString year = QString::number(y);
            w = std::copy_n(reinterpret_cast<const char16_t*>(year.utf16()), year.size(), w);
        }
        *w++ = u' ';
        two(hour);
        *w++ = u':';
        two(minute);
        return QString(reinterpret_cast<const QChar*>(buf), w - buf);
    }

    QTimeZone zone_ = QTimeZone::systemTimeZone();
    qint64 from_ = 1, until_ = 0, offset_ = 0;
};

// What backup tools write for a number without a contact: no name at all.
QStringView contactName(QStringView raw) {
    const QStringView name = cleanSender(raw);
    return sameText(name, u"(Unknown)") ? QStringView() : name;
}

// Who wrote an SMS message: types 2 (sent), 4 (outbox), 5 (failed) and 6
// (queued) are the phone owner's.
bool smsTypeIsMine(QStringView type) {
    return type.size() == 1 && (type[0] == u'2' || type[0] == u'4' || type[0] == u'5' || type[0] == u'6');
}

struct SmsRead {
    ParsedMessages messages;
    int skipped = 0;
};

// Elements of an SMS backup: self-closing <sms/> and <mms> with their text
// parts, in document order, then sorted by time.
template <typename Text>
SmsRead smsRead(const Text& s) {
    SmsRead out;
    std::vector<qint64> moments;
    const std::uint32_t me = out.messages.senderIndex(T::get("me"));
    LocalMinutes minutes;
    const qsizetype n = s.size();
    // Room for elements of a usual size at once (one of a few hundred
    // characters); a backup of smaller ones grows as it must.
    out.messages.reserve(size_t(n / 200));
    moments.reserve(size_t(n / 200));

    auto add = [&](QStringView who, QStringView content, qint64 millis, bool isMe) {
        if (millis > kMaxMillis || millis < -kMaxMillis) {
            ++out.skipped;  // a damaged element: leave it out, read on
            return;
        }
        out.messages.add(isMe ? me : out.messages.senderIndex(who), content, minutes.text(millis), isMe);
        moments.push_back(millis);
    };

    qsizetype p = 0;
    qsizetype gt = -1;                  // the first ">" at or after the current sms element's attributes
    qsizetype mmsClose = -2;            // the next "</mms>" found (-1: none left)
    QString hold;
    for (;;) {
        // The next "<sms" or "<mms": a search for "<" alone, as few others
        // stand in a backup.
        qsizetype next = -1;
        for (qsizetype q = p < n ? s.indexOf(u'<', p) : -1; q >= 0 && q + 3 < n; q = s.indexOf(u'<', q + 1)) {
            if ((s[q + 1] == u's' || s[q + 1] == u'm') && s[q + 2] == u'm' && s[q + 3] == u's') {
                next = q;
                break;
            }
        }
        if (next < 0) break;
        const bool isSms = s[next + 1] == u's';
        p = next;
        const qsizetype blank = p + 4 < n ? s.whiteAt(p + 4) : 0;
        if (blank == 0) {
            ++p;
            continue;
        }
        const qsizetype start = p + 4 + blank;
        if (isSms) {
            // <sms\s([^>]+)/> : the attributes run to the first ">", which
            // must follow a "/" that is not the first character.
            if (gt < start) {
                gt = start < n ? s.indexOf(u'>', start) : -1;
                if (gt < 0) break;  // no element can close any more
            }
            if (gt - 1 <= start || s[gt - 1] != u'/') {
                ++p;
                continue;
            }
            const Attributes<Text> attrs(s.sliced(start, gt - 1 - start), kSmsNames);
            p = gt + 1;
            QString body = attrs.value(smsBody);
            if (body.isEmpty()) continue;
            const qint64 millis = parseInteger(attrs.view(smsDate, hold)).value_or(0);
            const bool isMe = smsTypeIsMine(attrs.view(smsType, hold));
            const QString contact = attrs.value(smsContact);
            const QString address = attrs.value(smsAddress);
            const QStringView name = contactName(contact);
            add(name.isEmpty() ? cleanSender(address) : name, body, millis, isMe);
            continue;
        }
        // <mms ...> <parts> <part ct="text/plain" text="..."/> ... </parts> </mms>
        const qsizetype open = start < n ? s.indexOf(u'>', start) : -1;
        if (open < 0) break;
        p = open + 1;
        if (s[open - 1] == u'/') continue;  // no parts
        if (mmsClose != -1 && mmsClose < p) mmsClose = s.indexOf(QLatin1StringView("</mms>"), p);
        if (mmsClose < 0) continue;  // never closed: its parts cannot be told apart
        const Attributes<Text> attrs(s.sliced(start, open - start), kMmsNames);
        const Text body = s.sliced(p, mmsClose - p);
        p = mmsClose + 6;
        QString text;
        const QLatin1StringView partTag("<part");
        for (qsizetype q = body.indexOf(partTag, 0); q >= 0; q = body.indexOf(partTag, q)) {
            const qsizetype blank = q + 5 < body.size() ? body.whiteAt(q + 5) : 0;
            const qsizetype at = q + 5 + blank;
            const qsizetype end = blank > 0 ? body.indexOf(u'>', at) : -1;
            if (end < 0) {
                q += 5;
                continue;
            }
            const Attributes<Text> part(body.sliced(at, end - at), kPartNames);
            q = end + 1;
            if (!sameText(part.view(partType, hold), u"text/plain")) continue;
            const QString piece = part.value(partText);
            if (piece.isEmpty()) continue;
            if (!text.isEmpty()) text += u'\n';
            text += piece;
        }
        if (text.isEmpty()) continue;
        const qint64 millis = parseInteger(attrs.view(mmsDate, hold)).value_or(0);
        const QStringView box = attrs.view(mmsBox, hold);
        const bool isMe = box == u"2" || box == u"4";  // sent, outbox
        const QString contact = attrs.value(mmsContact);
        const QString address = attrs.value(mmsAddress);
        const QStringView name = contactName(contact);
        add(name.isEmpty() ? cleanSender(address) : name, text, millis, isMe);
    }
    // Backups mostly list by thread, but one of a single thread is in order already.
    if (std::is_sorted(moments.begin(), moments.end())) return out;
    // Stable by time: equal moments keep document order. The pairs sort in
    // place of the messages' records.
    std::vector<std::pair<qint64, size_t>> order(out.messages.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = {moments[i], i};
    std::sort(order.begin(), order.end());
    std::vector<size_t> sorted(order.size());
    for (size_t i = 0; i < order.size(); ++i) sorted[i] = order[i].second;
    out.messages.reorder(sorted);
    return out;
}

SmsRead smsMessages(QStringView s) { return smsRead(Utf16Text{s}); }

// An SMS backup read from its bytes, as parse() reads their decoded text:
// std::nullopt when they are no SMS backup. The bytes must be valid UTF-8.
std::optional<ParseResult> smsFromUtf8(QByteArrayView bytes) {
    const Utf8Text text{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
    qsizetype i = 0;
    const bool sms = normalizedHasSmsElement([&](char32_t& c) {
        if (i >= text.n) return false;
        qsizetype length;
        c = codePointAt(text.p, i, length);
        i += length;
        return true;
    });
    if (!sms) return std::nullopt;
    SmsRead read = smsRead(text);
    ParseResult r;
    r.source = QStringLiteral("sms");
    r.messages = std::move(read.messages);
    r.skipped = read.skipped;
    r.takeParticipants();
    return r;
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

// --- The store of messages ---------------------------------------------

// UTF-16 as UTF-8; a UTF-16 half without its partner is written as the three
// bytes of its own value, so that every QString reads back as it was. At
// most three bytes a unit.
char* encodeText(QStringView s, char* w) {
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Eight plain units at a time.
        if (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xff80))), _mm_setzero_si128())) ==
                0xffff) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(w), _mm_packus_epi16(v, v));
                w += 8;
                i += 8;
                continue;
            }
        }
#endif
        const char16_t c = p[i++];
        if (c < 0x80) {
            *w++ = char(c);
        } else if (c < 0x800) {
            *w++ = char(0xc0 | (c >> 6));
            *w++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(p[i])) {
            const char32_t cp = QChar::surrogateToUcs4(c, p[i++]);
            *w++ = char(0xf0 | (cp >> 18));
            *w++ = char(0x80 | ((cp >> 12) & 0x3f));
            *w++ = char(0x80 | ((cp >> 6) & 0x3f));
            *w++ = char(0x80 | (cp & 0x3f));
        } else {
            *w++ = char(0xe0 | (c >> 12));
            *w++ = char(0x80 | ((c >> 6) & 0x3f));
            *w++ = char(0x80 | (c & 0x3f));
        }
    }
    return w;
}

// Dates as the parser writes them ("26/09/2019 22:39", "2024-01-02T10:00:00.123")
// hold only these sixteen characters: two to a byte.
constexpr std::u16string_view kDateChars = u"0123456789/.-: T";

// Writes the packed date at w and answers the end, or nullptr when the text
// holds another character (what was written then is of no use).
char* packDate(QStringView date, char* w) {
    static constexpr auto kCodes = [] {
        std::array<std::int8_t, 128> codes{};
        codes.fill(-1);
        for (size_t k = 0; k < kDateChars.size(); ++k) codes[kDateChars[k]] = std::int8_t(k);
        return codes;
    }();
    const char16_t* p = reinterpret_cast<const char16_t*>(date.utf16());
    const qsizetype n = date.size();
    for (qsizetype i = 0; i < n; i += 2) {
        const char16_t a = p[i], b = i + 1 < n ? p[i + 1] : u'0';
        if (a >= 128 || b >= 128 || kCodes[a] < 0 || kCodes[b] < 0) return nullptr;
        *w++ = char(kCodes[a] | kCodes[b] << 4);
    }
    return w;
}

QString unpackDate(const char* p, size_t chars) {
    QString out(qsizetype(chars), Qt::Uninitialized);
    char16_t* w = reinterpret_cast<char16_t*>(out.data());
    for (size_t i = 0; i < chars; ++i) w[i] = kDateChars[(static_cast<unsigned char>(p[i / 2]) >> (i % 2 * 4)) & 0xf];
    return out;
}

// What encodeText() wrote, back as UTF-16: sized exactly, as a text made
// from a view would be.
QString decodeText(const char* text, size_t bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t units = 0, i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= bytes; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Every byte but a continuation byte starts a unit; a four-byte
        // sequence makes two.
        const __m128i cont = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xc0))), _mm_set1_epi8(char(0x80)));
        const __m128i four = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xf8))), _mm_set1_epi8(char(0xf0)));
        units += 16 - size_t(__builtin_popcount(unsigned(_mm_movemask_epi8(cont)))) +
                 size_t(__builtin_popcount(unsigned(_mm_movemask_epi8(four))));
    }
#endif
    for (; i < bytes; ++i) units += ((p[i] & 0xc0) != 0x80) + ((p[i] & 0xf8) == 0xf0);
    QString out(qsizetype(units), Qt::Uninitialized);
    char16_t* w = reinterpret_cast<char16_t*>(out.data());
    i = 0;
    while (i < bytes) {
#if defined(__SSE2__)
        if (i + 16 <= bytes) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if (_mm_movemask_epi8(v) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(v, _mm_setzero_si128()));
                w += 16;
                i += 16;
                continue;
            }
        }
#endif
        const unsigned char b = p[i];
        if (b < 0x80) {
            *w++ = b;
            i += 1;
        } else if (b < 0xe0) {
            *w++ = char16_t(((b & 0x1f) << 6) | (p[i + 1] & 0x3f));
            i += 2;
        } else if (b < 0xf0) {
            *w++ = char16_t(((b & 0x0f) << 12) | ((p[i + 1] & 0x3f) << 6) | (p[i + 2] & 0x3f));
            i += 3;
        } else {
            const char32_t cp = (char32_t(b & 0x07) << 18) | (char32_t(p[i + 1] & 0x3f) << 12) |
                                (char32_t(p[i + 2] & 0x3f) << 6) | (p[i + 3] & 0x3f);
            *w++ = QChar::highSurrogate(cp);
            *w++ = QChar::lowSurrogate(cp);
            i += 4;
        }
    }
    return out;
}

}  // namespace

ConversationMessage ParsedMessages::operator[](size_t i) const {
    return ConversationMessage{sender(i), content(i), dateTime(i), isMe(i)};
}

ConversationMessage ParsedMessages::at(size_t i) const {
    if (i >= size()) throw std::out_of_range("no such message");
    return (*this)[i];
}

QString ParsedMessages::content(size_t i) const {
    const Record& r = record(i);
    size_t bytes;
    const char* text = contentOf(r, bytes);
    return decodeText(text, bytes);
}

QString ParsedMessages::dateTime(size_t i) const {
    const Record& r = record(i);
    return r.flags & kPackedDate ? unpackDate(textOf(r), r.dateSize) : decodeText(textOf(r), r.dateSize);
}

std::vector<ConversationMessage> ParsedMessages::toVector() const {
    std::vector<ConversationMessage> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
    return out;
}

void ParseResult::takeParticipants() {
    participants = messages.participants();
    participantsText = participants.join(QStringLiteral(", "));
}

QStringList ParsedMessages::participants() const {
    QStringList out;
    std::vector<bool> seen(senders_.size());
    for (const Run& run : runs_)
        for (const Record& r : run.records) {
            if (seen[r.sender]) continue;
            seen[r.sender] = true;
            out.append(senders_[r.sender]);
        }
    return out;
}

bool operator==(const ParsedMessages& a, const ParsedMessages& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto &x = a.record(i), &y = b.record(i);
        // One text, one form: the bytes compare as the texts would.
        size_t xBytes, yBytes;
        const char* xEnd = a.contentOf(x, xBytes) + xBytes;
        const char* yEnd = b.contentOf(y, yBytes) + yBytes;
        if (x.flags != y.flags || x.dateSize != y.dateSize || xEnd - a.textOf(x) != yEnd - b.textOf(y) ||
            a.sender(i) != b.sender(i) || std::memcmp(a.textOf(x), b.textOf(y), size_t(xEnd - a.textOf(x))) != 0)
            return false;
    }
    return true;
}

bool operator==(const ParsedMessages& a, const std::vector<ConversationMessage>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

void ParsedMessages::reserve(size_t messages) {
    if (runs_.empty()) runs_.push_back(Run{size_, {}});
    std::vector<Record>& records = runs_.back().records;
    records.reserve(records.size() + messages);
    adviseLargePages(records.data(), records.capacity() * sizeof(Record));
}

std::uint32_t ParsedMessages::senderIndex(QStringView name) {
    // Messages mostly come from the few senders of the last ones.
    for (size_t k = 0; k < recentUsed_; ++k) {
        const std::uint32_t at = recent_[k];
        if (sameText(senders_[at], name)) {
            std::copy_backward(recent_.begin(), recent_.begin() + qsizetype(k), recent_.begin() + qsizetype(k) + 1);
            recent_[0] = at;
            return at;
        }
    }
    QString text = name.toString();
    auto found = senderNumbers_.constFind(text);
    std::uint32_t at;
    if (found != senderNumbers_.constEnd()) {
        at = *found;
    } else {
        if (senders_.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many senders");
        at = std::uint32_t(senders_.size());
        senders_.push_back(text);
        senderNumbers_.insert(std::move(text), at);
    }
    recentUsed_ = std::min(recentUsed_ + 1, recent_.size());
    std::copy_backward(recent_.begin(), recent_.begin() + qsizetype(recentUsed_) - 1, recent_.begin() + qsizetype(recentUsed_));
    recent_[0] = at;
    return at;
}

char* ParsedMessages::room(size_t bytes, std::uint16_t& block, std::uint32_t& offset) {
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < bytes) {
        // Blocks grow to a few megabytes; a larger text gets one of its own.
        // Room never touched costs no memory.
        constexpr size_t kFirst = 4096, kLargest = 4u << 20;
        const size_t size = std::max(bytes, blocks_.empty() ? kFirst : std::min(kLargest, blocks_.back().capacity * 2));
        if (size > std::numeric_limits<std::uint32_t>::max() || blocks_.size() > std::numeric_limits<std::uint16_t>::max())
            throw std::length_error("messages too large");
        blocks_.push_back(Block(std::shared_ptr<char[]>(new char[size]), size));
    }
    Block& b = blocks_.back();
    block = std::uint16_t(blocks_.size() - 1);
    offset = std::uint32_t(b.used);
    return b.data.get() + b.used;
}

const char* ParsedMessages::contentOf(const Record& r, size_t& bytes) const {
    const auto* p = reinterpret_cast<const unsigned char*>(textOf(r) + dateBytes(r));
    bytes = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = *p++;
        bytes |= size_t(b & 0x7f) << shift;
        if (b < 0x80) break;
    }
    return reinterpret_cast<const char*>(p);
}

void ParsedMessages::add(std::uint32_t sender, QStringView content, QStringView dateTime, bool isMe) {
    if (dateTime.size() > 85) throw std::length_error("date too long");
    // The content goes where the length of the longest content of this many
    // units would leave it, and moves up if its own length is shorter.
    auto widthOf = [](size_t n) {
        size_t width = 1;
        while (width < sizeof(size_t) + 2 && n >> (7 * width)) ++width;
        return width;
    };
    const size_t most = size_t(content.size()) * 3;
    const size_t room = widthOf(most);
    Record r;
    char* const start = this->room(most + room + size_t(dateTime.size()) * 3, r.block, r.offset);
    char* date = packDate(dateTime, start);
    r.flags = isMe ? kMine : 0;
    if (date) {
        r.flags |= kPackedDate;
        r.dateSize = std::uint8_t(dateTime.size());
    } else {
        date = encodeText(dateTime, start);
        r.dateSize = std::uint8_t(date - start);
    }
    const size_t length = size_t(encodeText(content, date + room) - date - room);
    const size_t width = widthOf(length);
    if (width < room) std::memmove(date + width, date + room, length);
    size_t rest = length;
    for (size_t k = 0; k < width; ++k, rest >>= 7) date[k] = char((rest & 0x7f) | (k + 1 < width ? 0x80 : 0));
    char* const end = date + width + length;
    r.sender = sender;
    if (runs_.empty()) runs_.push_back(Run{size_, {}});
    runs_.back().records.push_back(r);
    ++size_;
    blocks_.back().used += size_t(end - start);
}

void ParsedMessages::append(ParsedMessages&& other) {
    std::vector<std::uint32_t> numbers(other.senders_.size());
    for (size_t k = 0; k < numbers.size(); ++k) numbers[k] = senderIndex(other.senders_[k]);
    const size_t base = blocks_.size();
    if (base + other.blocks_.size() > size_t(std::numeric_limits<std::uint16_t>::max()) + 1)
        throw std::length_error("messages too large");
    for (Block& b : other.blocks_) blocks_.push_back(std::move(b));
    if (!runs_.empty() && runs_.back().records.empty()) runs_.pop_back();
    for (Run& run : other.runs_) {
        if (run.records.empty()) continue;
        for (Record& r : run.records) {
            r.block = std::uint16_t(r.block + base);
            r.sender = numbers[r.sender];
        }
        run.start = size_;
        size_ += run.records.size();
        runs_.push_back(std::move(run));
    }
    other = ParsedMessages();
}

void ParsedMessages::reorder(const std::vector<size_t>& order) {
    if (order.size() != size_) throw std::invalid_argument("not an order of the messages");
    Run sorted;
    sorted.records.reserve(order.size());
    for (const size_t i : order) {
        if (i >= size_) throw std::out_of_range("no such message");
        sorted.records.push_back(record(i));
    }
    runs_.clear();
    runs_.push_back(std::move(sorted));
}

std::optional<ConversationParser::HeaderMatch> ConversationParser::_matchHeader(QStringView line) {
    if (auto m = matchForm(line, false, false)) return m;
    return matchForm(line, true, false);
}

std::optional<ConversationParser::HeaderMatch> ConversationParser::_matchAnyHeader(QStringView line) {
    if (auto m = matchForm(line, false, true)) return m;
    return matchForm(line, true, true);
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
    NormalizedLines lines(text);
    return whatsAppMessages(lines, mostMessages(text.size())).toVector();
}

std::vector<ConversationMessage> ConversationParser::parseSmsXml(const QString& text) {
    return smsMessages(text).messages.toVector();
}

QStringList ConversationParser::detectParticipants(const std::vector<ConversationMessage>& messages) {
    QStringList out;
    QSet<QString> seen;
    const QString* previous = nullptr;
    for (const auto& m : messages) {
        // Runs of one sender mostly share one text: no look-up for those.
        const bool again = previous && previous->constData() == m.sender.constData() && previous->size() == m.sender.size();
        previous = &m.sender;
        if (again || seen.contains(m.sender)) continue;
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
        NormalizedLines lines(text);
        r.messages = whatsAppMessages(lines, mostMessages(text.size()));
    } else if (r.source == u"sms") {
        auto sms = smsMessages(text);  // read as written, not normalized
        r.messages = std::move(sms.messages);
        r.skipped = sms.skipped;
    } else {
        LineStamps stamps;
        const std::uint32_t unknown = r.messages.senderIndex(u"Desconocido");
        forEachLine(text, [&](QStringView line) {
            const QStringView t = trim(line);
            if (!t.isEmpty()) r.messages.add(unknown, t, stamps.now(), false);
            return true;
        });
    }
    r.takeParticipants();
    return r;
}

std::optional<ParseResult> ConversationParser::parseUtf8(QByteArrayView bytes) {
    // A text export is read line by line from the bytes; anything else (or a
    // file found malformed on the way) is decoded whole first.
    if (headerInFirstLines(ByteLines(bytes))) return _parseUtf8(bytes, partsFor(bytes.size()));
    if (!validUtf8(bytes)) return std::nullopt;
    // An SMS backup is read from the bytes too.
    if (auto sms = smsFromUtf8(bytes)) return sms;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError()) return std::nullopt;
    return parse(text);
}

std::optional<ParseResult> ConversationParser::_parseUtf8(QByteArrayView bytes, int parts) {
    std::vector<qsizetype> cuts{0};
    for (int k = 1; k < parts; ++k) {
        const qsizetype at = headerLineAfter(bytes, std::max(cuts.back(), bytes.size() * k / parts));
        if (at < 0) break;
        cuts.push_back(at);
    }
    cuts.push_back(bytes.size());
    bool unreadable = false;
    return readInParts(
        cuts.size() - 1,
        [&](size_t k) {
            const QByteArrayView part = bytes.sliced(cuts[k], cuts[k + 1] - cuts[k]);
            ByteLines source(part);
            PartRead out;
            // One message a line at most: room for them all at once.
            out.messages = whatsAppMessages(source, 1 + countNewlines(part));
            out.failed = source.failed();
            return out;
        },
        unreadable);
}

std::optional<ParseResult> ConversationParser::parseFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return _parseFile(path, partsFor(f.size()), 1 << 20);
}

std::optional<ParseResult> ConversationParser::_parseFile(const QString& path, int parts, qsizetype pieceBytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = f.size();
    // Anything but a text export is decoded whole, as parseBytes() does; the
    // bytes go before the parse.
    auto whole = [&]() -> std::optional<ParseResult> {
        QString text;
        {
            const QByteArray bytes = f.readAll();
            if (f.error() != QFileDevice::NoError) return std::nullopt;
            if (validUtf8(bytes))
                if (auto sms = smsFromUtf8(bytes)) return sms;
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            text = utf8(bytes);
            if (utf8.hasError()) text = QString::fromLatin1(bytes);
        }
        return parse(text);
    };
    bool isExport;
    {
        FilePiece all(path, 0, size);
        ByteLines lines(all, pieceBytes);
        isExport = headerInFirstLines(lines);
        if (lines.unreadable()) return std::nullopt;
    }
    if (!isExport) return whole();
    std::vector<qint64> cuts{0};
    bool unreadable = false;
    for (int k = 1; k < parts; ++k) {
        const qint64 at = headerLineAfter(path, size, std::max(cuts.back(), size * k / parts), pieceBytes, unreadable);
        if (at < 0) break;
        cuts.push_back(at);
    }
    if (unreadable) return std::nullopt;
    cuts.push_back(size);
    auto r = readInParts(
        cuts.size() - 1,
        [&](size_t k) {
            FilePiece piece(path, cuts[k], cuts[k + 1]);
            ByteLines source(piece, pieceBytes);
            PartRead out;
            out.messages = whatsAppMessages(source, mostMessages(cuts[k + 1] - cuts[k]));
            out.failed = source.failed();
            out.unreadable = source.unreadable();
            return out;
        },
        unreadable);
    if (unreadable) return std::nullopt;
    if (!r) return whole();  // not UTF-8: read as Latin-1
    return r;
}

ParseResult ConversationParser::parseBytes(QByteArrayView bytes) {
    if (auto r = parseUtf8(bytes)) return std::move(*r);
    return parse(QString::fromLatin1(bytes));
}
