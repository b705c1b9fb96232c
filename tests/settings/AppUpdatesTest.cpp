// SPDX-License-Identifier: GPL-3.0-or-later
// The update check against the HTTPS stand-in of the server, whose certificate authority is trusted only
// through the check's options.
#include "settings/AppUpdates.h"

#include "StandinServer.h"

#include <QCoroTask>
#include <QSslCertificate>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

using namespace veska;
using namespace std::chrono_literals;
using standin::ForcedReply;
using standin::StandinServer;

namespace {

// A well-formed release without `update_available`; tests that force a raw reply add that
// themselves. Build 43 is one above the 42 that check() sends by default.
nlohmann::json releaseOf(long long build)
{
    return {{"version", "1.5"},
            {"build", build},
            {"notes", "Calmer"},
            {"url", "https://example.org/orlenby"},
            {"required", false}};
}

// A forced raw reply replaces the whole body, so it needs the {"ok", "data"} envelope around the
// release.
std::string replyWith(const nlohmann::json& data)
{
    return nlohmann::json{{"ok", true}, {"data", data}}.dump();
}

class AppUpdatesCheck : public ::testing::Test {
protected:
    StandinServer server;
    QString root;

    void SetUp() override
    {
        // Started before its address is read, since the address carries the server's port.
        server.start();
        root = QString::fromStdString(server.rootUrl());
        server.setRelease(releaseOf(43));
    }

    AppUpdates::Options options(int idleMs = AppUpdates::idleTimeoutMs) const
    {
        return {QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem)),
                idleMs};
    }

    std::optional<AppRelease> check(const QString& address, const QString& build = QStringLiteral("42"),
                                    int idleMs = AppUpdates::idleTimeoutMs)
    {
        AppUpdates updates(build, QStringLiteral("1.4"), options(idleMs));
        // waitFor runs an event loop until the coroutine has finished, so `updates` lives as long
        // as its check.
        return QCoro::waitFor(updates.check(address));
    }
};

} // namespace

TEST(AppUpdatesAddress, AsksTheExactAddressWithoutTokenAndReturnsTheRelease)
{
    // A server of its own rather than the fixture's, because this test needs a different base
    // path.
    StandinServer::Options at;
    at.basePath = "/x";
    StandinServer server(at);
    server.start();
    server.setRelease(releaseOf(43));
    const std::string origin = "https://127.0.0.1:" + std::to_string(server.port());
    AppUpdates updates(
        QStringLiteral("42"), QStringLiteral("1.4"),
        {QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem)),
         AppUpdates::idleTimeoutMs});

    // The trailing slashes are dropped before the API path is added: "/x///" leads to
    // "/x/api/index.php".
    const auto offered = QCoro::waitFor(updates.check(QString::fromStdString(origin + "/x///")));
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->build, 43);
    EXPECT_EQ(offered->url, QStringLiteral("https://example.org/orlenby"));
    const auto requests = server.requests();
    // An ASSERT, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/x/api/index.php");
    EXPECT_EQ(requests[0].query, "action=app-release&platform=linux&build=42");
    EXPECT_EQ(requests[0].header("X-Veska-Client"), "macos");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_FALSE(requests[0].header("Authorization"));
}

TEST_F(AppUpdatesCheck, UnusableAddressOrBuildMakesNoRequest)
{
    const QString https = root;
    QString http = root;
    // Swaps the five characters of "https" and leaves host, port and path alone, so only the
    // scheme differs.
    http.replace(0, 5, QStringLiteral("http"));
    QString upper = root;
    upper.replace(0, 5, QStringLiteral("HTTPS"));
    EXPECT_FALSE(check(http));
    EXPECT_FALSE(check(QLatin1Char(' ') + https));
    EXPECT_FALSE(check(upper));
    // A build has to be a positive whole number: "1.4" has a fraction and "0" is too small.
    EXPECT_FALSE(check(https, QStringLiteral("1.4")));
    EXPECT_FALSE(check(https, QStringLiteral("0")));
    EXPECT_FALSE(check(QString()));
    // An empty result could also come from a request that failed, so the log has to show that none
    // was sent.
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(AppUpdatesCheck, TheServerDecidesWhateverTheBuild)
{
    // Against the client's build 42 these are older, equal and newer. All are offered, so the
    // client does not compare builds itself once the server says there is an update.
    for (long long build : {41LL, 42LL, 43LL}) {
        nlohmann::json release = releaseOf(build);
        release["update_available"] = true;
        server.setRelease(release);
        const auto offered = check(root);
        ASSERT_TRUE(offered) << build;
        EXPECT_EQ(offered->build, build);
    }
}

TEST_F(AppUpdatesCheck, OddRepliesGiveNothing)
{
    // The faulty releases still say `update_available`, so the one thing wrong with each is what
    // gets it refused. The exception is `notOffered`, where `required` must not override the
    // server's no.
    nlohmann::json withoutNotes = releaseOf(43);
    withoutNotes.erase("notes");
    withoutNotes["update_available"] = true;
    nlohmann::json textBuild = releaseOf(43);
    textBuild["build"] = "42";
    textBuild["update_available"] = true;
    nlohmann::json notOffered = releaseOf(43);
    notOffered["update_available"] = false;
    notOffered["required"] = true;
    nlohmann::json plainHttp = releaseOf(43);
    plainHttp["url"] = "http://example.org/orlenby";
    plainHttp["update_available"] = true;
    nlohmann::json good = releaseOf(43);
    good["update_available"] = true;

    struct Case {
        const char* name;
        ForcedReply reply;
    };
    // The 304 and 500 replies carry a good body, so only their status can be the reason for
    // refusing them.
    const Case cases[] = {
        {"data null", ForcedReply::raw(200, R"({"ok":true,"data":null})")},
        {"no data", ForcedReply::raw(200, R"({"ok":true})")},
        {"no notes", ForcedReply::raw(200, replyWith(withoutNotes))},
        {"build as text", ForcedReply::raw(200, replyWith(textBuild))},
        {"not offered though required", ForcedReply::raw(200, replyWith(notOffered))},
        {"plain http download", ForcedReply::raw(200, replyWith(plainHttp))},
        {"status 304", ForcedReply::raw(304, replyWith(good))},
        {"status 500", ForcedReply::raw(500, replyWith(good))},
        {"html", ForcedReply::raw(200, "<html><body>Welcome</body></html>", "text/html")},
        {"truncated", ForcedReply::truncated()},
        {"4,000,001 bytes", ForcedReply::sized(4000001)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A forced reply serves one request, so each case has to use up its own before the next
        // one is set.
        server.forceNext("app-release", c.reply);
        EXPECT_FALSE(check(root));
    }
    // And the plain release, for contrast, is offered.
    server.forceNext("app-release", ForcedReply::raw(200, replyWith(good)));
    EXPECT_TRUE(check(root));
}

TEST_F(AppUpdatesCheck, FollowsRedirectsButNeverDownToHttp)
{
    // Only the first request is redirected; the second gets the release from SetUp, so an offer
    // proves that the redirect was followed.
    server.forceNext("app-release",
                     ForcedReply::redirect(server.rootUrl() +
                                           "/api/index.php?action=app-release&platform=linux&build=42"));
    EXPECT_TRUE(check(root));
    // Qt may send a GET again on a dropped keep-alive connection, so count at least the two.
    EXPECT_GE(server.requestCount("app-release"), 2u);

    server.clearLog();
    // Same host and port, but the scheme drops to http, and that alone must end the check.
    server.forceNext("app-release", ForcedReply::redirect(
                                        "http://127.0.0.1:" + std::to_string(server.port()) +
                                        "/veska/api/index.php?action=app-release&platform=linux&build=42"));
    EXPECT_FALSE(check(root));
}

TEST_F(AppUpdatesCheck, AStallPastTheIdleTimeOutGivesNothing)
{
    // The reply is held ten times longer than the 300 ms allowed, so the limit comes first even on
    // a slow machine.
    server.forceNext("app-release", ForcedReply::delayed(3s));
    EXPECT_FALSE(check(root, QStringLiteral("42"), 300));
}

TEST_F(AppUpdatesCheck, ACancelledCheckGivesNothing)
{
    server.forceNext("app-release", ForcedReply::delayed(2s));
    AppUpdates updates(QStringLiteral("42"), QStringLiteral("1.4"), options());
    QObject guard; // the timer must never outlive `updates`
    // Fires inside waitFor's event loop, long before the two-second reply. Locals are destroyed in
    // reverse order, so `guard` goes before `updates`, and a timer still pending is dropped with
    // its context object.
    QTimer::singleShot(100, &guard, [&updates] { updates.cancel(); });
    EXPECT_FALSE(QCoro::waitFor(updates.check(root)));
}
