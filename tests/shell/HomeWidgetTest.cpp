// SPDX-License-Identifier: GPL-3.0-or-later
// The "Today" page: its sections, the quick starts, the interrupted-session card and "Again".

#include "ShellWidgetFixture.h"

#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "core/SessionCheckpoint.h"
#include "design/IconChip.h"
#include "design/Navigator.h"
#include "design/NightSkyCard.h"
#include "design/SectionTitle.h"
#include "design/WeekDots.h"
#include "records/GroupsView.h"
#include "records/JournalView.h"
#include "shell/CardGrid.h"
#include "shell/CompanionCard.h"
#include "shell/ExploreView.h"
#include "shell/FeatureCard.h"
#include "shell/GoalTiles.h"
#include "shell/HomeView.h"
#include "shell/RootView.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace veska::test {
namespace {

struct HomeFixture : ShellFixture {
    std::unique_ptr<Navigator> navigator;
    HomeView* home = nullptr;

    void SetUp() override
    {
        ShellFixture::SetUp();
        // The checkpoint reaches the storage folder, so that the page can offer it.
        player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime));
    }

    void TearDown() override
    {
        navigator.reset();
        ShellFixture::TearDown();
    }

    HomeView& show()
    {
        navigator = std::make_unique<Navigator>();
        // The links open the sidebar's pages, as the root view hands them in.
        HomeView::Services services;
        services.pages = [this](const QString& page) {
            return RootView::makePage(page, *model, *player, *theme);
        };
        home = new HomeView(*model, *player, *theme, std::move(services));
        navigator->setRoot(home);
        navigator->resize(1000, 1600);
        navigator->show();
        settle();
        return *home;
    }

    void waitUntilIdle()
    {
        QElapsedTimer timer;
        timer.start();
        settle();
        while (model->busy() && timer.elapsed() < 5000) {
            settle(10);
        }
    }

    void addCompletion(const QString& sessionId, const QString& date)
    {
        Payload payload;
        payload[PayloadKey::sessionId] = JSONValue(sessionId);
        if (!date.isEmpty()) {
            payload[PayloadKey::date] = JSONValue(date);
        }
        model->save(RecordKind::completion, payload, AppModel::newID());
    }

    /// Leaves an interrupted session behind: played a little, never finished.
    void interruptSession(const QString& id)
    {
        model->run([p = player.get(), practice = practice(id)] { return p->start(practice); });
        waitUntilIdle();
        ASSERT_TRUE(player->practice().has_value());
        uptime += 30;
        player->tick();
        player->saveCheckpoint(true);
        player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime));
    }

    QStringList sectionTitles() const
    {
        QStringList titles;
        for (SectionTitle* title : home->findChildren<SectionTitle*>()) {
            if (title->isVisibleTo(home)) {
                titles << title->text();
            }
        }
        return titles;
    }
};

TEST_F(HomeFixture, ShowsItsSectionsInOrder)
{
    show();
    EXPECT_EQ(home->title(), QStringLiteral("Make room for calm."));
    EXPECT_EQ(home->subtitle(), QStringLiteral("Your daily space"));
    EXPECT_EQ(home->updateBanner()->height(), 0);
    EXPECT_EQ(sectionTitles(), (QStringList{"Quick", "Find your practice", "Make it your own"}));
    EXPECT_EQ(home->disclaimer()->label(), QStringLiteral("Wellbeing support, not medical advice."));
    ASSERT_NE(home->featureCard(), nullptr);
    EXPECT_EQ(home->featureCard()->practice().id, QStringLiteral("evening-body-scan"));
    EXPECT_EQ(home->recoveryCard(), nullptr);

    // Top to bottom as a person reads it.
    const std::vector<QWidget*> order = {
        (QWidget*)home->goalTiles(), home->featureCard(), home->companionCard(),
        home->quickStartRow(),       home->nightSky(),    home->quickPickGrid(),
        home->disclaimer()};
    for (std::size_t i = 1; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(order[i - 1]->mapTo(home->widget(), QPoint(0, 0)).y(),
                  order[i]->mapTo(home->widget(), QPoint(0, 0)).y());
    }

    QStringList picks;
    for (const Practice& p : home->quickPickGrid()->items()) {
        picks << p.id;
    }
    EXPECT_EQ(picks, (QStringList{"comfortable-breathing", "desk-reset", "moonlit-shore"}));
    QStringList links;
    for (QAbstractButton* tile : home->linkTiles()) {
        links << tile->accessibleName();
    }
    EXPECT_EQ(links, (QStringList{"Routines", "Journal", "Learn"}));
    QStringList chips;
    for (QAbstractButton* chip : home->timeChips()) {
        chips << chip->accessibleName();
    }
    // Shown as "≤ 3 min", read aloud in words.
    EXPECT_EQ(chips, (QStringList{"Up to 3 minutes", "Up to 5 minutes", "Up to 10 minutes"}));
}

TEST_F(HomeFixture, QuickStartsStartAFittedCopyThroughTheRunner)
{
    show();
    const auto buttons = home->quickStartButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->accessibleName(), QStringLiteral("Start a 2 min breathing pause"));
    EXPECT_EQ(buttons[1]->accessibleName(), QStringLiteral("Start a 5 min quiet rest"));

    // While another guarded operation runs, the click is dropped.
    model->setBusy(true);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    settle();
    EXPECT_FALSE(player->practice().has_value());
    model->setBusy(false);

    QTest::mouseClick(buttons[0], Qt::LeftButton);
    waitUntilIdle();
    ASSERT_TRUE(player->practice().has_value());
    const Practice expected = practice(QStringLiteral("comfortable-breathing")).withDuration(120);
    EXPECT_EQ(player->practice()->id, QStringLiteral("comfortable-breathing"));
    EXPECT_EQ(player->practice()->duration, 120);
    ASSERT_EQ(player->practice()->steps.size(), expected.steps.size());
    for (std::size_t i = 0; i < expected.steps.size(); ++i) {
        EXPECT_EQ(player->practice()->steps[i].at, expected.steps[i].at);
    }
    // Both stay visible, but a second session cannot be started from here.
    EXPECT_TRUE(buttons[1]->isVisible());
    EXPECT_FALSE(buttons[1]->isEnabled());
    EXPECT_FALSE(buttons[0]->isEnabled());

    player->finish(false);
    EXPECT_TRUE(home->quickStartButtons()[1]->isEnabled());
}

TEST_F(HomeFixture, TheQuietRestQuickStartLastsFiveMinutes)
{
    show();
    QTest::mouseClick(home->quickStartButtons()[1], Qt::LeftButton);
    waitUntilIdle();
    ASSERT_TRUE(player->practice().has_value());
    EXPECT_EQ(player->practice()->id, QStringLiteral("quiet-rest"));
    EXPECT_EQ(player->practice()->duration, 300);
}

TEST_F(HomeFixture, InterruptedSessionCanBeContinued)
{
    interruptSession(QStringLiteral("evening-body-scan"));
    show();
    ASSERT_NE(home->recoveryCard(), nullptr);
    EXPECT_EQ(home->recoveryCard()->findChild<QLabel*>(QStringLiteral("recoveryTitle"))->text(),
              practice(QStringLiteral("evening-body-scan")).title);

    // A second press while the first start runs is dropped: one session.
    home->continueButton()->click();
    if (home->continueButton()) {
        home->continueButton()->click();
    }
    waitUntilIdle();
    ASSERT_TRUE(player->practice().has_value());
    EXPECT_EQ(player->practice()->id, QStringLiteral("evening-body-scan"));
    EXPECT_TRUE(player->paused());
    EXPECT_NEAR(player->elapsed(), 30, 0.01);
    EXPECT_EQ(model->message(), QString());
    EXPECT_EQ(home->recoveryCard(), nullptr);
}

TEST_F(HomeFixture, DiscardRemovesTheOfferForGood)
{
    interruptSession(QStringLiteral("evening-body-scan"));
    show();
    ASSERT_NE(home->recoveryCard(), nullptr);
    home->discardButton()->click();
    settle();
    EXPECT_EQ(home->recoveryCard(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(model->root() + QStringLiteral("/") + checkpointFileName(model->scope())));
    EXPECT_FALSE(player->practice().has_value());
    EXPECT_FALSE(player->recoverableCheckpoint().has_value());
}

TEST_F(HomeFixture, AgainListsTheNewestDistinctPractices)
{
    show();
    EXPECT_FALSE(home->againSection()->isVisible());
    addCompletion(QStringLiteral("desk-reset"), QStringLiteral("2025-03-10T08:00:00Z"));
    addCompletion(QStringLiteral("no-such-practice"), QStringLiteral("2025-03-12T08:00:00Z"));
    addCompletion(QStringLiteral("quiet-rest"), QStringLiteral("2025-03-11T08:00:00Z"));
    addCompletion(QStringLiteral("quiet-rest"), QStringLiteral("2025-03-09T08:00:00Z"));
    addCompletion(QStringLiteral("moonlit-shore"), QString());
    addCompletion(QStringLiteral("five-senses"), QStringLiteral("2025-03-08T08:00:00Z"));
    settle();
    EXPECT_TRUE(home->againSection()->isVisible());
    QStringList ids;
    for (const Practice& p : home->againGrid()->items()) {
        ids << p.id;
    }
    EXPECT_EQ(ids, (QStringList{"quiet-rest", "desk-reset", "five-senses"}));
}

TEST_F(HomeFixture, NightSkyAndWeekDotsShowACompletionAsSoonAsItIsSaved)
{
    show();
    auto* dots = home->companionCard()->findChild<WeekDots*>();
    ASSERT_NE(dots, nullptr);
    EXPECT_TRUE(home->nightSky()->showsHint());
    EXPECT_EQ(dots->state().doneCount, 0);

    Payload payload;
    payload[PayloadKey::sessionId] = JSONValue(QStringLiteral("quiet-rest"));
    payload[PayloadKey::date] = JSONValue(QStringLiteral("2025-03-13T09:00:00Z"));
    payload[PayloadKey::seconds] = JSONValue(300);
    model->save(RecordKind::completion, payload, AppModel::newID());
    EXPECT_FALSE(home->nightSky()->showsHint());
    EXPECT_EQ(home->nightSky()->sky().stars.size(), 1u);
    EXPECT_EQ(dots->state().doneCount, 1);
}

TEST_F(HomeFixture, AnEmptyCatalogLeavesOnlyWhatDoesNotNeedIt)
{
    model->setPractices({});
    show();
    EXPECT_EQ(home->featureCard(), nullptr);
    EXPECT_TRUE(home->quickStartButtons().empty());
    EXPECT_FALSE(home->againSection()->isVisible());
    EXPECT_TRUE(home->quickPickGrid()->items().empty());
    EXPECT_TRUE(home->companionCard()->isVisible());
    EXPECT_TRUE(home->nightSky()->isVisible());
    EXPECT_TRUE(home->disclaimer()->isVisible());
}

TEST_F(HomeFixture, LinksOpenTheirPagesOnTheSameStack)
{
    show();
    QTest::mouseClick(home->timeChips()[2], Qt::LeftButton);
    auto* explore = qobject_cast<ExploreView*>(navigator->topPage());
    ASSERT_NE(explore, nullptr);
    EXPECT_EQ(explore->filter().minutes, 10);
    EXPECT_EQ(explore->filter().goal, QStringLiteral("All"));
    navigator->pop();
    settle();

    QTest::mouseClick(home->allLink(), Qt::LeftButton);
    explore = qobject_cast<ExploreView*>(navigator->topPage());
    ASSERT_NE(explore, nullptr);
    EXPECT_EQ(explore->filter().minutes, 0);
    navigator->pop();
    settle();

    QTest::mouseClick(home->linkTiles()[0], Qt::LeftButton);
    auto* routines = qobject_cast<GroupsView*>(navigator->topPage());
    ASSERT_NE(routines, nullptr);
    EXPECT_EQ(routines->kind(), QStringLiteral("routine"));
    navigator->pop();
    settle();

    QTest::mouseClick(home->linkTiles()[1], Qt::LeftButton);
    auto* journal = qobject_cast<JournalView*>(navigator->topPage());
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->subtitle(), QStringLiteral("Private journal"));
}

} // namespace
} // namespace veska::test
