#pragma once

#include "settings/logic/UpdateRules.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace veska {

/// Asks a server whether a newer build of Orlenby is offered for this platform. The server decides; no
/// build or version is compared here. Every failure on the way is "nothing": no message, no log.
class AppUpdates {
public:
    /// The platform named in the request, so that the release offered is one for Linux.
    static constexpr const char* platform = "linux";
    static constexpr int idleTimeoutMs = 12000;
    /// A longer reply is cut off while it arrives and counts as nothing.
    static constexpr qint64 maxReplyBytes = 4000000;

    struct Options {
        /// Trusted besides the system's store; only tests pass any.
        QList<QSslCertificate> extraCaCertificates;
        int idleTimeoutMs = AppUpdates::idleTimeoutMs;
    };

    /// `buildText` and `versionText` describe the running build (the application passes the compiled
    /// ones); a build text that is not a whole number above 0 never asks.
    AppUpdates(QString buildText, QString versionText, Options options);
    AppUpdates(QString buildText, QString versionText);
    ~AppUpdates();
    AppUpdates(const AppUpdates&) = delete;
    AppUpdates& operator=(const AppUpdates&) = delete;

    /// The build and version this binary was configured with (ORLENBY_BUILD, 0 for developer builds).
    static QString compiledBuild();
    static QString compiledVersion();
    /// The compiled build as a number, 0 when it is not one.
    static qint64 currentBuild();

    qint64 build() const { return m_build; }
    const QString& version() const { return m_version; }

    /// The release `server` offers this build, or nothing. Never throws.
    QCoro::Task<std::optional<AppRelease>> check(QString server);
    /// Ends every check under way; each gives nothing.
    void cancel();

private:
    QNetworkAccessManager& session();

    qint64 m_build;
    QString m_version;
    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_session;
    QList<QPointer<QNetworkReply>> m_inFlight;
};

} // namespace veska
