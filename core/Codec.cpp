#include "core/Codec.h"

#include "core/LocalRecord.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>

namespace veska::Codec {

QByteArray encodeRecords(const std::vector<LocalRecord>& records)
{
    // About what a typical record takes, so a large file grows its buffer a few times at most.
    QByteArray out;
    out.reserve(qsizetype(records.size()) * 256 + 2);
    appendJson(out, records);
    return out;
}

QString isoDate(const QDateTime& instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

QString isoNow(const Clock& clock)
{
    return isoDate(clock());
}

namespace {

// The form this system writes, "yyyy-MM-ddTHH:mm:ssZ", read without the regular expressions: the home
// page reads the date of every completion at start-up, and matching costs more than all the rest. Gives
// nothing for any other text, or an impossible day or time, which then go the general way.
std::optional<QDateTime> parseWrittenDate(const QString& text)
{
    if (text.size() != 20) {
        return std::nullopt;
    }
    const auto* p = reinterpret_cast<const char16_t*>(text.constData());
    bool digits = true;
    const auto number = [p, &digits](int at, int count) {
        int value = 0;
        for (int i = at; i < at + count; ++i) {
            digits = digits && p[i] >= u'0' && p[i] <= u'9';
            value = value * 10 + (p[i] - u'0');
        }
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!digits || p[4] != u'-' || p[7] != u'-' || p[10] != u'T' || p[13] != u':' || p[16] != u':' ||
        p[19] != u'Z' || !date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QDateTime> parseInternetDate(const QString& text, bool fractional)
{
    // Qt's own ISO reader is too lenient (a text without a zone would be taken as local time).
    // anchoredPattern: a "$" would also match before a final line feed.
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(Z|[+-]\\d{2}:\\d{2})")));
    static const QRegularExpression withFraction(QRegularExpression::anchoredPattern(QStringLiteral(
        "(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})\\.(\\d+)(Z|[+-]\\d{2}:\\d{2})")));
    const auto m = (fractional ? withFraction : whole).match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int ms = 0;
    if (fractional) {
        const QString frac = (m.captured(7) + QStringLiteral("000")).left(3);
        ms = frac.toInt();
    }
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    const QString zone = m.captured(fractional ? 8 : 7);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offset = (hours * 3600 + minutes * 60) * (zone.front() == u'-' ? -1 : 1);
    }
    QDateTime dt(date, time, Qt::OffsetFromUTC, offset);
    if (!dt.isValid()) {
        return std::nullopt;
    }
    return dt.toUTC();
}

} // namespace

std::optional<QDateTime> parseDate(const QString& text)
{
    if (auto d = parseWrittenDate(text)) {
        return d;
    }
    if (auto d = parseInternetDate(text, false)) {
        return d;
    }
    if (auto d = parseInternetDate(text, true)) {
        return d;
    }
    static const QRegularExpression day(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}")));
    const QString head = text.left(10);
    if (!day.match(head).hasMatch()) {
        return std::nullopt;
    }
    const QDate date = QDate::fromString(head, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        return std::nullopt;
    }
    QDateTime local(date, QTime(0, 0), Qt::LocalTime);
    if (!local.isValid()) {
        // Midnight falls in a daylight-saving gap: the day starts at its first valid instant.
        for (int minutes = 1; minutes <= 180 && !local.isValid(); ++minutes) {
            local = QDateTime(date, QTime(0, 0).addSecs(minutes * 60), Qt::LocalTime);
        }
    }
    if (!local.isValid()) {
        return std::nullopt;
    }
    return local;
}

bool inTimeWindow(const QString& time, const QString& start, const QString& end)
{
    const int se = QString::compare(start, end);
    if (se == 0) {
        return false;
    }
    if (se < 0) {
        return QString::compare(start, time) <= 0 && QString::compare(time, end) < 0;
    }
    return QString::compare(time, start) >= 0 || QString::compare(time, end) < 0;
}

QString normalisedServer(const QString& text)
{
    static const char* const refused =
        "Use the HTTPS installation root, without /web, /api, credentials or a query.";
    QString s = text.trimmed();
    while (s.startsWith(QLatin1Char('/'))) {
        s.remove(0, 1);
    }
    while (s.endsWith(QLatin1Char('/'))) {
        s.chop(1);
    }
    if (s.isEmpty()) {
        return QString();
    }
    QUrl url(s, QUrl::StrictMode);
    if (!url.isValid()) {
        throw VeskaError(refused);
    }
    if (url.scheme().toLower() != QLatin1String("https")) {
        throw VeskaError(refused);
    }
    if (url.host().isEmpty()) {
        throw VeskaError(refused);
    }
    // An "@" in the authority is a user part even when the name before it is empty.
    const qsizetype authorityStart = s.indexOf(QLatin1String("://"));
    const QString authority =
        authorityStart < 0 ? QString() : s.mid(authorityStart + 3).section(QLatin1Char('/'), 0, 0);
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.hasQuery() || url.hasFragment() ||
        authority.contains(QLatin1Char('@'))) {
        throw VeskaError(refused);
    }
    const QString path = url.path();
    if (path.endsWith(QLatin1String("/web")) || path.endsWith(QLatin1String("/api")) ||
        path.endsWith(QLatin1String(".php"))) {
        throw VeskaError(refused);
    }
    url.setScheme(QStringLiteral("https"));
    url.setHost(url.host().toLower());
    if (!url.isValid()) {
        throw VeskaError("Invalid server URL.");
    }
    QString out = url.toString(QUrl::FullyEncoded);
    while (out.endsWith(QLatin1Char('/'))) {
        out.chop(1);
    }
    return out;
}

} // namespace veska::Codec
