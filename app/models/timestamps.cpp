#include "models/timestamps.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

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

std::optional<Timestamp> parse(const QString& text) {
    // Dates with or without separators, an optional time, fraction and zone.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"((?:\s?([zZ])|\s?([-+])(\d\d)(?::?(\d\d))?)?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    QString fraction = m.captured(7);
    fraction = fraction.left(6).leftJustified(6, QLatin1Char('0'));
    const int micros = fraction.toInt();
    const QDate date(year, month, day);
    // 24:00 is not accepted; seconds up to 59 only.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const QTime time(hour, minute, second, micros / 1000);
    QDateTime dt;
    if (!m.captured(8).isEmpty()) {
        dt = QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    } else if (!m.captured(9).isEmpty()) {
        int offset = m.captured(10).toInt() * 3600 + m.captured(11).toInt() * 60;
        if (m.captured(9) == QLatin1String("-")) offset = -offset;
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
    static const QRegularExpression re(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return re.match(id).hasMatch();
}

}  // namespace ids
