/*
 * Covers an update check from both ends: a server text and build number become a request address,
 * and the reply's bytes become an offered release or nothing. Every refusal is an empty optional,
 * so bad input, malformed JSON and "no update" look the same to the caller. Further rules decide
 * whether a release found this way is shown and how its notes are cut into lines. Nothing here
 * keeps state or reads a clock; the time is passed in.
 */
#include "settings/logic/UpdateRules.h"

#include "core/JsonCoding.h"
#include "core/TextRules.h"

#include <cmath>

namespace veska::UpdateRules {

qint64 buildNumber(const QString& text)
{
    return TextRules::wholeNumber(text).value_or(0);
}

std::optional<QUrl> releaseUrl(const QString& server, qint64 build, const QString& platform)
{
    qsizetype from = 0;
    qsizetype to = server.size();
    while (from < to && server[from] == u'/') {
        ++from;
    }
    while (to > from && server[to - 1] == u'/') {
        --to;
    }
    const QString base = server.mid(from, to - from);
    // The raw text decides: QUrl would lower-case an "HTTPS" scheme and forgive a leading space.
    if (!base.startsWith(QLatin1String("https://")) || build <= 0) {
        return std::nullopt;
    }
    const QString address = base + QStringLiteral("/api/index.php?action=app-release&platform=") + platform +
                            QStringLiteral("&build=") + QString::number(build);
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

namespace {

// The pointer refers to text inside the parsed document, so it must not be used after that
// document is gone.
const QString* stringMember(const JSONObject& object, const char* key)
{
    const auto it = object.find(QLatin1String(key));
    return it == object.end() ? nullptr : it->second.stringIf();
}

std::optional<bool> boolMember(const JSONObject& object, const char* key)
{
    const auto it = object.find(QLatin1String(key));
    if (it == object.end() || !it->second.isBool()) {
        return std::nullopt;
    }
    return it->second.boolValue();
}

std::optional<qint64> wholeMember(const JSONObject& object, const char* key)
{
    const auto it = object.find(QLatin1String(key));
    const double* number = it == object.end() ? nullptr : it->second.numberIf();
    // 2^63 itself is out of range; every double below it in magnitude converts exactly.
    constexpr double limit = 9223372036854775808.0;
    // The tests precede the cast because converting a fraction would drop digits and an
    // out-of-range value is undefined. 12.0 passes as 12, 12.5 is refused, and -2^63 is allowed
    // since qint64 can hold it.
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number || *number >= limit ||
        *number < -limit) {
        return std::nullopt;
    }
    return qint64(*number);
}

} // namespace

std::optional<AppRelease> decodeReply(const QByteArray& body)
{
    JSONValue document;
    try {
        document = parseJson(body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const JSONObject* reply = document.objectIf();
    if (!reply) {
        return std::nullopt;
    }
    const std::optional<bool> ok = boolMember(*reply, "ok");
    const auto data = reply->find(QStringLiteral("data"));
    // An "ok" that is missing or not a bool counts as a refusal, just like false.
    if (!ok || !*ok || data == reply->end() || data->second.isNull()) {
        return std::nullopt;
    }
    const JSONObject* fields = data->second.objectIf();
    if (!fields) {
        return std::nullopt;
    }
    const QString* version = stringMember(*fields, "version");
    const std::optional<qint64> build = wholeMember(*fields, "build");
    const QString* notes = stringMember(*fields, "notes");
    const QString* url = stringMember(*fields, "url");
    const std::optional<bool> required = boolMember(*fields, "required");
    const std::optional<bool> available = boolMember(*fields, "update_available");
    // One absent or wrongly typed key rejects the whole release; no default is filled in. Build
    // and the flags are tested as optionals, so a build of 0 or a false "required" is still
    // accepted here.
    if (!version || !build || !notes || !url || !required || !available) {
        return std::nullopt;
    }
    if (!*available || !url->startsWith(QLatin1String("https://"))) {
        return std::nullopt;
    }
    return AppRelease{*version, *build, *notes, *url, *required, *available};
}

bool visible(const std::optional<AppRelease>& release, qint64 laterBuild, double laterAt, double now)
{
    // A required release ignores the put-off, and a build other than the one put off shows at
    // once. For the same build the wait must be exceeded: with laterAt 1000 it is still hidden at
    // 260200 and shown from just after that.
    return release && (release->required || release->build != laterBuild || now - laterAt > laterPeriod);
}

namespace {

bool isHorizontalSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isNoteMark(QChar c)
{
    return c == u'-' || c == u'\u2022' || c == u'*' || c == u' ';
}

template <class Pred> QString trimmed(const QString& text, Pred drop)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && drop(text[from])) {
        ++from;
    }
    while (to > from && drop(text[to - 1])) {
        --to;
    }
    return text.mid(from, to - from);
}

} // namespace

QStringList noteLines(const QString& notes)
{
    QStringList lines;
    for (const QString& piece : notes.split(u'\n', Qt::SkipEmptyParts)) {
        // A note written with CR LF would otherwise keep its "\r" through both trims.
        QString line = trimmed(piece, [](QChar c) { return isHorizontalSpace(c) || c == u'\r'; });
        // Skipping before the append keeps blank lines from using up one of the three places.
        if (line.isEmpty()) {
            continue;
        }
        // Marks the note already carries are dropped from both ends so that the bullet is not
        // doubled: "- Faster start" and "* Faster start *" both become "• Faster start".
        lines.append(QStringLiteral("\u2022 ") + trimmed(line, isNoteMark));
        if (lines.size() == 3) {
            break;
        }
    }
    return lines;
}

} // namespace veska::UpdateRules
