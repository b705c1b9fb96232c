#include "core/API.h"

#include "core/FileWriter.h"
#include "core/LowDelay.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace veska {

namespace {

// Keeps nothing: no cookie is stored and none is sent.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

const char* const noServer = "Set your HTTPS server URL in Settings.";

// Follows one reply while it arrives: enforces a size limit by aborting, and a whole-transfer limit.
// A timeout and our own abort both end the reply as "cancelled", so the reason is kept here.
struct ReplyWatch {
    bool tooLarge = false;
    bool timedOut = false;
    bool notStored = false; ///< the local file refused bytes: our own failure, not the server's
};

// Errors below 200 are about the connection; Qt reports HTTP statuses as errors from 201 on, and
// those replies still carry the server's envelope. A request Qt was kept from sending again (see
// SendOnceBody) lost its connection too.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::ContentReSendError ||
           (error != QNetworkReply::NoError && int(error) < 200);
}

// The body of one request, readable from its start once.
//
// When a connection closes before the reply begins, Qt's HTTP layer sends the request again on a new
// one, up to three times more, POSTs included, after rewinding the body. The server may well have done
// the work already: a second "register" meets the account the first one made, a second
// "delete-account" finds no account. This body refuses to be rewound, so Qt ends the reply with
// ContentReSendError instead, and the request reaches the server once. A request with nothing to send
// carries an empty one for the same reason (it goes out with "Content-Length: 0").
class SendOnceBody : public QIODevice {
public:
    explicit SendOnceBody(QByteArray bytes) : m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, qint64(m_bytes.size()) - m_offset);
        if (n <= 0) {
            return m_offset >= m_bytes.size() ? -1 : 0;
        }
        std::memcpy(data, m_bytes.constData() + m_offset, size_t(n));
        m_offset += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_offset = 0;
};

// Sends `request` with `verb` and `body` so that it goes out once (SendOnceBody); the body belongs to
// the reply.
QNetworkReply* sendOnce(QNetworkAccessManager& session, QNetworkRequest request, const QByteArray& verb,
                        const QByteArray& body)
{
    auto device = std::make_unique<SendOnceBody>(body);
    // Qt copies a body it is allowed to buffer, and rewinds the copy; with a known length it reads
    // this one as it sends.
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    request.setHeader(QNetworkRequest::ContentLengthHeader, qint64(body.size()));
    QNetworkReply* reply = session.sendCustomRequest(request, verb, device.get());
    device.release()->setParent(reply);
    return reply;
}

} // namespace

QString API::unreadableReply()
{
    return QStringLiteral(
        "Server response could not be read. Check the installation URL and server version.");
}

QString transportSentence(int networkError, bool timedOut)
{
    if (timedOut) {
        return QStringLiteral("The server did not answer in time. Try again later.");
    }
    switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The server refused the connection. Check the server URL.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The server could not be found. Check the server URL and your connection.");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("The server did not answer in time. Try again later.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral(
            "The server's certificate could not be verified. A private certificate authority "
            "must be added to this computer's trusted certificates.");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("The connection to the server was lost. Check your connection and try again.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("The network proxy could not reach the server.");
    default:
        return QStringLiteral("The server could not be reached. Check your connection and try again.");
    }
}

API::API(QList<QSslCertificate> extraCaCertificates, ApiTimeouts timeouts)
    : m_extraCa(std::move(extraCaCertificates)), m_timeouts(timeouts)
{
}

API::~API() = default;

QNetworkAccessManager& API::session()
{
    if (!m_session) {
        m_session = std::make_unique<QNetworkAccessManager>();
        // Qt follows redirects by default; the reply of a redirect must come back to us as it is.
        m_session->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_session->setCookieJar(new NoCookies(m_session.get()));
        m_session->setCache(nullptr);
    }
    return *m_session;
}

namespace {

QSslConfiguration trust(const QList<QSslCertificate>& extra)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extra.isEmpty()) {
        tls.addCaCertificates(extra);
    }
    return tls;
}

// Reads the reply's bytes as they arrive into `into` (or a file), aborting once `limit` is passed.
void watch(QNetworkReply* reply, ReplyWatch* state, qint64 limit, QByteArray* into, FileWriter* file,
           int wholeMs)
{
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, state, limit, into, file] {
        const QByteArray chunk = reply->readAll();
        const qint64 have = (into ? into->size() : file->size()) + chunk.size();
        if (have > limit) {
            state->tooLarge = true;
            reply->abort();
            return;
        }
        if (into) {
            into->append(chunk);
        } else if (!file->append(chunk)) {
            state->notStored = true;
            reply->abort();
        }
    });
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    timer->start(wholeMs);
}

} // namespace

qint64 API::replyLimit(const QString& action)
{
    if (action == QLatin1String("items") || action == QLatin1String("items-basic")) {
        return maxRecordListReplyBytes;
    }
    return maxReplyBytes;
}

QCoro::Task<JSONValue> API::requestData(QString server, QString token, QString action,
                                        std::optional<QByteArray> body)
{
    const QString root = Codec::normalisedServer(server);
    if (root.isEmpty()) {
        throw VeskaError(noServer);
    }
    const QUrl url(root + QStringLiteral("/api/index.php?action=") + action, QUrl::StrictMode);
    if (!url.isValid()) {
        throw VeskaError(noServer);
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(trust(m_extraCa));
    request.setTransferTimeout(m_timeouts.requestIdleMs);
    request.setRawHeader("X-Veska-Client", client);
    request.setRawHeader("Accept", "application/json");
    if (!token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }
    const qint64 limit = replyLimit(action);
    if (limit > maxReplyBytes) {
        // The record lists come uncompressed: a compressed reply of tens of megabytes that inflates
        // far (a long, regular list) was refused by Qt's inflation check or arrived cut short at 60 MiB
        // without an error. Uncompressed, the limit counts exactly the bytes read.
        request.setRawHeader("Accept-Encoding", "identity");
    }
    QNetworkReply* reply = nullptr;
    if (body) {
        if (body->size() > maxBodyBytes) {
            throw VeskaError("Request is too large.");
        }
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = sendOnce(session(), request, QByteArrayLiteral("POST"), *body);
    } else {
        reply = sendOnce(session(), request, QByteArrayLiteral("GET"), {});
    }
    std::unique_ptr<QNetworkReply> owner(reply);
    if (body) {
        // A body over 16 KB leaves in more than one write, and the last one must not wait for the
        // server's delayed acknowledgement: the connection gets TCP_NODELAY when it is reused (now) or
        // once a new one is up.
        const auto port = quint16(url.port(443));
        lowDelay::onConnectionsToPort(port);
        QObject::connect(reply, &QNetworkReply::encrypted, reply,
                         [port] { lowDelay::onConnectionsToPort(port); });
    }
    ReplyWatch state;
    QByteArray bytes;
    watch(reply, &state, limit, &bytes, nullptr, m_timeouts.transferLimitMs);
    co_await qCoro(reply).waitForFinished();

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(reply->error()) && !state.tooLarge) {
        throw VeskaError(transportSentence(reply->error(), state.timedOut));
    }
    if (!statusAttr.isValid()) {
        throw VeskaError("Invalid server response.");
    }
    const int status = statusAttr.toInt();
    if (status >= 300 && status <= 399) {
        throw VeskaError("Use the final HTTPS URL. Redirects are not followed.");
    }
    if (state.tooLarge) {
        throw VeskaError("Server response is too large.");
    }
    if (state.timedOut) {
        throw VeskaError(transportSentence(QNetworkReply::TimeoutError, true));
    }
    bytes += reply->readAll();
    if (bytes.size() > limit) {
        throw VeskaError("Server response is too large.");
    }
    Envelope envelope;
    try {
        envelope = Codec::decode<Envelope>(bytes);
    } catch (const DecodeError&) {
        throw VeskaError(unreadableReply());
    }
    if (envelope.ok && status >= 200 && status <= 299 && envelope.data) {
        co_return *envelope.data;
    }
    if (envelope.error) {
        throw VeskaError(*envelope.error);
    }
    throw VeskaError("Request failed.");
}

QByteArray API::syncBody(const std::vector<LocalRecord>& batch)
{
    std::vector<UploadRecord> items;
    items.reserve(batch.size());
    for (const auto& r : batch) {
        items.push_back(UploadRecord::from(r));
    }
    JsonWriter body;
    body.put("items", items);
    return body.take();
}

std::vector<std::vector<LocalRecord>> API::uploadBatches(const std::vector<LocalRecord>& records)
{
    std::vector<std::vector<LocalRecord>> batches;
    std::vector<LocalRecord> current;
    qint64 total = 0;
    for (const auto& record : records) {
        const qint64 size = Codec::encode(UploadRecord::from(record)).size();
        if (size >= maxRecordBytes) {
            throw VeskaError("A record is too large to sync.");
        }
        if (current.size() <= size_t(maxBatchRecords - 1) && total + size <= maxBatchBytes) {
            current.push_back(record);
        } else {
            if (!current.empty()) {
                batches.push_back(std::move(current));
            }
            current = {record};
            total = 0;
        }
        total += size + 1;
    }
    if (!current.empty()) {
        batches.push_back(std::move(current));
    }
    return batches;
}

QCoro::Task<API::Download> API::download(QString url, std::shared_ptr<FileWriter> file, qint64 limit)
{
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    request.setSslConfiguration(trust(m_extraCa));
    request.setTransferTimeout(m_timeouts.mediaIdleMs);
    std::unique_ptr<QNetworkReply> reply(sendOnce(session(), request, QByteArrayLiteral("GET"), {}));
    ReplyWatch state;
    QNetworkReply* raw = reply.get();
    // Judge the status as soon as the headers are in: a redirect is not read at all.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw] {
        const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Qt reports a 4xx or 5xx status as an error right after this signal; aborting such a reply
        // here would end it twice. Its page is read, within the limit, and refused all the same.
        if (status != 200 && status < 400) {
            raw->abort();
        }
    });
    watch(raw, &state, limit, nullptr, file.get(), m_timeouts.transferLimitMs);
    co_await qCoro(raw).waitForFinished();
    // What is still buffered belongs to a complete reply only; an aborted one can no longer be read.
    if (raw->error() == QNetworkReply::NoError && !state.notStored) {
        const QByteArray rest = raw->readAll();
        if (file->size() + rest.size() > limit) {
            state.tooLarge = true;
        } else if (!file->append(rest)) {
            state.notStored = true;
        }
    }

    Download result;
    result.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.mimeType = raw->header(QNetworkRequest::ContentTypeHeader)
                          .toString()
                          .section(QLatin1Char(';'), 0, 0)
                          .trimmed()
                          .toLower();
    result.bytes = file->size();
    result.tooLarge = state.tooLarge || result.bytes > limit;
    result.notStored = state.notStored;
    if (result.notStored) {
        co_return result;
    }
    // Our own abort of a refused reply (status not 200) is no transport failure; any other break is,
    // and a half-received file must never be cached.
    const bool refusedByUs = result.status != 0 && result.status != 200;
    if (isTransportFailure(raw->error()) && !state.tooLarge && !refusedByUs) {
        throw VeskaError(transportSentence(raw->error(), state.timedOut));
    }
    // A reply that ended early without a transport error still promised its length.
    const QVariant promised = raw->header(QNetworkRequest::ContentLengthHeader);
    result.complete = raw->error() == QNetworkReply::NoError && !result.tooLarge &&
                      (!promised.isValid() || promised.toLongLong() == result.bytes);
    co_return result;
}

} // namespace veska
