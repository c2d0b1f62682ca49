#include "models/timestamps.h"

#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <chrono>

namespace timestamps {

qint64 nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

Timestamp now() {
    const qint64 us = nowMicros();
    return Timestamp{QDateTime::fromMSecsSinceEpoch(us / 1000), static_cast<int>(us % 1000)};
}

QString format(const Timestamp& t) {
    QString s = t.local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (t.extraMicros != 0) s += QStringLiteral("%1").arg(t.extraMicros, 3, 10, QLatin1Char('0'));
    return s;
}

QString format(const QDateTime& local) { return format(Timestamp{local.toLocalTime(), 0}); }

QString nowText() { return format(now()); }

QDateTime localDateTime(const QDate& date, const QTime& time) {
    QDateTime dt(date, time);
    if (dt.isValid() || !date.isValid() || !time.isValid()) return dt;
    // Inside the gap: the first whole minute after it (gaps are whole
    // minutes; none is longer than a day).
    const QTime minute(time.hour(), time.minute());
    for (int n = 1; n <= 24 * 60; ++n) {
        const int total = minute.hour() * 60 + minute.minute() + n;
        const QDate d = date.addDays(total / (24 * 60));
        const QTime t((total / 60) % 24, total % 60);
        const QDateTime candidate(d, t);
        if (candidate.isValid()) return candidate;
    }
    return dt;
}

namespace {

// The parts of a stored time text, as QStringView pieces of it; empty when
// absent. Filled by readStamp.
struct Parts {
    QStringView year, month, day, hour, minute, second, fraction, utc, sign, zoneHour, zoneMinute;
};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// The whitespace of a stored text: ASCII only.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r')); }

// Reads text from i on as "HH[[:]MM[[:]SS[(.|,)fraction]]][zone]" after the
// date; true when only blanks follow.
bool readTimeAndZone(QStringView text, qsizetype i, Parts& p) {
    const qsizetype n = text.size();
    auto twoDigits = [&](qsizetype at) { return at + 1 < n && isDigit(text[at]) && isDigit(text[at + 1]); };
    // An optional colon, then two digits; i moves past them when they are there.
    auto field = [&](QStringView& into) {
        const qsizetype at = i < n && text[i] == QLatin1Char(':') ? i + 1 : i;
        if (!twoDigits(at)) return false;
        into = text.mid(at, 2);
        i = at + 2;
        return true;
    };
    auto blanksToEnd = [&](qsizetype at) {
        while (at < n && isBlank(text[at])) ++at;
        return at == n;
    };
    if (i < n && (text[i] == QLatin1Char('T') || text[i] == QLatin1Char(' ')) && twoDigits(i + 1)) {
        const qsizetype start = i;
        Parts timed = p;
        timed.hour = text.mid(i + 1, 2);
        i += 3;
        if (field(timed.minute) && field(timed.second) && i + 1 < n &&
            (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(',')) && isDigit(text[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && isDigit(text[end])) ++end;
            timed.fraction = text.mid(i + 1, end - i - 1);
            i = end;
        }
        // The zone: one optional blank, then Z, or a sign, two digits and
        // optional [:]MM.
        qsizetype z = i < n && isBlank(text[i]) ? i + 1 : i;
        if (z < n && (text[z] == QLatin1Char('Z') || text[z] == QLatin1Char('z'))) {
            Parts zoned = timed;
            zoned.utc = text.mid(z, 1);
            if (blanksToEnd(z + 1)) return p = zoned, true;
        } else if (z < n && (text[z] == QLatin1Char('+') || text[z] == QLatin1Char('-')) && twoDigits(z + 1)) {
            Parts zoned = timed;
            zoned.sign = text.mid(z, 1);
            zoned.zoneHour = text.mid(z + 1, 2);
            const qsizetype after = z + 3;
            const qsizetype at = after < n && text[after] == QLatin1Char(':') ? after + 1 : after;
            if (twoDigits(at)) {
                zoned.zoneMinute = text.mid(at, 2);
                if (blanksToEnd(at + 2)) return p = zoned, true;
            } else if (blanksToEnd(after)) {
                return p = zoned, true;
            }
        }
        if (blanksToEnd(i)) return p = timed, true;
        i = start;
    }
    return blanksToEnd(i);
}

// "[sign]YYYY[YY]-?MM-?DD" and the rest; a longer year first, as the digits
// of a date without separators allow several cuts.
bool readStamp(QStringView text, Parts& p) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isBlank(text[i])) ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    qsizetype digits = 0;
    while (i + digits < n && isDigit(text[i + digits])) ++digits;
    for (qsizetype yearDigits = std::min<qsizetype>(digits, 6); yearDigits >= 4; --yearDigits) {
        Parts tried;
        qsizetype at = i + yearDigits;
        tried.year = text.mid(start, at - start);
        auto twoDigits = [&](QStringView& into) {
            if (at < n && text[at] == QLatin1Char('-')) ++at;
            if (at + 1 >= n || !isDigit(text[at]) || !isDigit(text[at + 1])) return false;
            into = text.mid(at, 2);
            at += 2;
            return true;
        };
        if (twoDigits(tried.month) && twoDigits(tried.day) && readTimeAndZone(text, at, tried)) {
            p = tried;
            return true;
        }
    }
    return false;
}

int number(QStringView digits) { return digits.isEmpty() ? 0 : digits.toInt(); }

}  // namespace

std::optional<Timestamp> parse(const QString& text) {
    // Dates with or without separators, an optional time, fraction and zone.
    // (Read by hand: a thread that matched a regular expression can keep a
    // mingw program from ending.)
    Parts m;
    if (!readStamp(text, m)) return std::nullopt;
    const int year = m.year.toInt();
    const int month = number(m.month);
    const int day = number(m.day);
    const int hour = number(m.hour);
    const int minute = number(m.minute);
    const int second = number(m.second);
    const QString fraction = m.fraction.left(6).toString().leftJustified(6, QLatin1Char('0'));
    const int micros = fraction.toInt();
    const QDate date(year, month, day);
    // 24:00 is not accepted; seconds up to 59 only.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const QTime time(hour, minute, second, micros / 1000);
    QDateTime dt;
    if (!m.utc.isEmpty()) {
        dt = QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    } else if (!m.sign.isEmpty()) {
        int offset = number(m.zoneHour) * 3600 + number(m.zoneMinute) * 60;
        if (m.sign == QLatin1String("-")) offset = -offset;
        dt = QDateTime(date, time, QTimeZone(offset)).toLocalTime();
    } else {
        dt = localDateTime(date, time);
    }
    if (!dt.isValid()) return std::nullopt;
    return Timestamp{dt, micros % 1000};
}

QString displayDateTime(const QDateTime& local) { return local.toString(QStringLiteral("dd/MM/yyyy HH:mm")); }
QString displayDate(const QDateTime& local) { return local.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace timestamps

namespace ids {

QString millis() { return QString::number(timestamps::nowMicros() / 1000); }
QString micros() { return QString::number(timestamps::nowMicros()); }
QString newProjectId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

bool isProjectId(const QString& id) {
    // Checked on the storage queue's worker: no regular expression there.
    if (id.size() != 36) return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const char16_t c = id[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

}  // namespace ids
