#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace veska {

/// A release as the server describes it in its answer to the update check.
struct AppRelease {
    QString version;
    qint64 build = 0;
    QString notes;
    QString url;
    bool required = false;
    bool updateAvailable = false;

    bool operator==(const AppRelease&) const = default;
};

/// The pure rules of the update check and its banner.
namespace UpdateRules {

/// How long "Later" puts a build off, in seconds.
inline constexpr double laterPeriod = 259200;

/// A build text as a number: an optional sign and decimal digits only, else 0.
qint64 buildNumber(const QString& text);

/// The address that asks `server` for a release of `build` on `platform`: "/" stripped from both ends of
/// the server only, which must then begin with the exact text "https://"; a build of 0 or less, or an
/// address that is not a valid URL with a host, asks nothing.
std::optional<QUrl> releaseUrl(const QString& server, qint64 build, const QString& platform);

/// The offered release in a reply body, or nothing. Keys are read exactly as written; all six release keys
/// are required with their JSON types ("build" a whole number within 64 bits); other keys are ignored. A
/// release counts only when "ok" is true, "data" is present, "update_available" is true and "url" begins
/// with "https://".
std::optional<AppRelease> decodeReply(const QByteArray& body);

/// Whether the banner shows `release`, given the build put off with "Later", when that was (seconds since
/// 1970) and the time now.
bool visible(const std::optional<AppRelease>& release, qint64 laterBuild, double laterAt, double now);

/// The note lines of a release, at most three, each "• " + the trimmed piece.
QStringList noteLines(const QString& notes);

} // namespace UpdateRules

} // namespace veska
