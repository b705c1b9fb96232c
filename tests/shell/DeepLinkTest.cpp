/*
 * Checks which links may open a practice and what the app does with one in each state. A link is
 * first reduced to an id, then the id has to be on the allow list and in the catalog, and finally
 * the route depends on whether a practice is loaded or a refresh is running. Each stage has its
 * own test, so a failure shows which of them changed. The link text is compared as written, which
 * makes several forms that a URL parser would accept count as foreign.
 */
#include "shell/logic/DeepLink.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace veska;

namespace {

// The title falls back to the id; a title of its own is needed only to tell two practices with the
// same id apart.
Practice practice(const QString& id, const QString& title = {})
{
    Practice p;
    p.id = id;
    p.title = title.isEmpty() ? id : title;
    return p;
}

} // namespace

TEST(DeepLink, OnlyAllowListedPracticeLinksOfOurSchemeOpen)
{
    const std::vector<Practice> catalog = {practice("desk-reset"), practice("quiet-rest"),
                                           practice("comfortable-breathing")};
    // id is what the link names and opens is what it may start, so a row can have the first
    // without the second. A link of ours without an id gives an empty id, while a foreign link
    // gives nullopt.
    const struct {
        const char* link;
        std::optional<QString> id;
        const char* opens;
    } cases[] = {
        {"veska://practice/quiet-rest", QString("quiet-rest"), "quiet-rest"},
        {"veska://practice/comfortable-breathing", QString("comfortable-breathing"), "comfortable-breathing"},
        // Query and fragment are not read; one trailing slash is not part of the id.
        {"veska://practice/quiet-rest?start=now#top", QString("quiet-rest"), "quiet-rest"},
        {"veska://practice/quiet-rest/", QString("quiet-rest"), "quiet-rest"},
        {"veska://practice/quiet%2Drest", QString("quiet-rest"), "quiet-rest"},
        {"veska://practice:80/quiet-rest", QString("quiet-rest"), "quiet-rest"},
        // In the catalog but not allowed.
        {"veska://practice/desk-reset", QString("desk-reset"), nullptr},
        {"veska://practice/", QString(""), nullptr},
        {"veska://practice", QString(""), nullptr},
        {"veska://practice/quiet-rest/more", QString("quiet-rest/more"), nullptr},
        {"veska://practice/quiet-rest//", QString("quiet-rest/"), nullptr},
        {"veska://practice/quiet-rest%2Fmore", QString("quiet-rest/more"), nullptr},
        {"veska://practice/Quiet-Rest", QString("Quiet-Rest"), nullptr},
        // Not our scheme, or not the practice host, as written.
        {"VESKA://practice/quiet-rest", std::nullopt, nullptr},
        {"Veska://practice/quiet-rest", std::nullopt, nullptr},
        {"veska://PRACTICE/quiet-rest", std::nullopt, nullptr},
        {"veska://other/quiet-rest", std::nullopt, nullptr},
        {"veska:///quiet-rest", std::nullopt, nullptr},
        {"veska:practice/quiet-rest", std::nullopt, nullptr},
        {"veska:/practice/quiet-rest", std::nullopt, nullptr},
        {"veska://practice:http/quiet-rest", std::nullopt, nullptr},
        {"https://practice/quiet-rest", std::nullopt, nullptr},
        {" veska://practice/quiet-rest", std::nullopt, nullptr},
        {"quiet-rest", std::nullopt, nullptr},
        {"", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Percent codes are decoded before the id is compared: %2D becomes a hyphen and the link
        // opens, while %2F becomes a slash and the id "quiet-rest/more" is not on the list. Scheme
        // and host must match by case. QUrl lowercases both, so a check on its parsed parts alone
        // would let "VESKA" and "PRACTICE" through.
        EXPECT_EQ(DeepLink::linkedId(c.link), c.id);
        const Practice* p = DeepLink::practiceFor(c.link, catalog);
        if (c.opens) {
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->id, QString(c.opens));
        } else {
            EXPECT_EQ(p, nullptr);
        }
    }
}

TEST(DeepLink, AllowedIdOpensOnlyTheFirstCatalogPracticeWithIt)
{
    EXPECT_EQ(DeepLink::allowList(), (QStringList{"quiet-rest", "comfortable-breathing"}));
    // An allowed id is not enough on its own: with no such practice in the catalog the result is
    // null.
    EXPECT_EQ(DeepLink::practiceFor("veska://practice/quiet-rest", {practice("desk-reset")}), nullptr);
    // The catalog is a named variable because the returned practice is read after the call, when a
    // temporary list would be gone.
    const std::vector<Practice> twice = {practice("quiet-rest", "First"), practice("quiet-rest", "Second")};
    const Practice* p = DeepLink::practiceFor("veska://practice/quiet-rest", twice);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->title, QString("First"));
}

TEST(DeepLink, RouteKeepsALinkForTheLaunchRefreshAndNeverReplacesALoadedPractice)
{
    const std::vector<Practice> catalog = {practice("desk-reset"), practice("quiet-rest")};
    const QString allowed = QStringLiteral("veska://practice/quiet-rest");
    // The allow list is checked before the state, so "desk-reset" is ignored even during a refresh
    // and although the catalog has it. A loaded practice comes before the refresh: with both flags
    // set the link shows the player and is not kept. Only an allowed link with nothing loaded is
    // kept, and it is kept even when the catalog already has the practice.
    const struct {
        QString link;
        bool loaded;
        bool refreshing;
        DeepLink::LinkAction action;
        const char* practice;
    } cases[] = {
        {allowed, false, false, DeepLink::LinkAction::Start, "quiet-rest"},
        {allowed, true, false, DeepLink::LinkAction::ShowPlayer, "quiet-rest"},
        // While the launch refresh runs, the link waits (the refresh may bring the practice) ...
        {allowed, false, true, DeepLink::LinkAction::Keep, nullptr},
        {QStringLiteral("veska://practice/comfortable-breathing"), false, true, DeepLink::LinkAction::Keep,
         nullptr},
        // ... unless a practice is loaded: then it only shows the player.
        {allowed, true, true, DeepLink::LinkAction::ShowPlayer, "quiet-rest"},
        // Allowed but not in the catalog, not allowed, or not ours: nothing happens.
        {QStringLiteral("veska://practice/comfortable-breathing"), false, false, DeepLink::LinkAction::Ignore,
         nullptr},
        {QStringLiteral("veska://practice/comfortable-breathing"), true, false, DeepLink::LinkAction::Ignore,
         nullptr},
        {QStringLiteral("veska://practice/desk-reset"), false, true, DeepLink::LinkAction::Ignore, nullptr},
        {QStringLiteral("https://practice/quiet-rest"), true, true, DeepLink::LinkAction::Ignore, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.link.toStdString() << " loaded " << c.loaded << " refreshing " << c.refreshing);
        const DeepLink::LinkRoute route = DeepLink::route(c.link, catalog, c.loaded, c.refreshing);
        EXPECT_EQ(route.action, c.action);
        // Start and ShowPlayer carry the practice; Keep and Ignore carry null, so a caller has to
        // look at the action before using the pointer.
        if (c.practice) {
            ASSERT_NE(route.practice, nullptr);
            EXPECT_EQ(route.practice->id, QString::fromUtf8(c.practice));
        } else {
            EXPECT_EQ(route.practice, nullptr);
        }
    }
}
