#pragma once

#include "core/Codec.h"
#include "core/LocalRecord.h"
#include "core/VeskaError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace veska {

class FileWriter;

/// How long the client waits for the server. The defaults are the real settings; only tests shorten them.
struct ApiTimeouts {
    int requestIdleMs = 60000;    ///< a JSON request with no data arriving
    int mediaIdleMs = 25000;      ///< a media download with no data arriving
    int transferLimitMs = 100000; ///< any whole transfer
};

/// The client of the self-hosted server's JSON API and the transport of media downloads.
/// Redirects are never followed, no cookies or cache are kept, TLS is always verified.
class API {
public:
    /// What servers identify the native client by; kept as it is on the wire.
    static constexpr const char* client = "macos";

    static constexpr qint64 maxBodyBytes = 250000;
    static constexpr qint64 maxReplyBytes = 4000000;
    /// The full record lists ("items", "items-basic") of an account with many years of records.
    static constexpr qint64 maxRecordListReplyBytes = 64000000;
    /// The largest reply taken for `action`.
    static qint64 replyLimit(const QString& action);
    static constexpr qint64 maxRecordBytes = 240000; // a record's upload form must stay below this
    static constexpr int maxBatchRecords = 100;
    static constexpr qint64 maxBatchBytes = 180000;

    /// `extraCaCertificates` are trusted besides the system's store; only tests pass any.
    explicit API(QList<QSslCertificate> extraCaCertificates = {}, ApiTimeouts timeouts = {});
    ~API();
    API(const API&) = delete;
    API& operator=(const API&) = delete;

    /// The network session, made on first use and kept for the life of the client.
    QNetworkAccessManager& session();

    /// Sends one action and gives the reply's `data` as raw JSON, or throws VeskaError.
    QCoro::Task<JSONValue> requestData(QString server, QString token, QString action,
                                       std::optional<QByteArray> body);

    /// Sends one action and reads the reply's `data` as T.
    template <class T>
    QCoro::Task<T> request(QString server, QString token, QString action, std::optional<QByteArray> body)
    {
        JSONValue data =
            co_await requestData(std::move(server), std::move(token), std::move(action), std::move(body));
        co_return decodeData<T>(data);
    }

    /// The body of one "sync" request: {"items": [the batch's records in their upload form]}.
    static QByteArray syncBody(const std::vector<LocalRecord>& batch);

    /// Splits records into the batches the server takes, keeping their order.
    static std::vector<std::vector<LocalRecord>> uploadBatches(const std::vector<LocalRecord>& records);

    /// The outcome of a media download.
    struct Download {
        int status = 0;
        QString mimeType;
        qint64 bytes = 0;
        bool tooLarge = false;
        /// The local file refused bytes (a full disk): the download stopped there.
        bool notStored = false;
        /// Every byte the server promised arrived and was taken by the file.
        bool complete = false;
    };
    /// A plain GET (no API headers, no token) appended to the opened `file`, which the caller commits
    /// only when the result is complete and acceptable; stops at `limit` bytes plus one.
    QCoro::Task<Download> download(QString url, std::shared_ptr<FileWriter> file, qint64 limit);

    /// The sentence for a reply that is not what its action returns.
    static QString unreadableReply();

private:
    template <class T> static T decodeData(JSONValue& data)
    {
        try {
            T value{};
            const JsonPath root{nullptr, "data"};
            decodeValue(data, value, root);
            return value;
        } catch (const DecodeError&) {
            throw VeskaError(unreadableReply());
        }
    }

    QList<QSslCertificate> m_extraCa;
    ApiTimeouts m_timeouts;
    std::unique_ptr<QNetworkAccessManager> m_session;
};

/// A transport failure as a sentence for a person (never the library's own text).
QString transportSentence(int networkError, bool timedOut);

} // namespace veska
