/*
 * Pins down the pure rules behind the update check, without a server, clock or window. They form a
 * chain: the installed build's text becomes a number, number and server address become a request
 * address, the reply body becomes an optional release, and that release with the stored
 * postponement decides whether the banner shows. Bad input ends the chain quietly, as zero or an
 * empty optional. The tests share nothing but a constant reply, so they can run in any order.
 */
#include "settings/logic/UpdateRules.h"

#include <gtest/gtest.h>

using namespace veska;

namespace {

const char* const validRelease =
    R"({"ok":true,"data":{"version":"1.5","build":43,"notes":"Calmer",)"
    R"("url":"https://example.org/get","required":false,"update_available":true}})";

} // namespace

// The whole text has to fit: 1.4 gives 0, not 1, and a trailing newline is refused too. Zero
// doubles as no number, and releaseUrl refuses build 0, so unreadable text leads to no request.
TEST(UpdateRules, BuildTextIsASignAndDigitsOrZero)
{
    EXPECT_EQ(UpdateRules::buildNumber(QStringLiteral("42")), 42);
    EXPECT_EQ(UpdateRules::buildNumber(QStringLiteral("+42")), 42);
    EXPECT_EQ(UpdateRules::buildNumber(QStringLiteral("-3")), -3);
    EXPECT_EQ(UpdateRules::buildNumber(QStringLiteral("1.4")), 0);
    EXPECT_EQ(UpdateRules::buildNumber(QString()), 0);
    EXPECT_EQ(UpdateRules::buildNumber(QStringLiteral("42\n")), 0);
}

TEST(UpdateRules, ReleaseAddressStripsOnlySlashesAndNeedsExactHttps)
{
    const QString platform = QStringLiteral("linux");
    // All three trailing slashes go before the path is appended, which leaves one slash after x.
    const auto url = UpdateRules::releaseUrl(QStringLiteral("https://h/x///"), 42, platform);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(),
              QStringLiteral("https://h/x/api/index.php?action=app-release&platform=linux&build=42"));
    EXPECT_TRUE(UpdateRules::releaseUrl(QStringLiteral("//https://h"), 42, platform));

    struct Case {
        const char* server;
        qint64 build;
    };
    // The scheme has to match as text, in lower case and with no space before it; QUrl would
    // lower-case HTTPS by itself. A missing host, a space further on or a build below 1 is refused
    // as well.
    const Case refused[] = {
        {"http://h", 42}, {" https://h", 42}, {"HTTPS://h", 42}, {"https://h ", 42},
        {"https://", 42}, {"https://h", 0},   {"https://h", -1}, {"https://h/a b", 42},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.server);
        EXPECT_FALSE(UpdateRules::releaseUrl(QString::fromUtf8(c.server), c.build, platform));
    }
}

TEST(UpdateRules, ReplyGivesAReleaseOnlyWithEveryKeyOfItsType)
{
    const auto release = UpdateRules::decodeReply(validRelease);
    ASSERT_TRUE(release);
    EXPECT_EQ(*release, (AppRelease{"1.5", 43, "Calmer", "https://example.org/get", false, true}));

    // A value of the wrong type is not converted: build as text, as 42.5 or as 1e19, which exceeds
    // the 64-bit maximum of about 9.2e18, loses the whole release. So does update_available false,
    // even with required true.
    const char* const nothing[] = {
        R"({"ok":true,"data":null})",
        R"({"ok":true})",
        R"({"ok":false,"data":{"version":"1.5","build":43,"notes":"","url":"https://e/","required":false,"update_available":true}})",
        R"({"ok":"true","data":{"version":"1.5","build":43,"notes":"","url":"https://e/","required":false,"update_available":true}})",
        R"({"ok":true,"data":{"version":"1.5","build":43,"url":"https://e/","required":false,"update_available":true}})",
        R"({"ok":true,"data":{"version":"1.5","build":"42","notes":"","url":"https://e/","required":false,"update_available":true}})",
        R"({"ok":true,"data":{"version":"1.5","build":42.5,"notes":"","url":"https://e/","required":false,"update_available":true}})",
        R"({"ok":true,"data":{"version":"1.5","build":1e19,"notes":"","url":"https://e/","required":false,"update_available":true}})",
        R"({"ok":true,"data":{"version":1.5,"build":43,"notes":"","url":"https://e/","required":false,"update_available":true}})",
        R"({"ok":true,"data":{"version":"1.5","build":43,"notes":"","url":"https://e/","required":1,"update_available":true}})",
        R"({"ok":true,"data":{"version":"1.5","build":43,"notes":"","url":"https://e/","required":true,"update_available":false}})",
        R"({"ok":true,"data":{"version":"1.5","build":43,"notes":"","url":"http://e/","required":false,"update_available":true}})",
        R"({"ok":true,"data":{"Version":"1.5","build":43,"notes":"","url":"https://e/","required":false,"update_available":true}})",
        R"({"ok":true,"data":{"version":"1.5","build":43,"notes":"","url":"https://e/","required":false,"updateAvailable":true}})",
        R"({"ok":true,"data":[]})",
        R"(<html>Not found</html>)",
        R"({"ok":true,"data":{"version":"1.5")",
        "",
    };
    for (const char* body : nothing) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(UpdateRules::decodeReply(body));
    }
    // Keys the release does not know are ignored.
    EXPECT_TRUE(
        UpdateRules::decodeReply(R"({"ok":true,"extra":1,"data":{"version":"1","build":1,"notes":"",)"
                                 R"("url":"https://e/","required":true,"update_available":true,"x":[]}})"));
}

TEST(UpdateRules, BannerShowsARequiredOrNewBuildOrAfterThreeDaysStrictly)
{
    const AppRelease release{"1.5", 42, "", "https://e/", false, true};
    AppRelease required = release;
    required.required = true;
    const double laterAt = 1'000'000;
    // The arguments after the release are the postponed build, the time of postponing and the
    // present time, in seconds. Zeros stand for nothing put off.
    EXPECT_TRUE(UpdateRules::visible(release, 0, 0, laterAt));
    EXPECT_FALSE(UpdateRules::visible(std::nullopt, 0, 0, laterAt));
    EXPECT_FALSE(UpdateRules::visible(release, 42, laterAt, laterAt));
    EXPECT_FALSE(UpdateRules::visible(release, 42, laterAt, laterAt + 259200));
    EXPECT_TRUE(UpdateRules::visible(release, 42, laterAt, laterAt + 259201));
    // The postponed build is 43 and the release 42, so the rule looks for a different build, not a
    // higher one.
    EXPECT_TRUE(UpdateRules::visible(release, 43, laterAt, laterAt));
    EXPECT_TRUE(UpdateRules::visible(required, 42, laterAt, laterAt));
}

TEST(UpdateRules, NoteLinesAreTrimmedBulletedAndAtMostThree)
{
    EXPECT_EQ(UpdateRules::noteLines(QStringLiteral("  - First\r\n\r\n   \r\n* Second\nThird\nFourth")),
              (QStringList{"\u2022 First", "\u2022 Second", "\u2022 Third"}));
    // A bullet already in the text is not doubled, and tabs are trimmed like spaces.
    EXPECT_EQ(UpdateRules::noteLines(QStringLiteral("\t\u2022 Gentler chime \t")),
              QStringList{"\u2022 Gentler chime"});
    EXPECT_TRUE(UpdateRules::noteLines(QString()).isEmpty());
    EXPECT_TRUE(UpdateRules::noteLines(QStringLiteral("\n \n\t\n")).isEmpty());
}
