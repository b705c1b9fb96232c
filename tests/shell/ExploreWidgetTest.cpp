#include "ShellWidgetFixture.h"

#include "core/RecordKinds.h"
#include "design/ChipToggle.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Navigator.h"
#include "design/Theme.h"
#include "shell/CardGrid.h"
#include "shell/ExploreView.h"
#include "shell/PracticeCard.h"
#include "shell/PracticeDetail.h"

#include <QLineEdit>
#include <QTest>

using namespace veska;

namespace {

QStringList idsOf(const std::vector<PracticeCard*>& cards)
{
    QStringList ids;
    for (const PracticeCard* card : cards) {
        ids << card->practice().id;
    }
    return ids;
}

QStringList idsOf(const std::vector<Practice>& practices)
{
    QStringList ids;
    for (const Practice& p : practices) {
        ids << p.id;
    }
    return ids;
}

ChipToggle* chipLabelled(const std::vector<ChipToggle*>& chips, const QString& label)
{
    for (ChipToggle* chip : chips) {
        if (chip->label() == label) {
            return chip;
        }
    }
    return nullptr;
}

struct ExploreFixture : test::ShellFixture {
    std::unique_ptr<ExploreView> open(const QString& goal = CatalogFilter::all, qint64 minutes = 0)
    {
        auto view = std::make_unique<ExploreView>(*model, *player, *theme, goal, minutes);
        view->resize(900, 1200);
        view->show();
        settle();
        return view;
    }
};

} // namespace

TEST_F(ExploreFixture, SearchingInCapitalsKeepsTheBreathingPracticesAndCountsThem)
{
    auto view = open();
    ASSERT_EQ(idsOf(view->grid()->cards()), idsOf(model->practices()));
    EXPECT_TRUE(view->clearChip()->isHidden());

    QTest::keyClicks(view->searchField(), QStringLiteral("BREATH"));
    const QStringList shown = idsOf(view->grid()->cards());
    for (const Practice& p : model->practices()) {
        const QString text = p.title + QLatin1Char(' ') + p.description + QLatin1Char(' ') + p.method;
        SCOPED_TRACE(p.id.toStdString());
        EXPECT_EQ(shown.contains(p.id), text.contains(QStringLiteral("breath"), Qt::CaseInsensitive));
        if (p.method == QLatin1String("breathing")) {
            EXPECT_TRUE(shown.contains(p.id));
        }
    }
    EXPECT_EQ(view->countChip()->label(), QString::number(shown.size()));
    EXPECT_FALSE(view->clearChip()->isHidden());
}

TEST_F(ExploreFixture, TheFiveMinuteChipKeepsExactlyFiveMinutesAndDropsOneSecondMore)
{
    PracticeList catalog = model->practices();
    Practice longer = practice(QStringLiteral("outdoor-pause"));
    ASSERT_EQ(longer.duration, 300);
    longer.id = QStringLiteral("outdoor-pause-longer");
    longer.duration = 301;
    catalog.push_back(longer);
    model->setPractices(catalog);
    auto view = open();

    ChipToggle* five = chipLabelled(view->lengthChips(), QStringLiteral("≤ 5m"));
    ASSERT_NE(five, nullptr);
    five->click();
    const QStringList shown = idsOf(view->grid()->cards());
    EXPECT_TRUE(shown.contains(QStringLiteral("outdoor-pause")));
    EXPECT_FALSE(shown.contains(QStringLiteral("outdoor-pause-longer")));
    EXPECT_TRUE(five->isOn());
    EXPECT_FALSE(chipLabelled(view->lengthChips(), QStringLiteral("Any"))->isOn());

    // A second click on the chosen length changes nothing; "Any" lifts the limit.
    five->click();
    EXPECT_TRUE(five->isOn());
    chipLabelled(view->lengthChips(), QStringLiteral("Any"))->click();
    EXPECT_TRUE(idsOf(view->grid()->cards()).contains(QStringLiteral("outdoor-pause-longer")));
}

TEST_F(ExploreFixture, NoMatchEmptiesTheGridAndClearBringsEverythingBack)
{
    auto view = open();
    QTest::keyClicks(view->searchField(), QStringLiteral("no practice is called this"));
    EXPECT_EQ(view->countChip()->label(), QStringLiteral("Nothing matches"));
    EXPECT_TRUE(view->grid()->cards().empty());
    ASSERT_FALSE(view->clearChip()->isHidden());

    view->clearChip()->click();
    EXPECT_EQ(idsOf(view->grid()->cards()), idsOf(model->practices()));
    EXPECT_EQ(view->searchField()->text(), QString());
    EXPECT_EQ(view->countChip()->label(), QString::number(model->practices().size()));
    EXPECT_TRUE(view->clearChip()->isHidden());
}

TEST_F(ExploreFixture, OpenedFromASleepTileStartsFilteredAndASecondClickShowsAllGoals)
{
    auto view = open(QStringLiteral("sleep"));
    IconTile* sleep = view->goalTiles()[2];
    ASSERT_EQ(sleep->label(), QStringLiteral("Sleep"));
    EXPECT_TRUE(sleep->isOn());
    EXPECT_FALSE(view->clearChip()->isHidden());
    for (const PracticeCard* card : view->grid()->cards()) {
        const auto& goals = card->practice().goals;
        EXPECT_NE(std::find(goals.begin(), goals.end(), QStringLiteral("sleep")), goals.end());
    }
    sleep->click();
    EXPECT_FALSE(sleep->isOn());
    EXPECT_EQ(view->grid()->cards().size(), model->practices().size());
    EXPECT_TRUE(view->clearChip()->isHidden());
}

TEST_F(ExploreFixture, TheGridsColumnCountFollowsItsWidth)
{
    struct Case {
        int width;
        int columns;
    };
    const Case cases[] = {{500, 1}, {533, 1}, {534, 2}, {600, 2}, {822, 3}, {1100, 4}};
    CardGrid grid(*model, *player, *theme, model->practices());
    grid.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        grid.resize(c.width, grid.heightForWidth(c.width) > 0 ? grid.heightForWidth(c.width) : 3000);
        settle();
        EXPECT_EQ(grid.columnCount(), c.columns);
        // The cards really sit in that many columns: the first row holds them, the next card wraps.
        const auto cards = grid.cards();
        const int y = cards[0]->y();
        for (int i = 0; i < c.columns; ++i) {
            EXPECT_EQ(cards[std::size_t(i)]->y(), y);
        }
        EXPECT_GT(cards[std::size_t(c.columns)]->y(), y);
        EXPECT_GE(cards[0]->width(), CardGrid::minimumColumnWidth);
    }
}

TEST_F(ExploreFixture, TheHeartTogglesTheFavouriteRecordWithoutOpeningThePage)
{
    Navigator navigator;
    auto* view = new ExploreView(*model, *player, *theme);
    navigator.setRoot(view);
    navigator.resize(900, 1200);
    navigator.show();
    settle();
    PracticeCard* card = view->grid()->cards().front();
    const Practice p = card->practice();
    const QString id = RecordId::favoritePrefix + p.id;
    QAbstractButton* heart = card->heartButton();
    EXPECT_EQ(heart->accessibleName(), QStringLiteral("Save ") + p.title);

    QTest::mouseClick(heart, Qt::LeftButton);
    auto record = [&]() -> std::optional<LocalRecord> {
        for (const LocalRecord& r : model->records()) {
            if (r.id == id) {
                return r;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(record());
    EXPECT_EQ(record()->kind, RecordKind::favorite);
    EXPECT_FALSE(record()->deleted);
    EXPECT_TRUE(model->isFavourite(p));
    EXPECT_EQ(heart->accessibleName(), QStringLiteral("Unsave ") + p.title);
    EXPECT_EQ(navigator.depth(), 1);

    QTest::mouseClick(heart, Qt::LeftButton);
    ASSERT_TRUE(record());
    EXPECT_TRUE(record()->deleted);
    EXPECT_FALSE(model->isFavourite(p));
    EXPECT_EQ(heart->accessibleName(), QStringLiteral("Save ") + p.title);
    EXPECT_EQ(navigator.depth(), 1);

    // A click on the card itself opens the practice's page.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, card->height() - 20));
    ASSERT_EQ(navigator.depth(), 2);
    auto* detail = qobject_cast<PracticeDetail*>(navigator.topPage());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->practice().id, p.id);
    EXPECT_TRUE(navigator.pop());
    settle();
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(ExploreFixture, ScreenshotsOfTheCatalogInTwoThemes)
{
    for (const QString& name : {QStringLiteral("Evergreen"), QStringLiteral("Ivory")}) {
        setTheme(name);
        ExploreView view(*model, *player, *theme);
        theme->styleWindow(&view);
        view.resize(1000, 1500);
        view.show();
        settle(50);
        const QString path = screenshot(view, QStringLiteral("explore-") + name.toLower());
        EXPECT_FALSE(QImage(path).isNull());
    }
}
