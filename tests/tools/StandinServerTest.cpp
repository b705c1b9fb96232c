// SPDX-License-Identifier: GPL-3.0-or-later
// The server stand-in, exercised over real HTTPS by a Qt network manager that trusts only the test CA.
#include "StandinServer.h"
#include "TestCertificates.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

using nlohmann::json;
using veska::standin::ForcedReply;
using veska::standin::StandinServer;
using veska::standin::TestCertificates;

namespace {

struct HttpReply {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray location;
    qint64 elapsedMs = 0;

    /// The body as JSON, or discarded when it is not JSON.
    json envelope() const { return json::parse(body.toStdString(), nullptr, false); }
};

class StandinServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_port = m_server.start();
        m_ssl = QSslConfiguration::defaultConfiguration();
        m_ssl.setCaCertificates(
            QSslCertificate::fromData(QByteArray::fromStdString(m_server.certificates().caCertificatePem)));
        m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    QString url(const std::string& pathAndQuery) const
    {
        return QString::fromStdString(m_server.rootUrl() + pathAndQuery);
    }

    HttpReply send(QNetworkAccessManager& manager, const QString& address,
                   const std::optional<std::string>& body, bool apiHeaders = true,
                   const std::string& token = {}, const QByteArray& method = {})
    {
        QNetworkRequest request{QUrl(address)};
        request.setSslConfiguration(m_ssl);
        if (apiHeaders) {
            request.setRawHeader("X-Veska-Client", "macos");
            request.setRawHeader("Accept", "application/json");
        }
        if (!token.empty()) {
            request.setRawHeader("Authorization", QByteArray("Bearer ") + QByteArray::fromStdString(token));
        }
        QNetworkReply* reply = nullptr;
        if (!method.isEmpty()) {
            reply = manager.sendCustomRequest(request, method, QByteArray::fromStdString(body.value_or("")));
        } else if (body) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
            reply = manager.post(request, QByteArray::fromStdString(*body));
        } else {
            reply = manager.get(request);
        }
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        HttpReply out;
        out.elapsedMs = clock.elapsed();
        EXPECT_TRUE(reply->isFinished()) << "no reply within 30 s from " << address.toStdString();
        out.error = reply->error();
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.body = reply->readAll();
        out.contentType = reply->rawHeader("Content-Type");
        out.location = reply->rawHeader("Location");
        reply->deleteLater();
        return out;
    }

    HttpReply api(const std::string& action, const std::optional<json>& body = std::nullopt,
                  const std::string& token = {})
    {
        return send(m_manager, url("/api/index.php?action=" + action),
                    body ? std::optional<std::string>(body->dump()) : std::nullopt, true, token);
    }

    /// The `data` of a successful envelope; fails the test otherwise.
    json data(const HttpReply& reply)
    {
        const json e = reply.envelope();
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        EXPECT_TRUE(e.is_object() && e.value("ok", false)) << reply.body.toStdString();
        EXPECT_FALSE(e.is_object() && e.contains("error")) << reply.body.toStdString();
        return e.is_object() && e.contains("data") ? e["data"] : json();
    }

    static json upload(const std::string& id, const std::string& kind, long long base, json payload,
                       bool deleted = false)
    {
        return json{
            {"base_version", base}, {"deleted", deleted}, {"id", id}, {"kind", kind}, {"payload", payload}};
    }

    static json items(const std::vector<json>& records)
    {
        json list = json::array();
        for (const json& r : records) {
            list.push_back(r);
        }
        return json{{"items", list}};
    }

    StandinServer m_server;
    int m_port = 0;
    QSslConfiguration m_ssl;
    QNetworkAccessManager m_manager;
};

TEST_F(StandinServerTest, RegisteredAccountSyncsAndDownloadsItsRecords)
{
    const json credentials = {{"email", "ana@example.org"}, {"name", "Ana"}, {"password", "slow-breath"}};
    const json auth = data(api("register", credentials));
    const std::string token = auth.value("token", "");
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(auth["user"], (json{{"email", "ana@example.org"}, {"id", 1}, {"name", "Ana"}}));
    EXPECT_TRUE(auth["user"]["id"].is_number());

    const std::string second = data(api("login", credentials)).value("token", "");
    EXPECT_EQ(second.size(), 64u);
    EXPECT_NE(second, token);

    const json reply = data(api("sync",
                                items({upload("J1", "journal", 0, {{"stress", 4}}),
                                       upload("fav_box", "favorite", 0, {{"session_id", "box"}})}),
                                second));
    EXPECT_EQ(reply["conflicts"], json::array());
    const json expectedJournal = {
        {"deleted", false}, {"id", "J1"}, {"kind", "journal"}, {"payload", {{"stress", 4}}}, {"version", 1}};
    const json expectedFavourite = {{"deleted", false},
                                    {"id", "fav_box"},
                                    {"kind", "favorite"},
                                    {"payload", {{"session_id", "box"}}},
                                    {"version", 1}};
    EXPECT_EQ(reply["accepted"], json::array({expectedJournal, expectedFavourite}));

    EXPECT_EQ(data(api("items", std::nullopt, token)), json::array({expectedJournal, expectedFavourite}));
    EXPECT_EQ(data(api("items-basic", std::nullopt, token)), json::array({expectedFavourite}));

    // What the stand-in saw of the upload.
    const auto seen = m_server.lastRequest("sync");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->method, "POST");
    EXPECT_EQ(seen->header("x-veska-client"), "macos");
    EXPECT_EQ(seen->header("Accept"), "application/json");
    EXPECT_EQ(seen->header("Content-Type"), "application/json");
    EXPECT_EQ(seen->header("Authorization"), "Bearer " + second);
    EXPECT_TRUE(seen->bodyIsSortedCompactJson());
    EXPECT_EQ(m_server.lastRequest("register")->header("Authorization"), std::nullopt);
    EXPECT_EQ(m_server.requestCount("sync"), 1u);
    EXPECT_EQ(m_server.syncBatchSizes(), std::vector<std::size_t>({2}));

    // The two actions that need no account.
    const json catalog = {{"sessions", json::array({{{"id", "box"}, {"title", "Box breathing"}}})}};
    m_server.setCatalog(catalog);
    EXPECT_EQ(data(api("catalog")), catalog);
    m_server.setRelease({{"build", 12},
                         {"notes", "Calmer."},
                         {"required", false},
                         {"url", "https://example.org/dl"},
                         {"version", "1.2"}});
    EXPECT_EQ(data(api("app-release&platform=linux&build=11")).value("update_available", false), true);
    EXPECT_EQ(data(api("app-release&platform=linux&build=12")).value("update_available", true), false);
}

TEST_F(StandinServerTest, UploadOnAnOutdatedBaseVersionConflictsWithTheServerCopy)
{
    const std::string token = m_server.createAccount("ben@example.org", "quiet-hours", "Ben");
    data(api("sync", items({upload("R1", "routine", 0, {{"title", "Morning"}})}), token));
    EXPECT_EQ(
        m_server.changeRecordAsAnotherClient("ben@example.org", "R1", "routine", {{"title", "Evening"}}), 2);

    const json stale = data(api(
        "sync",
        items({upload("R1", "routine", 1, {{"title", "Noon"}}), upload("X9", "preset", 4, json::object())}),
        token));
    EXPECT_EQ(stale["accepted"], json::array());
    EXPECT_EQ(stale["conflicts"], json::array({{{"id", "R1"},
                                                {"remote",
                                                 {{"deleted", false},
                                                  {"id", "R1"},
                                                  {"kind", "routine"},
                                                  {"payload", {{"title", "Evening"}}},
                                                  {"version", 2}}}},
                                               {{"id", "X9"}}}));

    // Keeping the local copy means uploading again on the server's version; that is accepted.
    const json kept =
        data(api("sync", items({upload("R1", "routine", 2, {{"title", "Noon"}}, true)}), token));
    ASSERT_EQ(kept["accepted"].size(), 1u);
    EXPECT_EQ(kept["accepted"][0]["version"], 3);
    EXPECT_EQ(kept["accepted"][0]["deleted"], true);
    EXPECT_FALSE(kept["accepted"][0].contains("pending"));
    EXPECT_FALSE(kept["accepted"][0].contains("local_revision"));
    EXPECT_EQ(m_server.record("ben@example.org", "R1")->at("payload"), json({{"title", "Noon"}}));
    EXPECT_EQ(data(api("items", std::nullopt, token)).size(), 1u);
}

TEST_F(StandinServerTest, RefusalsCarryAStatusAndASentenceInTheEnvelope)
{
    const std::string token = m_server.createAccount("cy@example.org", "body-scan!", "Cy");
    const std::string unknown(64, 'z');
    struct Case {
        const char* what;
        std::string action;
        std::optional<std::string> body;
        std::string token;
        bool apiHeaders;
        int status;
        const char* error;
    };
    const std::string oversized = json{{"email", std::string(250'000, 'a')}}.dump();
    std::string tooMany = R"({"items":[)";
    for (int i = 0; i < 101; ++i) {
        tooMany += (i ? "," : "") + upload("r" + std::to_string(i), "preset", 0, json::object()).dump();
    }
    tooMany += "]}";
    const Case cases[] = {
        {"logout without token", "logout", "{}", "", true, 401, "Sign in again."},
        {"logout with unknown token", "logout", "{}", unknown, true, 401, "Sign in again."},
        {"delete without token", "delete-account", R"({"password":"body-scan!"})", "", true, 401,
         "Sign in again."},
        {"sync without token", "sync", R"({"items":[]})", "", true, 401, "Sign in again."},
        {"items with unknown token", "items", std::nullopt, unknown, true, 401, "Sign in again."},
        {"items-basic without token", "items-basic", std::nullopt, "", true, 401, "Sign in again."},
        {"wrong password", "login", R"({"email":"cy@example.org","name":"","password":"nope-nope"})", "",
         true, 401, "Email or password is incorrect."},
        {"taken email", "register", R"({"email":"CY@example.org","name":"","password":"another-one"})", "",
         true, 409, "An account with this email already exists."},
        {"short password", "register", R"({"email":"d@example.org","name":"","password":"short"})", "", true,
         400, "Use a password of at least 8 characters."},
        {"unknown action", "upload", "{}", token, true, 404, "Unknown action."},
        {"GET for a POST action", "sync", std::nullopt, token, true, 405, "Use POST for this action."},
        {"no client header", "catalog", std::nullopt, "", false, 400, "Unsupported client."},
        {"250,001-byte body", "register", oversized, "", true, 413, "Request is too large."},
        {"body not JSON", "sync", "{\"items\":[", token, true, 400, "The request could not be read."},
        {"101 records", "sync", tooMany, token, true, 400, "Send at most 100 records at a time."},
        {"record without base version", "sync",
         R"({"items":[{"deleted":false,"id":"a","kind":"preset","payload":{}}]})", token, true, 400,
         "A record in the request is not valid."},
        {"wrong password on delete", "delete-account", R"({"password":"guess-work"})", token, true, 403,
         "The password is incorrect."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpReply r =
            send(m_manager, url("/api/index.php?action=" + c.action), c.body, c.apiHeaders, c.token);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.envelope(), (json{{"error", c.error}, {"ok", false}})) << r.body.toStdString();
    }
    EXPECT_EQ(m_server.records("cy@example.org").size(), 0u);

    // A revoked token and a deleted account are refused from then on.
    EXPECT_EQ(data(api("logout", json::object(), token)), true);
    EXPECT_EQ(api("items", std::nullopt, token).status, 401);
    const std::string fresh = m_server.createAccount("dee@example.org", "long-enough", "Dee");
    EXPECT_EQ(data(api("delete-account", json{{"password", "long-enough"}}, fresh)), true);
    EXPECT_EQ(api("items", std::nullopt, fresh).status, 401);
    EXPECT_EQ(
        api("login", json{{"email", "dee@example.org"}, {"name", ""}, {"password", "long-enough"}}).status,
        401);
}

TEST_F(StandinServerTest, MediaIsServedWithItsTypeAndUnknownIdsAreNotFound)
{
    const std::string id = "0123456789abcdef0123456789abcdef";
    std::string bytes(70'000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = char(i * 7);
    }
    m_server.addMedia(id, bytes, "image/png");
    EXPECT_THROW(m_server.addMedia(id, "x", "text/html"), std::invalid_argument);
    EXPECT_THROW(m_server.addMedia("0123456789ABCDEF0123456789ABCDEF", "x", "image/png"),
                 std::invalid_argument);

    const HttpReply found = send(m_manager, url("/media/index.php?id=" + id), std::nullopt, false);
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(found.contentType, "image/png");
    EXPECT_EQ(found.body.toStdString(), bytes);
    const auto seen = m_server.lastRequest("media");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->header("Authorization"), std::nullopt);
    EXPECT_EQ(seen->header("X-Veska-Client"), std::nullopt);

    EXPECT_EQ(
        send(m_manager, url("/media/index.php?id=ffffffffffffffffffffffffffffffff"), std::nullopt, false)
            .status,
        404);
    EXPECT_EQ(
        send(m_manager, url("/media/index.php?id=0123456789ABCDEF0123456789ABCDEF"), std::nullopt, false)
            .status,
        400);
    EXPECT_EQ(m_server.requestCount("media"), 3u);
}

TEST_F(StandinServerTest, ForcedRepliesReachTheClientAsAsked)
{
    const std::string normal = json{{"data", {{"sessions", json::array()}}}, {"ok", true}}.dump();
    struct Case {
        const char* what;
        ForcedReply reply;
        std::function<void(const HttpReply&)> check;
    };
    const Case cases[] = {
        {"HTML page with 200", ForcedReply::html(),
         [](const HttpReply& r) {
             EXPECT_EQ(r.status, 200);
             EXPECT_TRUE(r.contentType.startsWith("text/html"));
             EXPECT_TRUE(r.body.startsWith("<!DOCTYPE html>"));
         }},
        {"raw 500 envelope", ForcedReply::raw(500, R"({"error":"Database is down.","ok":false})"),
         [](const HttpReply& r) {
             EXPECT_EQ(r.status, 500);
             EXPECT_EQ(r.body, R"({"error":"Database is down.","ok":false})");
         }},
        {"exactly 4,000,000 bytes", ForcedReply::sized(4'000'000),
         [](const HttpReply& r) {
             EXPECT_EQ(r.body.size(), 4'000'000);
             EXPECT_EQ(r.envelope().value("ok", false), true);
         }},
        {"4,000,001 bytes", ForcedReply::sized(4'000'001),
         [](const HttpReply& r) { EXPECT_EQ(r.body.size(), 4'000'001); }},
        {"truncated body", ForcedReply::truncated(),
         [&](const HttpReply& r) {
             EXPECT_EQ(r.status, 200);
             EXPECT_EQ(r.body.toStdString(), normal.substr(0, normal.size() / 2));
             EXPECT_TRUE(r.envelope().is_discarded());
         }},
        {"transfer broken off", ForcedReply::brokenTransfer(),
         [](const HttpReply& r) { EXPECT_NE(r.error, QNetworkReply::NoError); }},
        {"redirect", ForcedReply::redirect(),
         [this](const HttpReply& r) {
             EXPECT_EQ(r.status, 302);
             EXPECT_EQ(r.location.toStdString(), m_server.redirectTargetUrl());
         }},
        {"delay", ForcedReply::delayed(std::chrono::milliseconds(300)),
         [&](const HttpReply& r) {
             EXPECT_GE(r.elapsedMs, 300);
             EXPECT_EQ(r.body.toStdString(), normal);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.forceNext("catalog", c.reply);
        c.check(api("catalog"));
        EXPECT_EQ(api("catalog").body.toStdString(), normal) << "a forced reply is used once";
    }
    EXPECT_EQ(m_server.redirectTargetHits(), 0u);

    // Forced replies queue in order, and the media endpoint has its own queue.
    m_server.forceNext("media", ForcedReply::raw(200, "<html></html>", "text/html"));
    m_server.forceNext("media", ForcedReply::redirect());
    const std::string media = "/media/index.php?id=ffffffffffffffffffffffffffffffff";
    EXPECT_EQ(send(m_manager, url(media), std::nullopt, false).contentType, "text/html");
    EXPECT_EQ(send(m_manager, url(media), std::nullopt, false).status, 302);
    EXPECT_EQ(send(m_manager, url(media), std::nullopt, false).status, 404);
    EXPECT_EQ(m_server.redirectTargetHits(), 0u);
}

TEST_F(StandinServerTest, SyncFailsAfterTheGivenNumberOfBatchesAndKeepsWhatWasAccepted)
{
    const std::string token = m_server.createAccount("eve@example.org", "grounding", "Eve");
    m_server.failSyncAfter(2, 500, "Storage is full.");
    std::vector<int> statuses;
    for (const char* id : {"A", "B", "C", "D"}) {
        const HttpReply r = api("sync", items({upload(id, "preset", 0, {{"master", 0.5}})}), token);
        statuses.push_back(r.status);
        if (r.status != 200) {
            EXPECT_EQ(r.envelope(), (json{{"error", "Storage is full."}, {"ok", false}}));
        }
    }
    EXPECT_EQ(statuses, std::vector<int>({200, 200, 500, 200}));
    EXPECT_TRUE(m_server.record("eve@example.org", "B"));
    EXPECT_FALSE(m_server.record("eve@example.org", "C"));
    EXPECT_EQ(m_server.syncBatchSizes(), std::vector<std::size_t>({1, 1, 1, 1}));
}

TEST_F(StandinServerTest, NextSignInCarriesTheTokenAndUserTheTestAsksFor)
{
    const json credentials = {{"email", "fin@example.org"}, {"name", "Fin"}, {"password", "wind-down"}};
    m_server.setNextToken(StandinServer::tokenWithLineBreak());
    m_server.omitNextUserId();
    const json first = data(api("register", credentials));
    EXPECT_EQ(first["token"].get<std::string>().size(), 64u);
    EXPECT_NE(first["token"].get<std::string>().find("\r\n"), std::string::npos);
    EXPECT_EQ(first["user"], (json{{"email", "fin@example.org"}, {"name", "Fin"}}));

    m_server.setNextToken(StandinServer::tokenOfLength(63));
    EXPECT_EQ(data(api("login", credentials))["token"].get<std::string>().size(), 63u);

    // Only the next reply is changed.
    const json normal = data(api("login", credentials));
    EXPECT_EQ(normal["token"].get<std::string>().size(), 64u);
    EXPECT_EQ(normal["user"]["id"], *m_server.userId("fin@example.org"));
}

TEST_F(StandinServerTest, ClientWithoutTheTestCaRefusesTheServer)
{
    QNetworkAccessManager systemTrust;
    QNetworkRequest request{QUrl(url("/api/index.php?action=catalog"))};
    QNetworkReply* reply = systemTrust.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reply->error(), QNetworkReply::SslHandshakeFailedError);
    delete reply;
    EXPECT_EQ(m_server.requestCount("catalog"), 0u);
}

TEST(StandinServerControl, StandInStartedByHandTakesControlsOverLoopback)
{
    StandinServer::Options options;
    options.controlEndpoint = true;
    StandinServer server(options);
    const int port = server.start();
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(
        QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem)));
    QNetworkAccessManager manager;
    auto exchange = [&](const QString& path, const std::optional<json>& body) {
        QNetworkRequest request{QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path))};
        request.setSslConfiguration(ssl);
        request.setRawHeader("X-Veska-Client", "macos");
        QNetworkReply* reply =
            body ? manager.post(request, QByteArray::fromStdString(body->dump())) : manager.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const json out = json::parse(reply->readAll().toStdString(), nullptr, false);
        delete reply;
        return out;
    };
    const json forced = {
        {"command", "force"},
        {"action", "catalog"},
        {"reply", {{"kind", "raw"}, {"status", 503}, {"body", R"({"error":"Busy.","ok":false})"}}}};
    EXPECT_EQ(exchange("/__control", forced), (json{{"data", true}, {"ok", true}}));
    EXPECT_EQ(exchange("/veska/api/index.php?action=catalog", std::nullopt),
              (json{{"error", "Busy."}, {"ok", false}}));
    const json log = exchange("/__control", json{{"command", "log"}});
    EXPECT_EQ(log["data"]["counts"], (json{{"catalog", 1}}));
    EXPECT_EQ(exchange("/__control", json{{"command", "force"}})["ok"], false)
        << "a control without its values";
}

TEST(TestCertificates, WrittenFilesNameLoopbackAndKeepTheKeyPrivate)
{
    veska::test::TempDir dir;
    const auto files =
        TestCertificates::generate().writeTo(std::filesystem::path(dir.path().toStdString()) / "certs");
    const auto perms = std::filesystem::status(files.serverKey).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const auto server = QSslCertificate::fromPath(QString::fromStdString(files.serverCertificate.string()));
    const auto ca = QSslCertificate::fromPath(QString::fromStdString(files.caCertificate.string()));
    ASSERT_EQ(server.size(), 1);
    ASSERT_EQ(ca.size(), 1);
    const auto names = server[0].subjectAlternativeNames();
    EXPECT_TRUE(names.values(QSsl::DnsEntry).contains(QStringLiteral("localhost")));
    EXPECT_TRUE(names.values(QSsl::IpAddressEntry).contains(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(server[0].issuerInfo(QSslCertificate::CommonName),
              ca[0].subjectInfo(QSslCertificate::CommonName));
    EXPECT_FALSE(veska::test::readFile(QString::fromStdString(files.serverKey.string())).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.path() + "/certs/ca-key.pem"));
}

} // namespace
