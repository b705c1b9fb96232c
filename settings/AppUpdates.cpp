/*
 * Asks a release server over HTTPS for a newer build and turns every failure into an empty result.
 * check() builds the address, sends the request through a lazily made network manager, collects
 * the body under a size limit and hands it to UpdateRules for decoding. Each running reply is
 * noted in m_inFlight, which cancel() and the destructor use to abort it.
 */
#include "settings/AppUpdates.h"

#include "core/API.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#ifndef ORLENBY_BUILD
#define ORLENBY_BUILD "0"
#endif
#ifndef ORLENBY_VERSION
#define ORLENBY_VERSION ""
#endif

namespace veska {

AppUpdates::AppUpdates(QString buildText, QString versionText, Options options)
    : m_build(UpdateRules::buildNumber(buildText)), m_version(std::move(versionText)),
      m_options(std::move(options))
{
}

// A separate overload, because a default argument of Options{} would need the nested struct's
// member initialisers before AppUpdates is complete.
AppUpdates::AppUpdates(QString buildText, QString versionText)
    : AppUpdates(std::move(buildText), std::move(versionText), Options{})
{
}

AppUpdates::~AppUpdates()
{
    cancel();
}

QString AppUpdates::compiledBuild()
{
    return QStringLiteral(ORLENBY_BUILD);
}

QString AppUpdates::compiledVersion()
{
    return QStringLiteral(ORLENBY_VERSION);
}

qint64 AppUpdates::currentBuild()
{
    return UpdateRules::buildNumber(compiledBuild());
}

QNetworkAccessManager& AppUpdates::session()
{
    if (!m_session) {
        // Apart from the API client's: this one follows redirects, but never from https down to http.
        m_session = std::make_unique<QNetworkAccessManager>();
        m_session->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return *m_session;
}

void AppUpdates::cancel()
{
    // Looped over as a copy: abort() emits finished, which can resume check() and remove entries
    // from m_inFlight meanwhile.
    const auto replies = m_inFlight;
    for (const QPointer<QNetworkReply>& reply : replies) {
        if (reply && reply->isRunning()) {
            reply->abort();
        }
    }
}

QCoro::Task<std::optional<AppRelease>> AppUpdates::check(QString server)
{
    const std::optional<QUrl> url = UpdateRules::releaseUrl(server, m_build, QLatin1String(platform));
    if (!url) {
        co_return std::nullopt;
    }
    QNetworkRequest request(*url);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_options.extraCaCertificates.isEmpty()) {
        tls.addCaCertificates(m_options.extraCaCertificates);
    }
    request.setSslConfiguration(tls);
    request.setTransferTimeout(m_options.idleTimeoutMs);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("X-Veska-Client", API::client);

    // The coroutine owns the reply; m_inFlight holds only guarded pointers that turn null when it
    // is deleted.
    std::unique_ptr<QNetworkReply> reply(session().get(request));
    m_inFlight.append(QPointer<QNetworkReply>(reply.get()));
    QByteArray body;
    bool tooLarge = false;
    QObject::connect(reply.get(), &QIODevice::readyRead, reply.get(), [r = reply.get(), &body, &tooLarge] {
        body += r->readAll();
        if (body.size() > maxReplyBytes) {
            tooLarge = true;
            r->abort();
        }
    });
    co_await qCoro(reply.get()).waitForFinished();
    m_inFlight.removeAll(QPointer<QNetworkReply>(reply.get()));
    m_inFlight.removeAll(QPointer<QNetworkReply>());

    // Without an HTTP status the attribute converts to 0, so that counts as nothing too, as does a
    // 204.
    if (tooLarge || reply->error() != QNetworkReply::NoError ||
        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        co_return std::nullopt;
    }
    // Picks up bytes not yet drained by readyRead, hence the second size test; exactly 4000000
    // bytes still pass.
    body += reply->readAll();
    if (body.size() > maxReplyBytes) {
        co_return std::nullopt;
    }
    co_return UpdateRules::decodeReply(body);
}

} // namespace veska
